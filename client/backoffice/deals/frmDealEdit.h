#pragma once

#include "client/shell/ScreenFrame.h"

class viewDeal;

// Manager > More > Deal Edit (command 32797; neither plain traders nor branch
// managers): a new, independent screen on every command, showing one commission deal.
class frmDealEdit : public ScreenFrame
{
public:
    frmDealEdit(const ScreenDef& def, QMdiArea* mdi);
    ~frmDealEdit() override;

    viewDeal& View() const { return *m_view; }
    QSize InitialSize() const override { return {900, 560}; }
    CGridCtrl* PrintableGrid() const override;

private:
    viewDeal* m_view;
};
