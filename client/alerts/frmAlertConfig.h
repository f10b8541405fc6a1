#pragma once

#include "client/shell/ScreenFrame.h"

class viewAlertConfig;

// "Alert Config": the frame of the alert list (one at a time). Making it brings the
// engine's quote subscriptions in line with the alerts.
class frmAlertConfig : public ScreenFrame
{
public:
    frmAlertConfig(const ScreenDef& def, QMdiArea* mdi);

    viewAlertConfig* View() const { return m_view; }
    QSize InitialSize() const override { return {640, 280}; }
    CGridCtrl* PrintableGrid() const override;

private:
    viewAlertConfig* m_view;
};
