// The net tests drive sockets and queued calls, so they run inside an application
// object whose event loop the tests spin while they wait.
#include "net/codec/PkgBlock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Qt's network thread hands OpenSSL's per-connection state back after a reply has
// finished; when the program ends right after an HTTPS test, some of it is still held
// by OpenSSL and the leak checker would blame it on the test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcrypto.so\n";
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InitPkgBlockPool(400);
    return RUN_ALL_TESTS();
}
