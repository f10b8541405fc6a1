#pragma once

#include "records/itemPosition.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

// "Position Edit": an administrator changes a position's initial shares and price, or
// makes a new position. The dialog edits a copy of one position record; changing its
// key (account, symbol or type) loads the stored position of the new key, or cleared
// values when there is none. Typing Init Shares shows in Shares what the shares become.
// Commit reports the change to the action log (2013, "N" for a new position, "U" for a
// changed one) and sends the position (1102 sub-code 2) with the fields that differ
// from the stored position; a commit that changes none of initial shares, initial
// price, shares, average cost or shortable sends nothing and the dialog stays open.
//
// Use (the position manager, on a double click):
//     dlgAdmPositionEdit dialog(position, this);
//     dialog.exec();
class dlgAdmPositionEdit : public QDialog
{
public:
    // `record` is copied; an empty record starts with an empty key.
    explicit dlgAdmPositionEdit(const itemPosition& record, QWidget* parent = nullptr);

    const itemPosition& Record() const { return m_record; }

    // "...": the account chosen in the account selection dialog (Cancel changes nothing).
    void OnSelectAccount();
    // The Account text edited by the user: the account of that name, or none.
    void OnAccountChange();
    // The Secsym text edited: the trimmed text.
    void OnSymbolChange();
    // A Type entry chosen.
    void OnTypeChange();
    // Init Shares edited: Shares shows the record's shares plus the change of the
    // initial shares.
    void OnInitSharesChange();
    // "New": the record cleared, key included.
    void OnNew();
    // "Commit": after the checks ("No authority!", "Wrong Position Type!", "Wrong
    // Account!", "Share should be positive or 0"), the action log and the position.
    void OnCommit();

private:
    // Every control from the record (`full`), or only the values (not Account, Secsym,
    // Type).
    void FillControls(bool full);
    // After a key change: the stored position of the new key, then its values shown.
    void ReloadStored();
    // The record as the controls give it; false after the message that says why not.
    bool ReadControls(itemPosition& read) const;
    void ShowAccountName();

    itemPosition m_record;
    bool m_inAccountChange = false;

    QLineEdit* m_account;
    QLineEdit* m_symbol;
    QComboBox* m_type;
    QLineEdit* m_initShares;
    QLineEdit* m_initPrice;
    QLineEdit* m_shares;
    QLineEdit* m_avgCost;
    QLineEdit* m_shortable;
    QLabel* m_created;
    QLabel* m_modified;
};
