#pragma once

#include "client/shell/ITradingCommands.h"

struct itemAccount;
struct itemAcctLink;
struct itemPosition;

// The trading commands on the order, position and account records of the session.
class RecordTradingCommands final : public ITradingCommands
{
public:
    void CancelAll() override;
    void CloseAllPositions(int kind) override;
    // The accounts carry no overnight buying-power rule yet, so none is reported as
    // within it.
    std::optional<std::vector<std::string>> OvernightCheck() override { return std::nullopt; }
    int PendingOrderCount() override;
    int PositionCount() override;

    // Sends a market order that closes one position of a linked account; nothing for
    // an empty position, a missing link or account, or a symbol without market data.
    static void FlatOutPosition(const itemPosition& position, const itemAcctLink* link, const itemAccount* account);
};
