/*
 * Turns a typed address into a ping or traceroute command and streams the tool's output into a
 * read-only box. Both buttons lead to Run, which trims and checks the address and passes the
 * command to the replaceable starter, by default StartProcess. The dialog keeps one process at a
 * time in m_process, so starting a tool ends the one before. Tool output arrives in arbitrary
 * pieces through ShowOutput, while ShowLine puts the dialog's own messages on separate lines.
 */
#include "client/shell/dlgNetworkTools.h"

#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "ui/controls/MultiLineEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// The first character has its own class without the hyphen, so that an address cannot be taken for
// an option by the tool it is passed to: "-c" is refused, "::1" and "my-host" pass. One character
// plus up to 98 more gives the limit of 99, the same as the entry's maximum length.
bool IsHostNameSyntax(const QString& address)
{
    // Anchored at both ends of the whole text: a "$" would also match before a final line end.
    static const QRegularExpression host(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.:][A-Za-z0-9.:-]{0,98}")));
    return host.match(address).hasMatch();
}

std::optional<ToolCommand> NetworkToolCommand(bool ping, const QString& address)
{
    if (!IsHostNameSyntax(address))
        return std::nullopt;
    // The count makes ping end by itself; without it the tool would go on until it is killed.
    if (ping)
        return ToolCommand{QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("10"), address}};
    return ToolCommand{QStringLiteral("traceroute"), {address}};
}

dlgNetworkTools::dlgNetworkTools(QWidget* parent)
    : QDialog(parent), addressEdit(new QLineEdit(this)), output(new MultiLineEdit(this))
{
    setWindowTitle(QStringLiteral("Network Tools"));
    SetWndLangText(this, "network_tool");
    addressEdit->setObjectName(QStringLiteral("1484"));
    addressEdit->setMaxLength(99);
    output->setObjectName(QStringLiteral("output"));
    output->setReadOnly(true);
    auto* label = new QLabel(QStringLiteral("Address"), this);
    label->setObjectName(QStringLiteral("1689"));
    auto* ping = new QPushButton(QStringLiteral("Ping"), this);
    ping->setObjectName(QStringLiteral("1486"));
    auto* trace = new QPushButton(QStringLiteral("Trace Route"), this);
    trace->setObjectName(QStringLiteral("1485"));
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    quit->setObjectName(QStringLiteral("2"));
    SetWndLangText(label, "route_address");
    SetWndLangText(ping, "ping");
    SetWndLangText(trace, "trace_route");
    SetWndLangText(quit, "quit");
    connect(ping, &QPushButton::clicked, this, &dlgNetworkTools::OnPing);
    connect(trace, &QPushButton::clicked, this, &dlgNetworkTools::OnTraceRoute);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(addressEdit, 0, 1, 1, 2);
    grid->addWidget(ping, 1, 0);
    grid->addWidget(trace, 1, 1);
    grid->addWidget(quit, 1, 2);
    grid->addWidget(output, 2, 0, 1, 3);
    resize(520, 360);
    starter = [this](const ToolCommand& command) { StartProcess(command); };
    GetActionLog().Write(0, "Open network tools..");
}

dlgNetworkTools::~dlgNetworkTools()
{
    // Disconnecting comes first, so that the signals of the dying process do not call back into a
    // dialog that is being destroyed. The wait for its end is limited to one second.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    GetActionLog().Write(0, "Close network tools..");
}

void dlgNetworkTools::OnPing() { Run(true); }

void dlgNetworkTools::OnTraceRoute() { Run(false); }

void dlgNetworkTools::Run(bool ping)
{
    // Blanks around a pasted address are dropped before the check, which would refuse them. An
    // entry of nothing but blanks is ignored without a message.
    const QString address = addressEdit->text().trimmed();
    if (address.isEmpty())
        return;
    const std::optional<ToolCommand> command = NetworkToolCommand(ping, address);
    if (!command) {
        ShowLine(QStringLiteral("Not a host name or address: %1").arg(address));
        return;
    }
    starter(*command);
}

void dlgNetworkTools::StartProcess(const ToolCommand& command)
{
    // The former tool is cut off before it is killed, so none of its late output mixes with that
    // of the new one.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
        m_process->deleteLater();
    }
    m_process = new QProcess(this);
    // Error output joins the normal output, so the tool's own complaints, such as an unknown host,
    // appear in the box too.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcess* process = m_process;
    connect(process, &QProcess::readyRead, this,
            [this, process] { ShowOutput(QString::fromLocal8Bit(process->readAll())); });
    // The command is captured by copy because the handler outlives this call and its reference
    // parameter. Only a failed start is reported; other process errors add no line.
    connect(process, &QProcess::errorOccurred, this, [this, command](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ShowLine(QStringLiteral("Cannot start %1").arg(command.program));
    });
    // Shown before the start, so that output or a start failure appears below the command it
    // belongs to.
    ShowLine(command.program + ' ' + command.arguments.join(' '));
    process->start(command.program, command.arguments);
}

void dlgNetworkTools::ShowOutput(const QString& text)
{
    // Text is inserted at the cursor, which the user may have moved by clicking in the box.
    output->moveCursor(QTextCursor::End);
    output->insertPlainText(text);
}

void dlgNetworkTools::ShowLine(const QString& line)
{
    // The last line is open unless the box is empty or ends with a line end.
    const bool lineOpen = !output->document()->lastBlock().text().isEmpty();
    // With "abc" as an unfinished last line, the new line starts after an added line end. After
    // "abc\n" the last block is empty, so nothing is added and no blank line appears.
    ShowOutput((lineOpen ? QStringLiteral("\n") : QString()) + line + '\n');
}
