#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

struct RiskCtrlSetting;
struct itemAccount;
struct itemOrder;
struct itemPosition;

// Where the automatic risk actions go: the order connection's requests, quote
// subscriptions, the action log and the user's notices. The risk view gives the real
// one; tests record.
class IAutoRiskRequests
{
public:
    virtual ~IAutoRiskRequests() = default;
    virtual bool OrderLinkUp() = 0;
    // Request 1105 sub-code 2; true when queued.
    virtual bool SendRiskSetting(const RiskCtrlSetting& setting, uint32_t mask) = 0;
    // Cancels the whole rest of the order.
    virtual void SendCancel(const itemOrder& order) = 0;
    virtual void SendNew(itemOrder& order) = 0;
    virtual void Subscribe(const std::string& symbol) = 0;
    // A line of the action log, always written.
    virtual void Log(const std::string& line) = 0;
    // A notice the user sees without a modal box.
    virtual void Notice(const std::string& text) = 0;
};

// The automatic reset and flat-out of the accounts of one branch whose net loss passes
// their alert amount, run on every recomputed row of the risk control manager. No
// widgets: the market clock and the request sink are given.
class AutoRiskEngine
{
public:
    // The only branch the automatic actions touch.
    static constexpr const char* kBranch = "ZEB";
    // Positive tests from one round of closing orders to the next.
    static constexpr int kCycle = 5;

    // The market's wall clock now; empty when it cannot be read.
    using MarketClock = std::function<std::optional<std::tm>()>;

    AutoRiskEngine(MarketClock clock, IAutoRiskRequests& requests);

    // RISKCTRL ChkRSAcct and ChkFlatOut.
    void SetSwitches(bool reset, bool flatOut) { m_reset = reset, m_flatOut = flatOut; }

    // The trigger test for a row the screen shows: realized R and unrealized U.
    void CheckAutoRisk(itemAccount& account, double realized, double unrealized);
    // Inside 9:30:00 to 16:00:59 of the market clock.
    bool InFlatOutWindow() const;
    // The cycle count of an account (0 before its first flat-out).
    int CycleCount(uint32_t accountId) const;

private:
    // Bits 0 and 2 cleared, sent; the setting changes only once its request is queued.
    void ResetAccount(itemAccount& account);
    void RunFlatOut(itemAccount& account);
    void SendClosingOrder(const itemPosition& position, const itemAccount& account);
    // A notice once per key until the condition clears.
    void NoticeOnce(const std::string& key, const std::string& text);

    MarketClock m_clock;
    IAutoRiskRequests& m_requests;
    bool m_reset = false;
    bool m_flatOut = false;
    bool m_running = false;
    std::map<uint32_t, int> m_cycles; // account id -> count, modulo kCycle
    std::set<std::string> m_noticed;
};
