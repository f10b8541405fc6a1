#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The login dialog: firm, user and password, the server line of the settings, and a
// box of notices from the connections. OK connects the order connection; the
// application closes the dialog when the initial download is complete.
class DlgLogin : public QDialog
{
public:
    explicit DlgLogin(QWidget* parent = nullptr);

    void OnOK();
    // After a failed attempt: OK may be pressed again.
    void EnableOK();
    // Appends a line to the notice box (control 1006).
    void AddMessage(const QString& text);
    // The logon finished: closes the dialog. Returns the remember flags (none here).
    int OnLogonAccepted(const QString& text);
    // Ends the dialog as Cancel.
    void Close();

    QLineEdit* firmEdit;
    QLineEdit* userEdit;
    QLineEdit* passwordEdit;
    QPlainTextEdit* notices;
    QPushButton* okButton;
};

// The order server of the SERVERS line ("host|port|..."); false when it names none.
bool OrderServerOfLine(const std::string& line, std::string& host, int& port);
