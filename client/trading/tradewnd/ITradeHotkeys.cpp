#include "client/trading/tradewnd/ITradeHotkeys.h"

namespace {

ITradeHotkeys g_default;
ITradeHotkeys* g_hotkeys = &g_default;

} // namespace

QString ITradeHotkeys::TranslateKey(const QEvent&)
{
    return {};
}

int ITradeHotkeys::ExecuteForTrade(const QString&, int)
{
    return 0;
}

int ITradeHotkeys::ExecuteForTradeDtc(const QString&, int)
{
    return 0;
}

ITradeHotkeys& GetTradeHotkeys()
{
    return *g_hotkeys;
}

void SetTradeHotkeys(ITradeHotkeys* hotkeys)
{
    g_hotkeys = hotkeys ? hotkeys : &g_default;
}
