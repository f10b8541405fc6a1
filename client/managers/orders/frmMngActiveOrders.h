#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

class viewMngActiveOrders;

// The active order manager (Trade > More Managers > Orders, command 33194): single
// instance, detachable.
class frmMngActiveOrders : public TraderManagerFrame
{
public:
    frmMngActiveOrders(const ScreenDef& def, QMdiArea* mdi);

    viewMngActiveOrders* Orders() const;
    // The view the record changes reach (the twin's while detached).
    viewMngActiveOrders* Current() const;
};
