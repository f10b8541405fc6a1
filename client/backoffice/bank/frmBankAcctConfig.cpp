/*
 * Hosts the bank account list in a screen frame, starts its first fill and offers its grid for
 * printing; the cast relies on the view the constructor passed in.
 */
#include "client/backoffice/bank/frmBankAcctConfig.h"

#include "client/backoffice/bank/viewBankAcctConfig.h"

frmBankAcctConfig::frmBankAcctConfig(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewBankAcctConfig)
{
    BankAccounts()->OnInitialUpdate();
}

viewBankAcctConfig* frmBankAcctConfig::BankAccounts() const
{
    return static_cast<viewBankAcctConfig*>(View());
}

CGridCtrl* frmBankAcctConfig::PrintableGrid() const
{
    return &BankAccounts()->Grid();
}
