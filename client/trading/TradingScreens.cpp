#include "client/trading/TradingScreens.h"

#include "client/shell/DialogRegistry.h"
#include "client/trading/hotkeys/TradeHotkeys.h"
#include "client/trading/OrderConfigCommands.h"
#include "client/trading/orderroad/TradeOrderRoad.h"
#include "client/shell/ScreenRegistry.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/window/frmTrade.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/OptInfo.h"
#include "records/OptionDecoders.h"

namespace {

// Every open trading window, whichever symbol it shows: each picks its own.
template <class Action>
void ForEachTradingWindow(Action action)
{
    for (frmTrade* frame = frmTemplet::GetFirstFrame<frmTrade>(); frame; frame = frmTemplet::GetNextFrame(frame))
        action(*frame);
}

void ListenToMarket()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    MarketScreens& market = GetMarketScreens();
    market.tradeLevel1.Add([](const IssueInfo& record, int mask) {
        ForEachTradingWindow([&](frmTrade& frame) { frame.ShowLevel1(record, mask); });
    });
    market.tradeIssueRecord.Add([](const IssueInfo& record, int mask) {
        ForEachTradingWindow([&](frmTrade& frame) { frame.ShowLevel1(record, mask); });
    });
    market.marketMakers.Add([](const IssueInfo& record, int side, const QuoteLstEntry*) {
        ForEachTradingWindow([&](frmTrade& frame) { frame.ShowBook(record, side); });
    });
    OptionScreens& options = GetOptionScreens();
    options.tradeQuote.Add([](const OptInfo& record, int mask) {
        ForEachTradingWindow([&](frmTrade& frame) { frame.ShowOptionLevel1(record, mask); });
    });
    options.exchangeQuotes.Add([](const OptInfo& record) {
        ForEachTradingWindow([&](frmTrade& frame) {
            frame.ShowOptionBook(record, 0);
            frame.ShowOptionBook(record, 1);
        });
    });
}

} // namespace

void RegisterTradingScreens()
{
    RegisterDialogCommand(32820, OnDefaultOrder);
    RegisterDialogCommand(32831, OnOrderHandle);
    RegisterScreen<frmTrade>("frmTrade");
    TradeWnd::Register();
    TradeOrderRoad::Install();
    ListenToMarket();
    RegisterHotkeys();
}
