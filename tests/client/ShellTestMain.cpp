#include "client/Screens.h"
#include "core/text/strfuncs.h"
#include "net/codec/PkgBlock.h"
#include "tests/support/OpenSslLeaks.h"

#include <QApplication>

#include <gtest/gtest.h>

// The shell's tests run the real windows on the offscreen platform (or on the X
// server the grab test is given).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KeepCNumbersAndTimes(); // as the program does
    // Tests that send without starting the application need the packet pool too.
    InitPkgBlockPool(400);
    // The screens register their frames as the program does.
    RegisterScreens();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
