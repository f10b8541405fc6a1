#pragma once

#include "client/managers/grids/ManagerGridExport.h"
#include "records/itemPerson.h"
#include "records/itemTrader.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class LimitedTextEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class viewTraderLst;
class wndAddress;
class wndPerson;

// The trader form: one trader's login, password, branch, role, status, kind, quote
// feed, rights, owner person, address, note and route id; Commit, Filter, Sort,
// Clear, Export, Import Note and the hidden two-factor button.
class viewTrader : public QWidget
{
public:
    enum class Command
    {
        Commit = 1118,
        Filter = 1156,
        Sort = 1311,
        Clear = 1312,
        Export = 2064,
        ImportNote = 2060,
        TwoFactor = 2065,
    };

    explicit viewTrader(QWidget* parent = nullptr);

    void SetList(viewTraderLst* list) { m_list = list; }
    bool OnCommand(int id);

    const itemTrader& Shown() const { return m_trader; }
    const itemTraderExt& ShownExt() const { return m_ext; }
    // Shows copies of the trader and its extension (each cleared when null).
    void ShowTrader(const itemTrader* trader, const itemTraderExt* ext);
    // A notified trader or extension: taken over when the form shows that trader.
    void OnTraderChanged(const itemTrader& trader);
    void OnExtChanged(const itemTraderExt& ext);

    void FillForm();
    void OnClear();
    void OnCommit();
    void OnFilter();
    void OnImportNote();
    void OnTwoFactor();
    // Enables and empties the password box for a new password.
    void OnPasswordDblClk();
    // The form's values over a copy of the shown trader; false (with its message) when
    // the typed password cannot be taken.
    bool ReadForm(itemTrader& edited);
    // Request 2033 with the extension and the form's quote feed.
    void SendExtension();

    wndPerson& PersonCard() const { return *m_person; }
    wndAddress& AddressCard() const { return *m_address; }
    QPushButton* Button(Command id) const { return m_buttons.at(static_cast<int>(id)); }
    ManagerGridExport& CsvExport() { return m_csv; }
    // Where Import Note reads; an open-file dialog unless a test sets it.
    std::function<QString()> pickImportFile;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    void ApplyRights();
    void FillCombos();
    void FillCards();
    bool PasswordTyped() const;
    // The Commit checks up to the change mask; 0 when refused (the message shown).
    bool CheckCommit(itemTrader& edited);
    void SendTrader(const itemTrader& edited, uint32_t mask);
    QCheckBox* Box(int id) const { return m_boxes.at(id); }

    itemTrader m_trader;
    itemTraderExt m_ext;
    // The second address has no card on the form: it keeps the loaded record.
    itemAddress m_secondAddress;
    bool m_passwordEdited = false;
    viewTraderLst* m_list = nullptr;
    wndPerson* m_person = nullptr;
    wndAddress* m_address = nullptr;
    QLabel* m_id;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QComboBox* m_branch;
    QComboBox* m_status;
    QComboBox* m_type;
    QComboBox* m_quote;
    QComboBox* m_kind;
    QComboBox* m_route;
    LimitedTextEdit* m_note;
    QLabel* m_create;
    QLabel* m_modify;
    QLabel* m_lastLogin;
    std::map<int, QCheckBox*> m_boxes;
    std::map<int, QPushButton*> m_buttons;
    ManagerGridExport m_csv{"TraderList.csv"};
};
