#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

class viewPosition;

// The back-office position manager (Manager > Position, command 32799): single
// instance. Its layout blob is the rectangle and the column widths, nothing after them.
// While it is open the risk manager's "Modify Position" shows an account's positions
// in it; when it closes it gives back the quotes its rows held.
class frmPosition : public TraderManagerFrame
{
public:
    frmPosition(const ScreenDef& def, QMdiArea* mdi);
    ~frmPosition() override;

    viewPosition* Positions() const;
    // Room for every field and button of the panel beside the grid.
    QSize InitialSize() const override { return {900, 480}; }
    // The position manager has no Print.
    CGridCtrl* PrintableGrid() const override { return nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Gives up the risk manager's hook when it is this screen's.
    void Forget();
};
