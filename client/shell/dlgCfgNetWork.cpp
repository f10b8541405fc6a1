/*
 * Edits two server lines and the heartbeat settings in a dialog. A line is stored as one text of
 * six fields split by "|": order host, order port, auto-balance flag, quote host, quote port and
 * note. OnInitDialog loads the stored texts and Show spreads them over the controls; OnOK goes the
 * other way through ReadLines and LineText and writes only once the checks pass. The heartbeat
 * values are shown from the live configuration, and OnOK writes them both there and to the
 * settings.
 */
#include "client/shell/dlgCfgNetWork.h"

#include "client/shell/DlgLogin.h"
#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/SettingNumber.h"
#include "core/text/TypedNumber.h"
#include "net/ServerPort.h"
#include "ui/controls/MultiLineEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <limits>

namespace {

// A box named `id`; a text box takes at most `maxLength` characters, a number box (0)
// every one typed, and its reader refuses what is no number of its range.
QLineEdit* Edit(QWidget* parent, int id, int maxLength = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QLabel* Label(QWidget* parent, int id, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::number(id));
    return label;
}

// A typed whole number; 0, below the range of every box that needs one, for text that is
// no whole number.
int WholeNumber(const QString& text)
{
    const int64_t value = TypedWhole(text.toStdString()).value_or(0);
    // The range is tested before narrowing: 4294967301 could otherwise shrink to 5 and pass as a
    // valid heartbeat.
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? static_cast<int>(value)
                                                                                                  : 0;
}

std::string Field(const std::vector<std::string>& fields, size_t index)
{
    // A stored text with too few fields leaves the remaining boxes empty.
    return index < fields.size() ? fields[index] : std::string();
}

void SetQuoteEnabled(const dlgCfgNetWork::LineControls& line, bool enable)
{
    // Disabling keeps the typed text, so LineText still checks and saves the quote host and port
    // of an auto-balanced line.
    line.quoteHost->setEnabled(enable);
    line.quotePort->setEnabled(enable);
}

void Show(const dlgCfgNetWork::LineControls& line, const std::string& text)
{
    // For example, "a|7000|1|b|7001|main" shows order server a:7000, quote server b:7001 and the
    // note "main"; the 1 checks auto balance and greys out the quote boxes.
    const std::vector<std::string> fields = SplitServerLine(text);
    line.orderHost->setText(QString::fromStdString(Field(fields, 0)));
    line.orderPort->setText(QString::fromStdString(Field(fields, 1)));
    line.quoteHost->setText(QString::fromStdString(Field(fields, 3)));
    line.quotePort->setText(QString::fromStdString(Field(fields, 4)));
    line.note->setPlainText(QString::fromStdString(Field(fields, 5)));
    const bool automatic = SettingWhole(Field(fields, 2), "SERVERS", 0) != 0;
    line.autoBalance->setChecked(automatic);
    // setChecked does not emit clicked, so the OnAutoBalance handlers do not run here and the
    // quote boxes have to be set by hand.
    SetQuoteEnabled(line, !automatic);
}

// One line's text, or empty with `error` set when a value cannot be saved: a "|"
// would split a field, a port outside 1..65535 could never be connected to.
std::string LineText(const dlgCfgNetWork::LineControls& line, std::string& error)
{
    const QString orderHost = line.orderHost->text().trimmed().left(dlgCfgNetWork::kMaxHostLength);
    const QString quoteHost = line.quoteHost->text().trimmed().left(dlgCfgNetWork::kMaxHostLength);
    // MakeLine sets no length limit on the note box, so the note is cut to its maximum here.
    const QString note = line.note->toPlainText().left(dlgCfgNetWork::kMaxNoteLength);
    // 0, below the range, for a text that is no port.
    const int orderPort = ServerPortOf(line.orderPort->text().toStdString()).value_or(0);
    const int quotePort = ServerPortOf(line.quotePort->text().toStdString()).value_or(0);
    // The note is checked as well, since a "|" in any field would shift or split the fields when
    // the line is read back.
    if (orderHost.contains('|') || quoteHost.contains('|') || note.contains('|')) {
        error = "A server field cannot contain \"|\".";
        return {};
    }
    const auto badPort = [](const QString& host, int port) {
        // A port matters only beside a host. A line left blank therefore passes with port 0 and is
        // written as "|0|0||0|".
        return !host.isEmpty() && (port < kMinServerPort || port > kMaxServerPort);
    };
    if (badPort(orderHost, orderPort) || badPort(quoteHost, quotePort)) {
        error = "Ports must be from 1 to 65535.";
        return {};
    }
    const std::string noteText = note.toStdString();
    const std::string hostText = orderHost.toStdString();
    const std::string quoteText = quoteHost.toStdString();
    char text[2 * dlgCfgNetWork::kMaxHostLength + 64];
    std::snprintf(text, sizeof text, "%s|%d|%d|%s|%d|%s", hostText.c_str(), orderPort,
                  line.autoBalance->isChecked() ? 1 : 0, quoteText.c_str(), quotePort, noteText.c_str());
    return text;
}

} // namespace

dlgCfgNetWork::dlgCfgNetWork(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCfgNetWork"));
    setWindowTitle(QStringLiteral("Network"));
    auto* layout = new QVBoxLayout(this);

    auto* group1 = new QGroupBox(this);
    // The ids follow the order of MakeLine's parameters: order host, order port, auto balance,
    // quote host, quote port, note. They become object names, by which OnInitDialog finds the
    // labels.
    line1 = MakeLine(group1, 1340, 1026, 1342, 1341, 1027, 1086);
    auto* form1 = new QFormLayout(group1);
    form1->addRow(Label(group1, 1689, "Order Server 1 line"), line1.orderHost);
    form1->addRow(Label(group1, 1157, "Port:"), line1.orderPort);
    form1->addRow(line1.autoBalance);
    form1->addRow(Label(group1, 1158, "Quote Server 1 line"), line1.quoteHost);
    form1->addRow(Label(group1, 1159, "Port:"), line1.quotePort);
    form1->addRow(line1.note);
    layout->addWidget(group1);

    line2Group = new QGroupBox(this);
    line2Group->setObjectName(QStringLiteral("1518"));
    line2 = MakeLine(line2Group, 1345, 1028, 1343, 1344, 1029, 1087);
    auto* form2 = new QFormLayout(line2Group);
    form2->addRow(Label(line2Group, 1519, "Order Server 2 line"), line2.orderHost);
    form2->addRow(Label(line2Group, 1520, "Port:"), line2.orderPort);
    form2->addRow(line2.autoBalance);
    form2->addRow(Label(line2Group, 1521, "Quote Server 2 line"), line2.quoteHost);
    form2->addRow(Label(line2Group, 1522, "Port:"), line2.quotePort);
    form2->addRow(line2.note);
    layout->addWidget(line2Group);

    heartbeatEdit = Edit(this, 1389);
    countEdit = Edit(this, 1390);
    // Each box with its unit beside it.
    auto* beats = new QFormLayout;
    const auto withUnit = [this](QLineEdit* edit, QLabel* unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(unit);
        // The stretch takes up the spare width, so the unit stays next to its box.
        row->addStretch();
        return row;
    };
    beats->addRow(Label(this, 1690, "Heartbeat"), withUnit(heartbeatEdit, Label(this, 1691, "Seconds")));
    beats->addRow(Label(this, 1694, "Disconnect"), withUnit(countEdit, Label(this, 1692, "Heartbeats")));
    layout->addLayout(beats);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    // OK leads to OnOK instead of accept, so the dialog closes only after the values have passed.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &dlgCfgNetWork::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // clicked fires for the user's own clicks and not for setChecked, so loading a line does not
    // trigger these handlers.
    connect(line1.autoBalance, &QCheckBox::clicked, this, &dlgCfgNetWork::OnAutoBalance1);
    connect(line2.autoBalance, &QCheckBox::clicked, this, &dlgCfgNetWork::OnAutoBalance2);
    // The second line stays disabled until OnInitDialog finds a stored text long enough to be one.
    EnableLine2(false);
}

dlgCfgNetWork::~dlgCfgNetWork()
{
    GetActionLog().Write(0, "Close network config..");
}

dlgCfgNetWork::LineControls dlgCfgNetWork::MakeLine(QWidget* parent, int orderHostId, int orderPortId, int autoId,
                                                    int quoteHostId, int quotePortId, int noteId)
{
    LineControls line{};
    line.orderHost = Edit(parent, orderHostId, kMaxHostLength);
    // The port boxes get no length limit; LineText judges their content when the dialog is
    // confirmed.
    line.orderPort = Edit(parent, orderPortId);
    line.autoBalance = new QCheckBox(QStringLiteral("Auto Balance Quote Server"), parent);
    line.autoBalance->setObjectName(QString::number(autoId));
    line.quoteHost = Edit(parent, quoteHostId, kMaxHostLength);
    line.quotePort = Edit(parent, quotePortId);
    line.note = new MultiLineEdit(parent);
    line.note->setObjectName(QString::number(noteId));
    line.note->setMaximumHeight(48);
    return line;
}

void dlgCfgNetWork::OnInitDialog()
{
    GetActionLog().Write(0, "Open network config..");
    DBHelper& db = DBHelper::GetInstance();
    const std::string servers = db.GetValue("SERVERS");
    std::string first = db.GetValue("SERVERS1");
    const std::string second = db.GetValue("SERVERS2");
    // Without a usable SERVERS1 the first line comes from SERVERS, the key under which OnOK keeps
    // a copy of it.
    if (first.size() < kMinLineLength)
        first = servers;
    EnableLine2(second.size() >= kMinLineLength);
    ShowLines(first, second);

    SetWndLangText(this, "network");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1689")), "order_line1");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1519")), "order_line2");
    // The four port labels, order and quote of both lines, share one language text.
    for (const char* id : {"1157", "1159", "1520", "1522"})
        SetWndLangText(findChild<QLabel*>(QString::fromLatin1(id)), "port");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1158")), "quote_line1");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1521")), "quote_line2");
    SetWndLangText(line1.autoBalance, "auto_balance");
    SetWndLangText(line2.autoBalance, "auto_balance");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1690")), "heartbeat");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1692")), "heartbeat");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1691")), "second");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1694")), "disconnect");
    SetWndLangText(findChild<QPushButton*>(QStringLiteral("IDOK")), "ok");
    SetWndLangText(findChild<QPushButton*>(QStringLiteral("IDCANCEL")), "cancel");
}

void dlgCfgNetWork::ShowLines(const std::string& first, const std::string& second)
{
    Show(line1, first);
    if (second.size() >= kMinLineLength)
        Show(line2, second);
    const ClientConfig& config = GetClientConfig();
    heartbeatEdit->setText(QString::number(config.heartbeatInterval));
    countEdit->setText(QString::number(config.heartbeatMissLimit));
}

void dlgCfgNetWork::EnableLine2(bool enable)
{
    // Qt disables the children along with the group. Quote boxes that were disabled on their own
    // stay so when the group is enabled again, so this may run before or after Show.
    line2Group->setEnabled(enable);
}

void dlgCfgNetWork::OnAutoBalance1()
{
    // The box has already changed state when clicked arrives, so isChecked gives the new choice.
    SetQuoteEnabled(line1, !line1.autoBalance->isChecked());
}

void dlgCfgNetWork::OnAutoBalance2()
{
    SetQuoteEnabled(line2, !line2.autoBalance->isChecked());
}

bool dlgCfgNetWork::ReadLines(std::string& first, std::string& second, int& seconds, int& count)
{
    std::string error;
    first = LineText(line1, error);
    if (!error.empty()) {
        ShowMessage(error);
        return false;
    }
    // Text that is no whole number becomes 0 here, which the lower bounds of 5 and 3 refuse, so it
    // needs no message of its own.
    seconds = WholeNumber(heartbeatEdit->text());
    count = WholeNumber(countEdit->text());
    if (seconds < 5 || seconds > 100) {
        ShowMessage(GetLangTextDef("heart_5", "Heartbeat seconds should be from 5 to 100!"));
        return false;
    }
    if (count < 3 || count > 100) {
        ShowMessage(GetLangTextDef("heart_3", "Heartbeat number should be from 3 to 100!"));
        return false;
    }
    second = LineText(line2, error);
    if (!error.empty()) {
        ShowMessage(error);
        return false;
    }
    return true;
}

void dlgCfgNetWork::OnOK()
{
    std::string first;
    std::string second;
    int seconds = 0;
    int count = 0;
    // A refused value returns before anything is written, so the settings stay unchanged and the
    // dialog stays open for correction.
    if (!ReadLines(first, second, seconds, count))
        return;
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue("SERVERS1", {}, first);
    db.SetValue("SERVERS2", {}, second);
    // The copy under SERVERS must be written together with SERVERS1, or the fallback in
    // OnInitDialog could show an outdated line.
    db.SetValue("SERVERS", {}, first);
    // Both numbers share one key: 30 seconds and 3 heartbeats are kept as "30|3".
    db.SetValue("Connection", "HeartBeat", std::to_string(seconds) + "|" + std::to_string(count));
    ClientConfig& config = GetClientConfig();
    // The live configuration is updated as well, because ShowLines reads it and not the settings
    // when the dialog opens again.
    config.heartbeatInterval = seconds;
    config.heartbeatMissLimit = count;
    done(QDialog::Accepted);
}
