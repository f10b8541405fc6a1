#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the verification code of a two-factor logon and sends it as typed.
// Cancel offers to abandon the logon.
class DlgAuthorizationCode : public QDialog
{
public:
    explicit DlgAuthorizationCode(QWidget* parent = nullptr);

    void OnOK();
    void OnCancel();

    QLineEdit* codeEdit;

protected:
    void reject() override;
};
