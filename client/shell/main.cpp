// Varenta: start-up wiring.
#include "client/Screens.h"
#include "client/shell/CClientApp.h"
#include "client/shell/QtUserNotify.h"
#include "core/XmlFile.h"

#include <QApplication>

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QtUserNotify notify;
    RegisterScreens();
    SetUserNotify(&notify);
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        SetUserNotify(nullptr);
        return 1;
    }
    const int code = QApplication::exec();
    const int exitCode = theApp.ExitInstance(code);
    SetUserNotify(nullptr);
    return exitCode;
}
