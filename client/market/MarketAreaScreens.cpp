/*
 * Ties frame class names to the functions that open them. The screens that host a pane go through
 * RegisterPaneScreen, which looks for a registered view at each opening and falls back to a bare
 * ScreenFrame. The top list and the option strategy are registered directly, without that check.
 */
#include "client/market/MarketAreaScreens.h"

#include "client/market/MarketPanes.h"
#include "client/market/minder/frmMKTMinderNew.h"
#include "client/market/news/frmNewsDetail.h"
#include "client/market/news/frmNewsView.h"
#include "client/market/timesales/frmTimeSell.h"
#include "client/market/strategy/frmTradeOptionStrategy.h"
#include "client/market/toplist/frmToplist.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenRegistry.h"
#include "core/ActionLog.h"

#include <QtGlobal>

namespace {

// A frame that hosts a view of `Panes`: without a registered view the row opens as the
// empty frame naming the screen.
template <class Frame, class Panes>
void RegisterPaneScreen(const char* frameClass, const char* viewName)
{
    // The check sits inside the lambda, so a view may be registered after this call as long as it
    // is there before the screen opens. Only the pointer viewName is captured; the string literals
    // passed below live long enough.
    RegisterScreen(frameClass, [viewName](const ScreenDef& def, QMdiArea* mdi) -> ScreenFrame* {
        if (MarketViewRegistered(Panes::IsRegistered(), def.frameClass, viewName))
            return new Frame(def, mdi);
        return new ScreenFrame(def, mdi);
    });
}

} // namespace

bool MarketViewRegistered(bool registered, const char* window, const char* viewName)
{
    // The flag is returned unchanged, so a caller can test and report in one condition.
    if (!registered) {
        GetActionLog().Write(1, "No %s view registered: %s opens without it!", viewName, window);
        qCritical("No %s view registered: %s opens without it!", viewName, window);
    }
    return registered;
}

void RegisterMarketScreens()
{
    RegisterPaneScreen<frmNewsView, NewsViewPanes>("frmNewsView", "news headlines");
    RegisterPaneScreen<frmNewsDetail, NewsDetailPanes>("frmNewsDetail", "news story");
    RegisterPaneScreen<frmTimeSell, TimeSellPanes>("frmTimeSell", "time and sales");
    RegisterPaneScreen<frmMKTMinderNew, MarketMinderPanes>("frmMKTMinderNew", "market watch");
    RegisterScreen<frmToplist>("frmToplist");
    RegisterScreen<frmTradeOptionStrategy>("frmTradeOptionStrategy");
}
