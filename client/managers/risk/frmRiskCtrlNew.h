#pragma once

#include "client/shell/ScreenFrame.h"

class viewRiskCtrlNew;

// The risk control manager's frame (one at a time). Its layout record is the frame's
// rectangle, the detach flag (always 0), the view's part and the link id; the place
// it had when it closed is kept in the settings by the screen frame.
class frmRiskCtrlNew : public ScreenFrame
{
public:
    frmRiskCtrlNew(const ScreenDef& def, QMdiArea* mdi);
    ~frmRiskCtrlNew() override;

    viewRiskCtrlNew* View() const { return m_view; }

    CGridCtrl* PrintableGrid() const override;
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    void OnSessionConnected() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    viewRiskCtrlNew* m_view;
};
