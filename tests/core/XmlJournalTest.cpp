// The journal machinery shared by both journals, driven through the order-activity one.
#include "core/XmlJournal.h"

#include "core/ActionLog.h"
#include "core/DBLogHelper.h"
#include "core/XmlChild.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/SmallStack.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const std::string kFile = "Log/LogOrderActive20260305.xml";

class XmlJournalTest : public ::testing::Test
{
protected:
    XmlJournalTest() { dir.WriteFile("Log/.keep", ""); }

    // OrderActive records in the file on disk; -1 when it cannot be read.
    int RecordsOnDisk(const std::string& file = kFile) const
    {
        pugi::xml_document document;
        if (!document.load_file(dir.File(file).c_str()))
            return -1;
        const auto records = document.document_element().child("OrderActives").children("OrderActive");
        return static_cast<int>(std::distance(records.begin(), records.end()));
    }

    void Append(DBLogHelper& journal, int orderId = 1)
    {
        OrderActiveEntry entry;
        entry.orderId = orderId;
        journal.Append(entry);
    }

    std::vector<std::string> LogFolder() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.File("Log")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    TempProgramDir dir;
};

TEST_F(XmlJournalTest, ADayWithoutAFileStartsAnEmptyJournal)
{
    DBLogHelper journal;
    EXPECT_EQ(journal.Open(dir.Path()), 1);
    EXPECT_EQ(journal.Path(), dir.File(kFile));
    EXPECT_EQ(dir.ReadFile(kFile), "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>\n"
                                   "<LogOrderActive>\n"
                                   "    <OrderActives />\n"
                                   "</LogOrderActive>\n");
}

// Each step moves the clock, then appends records or runs the timer, then checks the
// records on disk.
struct Step
{
    int advanceMs;
    int appends; // 0: a timer call
    int onDisk;
};

struct TimingCase
{
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const TimingCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlJournalTiming : public XmlJournalTest, public ::testing::WithParamInterface<TimingCase>
{
};

TEST_P(XmlJournalTiming, SavesFollowTheDeferralRule)
{
    DBLogHelper journal; // last save: now
    journal.Open(dir.Path());
    int step = 0;
    for (const Step& s : GetParam().steps) {
        clock.AdvanceMs(s.advanceMs);
        if (s.appends == 0)
            journal.SaveDeferred(0);
        for (int i = 0; i < s.appends; ++i)
            Append(journal);
        EXPECT_EQ(RecordsOnDisk(), s.onDisk) << "step " << step;
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlJournalTiming,
    ::testing::Values(
        TimingCase{"NothingBeforeASecondThenTheTimer", {{0, 1, 0}, {0, 0, 0}, {999, 0, 0}, {1, 0, 1}}},
        TimingCase{"AfterAQuietSecondAtOnce", {{1000, 1, 1}}},
        TimingCase{"ThreeInASecondGoTogether", {{1000, 1, 1}, {100, 3, 1}, {400, 0, 1}, {500, 0, 4}}},
        TimingCase{"TheTenthOfABurstWritesAll", {{0, 9, 0}, {0, 1, 10}, {0, 3, 10}, {1000, 0, 13}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XmlJournalTest, ATimerWithNothingPendingLeavesTheFileAlone)
{
    DBLogHelper journal;
    journal.Open(dir.Path());
    dir.WriteFile(kFile, "changed by hand");
    clock.AdvanceSeconds(60);
    journal.SaveDeferred(0);
    EXPECT_EQ(dir.ReadFile(kFile), "changed by hand");
}

TEST_F(XmlJournalTest, AClockSetBackDoesNotHoldRecordsBack)
{
    DBLogHelper journal;
    journal.Open(dir.Path());
    clock.SetNow(kTestNow - 3600);
    Append(journal);
    EXPECT_EQ(RecordsOnDisk(), 1);
}

namespace slowsave {

// A tick that moves 100 ms at every reading: every save seems to take at least that long.
int64_t g_tick = 0;
std::time_t FixedNow()
{
    return kTestNow;
}
int64_t MovingTick()
{
    return g_tick += 100;
}
const SystemClockSource kSlowSaves{&FixedNow, &MovingTick};

} // namespace slowsave

// Saves of a large day take long: the burst after one waits in memory until nine times
// the save's time has passed, then the timer writes it whole.
TEST_F(XmlJournalTest, ASaveThatTookLongHoldsTheNextBurstBack)
{
    DBLogHelper journal;
    journal.Open(dir.Path());
    SetSystemClock(&slowsave::kSlowSaves);
    for (int i = 0; i < 10; ++i)
        Append(journal);
    EXPECT_EQ(RecordsOnDisk(), 10);
    for (int i = 0; i < 10; ++i)
        Append(journal);
    EXPECT_EQ(RecordsOnDisk(), 10); // the tenth of the second burst waits
    int timerCalls = 0;
    while (RecordsOnDisk() == 10 && timerCalls < 100) {
        journal.SaveDeferred(0);
        ++timerCalls;
    }
    EXPECT_EQ(RecordsOnDisk(), 20);
    EXPECT_GE(timerCalls, 8); // nine times the save's 100 ms, less the readings since
    SetSystemClock(nullptr);
}

TEST_F(XmlJournalTest, AnUnreadableFileIsMovedAsideAndANewOneStarted)
{
    const std::string broken = "<?xml version=\"1.0\" ?><LogOrderActive><OrderActives><OrderActive><accid>7";
    dir.WriteFile(kFile, broken);
    GetActionLog().Open(dir.Path());
    {
        DBLogHelper journal;
        journal.Open(dir.Path());
        clock.AdvanceSeconds(1);
        Append(journal);
    }
    GetActionLog().Close();

    const std::string aside = kFile + ".20260305140703.bad";
    EXPECT_EQ(dir.ReadFile(aside), broken);
    EXPECT_EQ(RecordsOnDisk(), 1);
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    EXPECT_NE(log.find("Journal " + dir.File(kFile) + " cannot be read ("), std::string::npos) << log;
    EXPECT_NE(log.find("moved to " + dir.File(aside)), std::string::npos) << log;
}

TEST_F(XmlJournalTest, AnEmptyFileIsMovedAsideToo)
{
    dir.WriteFile(kFile, "");
    dir.WriteFile(kFile + ".20260305140703.bad", "earlier");
    DBLogHelper journal;
    journal.Open(dir.Path());
    EXPECT_EQ(dir.ReadFile(kFile + ".20260305140703.bad"), "earlier");
    EXPECT_TRUE(dir.Exists(kFile + ".20260305140703.bad.1"));
    EXPECT_EQ(RecordsOnDisk(), 0);
}

TEST_F(XmlJournalTest, AFileMovedAsideIsLoggedWithTheParsersReason)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"nothing", "", "(the file is empty)"},
        {"blanks and line ends", " \r\n\t\n", "(the file is empty)"},
        {"random bytes", std::string("\x93\xfe\x07 9k\x80\x01zz\xc3", 11), "(No document element found)"},
        {"text without markup", "order 17 filled", "(No document element found)"},
    };
    for (const auto& c : cases) {
        TempProgramDir day;
        day.WriteFile(kFile, c.bytes);
        GetActionLog().Open(day.Path());
        {
            DBLogHelper journal;
            journal.Open(day.Path());
        }
        GetActionLog().Close();
        const std::string log = day.ReadFile("Log/LogAction20260305.txt");
        EXPECT_NE(log.find("Journal " + day.File(kFile) + " cannot be read " + c.reason), std::string::npos)
            << c.what << ": " << log;
        EXPECT_EQ(day.ReadFile(kFile + ".20260305140703.bad"), c.bytes) << c.what;
    }
}

TEST_F(XmlJournalTest, AFileWithOnlyADeclarationGetsItsRootAndList)
{
    dir.WriteFile(kFile, "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>\n<!-- nothing -->\n");
    DBLogHelper journal;
    journal.Open(dir.Path());
    EXPECT_EQ(RecordsOnDisk(), 0);
    clock.AdvanceSeconds(1);
    Append(journal);
    EXPECT_EQ(RecordsOnDisk(), 1);
}

TEST_F(XmlJournalTest, ARootWithoutTheListGetsTheList)
{
    dir.WriteFile(kFile, "<LogOrderActive><Other>kept</Other></LogOrderActive>");
    DBLogHelper journal;
    journal.Open(dir.Path());
    clock.AdvanceSeconds(1);
    Append(journal);
    EXPECT_EQ(RecordsOnDisk(), 1);
    EXPECT_NE(dir.ReadFile(kFile).find("<Other>kept</Other>"), std::string::npos);
}

TEST_F(XmlJournalTest, ASecondOpenKeepsTheSavedRecordsAndAppendsAfterThem)
{
    DBLogHelper journal;
    journal.Open(dir.Path());
    clock.AdvanceSeconds(1);
    Append(journal, 1);
    journal.Open(dir.Path());
    clock.AdvanceSeconds(1);
    Append(journal, 2);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(dir.File(kFile).c_str()));
    const pugi::xml_node first = document.document_element().child("OrderActives").child("OrderActive");
    ASSERT_TRUE(first);
    EXPECT_STREQ(first.child("orderid").text().get(), "1");
    ASSERT_TRUE(first.next_sibling("OrderActive"));
    EXPECT_STREQ(first.next_sibling("OrderActive").child("orderid").text().get(), "2");
}

TEST_F(XmlJournalTest, PendingRecordsAreWrittenBeforeAReopenAndAtExit)
{
    TempProgramDir next;
    next.WriteFile("Log/.keep", "");
    {
        DBLogHelper journal;
        journal.Open(dir.Path());
        Append(journal); // deferred: same second as the last save
        EXPECT_EQ(RecordsOnDisk(), 0);
        journal.Open(next.Path());
        EXPECT_EQ(RecordsOnDisk(), 1);
        Append(journal);
        EXPECT_EQ(next.ReadFile(kFile).find("<OrderActive>"), std::string::npos);
    }
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(next.File(kFile).c_str()));
    EXPECT_TRUE(document.document_element().child("OrderActives").child("OrderActive"));
}

TEST_F(XmlJournalTest, AFailedSaveKeepsTheRecordsForTheNextOne)
{
    std::filesystem::remove_all(dir.File("Log"));
    DBLogHelper journal;
    journal.Open(dir.Path()); // the Log folder is missing: nothing can be written
    clock.AdvanceSeconds(1);
    Append(journal, 1);
    Append(journal, 2);
    EXPECT_FALSE(dir.Exists(kFile));

    std::filesystem::create_directory(dir.File("Log"));
    clock.AdvanceSeconds(1);
    journal.SaveDeferred(0);
    EXPECT_EQ(RecordsOnDisk(), 2);
    const std::string text = dir.ReadFile(kFile);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>", 0), 0u);
}

TEST_F(XmlJournalTest, SavesLeaveNoTemporaryFile)
{
    DBLogHelper journal;
    journal.Open(dir.Path());
    clock.AdvanceSeconds(1);
    Append(journal);
    EXPECT_EQ(LogFolder(), (std::vector<std::string>{".keep", "LogOrderActive20260305.xml"}));
}

TEST_F(XmlJournalTest, ADeeplyNestedFileIsMovedAsideWithoutRecursion)
{
    std::string deep = "<LogOrderActive><OrderActives>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    dir.WriteFile(kFile, deep);
    RunOnSmallStack([&] {
        DBLogHelper journal;
        journal.Open(dir.Path());
        clock.AdvanceSeconds(1);
        Append(journal);
    });
    EXPECT_EQ(dir.ReadFile(kFile + ".20260305140703.bad"), deep);
    EXPECT_EQ(RecordsOnDisk(), 1);
}

TEST_F(XmlJournalTest, ADeclarationOfAnyTextDoesNotSpoilTheNextOpen)
{
    dir.WriteFile(kFile, "<?xml version=\"1.0\" encoding=\"&quot;?&gt;&lt;\" ?>"
                         "<LogOrderActive><OrderActives/></LogOrderActive>");
    for (int open = 0; open < 3; ++open) {
        DBLogHelper journal;
        journal.Open(dir.Path());
        clock.AdvanceSeconds(1);
        Append(journal, open);
    }
    EXPECT_EQ(RecordsOnDisk(), 3);
    EXPECT_EQ(LogFolder(), (std::vector<std::string>{".keep", "LogOrderActive20260305.xml"}));
}

TEST_F(XmlJournalTest, TextsReadBackAsWrittenOpenAfterOpen)
{
    const std::string note = "\xe9<b &amp; \xff\xfe>";
    for (int open = 0; open < 3; ++open) {
        DBLogHelper journal;
        journal.Open(dir.Path());
        if (open == 0) {
            OrderActiveEntry entry;
            entry.note = note;
            clock.AdvanceSeconds(1);
            journal.Append(entry);
        }
        EXPECT_EQ(GetChildText(journal.FindSection("OrderActives").child("OrderActive"), "note"), note) << open;
    }
}

TEST_F(XmlJournalTest, AFolderWhereTheFileShouldBeKeepsTheRecordsInMemory)
{
    std::filesystem::create_directory(dir.File(kFile));
    GetActionLog().Open(dir.Path());
    DBLogHelper journal;
    EXPECT_EQ(journal.Open(dir.Path()), 0); // the user is told
    EXPECT_EQ(journal.Problem(),
              "Journal " + dir.File(kFile) + " cannot be used (not a plain file); records are kept in memory only");
    clock.AdvanceSeconds(1);
    Append(journal);
    GetActionLog().Close();
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(kFile)));
    EXPECT_TRUE(journal.FindSection("OrderActives").child("OrderActive"));
    EXPECT_NE(dir.ReadFile("Log/LogAction20260305.txt")
                  .find("Journal " + dir.File(kFile) + " cannot be used (not a plain file); records are kept in memory only"),
              std::string::npos);
}

TEST_F(XmlJournalTest, AnOversizedFileIsMovedAside)
{
    dir.WriteFile(kFile, "<LogOrderActive><OrderActives>");
    std::filesystem::resize_file(dir.File(kFile), XmlJournal::kMaxFileBytes + 1); // sparse
    DBLogHelper journal;
    journal.Open(dir.Path());
    EXPECT_EQ(std::filesystem::file_size(dir.File(kFile + ".20260305140703.bad")), XmlJournal::kMaxFileBytes + 1);
    EXPECT_EQ(RecordsOnDisk(), 0);
}

// In a shared Log folder the day's file may be a link another user put there to have
// this program rewrite one of their files, or a pipe that would hold the program: it is
// moved aside, never read or written through, a new journal starts and the user is told.
TEST_F(XmlJournalTest, ALinkOrAPipeAsTheDaysFileIsMovedAsideAndTold)
{
    ASSERT_EQ(::chmod(dir.File("Log").c_str(), 02775), 0);
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a link");
        TempProgramDir outside;
        outside.WriteFile("mine.xml", "<LogOrderActive><OrderActives/></LogOrderActive>");
        std::filesystem::remove(dir.File(kFile));
        for (const auto& e : std::filesystem::directory_iterator(dir.File("Log")))
            if (e.path().filename() != ".keep")
                std::filesystem::remove(e.path());
        if (pipe)
            ASSERT_EQ(::mkfifo(dir.File(kFile).c_str(), 0666), 0);
        else
            ASSERT_EQ(::symlink(outside.File("mine.xml").c_str(), dir.File(kFile).c_str()), 0);
        DBLogHelper journal;
        EXPECT_EQ(journal.Open(dir.Path()), 0);
        EXPECT_NE(journal.Problem().find(pipe ? "is not a plain file" : "is a link in a folder other users may write"),
                  std::string::npos)
            << journal.Problem();
        EXPECT_NE(journal.Problem().find("moved aside and a new journal started"), std::string::npos);
        clock.AdvanceSeconds(1);
        Append(journal);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File(kFile))));
        EXPECT_EQ(RecordsOnDisk(), 1);
        EXPECT_EQ(outside.ReadFile("mine.xml"), "<LogOrderActive><OrderActives/></LogOrderActive>");
        EXPECT_EQ(LogFolder().size(), 3u) << "the day's file, the one moved aside and .keep";
    }
}

// A Log that is a link or a file is never written into: the records stay in memory and
// the user is told; nothing appears where the link points.
TEST_F(XmlJournalTest, ALogThatIsNoPlainFolderKeepsTheRecordsInMemoryAndTells)
{
    TempProgramDir outside;
    std::filesystem::remove_all(dir.File("Log"));
    ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("Log").c_str()), 0);
    DBLogHelper journal;
    EXPECT_EQ(journal.Open(dir.Path()), 0);
    EXPECT_NE(journal.Problem().find("Log is a link, not a plain folder"), std::string::npos) << journal.Problem();
    clock.AdvanceSeconds(1);
    Append(journal);
    EXPECT_TRUE(journal.FindSection("OrderActives").child("OrderActive"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.Path()), {}), 0);
}

// A save that fails is told once for a run of failures, not only logged.
TEST_F(XmlJournalTest, AFailedSaveIsToldOnceForARunOfFailures)
{
    RecordingUserNotify notify;
    DBLogHelper journal;
    ASSERT_EQ(journal.Open(dir.Path()), 1);
    ASSERT_EQ(::chmod(dir.File(kFile).c_str(), 0444), 0);
    for (int i = 1; i <= 3; ++i) {
        clock.AdvanceSeconds(1);
        Append(journal, i);
    }
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts().front(), "Journal " + dir.File(kFile) + " could not be written (" + dir.File(kFile)
                                          + " is read-only); its records are kept for the next save.");
    ASSERT_EQ(::chmod(dir.File(kFile).c_str(), 0644), 0);
    clock.AdvanceSeconds(1);
    Append(journal, 4);
    EXPECT_EQ(RecordsOnDisk(), 4);
    EXPECT_EQ(notify.Texts().size(), 1u);
}

} // namespace
