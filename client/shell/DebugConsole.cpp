/*
 * Shows a prompt, echoes each typed line after it and passes the line to runCommand. The owner
 * sets runCommand and answers through Write; an answer written during the call appears before the
 * next prompt. An empty line, or no runCommand, just brings the prompt back.
 */
#include "client/shell/DebugConsole.h"
#include "ui/controls/MultiLineEdit.h"

#include <QLineEdit>
#include <QVBoxLayout>

DebugConsole::DebugConsole(QWidget* parent)
    : QDialog(parent), input(new QLineEdit(this)), output(new MultiLineEdit(this))
{
    setWindowTitle(QStringLiteral("Qel Console"));
    // Closing, also by "exit", deletes the dialog, so a pointer kept elsewhere must not outlive
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    input->setObjectName(QStringLiteral("input"));
    input->setMaxLength(98);
    output->setObjectName(QStringLiteral("output"));
    output->setReadOnly(true);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    output->setFont(mono);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output);
    layout->addWidget(input);
    resize(560, 320);
    connect(input, &QLineEdit::returnPressed, this, [this] {
        const QString line = input->text();
        input->clear();
        Submit(line);
    });
    Write(QStringLiteral("------Welcome to Qel Console------\n"));
    Write(QStringLiteral("\nplease input : "));
}

void DebugConsole::Submit(const QString& line)
{
    Write(line + '\n');
    if (line == QLatin1String("exit")) {
        close();
        return;
    }
    if (!line.isEmpty() && runCommand)
        runCommand(line);
    Write(QStringLiteral("\nplease input : "));
}

void DebugConsole::Write(const QString& text)
{
    // The user may have clicked elsewhere in the output; without this the text would land at that
    // spot.
    output->moveCursor(QTextCursor::End);
    output->insertPlainText(text);
}

QString DebugConsole::Text() const
{
    return output->toPlainText();
}
