/*
 * Runs the alerts: a timer calls CheckAll, each alert decides whether it fires, and the quote
 * subscriptions are then matched to the alerts left. Removal takes two steps, since it can come
 * from inside a running check: Remove marks the alert in m_removed, and DropRemoved frees it once
 * no pass is running. Lookups and counts treat a marked alert as gone. Add and Remove leave the
 * subscriptions alone, so UpdateSubscriptions has to be called after them. m_nextId only grows, so
 * NextId does not give out an id again that was freed during the run.
 */
#include "client/alerts/AlertManager.h"

#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertSound.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "net/quote/CSocketQuoteServer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace {

AlertManager* g_engine = nullptr;

constexpr int kLevel1 = 0;

} // namespace

AlertManager* GetAlertManager()
{
    return g_engine;
}

AlertManager::AlertManager()
    : AlertManager(Options())
{
}

AlertManager::AlertManager(Options options)
    : m_options(std::move(options))
{
    LoadAll();
    m_recordMoved = DBHelper::GetInstance().AddRecordMoved(
        [this](const pugi::xml_node& record, const std::string& oldKey) { OnRecordMoved(record, oldKey); });
    g_engine = this;
    m_timer.setInterval(kCheckIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { CheckAll(); });
    if (m_options.startTimer)
        m_timer.start();
}

AlertManager::~AlertManager()
{
    // A second engine may have taken the pointer over since; it then stays in place.
    if (g_engine == this)
        g_engine = nullptr;
    // The listener captures this engine, so it has to go before the members it uses.
    DBHelper::GetInstance().RemoveRecordMoved(m_recordMoved);
    m_timer.stop();
    m_alerts.clear();
    for (const std::string& symbol : m_subscribed)
        g_QuoteServer.Unsubscribe(symbol, kLevel1);
}

void AlertManager::LoadAll()
{
    // The first loop raises m_nextId above every usable stored id before the second loop hands out
    // new ones: with ids 3, 7 and 3 it reaches 8, so the second 3 becomes 8.
    const pugi::xml_node section = DBHelper::GetInstance().FindSection("Alerts");
    // Even an alert that is not loaded keeps its id from new alerts.
    for (const pugi::xml_node element : section.children("Alert")) {
        const std::optional<int32_t> id = StoredWhole(element.child_value("ID"));
        if (id && *id > 0)
            m_nextId = std::max<int64_t>(m_nextId, int64_t{*id} + 1);
        else
            GetActionLog().Write(1, "Alert with ID \"%s\" not loaded: its ID is no whole number above 0",
                                 element.child_value("ID"));
    }
    // An alert finds its element by id, so an id belongs to its first element only: a
    // later element with the same id that loads gets a new one, and an element that
    // did not load is never taken for another alert's.
    std::set<int32_t> seen;
    for (pugi::xml_node element : section.children("Alert")) {
        const int32_t id = StoredWhole(element.child_value("ID")).value_or(0);
        if (id <= 0)
            continue;
        const bool duplicate = !seen.insert(id).second;
        auto alert = std::make_unique<AlertItem>();
        if (!alert->Load(id, element))
            continue;
        if (duplicate) {
            // With 2147483647 in the file the counter stands at 2147483648, which NextId could not
            // return as an int.
            if (m_nextId > std::numeric_limits<int32_t>::max()) {
                GetActionLog().Write(1, "Alert %d not loaded: its id is taken and no new id is left", id);
                continue;
            }
            alert->id = NextId();
            element.child("ID").text().set(std::to_string(alert->id).c_str());
            GetActionLog().Write(1, "Alert %d: a second alert with this id is alert %d now", id, alert->id);
        }
        // Pushing to the front turns the file's order round: 1, 2, 3 in the file is walked as 3,
        // 2, 1.
        m_alerts.push_front(std::move(alert));
    }
    UpdateSubscriptions();
}

int AlertManager::NextId()
{
    // Alerts other programs saved that this one took in are in the file, not in the list.
    for (const pugi::xml_node element : DBHelper::GetInstance().FindSection("Alerts").children("Alert"))
        if (const std::optional<int32_t> id = StoredWhole(element.child_value("ID")))
            m_nextId = std::max<int64_t>(m_nextId, int64_t{*id} + 1);
    return static_cast<int>(m_nextId++);
}

void AlertManager::OnRecordMoved(const pugi::xml_node& record, const std::string& oldKey)
{
    if (std::strcmp(record.name(), "Alert") != 0)
        return;
    const std::optional<int32_t> from = StoredWhole(oldKey);
    const std::optional<int32_t> to = StoredWhole(record.child_value("ID"));
    if (!from || !to)
        return;
    for (const auto& alert : m_alerts) {
        if (alert->id != *from)
            continue;
        alert->id = *to;
        m_nextId = std::max<int64_t>(m_nextId, int64_t{*to} + 1);
        // Sent once the alert has its new id, so a listener can find it by that id. The return
        // that follows keeps the loop from going on over a list the listener may have changed.
        idChanged(*from, *to);
        return;
    }
}

int AlertManager::CheckAll()
{
    // A pass never runs inside another (a firing action that spins an event loop).
    if (m_checking)
        return 1;
    m_checking = true;
    int fired = 0;
    // The iterator survives what an alert's action does to the list: Add pushes to the front, and
    // Remove only marks while m_checking is set.
    for (auto it = m_alerts.begin(); it != m_alerts.end();) {
        AlertItem& alert = **it;
        if (IsRemoved(alert) || !alert.Check(m_options.clock)) {
            ++it;
            continue;
        }
        ++fired;
        if (alert.flags & AlertItem::kAutoDelete) {
            alert.RemoveFromSettings();
            // The alert may have been removed during its own Check. Its mark goes with it, or
            // m_removed would keep a dangling pointer and Count would come out one short.
            m_removed.erase(&alert);
            it = m_alerts.erase(it);
            continue;
        }
        ++it;
    }
    m_checking = false;
    DropRemoved();
    if (fired > 0)
        UpdateSubscriptions();
    return 1;
}

void AlertManager::UpdateSubscriptions()
{
    // With A and B subscribed and B and C needed, B is taken out of the old set, C is subscribed,
    // and A, the one left over, is unsubscribed.
    std::set<std::string> needed;
    for (const auto& alert : m_alerts)
        if (!IsRemoved(*alert) && alert->NeedsQuotes())
            needed.insert(alert->symbol);
    for (const std::string& symbol : needed) {
        if (m_subscribed.erase(symbol) == 0)
            g_QuoteServer.Subscribe(symbol, kLevel1);
    }
    for (const std::string& symbol : m_subscribed)
        g_QuoteServer.Unsubscribe(symbol, kLevel1);
    m_subscribed = std::move(needed);
}

void AlertManager::TurnOffAllSounds()
{
    for (const auto& alert : m_alerts)
        alert->flags &= ~AlertItem::kSounding;
    StopAlertSound();
}

AlertItem* AlertManager::Find(int32_t id) const
{
    for (const auto& alert : m_alerts)
        if (alert->id == id && !IsRemoved(*alert))
            return alert.get();
    return nullptr;
}

void AlertManager::ForEach(const std::function<void(AlertItem&)>& visit) const
{
    // Outside a pass Remove frees an alert at once, so the visitor must not remove any.
    for (const auto& alert : m_alerts)
        if (!IsRemoved(*alert))
            visit(*alert);
}

int AlertManager::Count() const
{
    return static_cast<int>(m_alerts.size() - m_removed.size());
}

AlertItem& AlertManager::Add(std::unique_ptr<AlertItem> alert)
{
    if (alert->id <= 0)
        alert->id = NextId();
    else
        m_nextId = std::max<int64_t>(m_nextId, int64_t{alert->id} + 1);
    m_alerts.push_front(std::move(alert));
    return *m_alerts.front();
}

bool AlertManager::Remove(int32_t id)
{
    AlertItem* alert = Find(id);
    if (!alert)
        return false;
    // The settings entry goes at once even during a pass. A second Remove of the same id returns
    // false, as Find skips marked alerts.
    alert->RemoveFromSettings();
    m_removed.insert(alert);
    if (!m_checking)
        DropRemoved();
    return true;
}

bool AlertManager::IsRemoved(const AlertItem& alert) const
{
    return m_removed.count(&alert) != 0;
}

void AlertManager::DropRemoved()
{
    if (m_removed.empty())
        return;
    m_alerts.remove_if([this](const std::unique_ptr<AlertItem>& alert) { return IsRemoved(*alert); });
    m_removed.clear();
}
