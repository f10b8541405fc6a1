#include "client/shell/ITradingCommands.h"

#include "core/ActionLog.h"
#include "core/IUserNotify.h"

#include <cstdio>

namespace {

void NotAvailable(const char* what)
{
    char text[200];
    std::snprintf(text, sizeof text, kTradingNotAvailable, what);
    GetActionLog().Write(1, "%s", text);
    ShowMessage(text);
}

class NullTradingCommands final : public ITradingCommands
{
public:
    void CancelAll() override { NotAvailable("Cancel All"); }
    void CloseAllPositions(int kind) override
    {
        NotAvailable(kind == 33255 ? "Close Out All Longs" : kind == 33256 ? "Close Out All Shorts" : "Close All Positions");
    }
    std::optional<std::vector<std::string>> OvernightCheck() override { return std::nullopt; }
    std::optional<int> PendingOrderCount() override { return std::nullopt; }
    std::optional<int> PositionCount() override { return std::nullopt; }
};

NullTradingCommands g_null;
ITradingCommands* g_commands = &g_null;

} // namespace

ITradingCommands& TradingCommands() { return *g_commands; }

void SetTradingCommands(ITradingCommands* commands)
{
    g_commands = commands ? commands : &g_null;
}
