// Two programs of one folder saving the same files in turn: each save keeps what the
// other saved. The settings store is one per process, so "the other program" is a second
// copy of the file saved the way the store saves it.
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"
#include "core/DBLogHelper.h"
#include "core/FileSaveLock.h"
#include "core/InPlaceCopy.h"
#include "core/SharedXmlFile.h"
#include "core/XmlChild.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OtherProgramSettings.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kTwoProgramSettings = R"(<?xml version="1.0" encoding="UTF-8" ?>
<QelConfig>
    <Config>
        <ActivateArrowKeys>0</ActivateArrowKeys>
        <Font>Arial</Font>
    </Config>
    <Alerts>
        <Alert>IBM above 100</Alert>
    </Alerts>
    <Level2>
        <ColorBand>0</ColorBand>
    </Level2>
</QelConfig>
)";

constexpr const char* kSettingsDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

TEST(TwoProgramsSaves, SettingsKeepTheOtherProgramsSectionAlertAndValue)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", kTwoProgramSettings);
    DBHelper& db = DBHelper::GetInstance();
    ASSERT_EQ(db.Open(dir.Path()), 1);
    OtherProgramSettings other(dir.File("QelConfig.xml"));

    // The other program installs an update (a new section), adds an alert and a font.
    pugi::xml_node update = other.Root().insert_child_after("Update", other.Root().child("Config"));
    update.append_child("Version").text().set("4.0.1.0");
    other.Root().child("Alerts").append_child("Alert").text().set("MSFT below 300");
    other.Root().child("Config").child("Font").text().set("Courier");
    ASSERT_TRUE(other.Save());

    ASSERT_EQ(db.SetValue("Config", "ActivateArrowKeys", "1"), 1);
    const std::string afterOurs = dir.ReadFile("QelConfig.xml");
    EXPECT_EQ(afterOurs, std::string(kSettingsDeclaration) + R"(
<QelConfig>
    <Config>
        <ActivateArrowKeys>1</ActivateArrowKeys>
        <Font>Courier</Font>
    </Config>
    <Update>
        <Version>4.0.1.0</Version>
    </Update>
    <Alerts>
        <Alert>IBM above 100</Alert>
        <Alert>MSFT below 300</Alert>
    </Alerts>
    <Level2>
        <ColorBand>0</ColorBand>
    </Level2>
</QelConfig>
)");
    // What was taken in is in this program's settings too.
    EXPECT_EQ(db.GetValue("Update", "Version"), "4.0.1.0");

    // And the other way round.
    other.Root().child("Level2").child("ColorBand").text().set("2");
    ASSERT_TRUE(other.Save());
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(dir.File("QelConfig.xml").c_str()));
    EXPECT_STREQ(saved.child("QelConfig").child("Config").child_value("ActivateArrowKeys"), "1");
    EXPECT_STREQ(saved.child("QelConfig").child("Level2").child_value("ColorBand"), "2");
}

std::vector<int> OrdersOnDisk(const std::string& path)
{
    pugi::xml_document document;
    std::vector<int> orders;
    if (!document.load_file(path.c_str()))
        return orders;
    for (const pugi::xml_node record : document.document_element().child("OrderActives").children("OrderActive"))
        orders.push_back(record.child("orderid").text().as_int());
    return orders;
}

void JournalOrder(DBLogHelper& journal, int orderId)
{
    OrderActiveEntry entry;
    entry.orderId = orderId;
    journal.Append(entry);
    ASSERT_TRUE(journal.WritePending());
}

TEST(TwoProgramsSaves, JournalsKeepEveryProgramsRecords)
{
    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    TempProgramDir dir;
    dir.WriteFile("Log/.keep", "");
    DBLogHelper b;
    DBLogHelper a;
    ASSERT_EQ(b.Open(dir.Path()), 1);
    ASSERT_EQ(a.Open(dir.Path()), 1);

    JournalOrder(b, 101);
    JournalOrder(a, 202);
    JournalOrder(b, 303);
    EXPECT_EQ(OrdersOnDisk(b.Path()), (std::vector<int>{101, 202, 303}));
    JournalOrder(a, 404);
    EXPECT_EQ(OrdersOnDisk(b.Path()), (std::vector<int>{101, 202, 303, 404}));
}

// A settings file with alerts and two lists, each program's copy of it.
const char* const kRecordSettings = R"(<?xml version="1.0" encoding="UTF-8" ?>
<QelConfig>
    <CLOCK>
        <FORMAT>0</FORMAT>
    </CLOCK>
    <Level2>
        <ColorBand>0</ColorBand>
    </Level2>
    <ACCMGMT>
        <ACCOUNTGRID />
        <POSITIONGRID />
    </ACCMGMT>
    <Notes>
        <Text>A long note that a shorter save of the file no longer holds, so that the file is shorter afterwards.</Text>
    </Notes>
</QelConfig>
)";

std::vector<std::string> ColumnTitles(const pugi::xml_node& grid)
{
    std::vector<std::string> titles;
    for (const pugi::xml_node column : grid.child("Columns").children("Column"))
        titles.push_back(column.attribute("title").value());
    return titles;
}

// Each program saves the first column layout of one of the Account Manager's grids: both
// layouts are in the file.
TEST(TwoProgramsSaves, TheFirstColumnLayoutsOfBothProgramsAreKept)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", kRecordSettings);
    DBHelper& db = DBHelper::GetInstance();
    ASSERT_EQ(db.Open(dir.Path()), 1);
    OtherProgramSettings other(dir.File("QelConfig.xml"));

    pugi::xml_node columns = other.Section("ACCMGMT").child("POSITIONGRID").append_child("Columns");
    for (const char* title : {"Shares", "Symbol"}) {
        pugi::xml_node column = columns.append_child("Column");
        column.append_attribute("index") = title[1] == 'y' ? 0 : 1;
        column.append_attribute("title") = title;
        column.append_attribute("width") = 50;
    }
    ASSERT_TRUE(other.Save());

    ColumnsHelper ours;
    ours.AddColumn({"Account", "", 0, 80, 1});
    ours.AddColumn({"Equity", "", 1, 70, 0});
    ASSERT_TRUE(ours.SaveLayout(db.FindSection("ACCMGMT").child("ACCOUNTGRID")));

    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(dir.File("QelConfig.xml").c_str()));
    const pugi::xml_node section = saved.document_element().child("ACCMGMT");
    EXPECT_EQ(ColumnTitles(section.child("ACCOUNTGRID")), (std::vector<std::string>{"Account", "Equity"}));
    EXPECT_EQ(ColumnTitles(section.child("POSITIONGRID")), (std::vector<std::string>{"Shares", "Symbol"}));
}

// The other program's save of a shorter file in place was killed between its write and its
// truncate: the file does not read, and the whole copy its save keeps is left beside it.
// The next save here finishes that save first and merges onto it, so the other program's
// change stays; a file that nothing makes readable is not written over, and the change
// made here waits in memory until the file reads again.
TEST(TwoProgramsSaves, ASaveAfterACutInPlaceSaveKeepsTheOtherProgramsChange)
{
    for (const bool copyLeft : {true, false}) {
        SCOPED_TRACE(copyLeft ? "its copy is left" : "no copy is left");
        TempProgramDir dir;
        dir.WriteFile("QelConfig.xml", kRecordSettings);
        const std::string path = dir.File("QelConfig.xml");
        DBHelper& db = DBHelper::GetInstance();
        ASSERT_EQ(db.Open(dir.Path()), 1);
        RecordingUserNotify notify;

        OtherProgramSettings other(path);
        other.Section("CLOCK").child("FORMAT").text().set("1");
        other.Root().remove_child("Notes");
        const std::string before = dir.ReadFile("QelConfig.xml");
        const std::string after = other.Text();
        ASSERT_LT(after.size(), before.size());
        const std::string cut = after + before.substr(after.size());
        dir.WriteFile("QelConfig.xml", cut);
        struct stat file{};
        ASSERT_EQ(::stat(path.c_str(), &file), 0);
        if (copyLeft)
            dir.WriteFile("QelConfig.xml.varenta-inplace.Ab12Cd",
                          InPlaceCopy{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino), after, before}
                              .Format());

        const int saved = db.SetValue("Level2", "ColorBand", "2");
        if (!copyLeft) {
            EXPECT_EQ(saved, 0);
            EXPECT_EQ(dir.ReadFile("QelConfig.xml"), cut) << "a file that does not read is not written over";
            ASSERT_EQ(notify.Texts().size(), 1u);
            EXPECT_EQ(notify.Texts()[0].rfind("QelConfig.xml could not be saved (" + path + " cannot be read (", 0), 0u)
                << notify.Texts()[0];
            // The file is made whole again (the other program's text put back): the change
            // kept here goes with the next save.
            dir.WriteFile("QelConfig.xml", after);
            ASSERT_EQ(db.SetValue("Level2", "ColorBand", "3"), 1);
        } else {
            EXPECT_EQ(saved, 1);
            EXPECT_TRUE(notify.Texts().empty());
        }
        pugi::xml_document written;
        ASSERT_TRUE(written.load_file(path.c_str()));
        EXPECT_STREQ(written.document_element().child("CLOCK").child_value("FORMAT"), "1");
        EXPECT_STREQ(written.document_element().child("Level2").child_value("ColorBand"), copyLeft ? "2" : "3");
        EXPECT_FALSE(written.document_element().child("Notes"));
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"QelConfig.xml"}));
    }
}

// Another program holds the file's lock longer than a save waits (its save stopped midway
// on a slow disk or a stopped process): a save here writes nothing, keeps its change and
// tries again; once the other save wrote and let the lock go, the next try merges onto
// what it wrote. A long wait is told once.
TEST(TwoProgramsSaves, ASaveWhoseLockIsHeldWritesNothingUntilTheLockComes)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", kRecordSettings);
    const std::string path = dir.File("QelConfig.xml");
    DBHelper& db = DBHelper::GetInstance();
    ASSERT_EQ(db.Open(dir.Path()), 1);
    RecordingUserNotify notify;
    OtherProgramSettings other(path);
    {
        const FileSaveLock held(path);
        ASSERT_TRUE(held.Held());
        EXPECT_EQ(db.SetValue("Level2", "ColorBand", "2"), 0);
        EXPECT_TRUE(db.SavePending());
        for (int retry = 0; retry < DBHelper::kRetriesBeforeTelling + 3; ++retry)
            db.RetrySave();
        EXPECT_EQ(dir.ReadFile("QelConfig.xml"), kRecordSettings);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"QelConfig.xml is being saved by another program that has not "
                                                           "finished its save. Your change is kept and saved as soon as "
                                                           "that save ends."});
        // The stopped save goes on and writes what it had.
        other.Section("CLOCK").child("FORMAT").text().set("1");
        ASSERT_TRUE(other.Save(held));
    }
    db.RetrySave();
    EXPECT_FALSE(db.SavePending());
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(path.c_str()));
    EXPECT_STREQ(written.document_element().child("CLOCK").child_value("FORMAT"), "1");
    EXPECT_STREQ(written.document_element().child("Level2").child_value("ColorBand"), "2");
    EXPECT_EQ(notify.Texts().size(), 1u);
}

// Whether the process `pid` waits for a lock (a "->" line of /proc/locks).
bool WaitsForALock(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    const std::string mark = " " + std::to_string(pid) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(mark) != std::string::npos)
            return true;
    return false;
}

// A start that finds another program's save in progress (its lock held, the file written
// in place halfway) waits for that save instead of reading a half-written file.
TEST(TwoProgramsSaves, AStartWaitsForTheSaveAnotherProgramIsMaking)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", kRecordSettings);
    const std::string path = dir.File("QelConfig.xml");
    std::string whole = kRecordSettings;
    whole.replace(whole.find("<FORMAT>0<"), 10, "<FORMAT>1<");
    int halfway[2];
    int started[2];
    ASSERT_EQ(::pipe(halfway), 0);
    ASSERT_EQ(::pipe(started), 0);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::pwrite(fd, whole.data(), whole.size() / 2, 0) < 0
            || ::write(halfway[1], "h", 1) != 1)
            ::_exit(1);
        // The rest is written once the start waits for the lock, or has read without it.
        ::fcntl(started[0], F_SETFL, O_NONBLOCK);
        char done = 0;
        while (!WaitsForALock(parent) && ::read(started[0], &done, 1) != 1)
            ::sched_yield();
        const ssize_t rest = ::pwrite(fd, whole.data() + whole.size() / 2, whole.size() - whole.size() / 2,
                                      static_cast<off_t>(whole.size() / 2));
        ::_exit(rest > 0 && ::ftruncate(fd, static_cast<off_t>(whole.size())) == 0 ? 0 : 1);
    }
    char mark = 0;
    ASSERT_EQ(::read(halfway[0], &mark, 1), 1);
    DBHelper& db = DBHelper::GetInstance();
    const int opened = db.Open(dir.Path());
    ASSERT_EQ(::write(started[1], "s", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {halfway[0], halfway[1], started[0], started[1]})
        ::close(fd);
    ASSERT_EQ(opened, 1) << db.Problem();
    EXPECT_EQ(db.GetValue("CLOCK", "FORMAT"), "1");
}

} // namespace
