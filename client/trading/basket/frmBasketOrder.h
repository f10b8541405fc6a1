#pragma once

#include "client/shell/ScreenFrame.h"

class viewBasketOrder;

// The basket orders screen (single): the basket view in a frame whose layout part is
// its rectangle and window serial; basket lines are never saved with a layout.
class frmBasketOrder : public ScreenFrame
{
public:
    frmBasketOrder(const ScreenDef& def, QMdiArea* mdi);

    viewBasketOrder& View() const { return *m_view; }
    CGridCtrl* PrintableGrid() const override;

private:
    frmBasketOrder(const ScreenDef& def, QMdiArea* mdi, viewBasketOrder* view);

    viewBasketOrder* m_view;
};
