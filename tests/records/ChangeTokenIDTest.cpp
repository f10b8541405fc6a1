/*
 * Fills a remap of old tokens to new ones from text or from a file, looks tokens up in it, and
 * checks the list of unfound ones it writes to disk. Lookups that miss are gathered inside the
 * remap, so a load has to come first and WriteUnfound last; a successful write also empties the
 * remap. The file tests work in a temporary directory and capture the user messages in a recorder,
 * which lets them compare the exact texts of failures and of the final notice.
 */
#include "records/backoffice/ChangeTokenID.h"

#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace changetokenid_test {

// The string starts out empty and the lookup's own result is dropped, so "" here means that no new
// token was given.
std::string Looked(ChangeTokenID& remap, const std::string& old)
{
    std::string found;
    remap.Lookup(old, found);
    return found;
}

TEST(ChangeTokenID, LinesMapOldTokensAndTheFirstLineWins)
{
    ChangeTokenID remap;
    // LONG's new token has 20 characters and the lookup answers with the old token instead; MAX's
    // has 19 and is kept whole.
    remap.LoadText("A123,B456\r\n"
                   "A123,C789\n"
                   "LONG,12345678901234567890\n"
                   "MAX,1234567890123456789\n"
                   "SPACED,  N1  \r\n"
                   "NOCOMMA\n");
    const struct
    {
        const char* old;
        const char* found;
    } cases[] = {
        {"A123", "B456"},
        {"LONG", "LONG"},
        {"MAX", "1234567890123456789"},
        {"SPACED", "N1"},
        {"NOCOMMA", "NOCOMMA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Looked(remap, c.old), c.found) << c.old;
    // Tokens that come back as themselves, LONG and NOCOMMA, are not counted as unfound.
    EXPECT_EQ(remap.UnfoundCount(), 0);
}

TEST(ChangeTokenID, BadLinesArePassedOverAndTheGoodOnesKept)
{
    ChangeTokenID remap;
    std::string text = "\n   \nGOOD1,N1\n";
    text += std::string(2000, 'x') + "\n";
    // The explicit length of 11 carries the zero byte into the text; without it the string would
    // end after BIN.
    text += std::string("BIN\0ARY,N2\n", 11);
    text += "\x01\x02\xff,N3\nPIPE,N|4\nGOOD2,N5\n";
    remap.LoadText(text);
    EXPECT_EQ(Looked(remap, "GOOD1"), "N1");
    EXPECT_EQ(Looked(remap, "GOOD2"), "N5");
    EXPECT_EQ(Looked(remap, "PIPE"), "");
    for (const auto& [old, entry] : remap.Entries()) {
        EXPECT_FALSE(old.empty());
        EXPECT_LE(old.size(), ChangeTokenID::kMaxOldToken);
    }
}

TEST(ChangeTokenID, AnUnknownTokenIsListedOnceInTheProgramDirectory)
{
    TempProgramDir dir;
    FakeClock clock;
    RecordingUserNotify notify;
    ChangeTokenID remap;
    remap.LoadText("A123,B456\n");
    EXPECT_EQ(Looked(remap, "ZZ9"), "");
    EXPECT_EQ(Looked(remap, "ZZ9"), "");
    EXPECT_EQ(Looked(remap, "AA1"), "");
    EXPECT_EQ(Looked(remap, "A123"), "B456");
    // Three misses count as two, since ZZ9 was asked for twice.
    EXPECT_EQ(remap.UnfoundCount(), 2);

    const std::string path = remap.WriteUnfound(dir.Path());
    const std::tm day = LocalTimeOf(kTestNow);
    const std::string name = ChangeTokenID::UnfoundFileName(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    EXPECT_EQ(path, dir.File(name));
    // The list is sorted, not in order of asking: AA1 comes first although ZZ9 was looked up
    // before it.
    EXPECT_EQ(dir.ReadFile(name), "01 UNFOUND TOKEN: AA1\r\n02 UNFOUND TOKEN: ZZ9\r\n");
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0], "Please check file ( " + path + " ) for 2 unfound token(s)...");
    EXPECT_TRUE(remap.Entries().empty());
}

TEST(ChangeTokenID, FailuresSayWhatCouldNotBeOpened)
{
    TempProgramDir dir;
    RecordingUserNotify notify;
    ChangeTokenID remap;
    EXPECT_EQ(remap.Load(dir.File("missing.txt")), 0);
    dir.WriteFile("tokens.txt", "OLD,NEW\n");
    EXPECT_EQ(remap.Load(dir.File("tokens.txt")), 1);
    std::string ignored;
    remap.Lookup("LOST", ignored);
    EXPECT_EQ(remap.WriteUnfound(dir.File("no/such/folder/")), "");
    EXPECT_EQ(remap.UnfoundCount(), 1); // the entries are kept
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Can't open HALV changed token file to read!",
                                                        "Can't open file to write unfound tokens..."}));
    // The failed write kept LOST, so a second attempt with a usable folder still has something to
    // write.
    EXPECT_EQ(remap.WriteUnfound(dir.Path()).empty(), false);
}

TEST(ChangeTokenID, APipeOrATooLargeFileIsRefusedAndTheRemapKept)
{
    TempProgramDir dir;
    RecordingUserNotify notify;
    ChangeTokenID remap;
    dir.WriteFile("tokens.txt", "OLD,NEW\n");
    ASSERT_EQ(remap.Load(dir.File("tokens.txt")), 1);
    // A plain blocking open of a FIFO for reading waits until a writer appears, which would hang
    // the test in the Load below.
    ASSERT_EQ(::mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(remap.Load(dir.File("pipe.txt")), 0); // never waits for a writer
    dir.WriteFile("big.txt", std::string(ChangeTokenID::kMaxFileBytes + 1, 'A'));
    EXPECT_EQ(remap.Load(dir.File("big.txt")), 0);
    EXPECT_EQ(remap.Entries().size(), 1u);
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Can't open HALV changed token file to read!",
                                                        "Can't open HALV changed token file to read!"}));
}

} // namespace changetokenid_test
