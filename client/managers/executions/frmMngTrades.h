#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

class viewMngTrades;

// The execution manager (Trade > More Managers > Trades, command 33195): single
// instance, detachable.
class frmMngTrades : public TraderManagerFrame
{
public:
    frmMngTrades(const ScreenDef& def, QMdiArea* mdi);

    viewMngTrades* Trades() const;
    // The view the record changes reach (the twin's while detached).
    viewMngTrades* Current() const;
};
