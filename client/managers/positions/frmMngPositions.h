#pragma once

#include "client/shell/ScreenFrame.h"

class viewMngPositions;

// The position manager's frame (one at a time), with a detached twin of its own.
class frmMngPositions : public ScreenFrame
{
public:
    frmMngPositions(const ScreenDef& def, QMdiArea* mdi);
    ~frmMngPositions() override;

    viewMngPositions* PositionView() const { return m_view; }

    void Detach() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    viewMngPositions* m_view;
};
