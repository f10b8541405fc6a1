#include "core/text/strfuncs.h"

#include <QApplication>

#include <gtest/gtest.h>

// Screen tests need an application object; they run on the offscreen platform unless
// one is named (xvfb-grid.sh names xcb).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KeepCNumbersAndTimes(); // as the program does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
