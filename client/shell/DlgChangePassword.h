#pragma once

#include <QDialog>

#include <array>
#include <string>

class QLineEdit;
class QPushButton;

// The change-password dialog: old, new and confirmation. Forced after the first logon
// (the server wants a new password before the logon may go on), Cancel then offers to
// log out. OK sends the change to the order server; the user is told of success only
// when the server confirms it (WatchPasswordConfirmation).
class DlgChangePassword : public QDialog
{
public:
    static constexpr int kMaxLength = 19;

    explicit DlgChangePassword(int forced, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    void OnCancel();
    // Sends request 1100 with the scrambled password. Returns 1.
    int SendChange(const char* scrambled);
    static bool HasUpperLowerDigit(const std::string& text);

    // The scrambled form that was sent (empty before).
    const std::string& SentPassword() const { return m_sent; }

    QLineEdit* oldEdit;
    QLineEdit* newEdit;
    QLineEdit* confirmEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void reject() override;

private:
    int m_forced;
    std::string m_sent;
};

// Shows "The password change successful!" once the order server sends back the
// logged-in trader with this scrambled password.
void WatchPasswordConfirmation(const std::string& scrambled);
