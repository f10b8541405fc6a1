#pragma once

// Include from the one file of a test program that holds main().
//
// Qt's network thread hands OpenSSL's per-connection state back after a reply has
// finished; when the program ends right after an HTTPS test, some of it is still held
// by OpenSSL and the leak checker would blame it on the test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcrypto.so\n";
}
