#pragma once

#include "records/itemAccount.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

class LimitedTextEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TimeBox;
class dlgEquity;
class viewAccLst;
class wndAddress;
class wndPerson;

// The account form of the account screen: one account's fields, its owner and
// address cards, and the buttons that filter and sort the list, commit the account,
// open its equity and risk dialogs and export the list.
class viewAccInfo : public QWidget
{
public:
    enum class Command
    {
        Filter = 1156,
        Clear = 1045,
        Sort = 1311,
        Commit = 1118,
        Equity = 1205,
        Risk = 1208,
        ExportCsv = 2064,
        BatchRename = 1665,
        CfdClicked = 1127,
        ExpireClicked = 1325,
    };

    explicit viewAccInfo(QWidget* parent = nullptr);
    ~viewAccInfo() override;

    void SetList(viewAccLst* list) { m_list = list; }
    bool OnCommand(int id);

    // The shown account (main part and equity block).
    const itemAccount& Shown() const { return m_account; }
    // Takes the account (null: a blank new one with a cleared equity block) and refills.
    void ShowRecord(const itemAccount* account);
    // Takes only the main part of `account` and refills.
    void TakeMain(const itemAccount& account);
    // Takes the whole equity block and refills.
    void TakeEquity(const itemEquity& equity);
    void FillForm();
    void OnClear();
    // The form's fields over a copy of the shown account; false (after its message)
    // when a field is refused.
    bool ReadForm(itemAccount& out) const;
    void OnCommit();
    void OnFilter();
    void OnSort();
    void OnEquity();
    void OnRisk();
    void OnExportCsv();
    void OnBatchRename();
    // The default codes of a new account whose server record just arrived (the form
    // still shows "New" with the record's name).
    void SendNewAccountCodes(const itemAccount& account);

    dlgEquity& EquityDialog() const { return *m_equity; }
    wndPerson& PersonCard() const { return *m_person; }
    wndAddress& AddressCard() const { return *m_address; }
    QPushButton* Button(Command id) const;

    // Where the list exports and the batch rename read; file dialogs unless a test
    // sets them.
    std::function<QString()> pickCsvFile, pickTextFile, pickRenameFile;

private:
    QWidget* BuildFields();
    QWidget* BuildFlags();
    QWidget* BuildButtons();
    void FillChecks();
    void FillCombos();
    void FillCards();
    bool MayCommit() const;
    // The refusals and questions of Commit; false when it stops.
    bool ConfirmCommit(const itemAccount& edited, uint32_t changes) const;

    itemAccount m_account;
    viewAccLst* m_list = nullptr;
    dlgEquity* m_equity;
    wndPerson* m_person = nullptr;
    wndAddress* m_address = nullptr;

    QLineEdit* m_id;
    QLineEdit* m_name;
    QComboBox* m_branch;
    QComboBox* m_status;
    QComboBox* m_marginReq;
    QComboBox* m_type;
    QComboBox* m_bank;
    QLineEdit* m_slippage;
    QLineEdit* m_rrno;
    QComboBox* m_link;
    TimeBox* m_expire;
    LimitedTextEdit* m_note;
    QLineEdit* m_minGap;
    QLabel* m_created;
    QLabel* m_modified;
    QLineEdit* m_bpEq;
    QLineEdit* m_risk;
    QCheckBox* m_restrictOption;
    // The flag check boxes by control id.
    std::map<int, QCheckBox*> m_checks;
    std::map<int, QPushButton*> m_buttons;
    // New accounts whose default codes went out: once each.
    std::set<uint32_t> m_codesSent;
};
