#pragma once

#include "client/backoffice/pickers/dlgSelectList.h"

// "Trader": picks one trader of the stored ones (deleted traders are not listed).
// Its "Trader" edit, "Branch" combo and "Filter" button are there but filter nothing:
// the list always shows every trader.
//
// Use (the account-link editor's ".." button):
//     dlgSelectTrader dialog(this);
//     if (dialog.exec() == QDialog::Accepted)
//         const itemTrader* trader = FindTrader(dialog.TraderId());
class dlgSelectTrader : public dlgSelectList
{
public:
    explicit dlgSelectTrader(QWidget* parent = nullptr);

    // The chosen trader's id, after OK.
    uint32_t TraderId() const { return ChosenId(); }
};
