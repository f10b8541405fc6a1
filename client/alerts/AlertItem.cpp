// One alert's check, its firing actions and its place in the settings file.
#include "client/alerts/AlertItem.h"

#include "client/alerts/AlertSound.h"
#include "client/alerts/IAlertPopups.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "core/ProgramDir.h"

namespace {

constexpr const char* kSection = "Alerts";

pugi::xml_node AlertsSection()
{
    return DBHelper::GetInstance().FindSection(kSection);
}

void AppendChild(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).text().set(text.c_str());
}

// The five children of an alert's element, in their stored order.
void WriteChildren(const AlertItem& alert, pugi::xml_node element)
{
    AppendChild(element, "ID", std::to_string(alert.id));
    AppendChild(element, "ALERTNAME", alert.name);
    AppendChild(element, "SEC", alert.FullSecText());
    AppendChild(element, "CONDST", alert.conditions);
    AppendChild(element, "SNDFILE", alert.soundFile);
}

// A stored text longer than its field: the alert is left out of the list (log line).
bool FitsField(int32_t id, const char* what, const std::string& text, size_t max)
{
    if (text.size() <= max)
        return true;
    GetActionLog().Write(1, "Alert %d not loaded: its %s has %zu characters, at most %zu fit", id, what, text.size(),
                         max);
    return false;
}

} // namespace

int AlertItem::Check(const AlertClock& clock)
{
    if (!IsEnabled())
        return 0;
    const bool holds = Evaluate(clock);
    if (holds && !IsTriggered()) {
        flags |= kTriggered | kSounding;
        ShowPopup();
        PlaySound();
        RunOrderAction();
        SaveState();
        return 1;
    }
    if (holds) {
        if ((flags & kLoop) && IsSounding())
            PlaySound();
        return 0;
    }
    if (IsTriggered() && CanRearm()) {
        ResetTrigger();
        SaveState();
    }
    return 0;
}

void AlertItem::ShowPopup() const
{
    if (flags & kPopup)
        AlertPopups().ShowAlertPopup({id, name, symbol, conditions});
}

void AlertItem::PlaySound() const
{
    if (flags & kSound)
        PlayAlertSound(soundFile.empty() ? ProgramDirectory() + "NYSE.wav" : soundFile);
    if (flags & kBeep)
        BeepAlert();
}

std::string AlertItem::FullSecText() const
{
    return symbol + "," + std::to_string(static_cast<int32_t>(flags)) + "," + std::to_string(orderParameter);
}

pugi::xml_node AlertItem::FindElement() const
{
    for (pugi::xml_node element : AlertsSection().children("Alert"))
        if (StoredWhole(element.child_value("ID")) == id)
            return element;
    return {};
}

int AlertItem::Save() const
{
    pugi::xml_node section = AlertsSection();
    if (!section)
        return 0;
    pugi::xml_node element = FindElement();
    if (element) {
        while (pugi::xml_node child = element.first_child())
            element.remove_child(child);
    } else {
        element = section.append_child("Alert");
    }
    WriteChildren(*this, element);
    DBHelper::GetInstance().Save();
    return 1;
}

int AlertItem::SaveState() const
{
    pugi::xml_node element = FindElement();
    if (!element)
        return 0;
    pugi::xml_node sec = element.child("SEC");
    if (!sec) {
        // An element written by hand may lack the entry: it is added, or the state
        // would be lost with the next start.
        element.append_child("SEC").text().set(FullSecText().c_str());
        DBHelper::GetInstance().Save();
        return 1;
    }
    // The symbol and flags change; whatever follows them (the order parameter) stays.
    const std::string_view old = sec.child_value();
    const size_t first = old.find(',');
    const size_t second = first == std::string_view::npos ? first : old.find(',', first + 1);
    std::string text = symbol + "," + std::to_string(static_cast<int32_t>(flags));
    if (second != std::string_view::npos)
        text += old.substr(second);
    sec.text().set(text.c_str());
    DBHelper::GetInstance().Save();
    return 1;
}

int AlertItem::RemoveFromSettings() const
{
    const pugi::xml_node element = FindElement();
    if (!element)
        return 0;
    element.parent().remove_child(element);
    DBHelper::GetInstance().Save();
    return 1;
}

bool AlertItem::Load(int32_t elementId, const pugi::xml_node& element)
{
    const std::string alertName = element.child_value("ALERTNAME");
    const std::string sec = element.child_value("SEC");
    const std::string list = element.child_value("CONDST");
    // "symbol,flags[,order parameter]"; a missing field keeps its initial value.
    const size_t first = sec.find(',');
    const std::string secSymbol = sec.substr(0, first);
    if (!FitsField(elementId, "name", alertName, kMaxName) || !FitsField(elementId, "symbol", secSymbol, kMaxSymbol)
        || !FitsField(elementId, "condition list", list, kMaxConditions))
        return false;
    // The numbers are read whole: an alert whose flags or order parameter hold anything
    // else ("36x", "1O") is not loaded, rather than armed or ordering by their digits.
    std::optional<int32_t> readFlags, readOrder = 0;
    if (first != std::string::npos) {
        const std::string_view rest = std::string_view(sec).substr(first + 1);
        const size_t second = rest.find(',');
        const std::string_view flagsText = rest.substr(0, second);
        readFlags = flagsText.empty() ? 0 : StoredWhole(flagsText);
        if (second != std::string_view::npos)
            readOrder = StoredWhole(rest.substr(second + 1));
        if (!readFlags || !readOrder) {
            GetActionLog().Write(1, "Alert %d not loaded: its SEC \"%s\" holds no whole number where one belongs",
                                 elementId, sec.c_str());
            return false;
        }
    }
    id = elementId;
    name = alertName;
    symbol = secSymbol;
    if (readFlags) {
        flags = static_cast<uint32_t>(*readFlags);
        orderParameter = *readOrder;
    }
    conditions = list;
    soundFile = element.child_value("SNDFILE");
    for (const std::string& item : UnreadItems())
        GetActionLog().Write(1, "Alert %d: the value of its condition %s does not read; the alert is not armed", id,
                             item.c_str());
    return true;
}
