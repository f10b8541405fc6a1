/*
 * Runs the logon: loads the stored firm, trader ID, password and server choice into the dialog,
 * and on OK checks them, stores them and connects to the order server. OnInitDialog has to run
 * before the dialog is used, since the constructor only builds the widgets. OnOK passes the names
 * and the scrambled password on through the shared ClientConfig and leaves the dialog open until
 * OnLogonAccepted closes it. Reconnect takes the server from the settings instead of the widgets,
 * so it needs no visible dialog. The two line-state flags belong to the file, not to one dialog,
 * and the logout resets them too.
 */
#include "client/shell/DlgLogin.h"

#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/LangUi.h"
#include "client/shell/SettingsFileAccess.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/DBMailHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "net/codec/CEncrypt.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "net/ServerPort.h"
#include "ui/controls/MultiLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstring>

// Counted in bytes of the trimmed UTF-8 text, not in characters; OnOK sets it once the password
// has passed its check.
int PasswordLength = 0;

namespace {

// Kept outside the class because the static SetServerLineState and LineState use them without a
// dialog. OnOK gives them opposite values, SetServerLineState gives both the same.
int g_lineState1 = 0;
int g_lineState2 = 0;

// Highest number tried for the ORDSERVER keys, which run from id1 to id100.
constexpr int kMaxServerLines = 100;

// The market-data and index-provider notice shown above the logon messages: one line
// per paragraph, which the box wraps at its own width.
constexpr const char* kNoticeLines[] = {
    "As your agreement for the receipt and use of market data provides, the securities markets reserve all rights "
    "to the market data they make available, do not guarantee its timeliness, sequence, accuracy or completeness, "
    "and are not liable for any loss that arises from its use or from any interruption of it.",
    "",
    "Dow Jones Notice",
    "",
    "The Dow Jones averages and indexes are licensed for the subscriber's own personal and non-commercial use only. "
    "All rights in them are reserved to Dow Jones & Company, Inc. Dow Jones has no liability for any inaccuracy, "
    "delay or omission in them.",
    "Terms of use: https://www.dowjones.com/terms-of-use/",
    "",
};

// Reads a value by its section name alone, without a key, as SERVERS and SERVERS1 are stored.
std::string ReadLine(const char* section)
{
    return DBHelper::GetInstance().GetValue(section);
}

// The order server of a line: fields 0 and 1.
void OrderServerOf(const std::string& line, std::string& host, std::string& port)
{
    // Missing fields become empty strings, so a caller can test host and port without looking at
    // the number of fields.
    const std::vector<std::string> fields = SplitServerLine(line);
    host = fields.empty() ? std::string() : fields[0];
    port = fields.size() < 2 ? std::string() : fields[1];
}

// The setting a server choice of the login comes from, as a refusal of its port names it.
std::string ServerChoiceSetting(const BranchIPInfo& line)
{
    return "ORDSERVER line \"" + line.name + "\"";
}

} // namespace

// Splits at every bar and keeps empty fields, so that positions stay fixed: "h||a" gives "h", ""
// and "a", and "h|" gives "h" and "". An empty line gives no fields and any other line at least
// one, which is why callers may read fields[0] once they know the line is not empty.
std::vector<std::string> SplitServerLine(const std::string& line)
{
    std::vector<std::string> fields;
    if (line.empty())
        return fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

// Fields from the third on are copied as they stand: "a|1|x|y" with host b and port 2 becomes
// "b|2|x|y". A line with two fields or fewer comes out as "b|2|", with the closing bar.
std::string ReplaceOrderServer(const std::string& line, const std::string& host, const std::string& port)
{
    const std::vector<std::string> fields = SplitServerLine(line);
    std::string result = host + "|" + port + "|";
    for (size_t i = 2; i < fields.size(); ++i)
        result += (i > 2 ? "|" : "") + fields[i];
    return result;
}

// The widgets have the dialog as their parent, so Qt deletes them with it. They hold no stored
// values until OnInitDialog runs.
DlgLogin::DlgLogin(QWidget* parent)
    : QDialog(parent),
      firmEdit(new QLineEdit(this)),
      userEdit(new QLineEdit(this)),
      passwordEdit(new QLineEdit(this)),
      rememberUserBox(new QCheckBox(QStringLiteral("Remember User ID"), this)),
      rememberPasswordBox(new QCheckBox(QStringLiteral("Remember Password"), this)),
      defaultScreenBox(new QCheckBox(QStringLiteral("Open Default Screen"), this)),
      serverCombo(new QComboBox(this)),
      notices(new MultiLineEdit(this))
{
    setObjectName(QStringLiteral("DlgLogin"));
    setWindowTitle(QStringLiteral("Login"));
    firmEdit->setObjectName(QStringLiteral("firm"));
    // Locked until a double click on it reaches OnLButtonDblClk.
    firmEdit->setEnabled(false);
    userEdit->setObjectName(QStringLiteral("user"));
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    rememberUserBox->setObjectName(QStringLiteral("1013"));
    rememberPasswordBox->setObjectName(QStringLiteral("1014"));
    defaultScreenBox->setObjectName(QStringLiteral("1357"));
    serverCombo->setObjectName(QStringLiteral("1860"));
    // The filter lets the dialog see the box lose the focus without a combo box class of its own.
    serverCombo->installEventFilter(this);
    notices->setObjectName(QStringLiteral("1006"));
    notices->setReadOnly(true);
    notices->setMinimumHeight(120);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    // Wired to the button itself and not to accept(), because OK only starts an attempt; the
    // dialog must stay open while the connection is made.
    connect(okButton, &QPushButton::clicked, this, &DlgLogin::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &DlgLogin::OnCancel);

    auto* form = new QFormLayout(this);
    // The object names matter: OnInitDialog finds these labels again by number to set their
    // language texts, so a changed name must be changed there too.
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    form->addRow(label("1846", "Firm ID"), firmEdit);
    form->addRow(label("1689", "Trader ID"), userEdit);
    form->addRow(label("1157", "Password"), passwordEdit);
    form->addRow(label("2003", "Server"), serverCombo);
    form->addRow(rememberUserBox);
    form->addRow(rememberPasswordBox);
    form->addRow(defaultScreenBox);
    form->addRow(notices);
    form->addRow(buttons);
    resize(420, 380);
}

DlgLogin::~DlgLogin() = default;

void DlgLogin::OnInitDialog()
{
    DBHelper& db = DBHelper::GetInstance();
    ClientConfig& config = GetClientConfig();
    // The limits come before the texts, since setText cuts to them: a stored trader ID of 18
    // characters shows its first 15.
    passwordEdit->setMaxLength(20);
    userEdit->setMaxLength(15);

    // The switches are bits of one number: 5 is kRememberUser (1) plus kOpenDefaultScreen (4),
    // with the password not remembered.
    m_remember = db.GetInt("LOGON", "CHK");
    rememberUserBox->setChecked(m_remember & kRememberUser);
    rememberPasswordBox->setChecked(m_remember & kRememberPassword);
    defaultScreenBox->setChecked(m_remember & kOpenDefaultScreen);

    // Stored as "firm|user". OnOK writes "firm|" when the user is not to be remembered, which
    // reads back as the firm and an empty name.
    const std::vector<std::string> logon = SplitServerLine(db.GetValue("LOGON", "LOGIFO"));
    config.firmName = logon.empty() ? std::string() : logon[0];
    config.userName = logon.size() < 2 ? std::string() : logon[1];

    // The remembered password: its stored form back to the password, scrambled for
    // the logon message.
    std::string password;
    const std::string stored = db.GetValue("LOGON", "PWD").substr(0, CEncrypt::kRememberedSize - 1);
    // Cleared first, so that with nothing stored no password from an earlier logon stays in the
    // shared configuration.
    config.scrambledPassword.fill(0);
    if (!stored.empty()) {
        char plain[CEncrypt::kScrambledSize] = {};
        if (CEncrypt::UnscramblePasswordWide(stored.c_str(), plain) == 1)
            password = plain;
        // If the stored form can not be turned back, password is still empty here and the empty
        // password is what gets scrambled.
        char scrambled[CEncrypt::kScrambledSize] = {};
        CEncrypt::ScramblePassword(password.c_str(), scrambled);
        std::memcpy(config.scrambledPassword.data(), scrambled, sizeof scrambled);
    }

    firmEdit->setText(QString::fromStdString(config.firmName));
    userEdit->setText(QString::fromStdString(config.userName));
    passwordEdit->setText(QString::fromStdString(password));
    // Reads the firm back from its field, so the field has to be filled before this test.
    if (IsServerChoiceAllowed(firmEdit->text()))
        FillServerLines();
    // Without lines to choose from, the box names the line the logon goes to.
    if (serverCombo->count() == 0)
        ShowDefaultLine();

    // The box takes the focus only when there is a line to choose.
    m_firstField = m_serverLines.empty() ? static_cast<QWidget*>(userEdit) : serverCombo;
    // The field is also kept in m_firstField, because showEvent gives it the focus again when the
    // dialog appears.
    m_firstField->setFocus();
    // The selection starts past the firm's length, at most at the end of the text.
    const int selectFrom = std::min(static_cast<int>(config.firmName.size()) + 1, static_cast<int>(userEdit->text().size()));
    // With a firm of 4 characters and a user text of 7, selectFrom is 5 and the last 2 characters
    // are selected; with a user text of 2 it is 2 and nothing is selected.
    userEdit->setSelection(selectFrom, static_cast<int>(userEdit->text().size()) - selectFrom);

    AppendNotice();

    SetWndLangText(this, "login");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1846")), "firm_id");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1689")), "traderid");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1157")), "password");
    SetWndLangText(rememberUserBox, "remember_user");
    SetWndLangText(rememberPasswordBox, "remember_password");
    SetWndLangText(defaultScreenBox, "open_default_screen");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("2003")), "server");
    SetWndLangText(okButton, "ok");
    SetWndLangText(cancelButton, "cancel");

    // Reset before the automatic attempt, because OnOK sets it to 1. OnOK comes last since it
    // reads the fields, the switches and the server box filled above.
    m_attemptPending = 0;
    if (db.GetInt("LOGON", "Reconnect") == 1)
        OnOK();
}

void DlgLogin::AppendNotice()
{
    // insertPlainText writes at the cursor, so the cursor is first moved behind any text already
    // in the box.
    notices->moveCursor(QTextCursor::End);
    QString text;
    for (const char* line : kNoticeLines)
        text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    notices->insertPlainText(text);
}

void DlgLogin::OnOK()
{
    // The timer starts before the input is checked, so it runs even if this attempt is refused
    // below. There may be no main frame, in which case it is left out.
    CMainFrame* frame = GetMainFrame();
    if (frame)
        frame->StartTimer(CMainFrame::kSecondTimer, 1000);
    // The user takes over from an automatic reconnection.
    theApp.GetReconnection().Stop();

    QString firm = firmEdit->text();
    if (firm.size() > 4)
        ShowMessage("Please enter no more than 4 characters.");

    // The logs are opened anew at each attempt. One that does not open is reported, but the logon
    // goes on without it.
    const std::string directory = ProgramDirectory();
    if (DBLogHelper::GetInstance().Open(directory) != 1)
        ShowMessage("LogOrderActive.xml Error!\n" + DBLogHelper::GetInstance().Problem());
    if (DBMailHelper::GetInstance().Open(directory) != 1)
        ShowMessage("LogMail.xml Error!\n" + DBMailHelper::GetInstance().Problem());
    ActionLog& log = GetActionLog();
    // Closed first, as an earlier attempt may have left it open.
    log.Close();
    if (log.Open(directory) != 1)
        ShowMessage("temp log can not be opened, Please check!\n" + log.Problem());

    firm = firm.trimmed();
    const QString user = userEdit->text().trimmed();
    if (user.isEmpty()) {
        ShowMessage(GetLangTextDef("type_id", "Please Type the UserID!"));
        userEdit->setFocus();
        userEdit->deselect();
        return;
    }
    // This check and the one on the user return before the shared configuration, the settings and
    // the connections are touched, so a refused entry changes none of them and OK stays enabled.
    const std::string password = passwordEdit->text().trimmed().toStdString();
    if (!CEncrypt::CanSendPassword(password.c_str())) {
        ShowMessage(CEncrypt::kUnsendablePasswordText);
        return;
    }

    ClientConfig& config = GetClientConfig();
    config.firmName = firm.toStdString();
    config.userName = user.toStdString();
    PasswordLength = static_cast<int>(password.size());
    // Two forms are made from the same password: this one goes into the configuration for the
    // logon message, the wide one below only into the settings.
    char scrambled[CEncrypt::kScrambledSize] = {};
    CEncrypt::ScramblePassword(password.c_str(), scrambled);
    std::memcpy(config.scrambledPassword.data(), scrambled, sizeof scrambled);
    char storedForm[CEncrypt::kRememberedSize] = {};
    CEncrypt::ScramblePasswordWide(password.c_str(), storedForm);

    // Blocks a second attempt while this one runs. The failure paths below call EnableOK to give
    // the button back.
    okButton->setEnabled(false);
    m_connecting = 1;
    // Connections left from an earlier attempt or session are dropped before the new one begins.
    if (g_OrderServer.GetState() != SocketState::Idle)
        g_OrderServer.Disconnect();
    if (g_QuoteServer.GetState() != SocketState::Idle)
        g_QuoteServer.Disconnect();

    DBHelper& db = DBHelper::GetInstance();
    const int remember = (rememberUserBox->isChecked() ? kRememberUser : 0) |
                         (rememberPasswordBox->isChecked() ? kRememberPassword : 0) |
                         (defaultScreenBox->isChecked() ? kOpenDefaultScreen : 0);
    // CHK is written only when a switch has changed. m_remember is brought up to date here because
    // the lines below decide by it what to store.
    if (remember != m_remember) {
        db.SetInt("LOGON", "CHK", remember);
        m_remember = remember;
    }
    db.SetValue("LOGON", "LOGIFO", config.firmName + "|" + ((m_remember & kRememberUser) ? config.userName : ""));
    const bool keepPassword = (m_remember & kRememberPassword) && !password.empty();
    // The remembered password makes the settings file the owner's alone.
    if (keepPassword)
        RestrictSettingsFileToOwner();
    // Written in either case: with the switch off or an empty password, the empty value replaces a
    // password stored earlier. The access to the file is narrowed before this write, not after it.
    db.SetValue("LOGON", "PWD", keepPassword ? std::string(storedForm) : std::string());

    g_OrderServer.SetState(SocketState::Connecting);

    // SERVERS supplies the default host and port; a line picked in the box may replace them below.
    // setting follows along, so that a refused port is reported under the entry it came from.
    const std::string serversLine = ReadLine("SERVERS");
    std::string host;
    std::string port;
    std::string setting = "SERVERS";
    OrderServerOf(serversLine, host, port);
    const QString picked = serverCombo->currentText();
    // The firm is tested again as it stands now, since the field may have been unlocked and
    // changed after the box was filled. The entry made by ShowDefaultLine matches no stored line,
    // so the SERVERS values stay.
    if (IsServerChoiceAllowed(firm) && !picked.isEmpty()) {
        for (const BranchIPInfo& line : m_serverLines) {
            if (QString::fromStdString(line.name).compare(picked, Qt::CaseInsensitive) == 0) {
                host = line.host;
                port = line.port;
                setting = ServerChoiceSetting(line);
                break;
            }
        }
        db.SetValue("ORDSERVER", "SELECTED", picked.toStdString());
    }
    // Keeps the remaining fields of SERVERS and changes only the order server, so the label
    // describes the line really used.
    config.serverLineLabel = ReplaceOrderServer(serversLine, host, port);

    const std::optional<int> portNumber = ServerPortOf(port);
    if (host.empty() || !portNumber) {
        // Connecting was set by hand above and no connection was started, so the state has to be
        // put back here.
        g_OrderServer.SetState(SocketState::Idle);
        ShowMessage(host.empty() ? std::string("No order server is set up (SERVERS in QelConfig.xml).")
                                 : ServerPortRefusal(setting, "the order server's port", port));
        EnableOK();
        return;
    }
    GetActionLog().Write(0, "Logon to %s:%d..", host.c_str(), *portNumber);
    // Any result but 0 is an immediate failure, and the user can press OK again.
    if (g_OrderServer.Connect(host, *portNumber) != 0) {
        AddMessage(QStringLiteral("Can not connect to Order Server!"));
        EnableOK();
    }

    if (ReadLine("SERVERS1") == config.serverLineLabel) {
        g_lineState1 = 0;
        g_lineState2 = 1;
    } else {
        g_lineState1 = 1;
        g_lineState2 = 0;
    }
    m_logonAccepted = 0;
    m_attemptPending = 1;
}

// The question comes up only after OnOK has run and while neither connection is idle; otherwise
// the dialog closes at once. After a yes, only a connection still in the Connecting state is
// dropped.
void DlgLogin::OnCancel()
{
    SetServerLineState(0);
    if (m_connecting != 0 && g_OrderServer.GetState() != SocketState::Idle &&
        g_QuoteServer.GetState() != SocketState::Idle) {
        const std::string question = GetLangTextDef("cancel_connect", "Cancel the connecting process!");
        if (ShowMessage(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
            return;
        if (g_OrderServer.GetState() == SocketState::Connecting) {
            AddMessage(QStringLiteral("Cancel Connection to Server"));
            g_OrderServer.Disconnect();
        }
        if (g_QuoteServer.GetState() == SocketState::Connecting) {
            AddMessage(QStringLiteral("Cancel Connection to Server"));
            g_QuoteServer.Disconnect();
        }
    }
    // The base class is called by name: the dialog's own reject() leads back here and would
    // recurse without end.
    QDialog::reject();
}

void DlgLogin::reject()
{
    OnCancel();
}

void DlgLogin::EnableOK()
{
    okButton->setEnabled(true);
}

void DlgLogin::AddMessage(const QString& text)
{
    notices->moveCursor(QTextCursor::End);
    // The break goes before the text and not after it, so the first message in an empty box has no
    // blank line above it.
    if (!notices->document()->isEmpty())
        notices->insertPlainText(QStringLiteral("\r\n"));
    notices->insertPlainText(text);
}

// The text is not used. The result is the set of remember bits, so a caller can test
// kOpenDefaultScreen on it.
int DlgLogin::OnLogonAccepted(const QString&)
{
    theApp.SetLoggedOn(1);
    SetServerLineState(1);
    done(QDialog::Accepted);
    m_logonAccepted = 1;
    m_attemptPending = 0;
    return m_remember;
}

void DlgLogin::Close()
{
    // Calls the base class directly to get past the override, which would go through OnCancel and
    // its question.
    QDialog::reject();
}

// Makes one attempt and reports a failed connect in no box. The state is set to Connecting by hand
// at the start, so both failure paths end in Disconnect.
void DlgLogin::Reconnect()
{
    DBHelper& db = DBHelper::GetInstance();
    ClientConfig& config = GetClientConfig();
    g_OrderServer.SetState(SocketState::Connecting);
    std::string host;
    std::string portText;
    std::string setting = "SERVERS";
    const std::string selected = db.GetValue("ORDSERVER", "SELECTED");
    // A stored choice comes before SERVERS. If no line has that name, host and port stay empty and
    // the attempt ends below without a message.
    if (!selected.empty()) {
        for (int i = 1; i <= kMaxServerLines; ++i) {
            const std::string value = db.GetValue("ORDSERVER", "id" + std::to_string(i));
            // Unlike in FillServerLines, a missing number is passed over, so lines behind a gap
            // are still found.
            if (value.empty())
                continue;
            const std::vector<std::string> fields = SplitServerLine(value);
            BranchIPInfo line;
            line.name = fields[0];
            line.host = fields.size() > 1 ? fields[1] : std::string();
            line.port = fields.size() > 2 ? fields[2] : std::string();
            m_serverLines.push_back(line);
        }
        for (const BranchIPInfo& line : m_serverLines) {
            if (QString::fromStdString(line.name).compare(QString::fromStdString(selected), Qt::CaseInsensitive) == 0) {
                host = line.host;
                portText = line.port;
                setting = ServerChoiceSetting(line);
                break;
            }
        }
    } else {
        const std::string serversLine = ReadLine("SERVERS");
        OrderServerOf(serversLine, host, portText);
        // Only the default line renews the label; with a stored choice it stays as it was.
        config.serverLineLabel = ReplaceOrderServer(serversLine, host, portText);
    }
    const std::optional<int> port = ServerPortOf(portText);
    if (!port) {
        // No attempt can connect: a port that does not read is said once, logged at each
        // attempt (no host at all fails as the connect would).
        g_OrderServer.Disconnect();
        if (!host.empty())
            TellServerPortRefusal(ServerPortRefusal(setting, "the order server's port", portText));
        return;
    }
    GetActionLog().Write(0, "Reconnect to %s:%d..", host.c_str(), *port);
    if (g_OrderServer.Connect(host, *port) != 0)
        g_OrderServer.Disconnect();
}

void DlgLogin::SetServerLineState(int value)
{
    g_lineState1 = value;
    g_lineState2 = value;
}

int DlgLogin::LineState(int line)
{
    // Any number other than 1 reads the second flag.
    return line == 1 ? g_lineState1 : g_lineState2;
}

// Rebuilds the list from BRANC_FIRM at each call, so a changed setting takes effect at once. The
// comparison ignores case, and an empty firm never matches because empty entries are not taken.
bool DlgLogin::IsServerChoiceAllowed(const QString& firm)
{
    m_allowedFirms.clear();
    for (const std::string& entry : SplitServerLine(DBHelper::GetInstance().GetValue("ORDSERVER", "BRANC_FIRM"))) {
        // The first empty entry ends the list: "AB||CD" allows AB only.
        if (entry.empty())
            break;
        m_allowedFirms.push_back(entry);
    }
    for (const std::string& entry : m_allowedFirms)
        if (QString::fromStdString(entry).compare(firm, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Shows "h|1|a|q|2|main" as "h:1 (main)". The entry is not added to m_serverLines, so OnInitDialog
// still counts no line to choose and gives the focus to the trader ID.
void DlgLogin::ShowDefaultLine()
{
    const std::vector<std::string> fields = SplitServerLine(ReadLine("SERVERS"));
    const std::string host = fields.empty() ? std::string() : fields[0];
    if (host.empty()) {
        serverCombo->setEnabled(false);
        return;
    }
    const std::string port = fields.size() > 1 ? fields[1] : std::string();
    const std::string note = fields.size() > 5 ? fields[5] : std::string();
    QString shown = QString::fromStdString(host + ":" + port);
    if (!note.empty())
        shown += QStringLiteral(" (%1)").arg(QString::fromStdString(note));
    serverCombo->addItem(shown);
    serverCombo->setEnabled(true);
}

void DlgLogin::FillServerLines()
{
    DBHelper& db = DBHelper::GetInstance();
    for (int i = 1; i <= kMaxServerLines; ++i) {
        const std::string value = db.GetValue("ORDSERVER", "id" + std::to_string(i));
        // The first missing number ends the list: with id1, id2 and id4 stored, two lines are
        // shown. The box is disabled only when id1 itself is missing.
        if (value.empty()) {
            if (i == 1)
                serverCombo->setEnabled(false);
            break;
        }
        const std::vector<std::string> fields = SplitServerLine(value);
        BranchIPInfo line;
        // Exists because an empty value has already left the loop.
        line.name = fields[0];
        line.host = fields.size() > 1 ? fields[1] : std::string();
        line.port = fields.size() > 2 ? fields[2] : std::string();
        serverCombo->addItem(QString::fromStdString(line.name));
        m_serverLines.push_back(line);
        serverCombo->setEnabled(true);
    }
    const std::string selected = db.GetValue("ORDSERVER", "SELECTED");
    if (!selected.empty()) {
        // MatchFixedString compares whole texts without regard to case, as OnOK and Reconnect do.
        // A stored name no longer listed leaves the first line selected.
        const int index = serverCombo->findText(QString::fromStdString(selected), Qt::MatchFixedString);
        if (index >= 0)
            serverCombo->setCurrentIndex(index);
    }
}

void DlgLogin::OnKillFocusServer()
{
    if (!serverCombo->currentText().isEmpty())
        return;
    ShowMessage("Please select a server before continuing!");
    serverCombo->setFocus();
}

// Works because a disabled field lets the double click through to the dialog. The point and
// geometry() are both in the dialog's coordinates, so they compare directly.
void DlgLogin::OnLButtonDblClk(const QPoint& point)
{
    if (firmEdit->geometry().contains(point))
        firmEdit->setEnabled(true);
}

void DlgLogin::mouseDoubleClickEvent(QMouseEvent* event)
{
    OnLButtonDblClk(event->position().toPoint());
    QDialog::mouseDoubleClickEvent(event);
}

void DlgLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    // The focus set in OnInitDialog may date from before the window was active, so it is set again
    // unless the field already has it.
    if (m_firstField && !m_firstField->hasFocus())
        m_firstField->setFocus(Qt::ActiveWindowFocusReason);
}

bool DlgLogin::eventFilter(QObject* watched, QEvent* event)
{
    // Disabling the box or hiding the dialog also takes the focus away; the two tests keep the
    // message from appearing then. The event is still passed on, so the box handles its own loss
    // of focus.
    if (watched == serverCombo && event->type() == QEvent::FocusOut && serverCombo->isEnabled() && isVisible())
        OnKillFocusServer();
    return QDialog::eventFilter(watched, event);
}
