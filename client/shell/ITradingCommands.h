#pragma once

#include <optional>
#include <string>
#include <vector>

// The main frame's trading commands, which work on the order, position and account
// records. The records' own implementation is in force unless a test sets another.
class ITradingCommands
{
public:
    virtual ~ITradingCommands() = default;
    // Cancels every active order of each account linked to the user, once per account.
    virtual void CancelAll() = 0;
    // Closes positions at market, once per account: kind 0 all, 33255 longs, 33256 shorts.
    virtual void CloseAllPositions(int kind) = 0;
    // The names of the user's linked accounts whose overnight buying power is exceeded;
    // nothing when the accounts cannot be checked.
    virtual std::optional<std::vector<std::string>> OvernightCheck() = 0;
    // The number of new orders sent and not yet acknowledged.
    virtual int PendingOrderCount() = 0;
    // The number of position records.
    virtual int PositionCount() = 0;
};

ITradingCommands& TradingCommands();
// Makes `commands` the one in force (the caller keeps ownership); null restores the
// records' own.
void SetTradingCommands(ITradingCommands* commands);
