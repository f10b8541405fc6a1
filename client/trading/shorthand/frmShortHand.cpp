/*
 * Keeps the confirmation choice in step between the view's check box and the frame's saved layout.
 */
#include "client/trading/shorthand/frmShortHand.h"

#include "client/trading/shorthand/viewShortHandNew.h"

frmShortHand::frmShortHand(const ScreenDef& def, QMdiArea* mdi) : frmShortHand(def, mdi, new viewShortHandNew) {}

frmShortHand::frmShortHand(const ScreenDef& def, QMdiArea* mdi, viewShortHandNew* view)
    : ScreenFrame(def, mdi, view), m_view(view)
{
    confirmSending = view->IsConfirmOn();
    setFocusProxy(view);
}

int frmShortHand::SaveLayout(uint8_t* buffer, int reserved)
{
    // Read from the box first, because the base class writes the layout next.
    confirmSending = m_view->IsConfirmOn();
    return ScreenFrame::SaveLayout(buffer, reserved);
}

int frmShortHand::LoadLayout(const uint8_t* buffer, int length)
{
    const int used = ScreenFrame::LoadLayout(buffer, length);
    // A layout shorter than 17 bytes leaves the check box as it was.
    if (used >= 17)
        m_view->SetConfirm(confirmSending);
    return used;
}
