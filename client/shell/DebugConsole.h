#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class MultiLineEdit;

// "Qel Console": a support person types a command; the main frame runs it on the
// user-interface thread and writes its answer here. "exit" closes the console only.
class DebugConsole : public QDialog
{
public:
    explicit DebugConsole(QWidget* parent);

    // Takes one typed line as the console's reader does.
    void Submit(const QString& line);
    void Write(const QString& text);
    QString Text() const;

    std::function<void(const QString&)> runCommand;
    QLineEdit* input;
    MultiLineEdit* output;
};
