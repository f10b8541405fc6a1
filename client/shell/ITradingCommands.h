#pragma once

#include <optional>
#include <string>
#include <vector>

// The main frame's trading commands, which work on the order, position and account
// records. The order records plug their implementation in; until then the null one
// does nothing and says the commands are not available.
class ITradingCommands
{
public:
    virtual ~ITradingCommands() = default;
    // Cancels every active order of each account linked to the user, once per account.
    virtual void CancelAll() = 0;
    // Closes positions at market, once per account: kind 0 all, 33255 longs, 33256 shorts.
    virtual void CloseAllPositions(int kind) = 0;
    // The overnight buying-power lines of the user's accounts (empty: none exceeded);
    // nothing when the accounts cannot be checked.
    virtual std::optional<std::vector<std::string>> OvernightCheck() = 0;
    // The number of orders sent and not yet acknowledged; nothing when unknown.
    virtual std::optional<int> PendingOrderCount() = 0;
    // The number of position records; nothing when unknown.
    virtual std::optional<int> PositionCount() = 0;
};

// The text of a trading command that cannot run yet.
inline constexpr const char* kTradingNotAvailable = "Orders, positions and accounts are not available yet: %s is not available.";

ITradingCommands& TradingCommands();
// Makes `commands` the one in force (the caller keeps ownership); null restores the null one.
void SetTradingCommands(ITradingCommands* commands);
