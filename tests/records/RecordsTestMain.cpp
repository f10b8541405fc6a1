// The record tests log on to the test servers, so they run inside an application
// object whose event loop the tests spin while they wait.
#include "core/text/strfuncs.h"
#include "net/codec/PkgBlock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    KeepCNumbersAndTimes(); // as the program does
    ::testing::InitGoogleTest(&argc, argv);
    InitPkgBlockPool(400);
    return RUN_ALL_TESTS();
}
