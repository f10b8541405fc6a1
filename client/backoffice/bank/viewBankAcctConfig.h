#pragma once

#include "records/Notifier.h"

#include <QWidget>

#include <functional>

class CGridCtrl;
class QPushButton;
class dlgBankAcctConfig;
struct itemBankAccount;

// The firm's bank accounts, one row each, with Add, Edit and Remove for administrators.
// Rows follow the bank-account notifier while the screen is open.
class viewBankAcctConfig : public QWidget
{
public:
    enum Column { kId, kNumber, kDescription, kColumns };
    static constexpr int kGridId = 1943;

    explicit viewBankAcctConfig(QWidget* parent = nullptr);

    void OnInitialUpdate();
    void OnBankAccountChanged(const itemBankAccount& account);
    void OnAdd();
    void OnEdit();
    void OnRemove();

    CGridCtrl& Grid() const { return *m_grid; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* RemoveButton() const { return m_remove; }
    // Runs the dialog; exec() unless a test sets another.
    std::function<void(dlgBankAcctConfig&)> runDialog;

private:
    void Fill();
    // The stored bank account of the focus row; null when none.
    itemBankAccount* FocusAccount() const;
    void Run(dlgBankAcctConfig& dialog);

    CGridCtrl* m_grid;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    ListenerScope<const itemBankAccount&> m_listener;
};
