// Varenta: start-up wiring.
#include "client/Screens.h"
#include "client/shell/CClientApp.h"
#include "client/shell/QtUserNotify.h"
#include "client/update/UnfinishedInstall.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/XmlFile.h"
#include "core/text/strfuncs.h"
#include "platform/SystemSoundPlayer.h"

#include <QApplication>
#include <QProcess>

#include <string>

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    KeepCNumbersAndTimes();
    std::string notFinished;
    // When the hand-over succeeds, this process ends before any screen is registered or the client
    // initialised. Otherwise a text left in notFinished becomes the start notice below.
    if (HandOverUnfinishedInstall(
            ProgramDirectory(),
            [](const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); },
            &notFinished))
        return 0;
    // Both objects live on main's stack, while the setters below register them globally. Each way
    // out after that therefore resets the pointers before the objects are destroyed.
    QtUserNotify notify;
    const auto sound = MakeSystemSoundPlayer();
    RegisterScreens();
    SetUserNotify(&notify);
    SetSoundPlayer(sound.get());
    if (!notFinished.empty())
        theApp.SetStartNotice(notFinished);
    if (!theApp.InitInstance()) {
        // ExitInstance also runs after a failed start, while the notifier and the sound player are
        // still registered.
        theApp.ExitInstance();
        SetSoundPlayer(nullptr);
        SetUserNotify(nullptr);
        return 1;
    }
    // A signal during start-up ended its loops: the program ends without running another.
    const int code = theApp.EndingOnSignal() ? 0 : QApplication::exec();
    // ExitInstance receives the event loop's code and has the last word on the exit code.
    const int exitCode = theApp.ExitInstance(code);
    SetSoundPlayer(nullptr);
    SetUserNotify(nullptr);
    return exitCode;
}
