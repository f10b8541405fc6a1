/*
 * Turns a loss beyond an account's alert amount into two actions: taking away its buy and
 * short-sell permission, and flattening it. CheckAutoRisk is the entry and the gate; it calls
 * ResetAccount and then RunFlatOut, which moves one step per call, so progress depends on the
 * caller repeating the test. The per-account counts in m_cycles and the keys in m_noticed carry
 * state between calls. Everything sent, logged or shown goes through IAutoRiskRequests.
 */
#include "client/managers/risk/AutoRiskEngine.h"

#include "records/ClosingOrder.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t kBuyAndShortSell = 0x1 | 0x4;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer line to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

// The request sink is kept by reference and must outlive the engine.
AutoRiskEngine::AutoRiskEngine(MarketClock clock, IAutoRiskRequests& requests)
    : m_clock(std::move(clock)), m_requests(requests)
{
}

bool AutoRiskEngine::InFlatOutWindow() const
{
    const std::optional<std::tm> now = m_clock ? m_clock() : std::nullopt;
    if (!now)
        return false;
    // Seconds are ignored: 9:30 is minute 570 and 16:00 is 960, so 16:00:59 is still inside and
    // 16:01, minute 961, is not.
    const int minute = now->tm_hour * 60 + now->tm_min;
    return minute >= 9 * 60 + 30 && minute <= 16 * 60;
}

int AutoRiskEngine::CycleCount(uint32_t accountId) const
{
    const auto it = m_cycles.find(accountId);
    return it == m_cycles.end() ? 0 : it->second;
}

void AutoRiskEngine::CheckAutoRisk(itemAccount& account, double realized, double unrealized)
{
    if (!m_reset && !m_flatOut)
        return;
    if (account.IsCFD() || GetBranchShortName(account.main.branchId) != kBranch)
        return;
    // With realized -300, unrealized -250 and an alert of 500, the loss of 550 triggers; a loss of
    // exactly 500 does not. The negated form also returns when a figure is NaN.
    if (!(-(realized + unrealized) > account.main.lossAlert))
        return;
    // Either permission is enough to enter. Once both are gone, the logging and the price test are
    // skipped and later calls go straight to the flat-out.
    if (account.risk.flags & kBuyAndShortSell) {
        const std::string name(TextOf(account.main.name));
        m_requests.Log(Format("Reset Triggered: Acct: %s, unreal: %.2f, real: %.2f,total p/l: %.2f, Alert p/l: %.2f",
                              name.c_str(), unrealized, realized, unrealized + realized, account.main.lossAlert));
        bool priced = true;
        ForEachPositionOf(account.Id(), [&](itemPosition& position) {
            // The walk has no early exit, so the flag makes the remaining calls do nothing. One
            // position without a bid, ask or last price puts off both actions until a later test.
            if (!priced)
                return;
            itemPosition::Values values;
            position.GetValues(1, values);
            if (values.bid == 0 || values.ask == 0 || values.last == 0) {
                priced = false;
                return;
            }
            const int shares = position.IsShortPosition() ? -position.shares : position.shares;
            m_requests.Log(Format("Current Poisition for: Acct: %s, Symbol: %s, AvgCost: %.2f, Share: %d, Bid: %.2f, "
                                  "Ask: %.2f, Last: %.2f",
                                  name.c_str(), position.secsym, position.avgCost, shares, values.bid, values.ask,
                                  values.last));
        });
        if (!priced)
            return;
        if (m_reset)
            ResetAccount(account);
    }
    if (m_flatOut && InFlatOutWindow())
        RunFlatOut(account);
}

void AutoRiskEngine::ResetAccount(itemAccount& account)
{
    // While the link is down the setting stays as it is, so the next positive test
    // tries again.
    if (!m_requests.OrderLinkUp())
        return;
    // The change is made on a copy so that Compare can give the mask of changed fields, and so
    // that account.risk stays untouched if the request is not queued.
    RiskCtrlSetting changed = account.risk;
    changed.SetAllowsBuy(false).SetAllowsShortSell(false);
    const uint32_t mask = changed.Compare(account.risk);
    if (mask == 0)
        return;
    if (m_requests.SendRiskSetting(changed, mask))
        account.risk = changed;
}

void AutoRiskEngine::RunFlatOut(itemAccount& account)
{
    // m_running stops a second run from starting if a request made below leads back here.
    if (m_running || !account.IsOpen())
        return;
    m_running = true;
    // A new account starts at 0, and a map reference stays valid when other accounts are added.
    int& count = m_cycles[account.Id()];
    std::vector<uint32_t> active;
    ForEachOrder([&](itemOrder& order) {
        if (order.accid == account.Id() && order.IsActive())
            active.push_back(order.orderid);
    });
    if (!active.empty() && count != 0) {
        // Waiting for this account's orders to end.
        m_running = false;
        return;
    }
    for (uint32_t id : active) {
        if (const itemOrder* order = FindOrder(id))
            m_requests.SendCancel(*order);
    }
    // Example with open orders: the first call cancels them and sets the count to 1, and calls
    // made while they are still active wait. Four calls without active orders then give 2, 3, 4
    // and 0, and at 0 the closing orders go out. Setting the count to 1 makes the next call wait
    // for those orders.
    count = (count + 1) % kCycle;
    if (active.empty() && count == 0) {
        // Positions are copied first, so sending orders cannot disturb the walk over the records.
        std::vector<itemPosition> positions;
        ForEachPositionOf(account.Id(), [&](itemPosition& position) { positions.push_back(position); });
        for (const itemPosition& position : positions)
            SendClosingOrder(position, account);
        count = 1;
    }
    m_running = false;
}

void AutoRiskEngine::SendClosingOrder(const itemPosition& position, const itemAccount& account)
{
    ClosingOrder closing = BuildClosingOrder(position, FindTradingLink(account.Id()), &account);
    const std::string symbol(TextOf(position.secsym));
    const std::string feedKey = "feed:" + symbol;
    const std::string routeKey = "route:" + std::to_string(account.Id());
    // Feed notices are keyed by symbol and route notices by account. Erasing a key once its
    // condition has cleared lets a later recurrence be shown again. A missing feed is subscribed
    // here, so that a later round can find quotes.
    switch (closing.outcome) {
    case ClosingOrder::Outcome::Ready:
        m_noticed.erase(feedKey);
        m_noticed.erase(routeKey);
        m_requests.SendNew(closing.order);
        return;
    case ClosingOrder::Outcome::NoDataFeed:
        m_requests.Subscribe(symbol);
        NoticeOnce(feedKey, closing.problem);
        return;
    case ClosingOrder::Outcome::NoMarketRoute:
        m_noticed.erase(feedKey);
        NoticeOnce(routeKey, closing.problem);
        return;
    case ClosingOrder::Outcome::Nothing:
        return;
    }
}

void AutoRiskEngine::NoticeOnce(const std::string& key, const std::string& text)
{
    m_requests.Log(text);
    // insert reports true only for a key not yet present, so repeats reach the log but not the
    // user.
    if (m_noticed.insert(key).second)
        m_requests.Notice(text);
}
