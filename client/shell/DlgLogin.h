#pragma once

#include "client/shell/BranchIPInfo.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class MultiLineEdit;
class QPushButton;

// The login dialog: firm, trader ID and password, the remember switches, the order
// server line, and the notice box the connections write their progress into. OK
// connects the order connection; the application closes the dialog with OK once the
// initial download is complete. An instance that is never shown runs the automatic
// reconnection.
class DlgLogin : public QDialog
{
public:
    // Remember flags (LOGON/CHK).
    static constexpr int kRememberUser = 1;
    static constexpr int kRememberPassword = 2;
    static constexpr int kOpenDefaultScreen = 4;

    explicit DlgLogin(QWidget* parent = nullptr);
    ~DlgLogin() override;

    // Fills the fields from the settings, lists the server lines, shows the notice and,
    // with LOGON/Reconnect 1, starts an attempt at once.
    void OnInitDialog();
    // One logon attempt.
    void OnOK();
    // Cancel and Escape: asks before abandoning a running attempt.
    void OnCancel();
    // After a failed attempt: OK may be pressed again.
    void EnableOK();
    // Appends a line to the notice box (control 1006).
    void AddMessage(const QString& text);
    // The logon finished: closes the dialog with OK and returns the remember flags.
    int OnLogonAccepted(const QString& text);
    // Ends the dialog as Cancel without asking.
    void Close();
    // One automatic reconnection attempt of the order connection to the line in use.
    void Reconnect();
    // The server combo lost the focus.
    void OnKillFocusServer();
    // A double click inside the firm field enables it.
    void OnLButtonDblClk(const QPoint& point);

    // Both line-state flags (which configured line a switch would go to).
    static void SetServerLineState(int value);
    static int LineState(int line);
    bool IsServerChoiceAllowed(const QString& firm);
    void FillServerLines();
    // The default line (SERVERS) as the one entry of the server box.
    void ShowDefaultLine();

    int RememberFlags() const { return m_remember; }
    int IsConnecting() const { return m_connecting; }
    int IsAttemptPending() const { return m_attemptPending; }
    const std::vector<BranchIPInfo>& ServerLines() const { return m_serverLines; }

    QLineEdit* firmEdit;
    QLineEdit* userEdit;
    QLineEdit* passwordEdit;
    QCheckBox* rememberUserBox;
    QCheckBox* rememberPasswordBox;
    QCheckBox* defaultScreenBox;
    QComboBox* serverCombo;
    MultiLineEdit* notices;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // Escape and the window's close button: as Cancel.
    void reject() override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The dialog takes the keyboard: it comes to the front over the main window it
    // opens from and its first field has the focus.
    void showEvent(QShowEvent* event) override;

private:
    void AppendNotice();

    int m_remember = 0;
    int m_connecting = 0;
    int m_logonAccepted = 0;
    int m_attemptPending = 0;
    QWidget* m_firstField = nullptr; // the field with the focus when the dialog opens
    std::vector<std::string> m_allowedFirms;
    std::vector<BranchIPInfo> m_serverLines;
};

// Length of the password typed at the last logon or password change.
extern int PasswordLength;

// The fields of a server line ("host|port|auto|quote host|quote port|note").
std::vector<std::string> SplitServerLine(const std::string& line);
// The line with its first two fields replaced by host and port text.
std::string ReplaceOrderServer(const std::string& line, const std::string& host, const std::string& port);
