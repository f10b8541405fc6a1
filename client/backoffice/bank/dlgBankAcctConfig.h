#pragma once

#include "records/itemBankAccount.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Adds a bank account or changes one (2014 sub-code 2). In edit mode only the fields
// that differ from the stored record travel; an unchanged edit sends the id alone.
class dlgBankAcctConfig : public QDialog
{
public:
    static constexpr int kMaxNumber = 11, kMaxDescription = 249;

    explicit dlgBankAcctConfig(QWidget* parent = nullptr);

    // Edit mode over a full copy of the stored record.
    void SetEdit(const itemBankAccount& stored);
    bool IsNew() const { return m_new; }

    QLineEdit* NumberEdit() const { return m_number; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QLabel* IdLabel() const { return m_id; }
    QLabel* CreateLabel() const { return m_created; }
    QLabel* ModifyLabel() const { return m_modified; }
    QPushButton* OkButton() const { return m_ok; }

    // Asks, sends and closes; a No keeps the dialog open.
    void OnOK();

private:
    bool m_new = true;
    itemBankAccount m_record;
    QLabel* m_id;
    QLineEdit* m_number;
    QLineEdit* m_description;
    QLabel* m_created;
    QLabel* m_modified;
    QPushButton* m_ok;
};
