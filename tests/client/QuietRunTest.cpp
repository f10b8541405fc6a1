// A plain run prints no Qt warning: start, logon, every toolbar screen opened, quit.
// Whatever screen the toolbar opens, a warning it causes fails this test.
#include "client/shell/CMDIClient.h"
#include "client/shell/ShellCommands.h"
#include "tests/client/LogonFixture.h"

#include <QMdiArea>
#include <QTimer>
#include <QToolButton>

#include <mutex>

namespace {

// Records every Qt warning, critical and fatal message while it lives; debug and
// info lines pass to the previous handler.
class QtWarningRecorder
{
public:
    QtWarningRecorder()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&QtWarningRecorder::Handle);
    }
    ~QtWarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    QtWarningRecorder(const QtWarningRecorder&) = delete;
    QtWarningRecorder& operator=(const QtWarningRecorder&) = delete;

    std::vector<std::string> Messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtWarningRecorder* self = s_active;
        if (!self)
            return;
        if (type == QtDebugMsg || type == QtInfoMsg) {
            if (self->m_previous)
                self->m_previous(type, context, text);
            return;
        }
        // The offscreen test platform's notices about what it cannot do (raise a
        // window, grab the keyboard) are no fault of the program.
        if (text.startsWith(QLatin1String("This plugin does not support")))
            return;
        std::lock_guard lock(self->m_mutex);
        self->m_messages.push_back(text.toStdString());
    }

    static inline QtWarningRecorder* s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

using QuietRun = LogonFixture;

TEST_F(QuietRun, StartLogonEveryToolbarScreenAndQuitPrintNoQtWarning)
{
    QtWarningRecorder warnings;
    StartAndLogOn("alice", "alice1");
    for (QAction* action : frame->ToolBar()->actions()) {
        if (action->isSeparator())
            continue;
        SCOPED_TRACE(action->text().toStdString());
        // A button that opens a modal dialog gets it closed as soon as it runs.
        QTimer::singleShot(0, frame, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        ClickToolButton(action->property("commandId").toInt());
        QApplication::processEvents();
    }
    EXPECT_FALSE(frame->MdiClient()->subWindowList().isEmpty());
    // Quit through File > Exit, agreeing to the closing question.
    notify.Script({PromptAnswer::Ok});
    ClickMenuItem(frame->TopMenu("&File"), cmd::AppExit);
    EXPECT_FALSE(frame->isVisible());
    theApp.ExitInstance();
    frame = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(warnings.Messages().empty()) << Joined(warnings.Messages());
}

} // namespace
