#include "client/shell/DlgLogin.h"

#include "client/shell/CMainFrame.h"
#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "net/codec/CEncrypt.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstring>

bool OrderServerOfLine(const std::string& line, std::string& host, int& port)
{
    const QStringList fields = QString::fromStdString(line).split('|');
    if (fields.size() < 2)
        return false;
    bool ok = false;
    port = fields[1].trimmed().toInt(&ok);
    host = fields[0].trimmed().toStdString();
    return ok && !host.empty() && port > 0 && port <= 0xFFFF;
}

DlgLogin::DlgLogin(QWidget* parent)
    : QDialog(parent),
      firmEdit(new QLineEdit(this)),
      userEdit(new QLineEdit(this)),
      passwordEdit(new QLineEdit(this)),
      notices(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("DlgLogin"));
    setWindowTitle(QStringLiteral("Logon"));
    SetWndLangText(this, "logon");
    const ClientConfig& config = GetClientConfig();
    firmEdit->setObjectName(QStringLiteral("firm"));
    firmEdit->setText(QString::fromStdString(config.firmName));
    userEdit->setObjectName(QStringLiteral("user"));
    userEdit->setText(QString::fromStdString(config.userName));
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    notices->setObjectName(QStringLiteral("1006"));
    notices->setReadOnly(true);
    notices->setMinimumHeight(90);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    SetWndLangText(okButton, "ok");
    SetWndLangText(buttons->button(QDialogButtonBox::Cancel), "cancel");
    connect(okButton, &QPushButton::clicked, this, &DlgLogin::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Firm"), firmEdit);
    form->addRow(QStringLiteral("User"), userEdit);
    form->addRow(QStringLiteral("Password"), passwordEdit);
    form->addRow(notices);
    form->addRow(buttons);
    resize(360, 280);
    (userEdit->text().isEmpty() ? userEdit : passwordEdit)->setFocus();
}

void DlgLogin::OnOK()
{
    const std::string password = passwordEdit->text().toStdString();
    if (!CEncrypt::CanSendPassword(password.c_str())) {
        ShowMessage(CEncrypt::kUnsendablePasswordText);
        return;
    }
    std::string host;
    int port = 0;
    const std::string line = DBHelper::GetInstance().GetValue("SERVERS");
    if (!OrderServerOfLine(line, host, port)) {
        ShowMessage("No order server is set up (SERVERS in QelConfig.xml).");
        return;
    }
    ClientConfig& config = GetClientConfig();
    config.firmName = firmEdit->text().trimmed().toStdString();
    config.userName = userEdit->text().trimmed().toStdString();
    char scrambled[CEncrypt::kScrambledSize];
    CEncrypt::ScramblePassword(password.c_str(), scrambled);
    std::memcpy(config.scrambledPassword.data(), scrambled, sizeof scrambled);
    config.serverLineLabel = host + ":" + std::to_string(port);

    if (g_QuoteServer.GetState() != SocketState::Idle)
        g_QuoteServer.Disconnect();
    if (g_OrderServer.GetState() != SocketState::Idle)
        g_OrderServer.Disconnect();
    GetActionLog().Write(0, "Logon to %s..", config.serverLineLabel.c_str());
    okButton->setEnabled(false);
    if (CMainFrame* frame = GetMainFrame())
        frame->StartTimer(CMainFrame::kSecondTimer, 1000);
    if (g_OrderServer.Connect(host, port) != 0) {
        AddMessage(QStringLiteral("Can not connect to Order Server!"));
        EnableOK();
    }
}

void DlgLogin::EnableOK()
{
    okButton->setEnabled(true);
}

void DlgLogin::AddMessage(const QString& text)
{
    notices->moveCursor(QTextCursor::End);
    if (!notices->document()->isEmpty())
        notices->insertPlainText(QStringLiteral("\r\n"));
    notices->insertPlainText(text);
}

int DlgLogin::OnLogonAccepted(const QString& text)
{
    AddMessage(text);
    done(QDialog::Accepted);
    return 0;
}

void DlgLogin::Close()
{
    done(QDialog::Rejected);
}
