/*
 * Puts a viewAdmTradeCombination in a ScreenFrame and lets the view close its frame; the unchecked
 * cast in Combination() holds because the constructor passes that very type.
 */
#include "client/backoffice/allocation/frmAdmTradeCombination.h"

#include "client/backoffice/allocation/viewAdmTradeCombination.h"

frmAdmTradeCombination::frmAdmTradeCombination(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewAdmTradeCombination)
{
    Combination()->onClose = [this] { close(); };
}

frmAdmTradeCombination::~frmAdmTradeCombination() = default;

viewAdmTradeCombination* frmAdmTradeCombination::Combination() const
{
    return static_cast<viewAdmTradeCombination*>(View());
}
