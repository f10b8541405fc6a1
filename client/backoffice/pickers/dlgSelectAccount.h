#pragma once

#include "client/backoffice/pickers/dlgSelectList.h"

#include <QString>

#include <cstdint>
#include <optional>

// "Account": picks one account of the stored ones (deleted accounts are not listed).
// "Filter" lists the accounts whose names contain the "Account" text (case ignored)
// and that belong to the branch of the "Branch" combo: its blank entry stands for
// every branch, "In House" (or any text that names no stored branch) for branch 0.
// One click on a row chooses that account and closes the dialog.
//
// Use (the account-link editor, the position-edit dialog, the history reports, ...):
//     dlgSelectAccount dialog(this);
//     if (dialog.exec() == QDialog::Accepted)
//         const itemAccount* account = FindAccount(dialog.AccountId());
class dlgSelectAccount : public dlgSelectList
{
public:
    explicit dlgSelectAccount(QWidget* parent = nullptr);

    // The chosen account's id, after OK.
    uint32_t AccountId() const { return ChosenId(); }

    // "Filter": takes the filter from the "Account" edit and the "Branch" combo and
    // fills the list again.
    void OnFilter();

private:
    // Every stored account that passes the filter, in store order.
    void FillList();
    // The grid's notifications: a new focus row chooses its account.
    void OnGridNotification(int code, int row, int col);

    // Upper case; empty matches every name.
    QString m_filterText;
    // The one branch listed; none for every branch.
    std::optional<uint32_t> m_branchFilter;
};
