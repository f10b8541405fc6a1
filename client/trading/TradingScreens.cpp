/*
 * Connects order entry to the shell and passes market changes on to the open trading windows. One
 * registration call sets up the menu commands, the screen, the order road and the hot keys, and
 * adds the market callbacks. The callbacks hold no window: each walks those open at that moment,
 * so a window opened or closed later needs no subscribing.
 */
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
    // The next frame is looked up from the current one after the action has run, so an action must
    // not destroy its frame.
    for (frmTrade* frame = frmTemplet::GetFirstFrame<frmTrade>(); frame; frame = frmTemplet::GetNextFrame(frame))
        action(*frame);
}

// The trading windows for a stock record's change: none unless one shows its symbol, so
// the changes of the many symbols no trading window shows cost a look at a short list.
template <class Action>
void ForEachTradingWindowOf(const IssueInfo& record, Action action)
{
    if (frmTrade::AnyShows(record.symbol))
        ForEachTradingWindow(action);
}

// The flag lasts between calls, so a second call returns before adding the callbacks again, which
// would show each change twice.
void ListenToMarket()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    MarketScreens& market = GetMarketScreens();
    market.tradeLevel1.Add([](const IssueInfo& record, int mask) {
        ForEachTradingWindowOf(record, [&](frmTrade& frame) { frame.ShowLevel1(record, mask); });
    });
    market.tradeIssueRecord.Add([](const IssueInfo& record, int mask) {
        ForEachTradingWindowOf(record, [&](frmTrade& frame) { frame.ShowLevel1(record, mask); });
    });
    market.marketMakers.Add([](const IssueInfo& record, int side, const QuoteLstEntry*) {
        ForEachTradingWindowOf(record, [&](frmTrade& frame) { frame.ShowBook(record, side); });
    });
    OptionScreens& options = GetOptionScreens();
    // Option records skip the symbol test made for stocks, so each change reaches every open
    // window.
    options.tradeQuote.Add([](const OptInfo& record, int mask) {
        ForEachTradingWindow([&](frmTrade& frame) { frame.ShowOptionLevel1(record, mask); });
    });
    options.exchangeQuotes.Add([](const OptInfo& record) {
        ForEachTradingWindow([&](frmTrade& frame) {
            // This notifier names no side, unlike the stock one, so both sides are shown.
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
