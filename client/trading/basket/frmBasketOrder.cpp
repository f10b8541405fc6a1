/*
 * Puts a viewBasketOrder into a screen frame: the public constructor creates the view and
 * delegates, so that ScreenFrame and m_view get the same pointer. An empty title text leaves the
 * window title unchanged.
 */
#include "client/trading/basket/frmBasketOrder.h"

#include "client/trading/basket/viewBasketOrder.h"
#include "core/Globalization.h"

frmBasketOrder::frmBasketOrder(const ScreenDef& def, QMdiArea* mdi) : frmBasketOrder(def, mdi, new viewBasketOrder) {}

frmBasketOrder::frmBasketOrder(const ScreenDef& def, QMdiArea* mdi, viewBasketOrder* view)
    : ScreenFrame(def, mdi, view), m_view(view)
{
    const std::string title = GetLangText("basket_order");
    if (!title.empty())
        setWindowTitle(QString::fromStdString(title));
}

CGridCtrl* frmBasketOrder::PrintableGrid() const
{
    return m_view->Grid();
}
