#pragma once

#include "client/shell/ScreenFrame.h"

class viewBankAcctConfig;

// "Bank Account Config ": a plain frame around the bank-account list. No command opens
// it; it is made by its class.
class frmBankAcctConfig : public ScreenFrame
{
public:
    frmBankAcctConfig(const ScreenDef& def, QMdiArea* mdi);

    viewBankAcctConfig* BankAccounts() const;
    CGridCtrl* PrintableGrid() const override;
};
