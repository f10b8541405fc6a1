#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

class viewMngPositions;

// The position manager's frame (one at a time) with its detached twin.
class frmMngPositions : public TraderManagerFrame
{
public:
    frmMngPositions(const ScreenDef& def, QMdiArea* mdi);
    ~frmMngPositions() override;

    // The frame's own view.
    viewMngPositions* PositionView() const;

protected:
    // The quotes go back and the column layout is stored as the frame closes.
    void closeEvent(QCloseEvent* event) override;
};
