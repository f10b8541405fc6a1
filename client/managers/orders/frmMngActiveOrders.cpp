/*
 * Gives the shared manager frame a factory for viewMngActiveOrders and casts the views it returns
 * back to that type, with no runtime check.
 */
#include "client/managers/orders/frmMngActiveOrders.h"

#include "client/managers/orders/viewMngActiveOrders.h"

frmMngActiveOrders::frmMngActiveOrders(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngActiveOrders; })
{
}

viewMngActiveOrders* frmMngActiveOrders::Orders() const
{
    return static_cast<viewMngActiveOrders*>(ManagerView());
}

viewMngActiveOrders* frmMngActiveOrders::Current() const
{
    return static_cast<viewMngActiveOrders*>(CurrentView());
}
