/*
 * Supplies the base frame with a factory for execution views, so that both accessors can cast the
 * base's views back to that type.
 */
#include "client/managers/executions/frmMngTrades.h"

#include "client/managers/executions/viewMngTrades.h"

frmMngTrades::frmMngTrades(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngTrades; })
{
}

viewMngTrades* frmMngTrades::Trades() const
{
    return static_cast<viewMngTrades*>(ManagerView());
}

viewMngTrades* frmMngTrades::Current() const
{
    return static_cast<viewMngTrades*>(CurrentView());
}
