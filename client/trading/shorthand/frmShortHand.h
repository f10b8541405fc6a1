#pragma once

#include "client/shell/ScreenFrame.h"

class viewShortHandNew;

// The short-hand screen (single): its layout part is the rectangle and one byte, the
// state of the form's confirmation box.
class frmShortHand : public ScreenFrame
{
public:
    frmShortHand(const ScreenDef& def, QMdiArea* mdi);

    viewShortHandNew& View() const { return *m_view; }
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;

private:
    frmShortHand(const ScreenDef& def, QMdiArea* mdi, viewShortHandNew* view);

    viewShortHandNew* m_view;
};
