/*
 * Checks which files and web addresses the desktop opener refuses, then that a RecordingFileOpener
 * takes over CurrentFileOpener() while it exists, keeps what it was asked to open and gives way
 * again when its scope ends.
 */
#include "platform/FileOpener.h"

#include "tests/support/RecordingFileOpener.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace {

TEST(FileOpener, TheDesktopOpenerRefusesWhatIsNoLocalFile)
{
    TempProgramDir dir;
    FileOpener desktop;
    const struct
    {
        QString path;
        const char* why;
    } refused[] = {
        {QString(), "empty path"},
        {QString::fromStdString(dir.File("missing.txt")), "no such file"},
        {QString::fromStdString(dir.Path()), "a folder"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(desktop.OpenFile(c.path)) << c.why;
}

TEST(FileOpener, TheDesktopOpenerOpensOnlyWebPages)
{
    FileOpener desktop;
    for (const char* address : {"ftp://example.org/a.txt", "file:///etc/passwd", "javascript:alert(1)", ""})
        EXPECT_FALSE(desktop.OpenWebPage(QUrl(QString::fromLatin1(address)))) << address;
}

TEST(FileOpener, ARecordingOpenerIsInForceForItsLifetime)
{
    // Taken before the recorder exists, so the last check proves that this very opener comes back.
    FileOpener* before = &CurrentFileOpener();
    {
        RecordingFileOpener recording;
        EXPECT_EQ(&CurrentFileOpener(), &recording);
        EXPECT_TRUE(CurrentFileOpener().OpenFile("/tmp/OATS20260305.txt"));
        // The recorder returns whatever result holds at the call, and a refused page is still
        // listed in pages.
        recording.result = false;
        EXPECT_FALSE(CurrentFileOpener().OpenWebPage(QUrl("https://example.org/deposit")));
        EXPECT_EQ(recording.files, QStringList{"/tmp/OATS20260305.txt"});
        EXPECT_EQ(recording.pages, QStringList{"https://example.org/deposit"});
    }
    EXPECT_EQ(&CurrentFileOpener(), before);
}

} // namespace
