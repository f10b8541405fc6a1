// The journal machinery shared by both journals, driven through the order-activity one.
#include "core/XmlJournal.h"

#include "core/ActionLog.h"
#include "core/DBLogHelper.h"
#include "core/XmlChild.h"
#include "tests/support/FakeClock.h"
#include "tests/support/JournalRecords.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/SmallStack.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
                                   "    <OrderActives>\n"
                                   "    </OrderActives>\n"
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

// A record is appended to the file as it stands: the day's earlier bytes are neither
// read nor written again, also when another program wrote them, and the file is never
// replaced.
TEST_F(XmlJournalTest, ARecordIsAppendedToTheFileAsItStands)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>\n<LogOrderActive>\n"
                             "    <OrderActives>\n"
                             "        <OrderActive>\n            <orderid>7</orderid>\n        </OrderActive>\n";
    const std::string closing = "    </OrderActives>\n</LogOrderActive>\n";
    dir.WriteFile(kFile, head + closing);
    DBLogHelper journal;
    ASSERT_EQ(journal.Open(dir.Path()), 1);
    struct stat before{};
    ASSERT_EQ(::stat(dir.File(kFile).c_str(), &before), 0);
    clock.AdvanceSeconds(1);
    Append(journal, 8);
    // Another program appends its own record meanwhile; this one's next goes after it.
    const std::string theirs = "        <OrderActive>\n            <orderid>9</orderid>\n        </OrderActive>\n";
    std::string file = dir.ReadFile(kFile);
    file.insert(file.size() - closing.size(), theirs);
    {
        std::FILE* out = std::fopen(dir.File(kFile).c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    clock.AdvanceSeconds(1);
    Append(journal, 10);

    const std::string after = dir.ReadFile(kFile);
    EXPECT_EQ(after.substr(0, head.size()), head);
    EXPECT_TRUE(after.ends_with("        </OrderActive>\n" + closing)) << after;
    struct stat now{};
    ASSERT_EQ(::stat(dir.File(kFile).c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino) << "written in place, not replaced";
    EXPECT_EQ(JournalField(journal, "orderid"), (std::vector<std::string>{"7", "8", "9", "10"}));
    EXPECT_EQ(RecordsOnDisk(), 4);
}

// A file cut short inside a record (a write that did not finish) keeps what it holds
// up to its last whole record: the cut tail is named in the action log and dropped, and
// the file is never moved aside with the day's records.
TEST_F(XmlJournalTest, AFileCutShortKeepsItsRecordsAndDropsTheCutTail)
{
    const std::string whole = "<?xml version=\"1.0\" ?><LogOrderActive><OrderActives><OrderActive><accid>1</accid>"
                              "</OrderActive>";
    dir.WriteFile(kFile, whole + "<OrderActive><accid>7");
    GetActionLog().Open(dir.Path());
    {
        DBLogHelper journal;
        journal.Open(dir.Path());
        clock.AdvanceSeconds(1);
        Append(journal);
    }
    GetActionLog().Close();

    EXPECT_EQ(LogFolder(), (std::vector<std::string>{".keep", "LogAction20260305.txt", "LogOrderActive20260305.xml"}));
    EXPECT_EQ(dir.ReadFile(kFile).rfind(whole, 0), 0u);
    EXPECT_EQ(RecordsOnDisk(), 2);
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    EXPECT_NE(log.find("Journal " + dir.File(kFile) + " was cut short by a write that did not finish: its records up "
                       "to the last whole one are kept and the 21 bytes after it dropped: <OrderActive><accid>7"),
              std::string::npos)
        << log;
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

// Deep nesting never recurses: after the list it is a cut tail, dropped; inside a record
// the record does not read and the others do.
TEST_F(XmlJournalTest, DeepNestingIsDroppedOrLeftUnreadWithoutRecursion)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const std::string record = "<OrderActive><orderid>1</orderid></OrderActive>\n";
    for (const bool inRecord : {false, true}) {
        SCOPED_TRACE(inRecord ? "in a record" : "after the list");
        dir.WriteFile(kFile, "<LogOrderActive><OrderActives>" + record
                                 + (inRecord ? "<OrderActive>" + deep + "</OrderActive>\n" + record
                                               + "</OrderActives></LogOrderActive>"
                                             : deep));
        RunOnSmallStack([&] {
            DBLogHelper journal;
            journal.Open(dir.Path());
            clock.AdvanceSeconds(1);
            Append(journal, 2);
            const std::vector<std::string> kept = inRecord ? std::vector<std::string>{"1", "1", "2"}
                                                           : std::vector<std::string>{"1", "2"};
            EXPECT_EQ(JournalField(journal, "orderid"), kept);
        });
        EXPECT_EQ(dir.ReadFile(kFile).find(deep) != std::string::npos, inRecord);
        EXPECT_EQ(LogFolder(), (std::vector<std::string>{".keep", "LogOrderActive20260305.xml"}));
    }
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
        const auto records = JournalRecords(journal);
        ASSERT_EQ(records.size(), 1u) << open;
        EXPECT_EQ(records[0].at("note"), note) << open;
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
    EXPECT_EQ(JournalRecords(journal).size(), 1u);
    EXPECT_NE(dir.ReadFile("Log/LogAction20260305.txt")
                  .find("Journal " + dir.File(kFile) + " cannot be used (not a plain file); records are kept in memory only"),
              std::string::npos);
}

// A file too large to be a journal is moved aside, and the user is told, not only the
// action log.
TEST_F(XmlJournalTest, AnOversizedFileIsMovedAsideAndTold)
{
    RecordingUserNotify notify;
    dir.WriteFile(kFile, "<LogOrderActive><OrderActives>");
    std::filesystem::resize_file(dir.File(kFile), XmlJournal::kMaxFileBytes + 1); // sparse
    DBLogHelper journal;
    journal.Open(dir.Path());
    const std::string aside = kFile + ".20260305140703.bad";
    EXPECT_EQ(std::filesystem::file_size(dir.File(aside)), XmlJournal::kMaxFileBytes + 1);
    EXPECT_EQ(RecordsOnDisk(), 0);
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts().front(), "Journal " + dir.File(kFile) + " cannot be read (file of "
                                          + std::to_string(XmlJournal::kMaxFileBytes + 1) + " bytes, more than the "
                                          + std::to_string(XmlJournal::kMaxFileBytes) + " allowed); moved to "
                                          + dir.File(aside) + " and a new journal started.");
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
    EXPECT_EQ(JournalRecords(journal).size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.Path()), {}), 0);
}

// The order ids in the file on disk, in file order; empty when it does not parse.
std::vector<int> OrderIdsOnDisk(const std::string& path)
{
    std::vector<int> ids;
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
        return ids;
    for (const pugi::xml_node record : document.document_element().child("OrderActives").children("OrderActive"))
        ids.push_back(record.child("orderid").text().as_int());
    return ids;
}

std::vector<int> Ids(int from, int to)
{
    std::vector<int> ids;
    for (int id = from; id <= to; ++id)
        ids.push_back(id);
    return ids;
}

// An append cut short at any byte (a kill, a power cut in the middle of its write): the
// file holds the bytes before the cut, and behind them, when the cut came within the old
// closing tags, the rest of those. The next open keeps every record written before
// that append and each whole one of it, the file parses, and the next record follows.
TEST_F(XmlJournalTest, AnAppendCutAtAnyByteIsWholeAgainAtTheNextOpen)
{
    std::string before;
    std::string after;
    {
        DBLogHelper journal;
        journal.Open(dir.Path());
        for (int id = 1; id <= 2; ++id) {
            clock.AdvanceSeconds(1);
            Append(journal, id);
        }
        before = dir.ReadFile(kFile);
        for (int id = 3; id <= 4; ++id)
            Append(journal, id); // one write
        ASSERT_TRUE(journal.WritePending());
        after = dir.ReadFile(kFile);
    }
    const size_t from = before.rfind("    </OrderActives>");
    ASSERT_EQ(after.compare(0, from, before, 0, from), 0) << "the append starts at the closing tags";
    int checked = 0;
    for (size_t cut = from; cut < after.size(); ++cut) {
        for (const bool oldTagsBehind : {false, true}) {
            if (oldTagsBehind && cut >= before.size())
                continue;
            SCOPED_TRACE("cut at " + std::to_string(cut) + (oldTagsBehind ? " before the old tags' rest" : ""));
            dir.WriteFile(kFile, after.substr(0, cut) + (oldTagsBehind ? before.substr(cut) : std::string()));
            const std::string written = after.substr(from, cut - from);
            int whole = 2;
            for (size_t at = written.find("</OrderActive>"); at != std::string::npos;
                 at = written.find("</OrderActive>", at + 1))
                ++whole;
            DBLogHelper reopened;
            reopened.Open(dir.Path());
            ASSERT_EQ(OrderIdsOnDisk(dir.File(kFile)), Ids(1, whole));
            clock.AdvanceSeconds(1);
            Append(reopened, 9);
            std::vector<int> next = Ids(1, whole);
            next.push_back(9);
            ASSERT_EQ(OrderIdsOnDisk(dir.File(kFile)), next);
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000); // every byte of the two records and the closing tags
    EXPECT_EQ(LogFolder(), (std::vector<std::string>{".keep", "LogOrderActive20260305.xml"}));
}

// A program killed (SIGKILL) at any moment while it journals, between two appends or
// in the middle of one: every record it had written is in the file, in order and once,
// and the file parses.
TEST_F(XmlJournalTest, AProgramKilledAtAnyMomentKeepsEveryRecordItWrote)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(dir.File(kFile));
        int written[2];
        ASSERT_EQ(::pipe(written), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(written[0]);
            DBLogHelper journal;
            journal.Open(dir.Path());
            for (int id = 1;; ++id) {
                Append(journal, id);
                if (!journal.WritePending())
                    ::_exit(2);
                if (::write(written[1], &id, sizeof id) != sizeof id)
                    ::_exit(3);
            }
        }
        ::close(written[1]);
        const int wanted = 1 + round * 13;
        int last = 0;
        while (last < wanted && ::read(written[0], &last, sizeof last) == sizeof last) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(written[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_EQ(last, wanted);

        DBLogHelper reopened;
        reopened.Open(dir.Path());
        const std::vector<int> ids = OrderIdsOnDisk(dir.File(kFile));
        ASSERT_GE(ids.size(), size_t(wanted));
        EXPECT_EQ(ids, Ids(1, int(ids.size())));
    }
}

// Two programs of one folder appending to one day's journal at the same time, each
// record written as it comes: every record of both is in the file once, each program's
// in its order.
TEST_F(XmlJournalTest, TwoProgramsAppendingToOneJournalKeepEveryRecordOnce)
{
    constexpr int kEach = 150;
    {
        DBLogHelper first;
        first.Open(dir.Path());
    }
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int program = 1; program <= 2; ++program) {
        children[program - 1] = ::fork();
        ASSERT_GE(children[program - 1], 0);
        if (children[program - 1] == 0) {
            ::close(start[1]);
            char go = 0;
            [[maybe_unused]] const ssize_t got = ::read(start[0], &go, 1); // both begin together
            DBLogHelper journal;
            journal.Open(dir.Path());
            for (int n = 1; n <= kEach; ++n) {
                Append(journal, program * 1000 + n);
                // While the other holds the file the record waits, and the next save
                // (the timer's, here at once) writes it.
                for (int tries = 0; !journal.WritePending(); ++tries) {
                    if (tries == 1000)
                        ::_exit(2);
                }
            }
            ::_exit(0);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::vector<int> ids = OrderIdsOnDisk(dir.File(kFile));
    ASSERT_EQ(ids.size(), size_t(2 * kEach));
    for (int program = 1; program <= 2; ++program) {
        std::vector<int> own;
        std::copy_if(ids.begin(), ids.end(), std::back_inserter(own), [program](int id) { return id / 1000 == program; });
        EXPECT_EQ(own, Ids(program * 1000 + 1, program * 1000 + kEach));
    }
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

// Another program holding the file a moment (its append, its rewrite) keeps the records
// waiting without a word; the next save writes them. A file held at every save for half
// a minute is told once.
TEST_F(XmlJournalTest, AFileAnotherProgramHoldsKeepsTheRecordsWaitingAndIsToldOnlyWhenHeldLong)
{
    RecordingUserNotify notify;
    DBLogHelper journal;
    ASSERT_EQ(journal.Open(dir.Path()), 1);
    const int other = ::open(dir.File(kFile).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    clock.AdvanceSeconds(1);
    Append(journal, 1);
    EXPECT_FALSE(journal.WritePending());
    clock.AdvanceSeconds(29);
    EXPECT_FALSE(journal.WritePending());
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(RecordsOnDisk(), 0);
    ::flock(other, LOCK_UN);
    EXPECT_TRUE(journal.WritePending());
    EXPECT_EQ(RecordsOnDisk(), 1);

    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    clock.AdvanceSeconds(1);
    Append(journal, 2);
    EXPECT_FALSE(journal.WritePending());
    clock.AdvanceSeconds(30);
    EXPECT_FALSE(journal.WritePending());
    clock.AdvanceSeconds(5);
    EXPECT_FALSE(journal.WritePending());
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts().front(), "Journal " + dir.File(kFile)
                                          + " could not be written (another program holds its lock); its records are "
                                            "kept for the next save.");
    ::flock(other, LOCK_UN);
    ::close(other);
    EXPECT_TRUE(journal.WritePending());
    EXPECT_EQ(RecordsOnDisk(), 2);
}

// A change to a day too large to rewrite leaves its records as they are, without a word
// to the user and without being tried again with each save.
TEST_F(XmlJournalTest, AChangeToADayTooLargeToRewriteKeepsItsRecords)
{
    RecordingUserNotify notify;
    const std::string record = "        <OrderActive>\n            <orderid>1</orderid>\n        </OrderActive>\n";
    const std::string closing = "    </OrderActives>\n</LogOrderActive>\n";
    dir.WriteFile(kFile, "<LogOrderActive>\n    <OrderActives>\n");
    std::filesystem::resize_file(dir.File(kFile), XmlJournal::kMaxRewriteBytes); // sparse
    {
        std::ofstream out(dir.File(kFile), std::ios::binary | std::ios::app);
        out << record << closing;
    }
    DBLogHelper journal;
    ASSERT_EQ(journal.Open(dir.Path()), 1);
    clock.AdvanceSeconds(1);
    journal.ChangeRecords([](pugi::xml_node) { return RecordEdit::Remove; });
    journal.Settle();
    for (int i = 2; i <= 3; ++i) {
        clock.AdvanceSeconds(1);
        Append(journal, i);
        journal.Settle();
    }
    EXPECT_TRUE(journal.WritePending());
    EXPECT_TRUE(notify.Texts().empty());
    const auto size = std::filesystem::file_size(dir.File(kFile));
    std::ifstream in(dir.File(kFile), std::ios::binary);
    in.seekg(std::streamoff(XmlJournal::kMaxRewriteBytes));
    const std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(size, XmlJournal::kMaxRewriteBytes + tail.size());
    EXPECT_EQ(tail.find(record), 0u);
    EXPECT_NE(tail.find("<orderid>2</orderid>"), std::string::npos);
    EXPECT_NE(tail.find("<orderid>3</orderid>"), std::string::npos);
    EXPECT_TRUE(tail.ends_with(closing));
}

} // namespace
