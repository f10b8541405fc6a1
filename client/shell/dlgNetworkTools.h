#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;
class MultiLineEdit;
class QProcess;

// A program and its arguments, run without a shell.
struct ToolCommand
{
    QString program;
    QStringList arguments;
};

// Ping (10 echo requests) or trace route to an address; nothing when the address is
// not a host name, an IPv4 or an IPv6 address.
std::optional<ToolCommand> NetworkToolCommand(bool ping, const QString& address);
// Letters, digits, dots, hyphens and colons, 1 to 99 characters, not starting with a hyphen.
bool IsHostNameSyntax(const QString& address);

// "Network Tools": ping or trace the route to an address; the tool's output is shown
// in the dialog.
class dlgNetworkTools : public QDialog
{
public:
    explicit dlgNetworkTools(QWidget* parent);
    ~dlgNetworkTools() override;

    void OnPing();
    void OnTraceRoute();

    // Starts a tool; by default StartProcess.
    std::function<void(const ToolCommand&)> starter;
    // Shows the command on a line of its own, runs it and shows its output below.
    void StartProcess(const ToolCommand& command);

    QLineEdit* addressEdit;
    MultiLineEdit* output;

private:
    void Run(bool ping);
    // Text at the end of the output box, wherever the user put the cursor.
    void ShowOutput(const QString& text);
    // A line of the dialog's own, below whatever the box holds.
    void ShowLine(const QString& line);

    QProcess* m_process = nullptr;
};
