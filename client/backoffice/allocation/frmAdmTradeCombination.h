#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmTradeCombination;

// "Trade Combination" (command 33307, which nothing issues): single instance, a plain
// frame around its view.
class frmAdmTradeCombination : public ScreenFrame
{
public:
    frmAdmTradeCombination(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmTradeCombination() override;

    viewAdmTradeCombination* Combination() const;
};
