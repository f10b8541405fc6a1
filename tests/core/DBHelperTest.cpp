/*
 * Exercises the XML settings store against real files in a temporary program folder: reading and
 * writing values, merging patches, copying sections, and refusing files or saves that break its
 * limits. The store is one process-wide instance, so what it holds carries over from test to test
 * until the next Open. A test therefore opens its own folder first, in SetUp for the fixture
 * tests, then calls the store and compares three views: the return value, the settings in memory
 * and the bytes on disk. Tests that change limits or signals put them back or work in a child
 * process, because these outlast a single call.
 */
#include "core/DBHelper.h"

#include "core/ActionLog.h"
#include "core/XmlFile.h"
#include "tests/core/RepeatedText.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/ScopedCapabilityDrop.h"
#include "tests/support/SmallStack.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Start state of the fixture tests, with entries picked for edge cases: Number has blanks before
// and letters after its digits, Huge exceeds the 32-bit maximum 2147483647, SERVERS1 has an empty
// content, and Alerts holds two Item keys around a Keep. Tests compare section order and count, so
// a section added here changes their expected lists.
const char* const kSettings = R"(<?xml version="1.0" ?>
<QelConfig>
    <Connection>
        <HeartBeat>5|3</HeartBeat>
        <Empty></Empty>
        <Text>abc</Text>
        <Number>  -42xyz</Number>
        <Huge>99999999999</Huge>
    </Connection>
    <SERVERS>
        <content>order.example|7000|1|quote.example|7001|desk</content>
    </SERVERS>
    <SERVERS1>
        <content></content>
    </SERVERS1>
    <Level2>
        <ColorBand>0</ColorBand>
        <Font>Arial,-11,0,400,0,0</Font>
    </Level2>
    <MargOTCBB>
        <U>Cash</U>
    </MargOTCBB>
    <MarketWatchs>
        <Watch name="tech" />
    </MarketWatchs>
    <Mails>
        <Mail>hello</Mail>
    </Mails>
    <OrderActives>
        <Order id="1" />
    </OrderActives>
    <Alerts>
        <Item>1</Item>
        <Keep>2</Keep>
        <Item>3</Item>
    </Alerts>
</QelConfig>
)";

class DBHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { Load(kSettings); }

    void Load(const std::string& text)
    {
        dir.WriteFile("QelConfig.xml", text);
        // An ASSERT in a helper leaves only the helper. From SetUp a failure also skips the test
        // body, but a test that calls Load itself runs on after it.
        ASSERT_EQ(db.Open(dir.Path()), 1);
    }

    // Reads the disk, not the store, so comparing it before and after a call shows whether that
    // call saved.
    std::string File() const { return dir.ReadFile("QelConfig.xml"); }

    // Every action-log file of the program directory, joined.
    std::string ActionLogText() const
    {
        std::string log;
        // Needs the Log folder, as the iterator throws without it, so callers open the action log
        // first and close it before reading. The files come in no fixed order; a search may only
        // rely on text within one file.
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("Log")))
            log += dir.ReadFile("Log/" + entry.path().filename().string());
        return log;
    }

    // Lists folders as well as files, in no fixed order: a comparison with more than one name has
    // to sort first.
    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The names of the root's (or a section's) child elements, in order.
    static std::vector<std::string> ChildNames(const pugi::xml_node& parent)
    {
        // Takes child nodes of every kind, and pugixml gives a text node an empty name, so a
        // section holding only text gives one empty string, not an empty list.
        std::vector<std::string> names;
        for (const pugi::xml_node e : parent.children())
            names.push_back(e.name());
        return names;
    }

    std::vector<std::string> SavedSections() const
    {
        // Parses the file anew, apart from the store. The load result is not checked, so a file
        // that cannot be opened shows up as an empty list.
        pugi::xml_document saved;
        saved.load_file(dir.File("QelConfig.xml").c_str());
        return ChildNames(saved.document_element());
    }

    TempProgramDir dir;
    // The store outlives the fixture while the folder belongs to one test; the Open in SetUp moves
    // the store to the new folder.
    DBHelper& db = DBHelper::GetInstance();
};

// Absent sections and keys read as an empty string, just as an empty key does, so GetValue cannot
// tell them apart; GetValueBuf can.
TEST_F(DBHelperTest, ValuesAreReadFromMemory)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Connection", "HeartBeat", "5|3"},
        {"Connection", "Empty", ""},
        {"Connection", "Missing", ""},
        {"Missing", "HeartBeat", ""},
        {"connection", "HeartBeat", ""}, // names compare with case
        // The server sections give their content whatever key is passed.
        {"SERVERS", "", "order.example|7000|1|quote.example|7001|desk"},
        {"SERVERS", "HeartBeat", "order.example|7000|1|quote.example|7001|desk"},
        {"SERVERS1", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.GetValue(c.section, c.key), c.value) << c.section << "/" << c.key;
}

// A setting is read whole: one that holds anything but a number ("5|3", "-42xyz", past
// the 32-bit range) gives the default, and the action log names the setting.
TEST_F(DBHelperTest, NumbersAreReadWholeAndOneThatDoesNotReadGivesTheDefault)
{
    GetActionLog().Open(dir.Path());
    struct Case
    {
        const char* key;
        int asInt;
        int withDefault7;
        // Whether the read leaves a line in the action log. Empty and missing settings take the
        // default silently; only text that is there but does not read is logged.
        bool logged;
    } cases[] = {
        {"HeartBeat", 0, 7, true}, {"Number", 0, 7, true}, {"Text", 0, 7, true},
        {"Empty", 0, 7, false},    {"Missing", 0, 7, false}, {"Huge", 0, 7, true},
        {"Spaced", -42, -42, false}, {"Grouped", 0, 7, true},
    };
    // A hand-formatted value with line ends around it, and a grouped one, which the
    // program never writes: "1,000" may as well be a decimal comma's one.
    pugi::xml_node connection = db.FindSection("Connection");
    // The node is a handle into the store's own document, so these two keys exist in memory at
    // once, without a save or a reopen.
    connection.append_child("Spaced").text().set("\n   -42 \n");
    connection.append_child("Grouped").text().set("1,000");
    for (const Case& c : cases) {
        EXPECT_EQ(db.GetInt("Connection", c.key), c.asInt) << c.key;
        EXPECT_EQ(db.GetIntDef("Connection", c.key, 7), c.withDefault7) << c.key;
    }
    // Doubles follow the same rule: the -42 at the start of -42xyz is not used.
    EXPECT_EQ(db.GetDouble("Connection", "Number"), 0.0);
    EXPECT_EQ(db.GetDouble("Connection", "Spaced"), -42.0);
    EXPECT_EQ(db.GetDouble("Connection", "Text"), 0.0);
    GetActionLog().Close();
    const std::string log = ActionLogText();
    for (const Case& c : cases)
        EXPECT_EQ(log.find(std::string("Setting Connection/") + c.key + ":") != std::string::npos, c.logged) << c.key;
    // GetInt ran before on the same key with 0 as its default. A line naming 7 can only come from
    // GetIntDef, so the second refusal of a key is logged too.
    EXPECT_NE(log.find("Setting Connection/HeartBeat: \"5|3\" is no number of it, 7 is used"), std::string::npos) << log;
}

TEST_F(DBHelperTest, GetValueBufCutsToTheBufferAndTakesTheKeyAsGiven)
{
    // The size counts a terminating null, as for a C buffer: 6 leaves room for the 5 characters of
    // Arial.
    EXPECT_EQ(db.GetValueBuf("Level2", "Font", 6), "Arial");
    EXPECT_EQ(db.GetValueBuf("Level2", "Font", 100), "Arial,-11,0,400,0,0");
    EXPECT_EQ(db.GetValueBuf("Level2", "Missing", 100), std::nullopt);
    EXPECT_EQ(db.GetValueBuf("Missing", "Font", 100), std::nullopt);
    // Unlike in GetValue, the key is not redirected to content here: SERVERS has no HeartBeat, so
    // there is no value.
    EXPECT_EQ(db.GetValueBuf("SERVERS", "HeartBeat", 100), std::nullopt);
    EXPECT_EQ(db.GetValueBuf("SERVERS", "content", 6), "order");
}

TEST_F(DBHelperTest, AValueOfAMissingKeyIsNeverWritten)
{
    const std::string before = File();
    // A write does not create keys: it returns 0 and changes neither the file nor the memory,
    // which the last read checks.
    EXPECT_EQ(db.SetValue("Connection", "Missing", "1"), 0);
    EXPECT_EQ(db.SetValue("Missing", "HeartBeat", "1"), 0);
    EXPECT_EQ(db.SetInt("Connection", "Missing", 1), 0);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(db.GetValue("Connection", "Missing"), "");
}

TEST_F(DBHelperTest, AWriteToAMissingKeyIsLoggedOncePerKey)
{
    GetActionLog().Open(dir.Path());
    EXPECT_EQ(db.SetValue("Connection", "Missing", "1"), 0);
    // Same key through another setter: the count of 1 below shows that the line is limited per
    // section and key, not per method or value.
    EXPECT_EQ(db.SetInt("Connection", "Missing", 2), 0);
    EXPECT_EQ(db.SetDouble("Nowhere", "Pcent", 1.5), 0);
    EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "7|7"), 1);
    GetActionLog().Close();
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("Log")))
        log += dir.ReadFile("Log/" + entry.path().filename().string());
    const auto count = [&log](const std::string& text) {
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("QelConfig.xml has no Connection/Missing; the value is not saved"), 1) << log;
    EXPECT_EQ(count("QelConfig.xml has no Nowhere/Pcent; the value is not saved"), 1) << log;
    EXPECT_EQ(count("has no Connection/HeartBeat"), 0) << log;
}

TEST_F(DBHelperTest, AWriteReplacesTheValueAndSavesTheWholeFile)
{
    EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "10|4"), 1);
    // Empty has no text, yet the key exists, so it takes a value.
    EXPECT_EQ(db.SetInt("Connection", "Empty", -3), 1);
    EXPECT_EQ(db.GetValue("Connection", "HeartBeat"), "10|4");
    // Opening again replaces what is in memory with what the file holds, so the reads after it
    // test the save.
    ASSERT_EQ(db.Open(dir.Path()), 1);
    EXPECT_EQ(db.GetValue("Connection", "HeartBeat"), "10|4");
    EXPECT_EQ(db.GetInt("Connection", "Empty"), -3);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"QelConfig.xml"}); // no temporary file left
}

TEST_F(DBHelperTest, ServerSectionsAreWrittenThroughTheirContent)
{
    // The key passed here is ignored: the value goes into content, and the child list at the end
    // shows that no line element was added.
    EXPECT_EQ(db.SetValue("SERVERS1", "line", "a.example|7000|0|b.example|7001|x"), 1);
    ASSERT_EQ(db.Open(dir.Path()), 1);
    EXPECT_EQ(db.GetValue("SERVERS1"), "a.example|7000|0|b.example|7001|x");
    EXPECT_EQ(ChildNames(db.FindSection("SERVERS1")), std::vector<std::string>{"content"});
}

// Three of the values would fail under a plain %g, which gives 1e-05 for 0.00001, 1.23457e+06 for
// 1234567 and 121.123 for 121.12345. The value read back is compared exactly, without a tolerance.
TEST_F(DBHelperTest, DoublesAreWrittenAsPlainDigitsThatReadBackEqual)
{
    struct Case
    {
        double value;
        const char* text;
    } cases[] = {
        {0.05, "0.05"}, {-2.5, "-2.5"}, {100, "100"}, {1234567.0, "1234567"}, {0.0001, "0.0001"}, {0.00001, "0.00001"},
        {121.12345, "121.12345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db.SetDouble("Level2", "ColorBand", c.value), 1);
        EXPECT_EQ(db.GetValue("Level2", "ColorBand"), c.text);
        EXPECT_EQ(db.GetDouble("Level2", "ColorBand"), c.value);
    }
}

TEST_F(DBHelperTest, ClearSectionEmptiesASectionAndKeepsIt)
{
    EXPECT_EQ(db.ClearSection("Alerts"), 1);
    ASSERT_TRUE(db.FindSection("Alerts"));
    EXPECT_TRUE(ChildNames(db.FindSection("Alerts")).empty());
    EXPECT_EQ(File().find("<Keep>"), std::string::npos);

    const std::string before = File();
    // With no such section the call reports 0 and does not rewrite the file, unlike
    // ClearJournalSections, which saves in any case.
    EXPECT_EQ(db.ClearSection("Missing"), 0);
    EXPECT_EQ(File(), before);
}

TEST_F(DBHelperTest, RemoveKeysRemovesEveryKeyOfThatName)
{
    // The two Item keys stand on both sides of Keep, so a removal that stopped at the first, or
    // took only neighbours, would leave one behind.
    EXPECT_EQ(db.RemoveKeys("Alerts", "Item"), 1);
    EXPECT_EQ(ChildNames(db.FindSection("Alerts")), std::vector<std::string>{"Keep"});
    EXPECT_EQ(db.RemoveKeys("Missing", "Item"), 0);
}

TEST_F(DBHelperTest, ClearJournalSectionsEmptiesBothAndSavesInAnyCase)
{
    EXPECT_TRUE(db.ClearJournalSections());
    EXPECT_TRUE(ChildNames(db.FindSection("Mails")).empty());
    EXPECT_TRUE(ChildNames(db.FindSection("OrderActives")).empty());
    EXPECT_EQ(File().find("hello"), std::string::npos);

    const std::string compact = "<QelConfig><Other>1</Other></QelConfig>";
    // This document has neither journal section, so nothing is emptied; the changed file text
    // proves that the save ran all the same.
    Load(compact);
    EXPECT_TRUE(db.ClearJournalSections());
    EXPECT_NE(File(), compact); // rewritten in the library's layout
    EXPECT_EQ(SavedSections(), std::vector<std::string>{"Other"});
}

TEST_F(DBHelperTest, MergedSectionsKeepTheirPlaceAndNewOnesGoWhereAsked)
{
    pugi::xml_document patch;
    pugi::xml_node level2 = patch.append_child("Level2");
    level2.append_child("Grid").text().set("1");
    const pugi::xml_node update = patch.append_child("UPDATE");
    const pugi::xml_node late = patch.append_child("LATE");

    const std::string before = File();
    // Level2 exists, so the patch replaces it whole at its old place: ColorBand and Font are gone
    // and only Grid is left.
    EXPECT_EQ(db.MergeSection(level2, ""), 1);
    // For a section the document lacks, the second argument names the one to go behind; empty
    // means the end. UPDATE lands between SERVERS and SERVERS1, LATE after Alerts.
    EXPECT_EQ(db.MergeSection(update, "SERVERS"), 1);
    EXPECT_EQ(db.MergeSection(late, ""), 1);
    EXPECT_EQ(db.MergeSection(late, "Missing"), 1); // exists now: replaced in place
    EXPECT_EQ(db.MergeSection(pugi::xml_node(), ""), 0);
    const pugi::xml_node other = patch.append_child("OTHER");
    // OTHER is new and its anchor does not exist, so there is no place for it. LATE passed with
    // the same anchor because a section that exists does not use it.
    EXPECT_EQ(db.MergeSection(other, "Missing"), 0);
    EXPECT_EQ(File(), before); // merges do not save

    EXPECT_EQ(ChildNames(db.FindSection("Level2")), std::vector<std::string>{"Grid"});
    EXPECT_EQ(ChildNames(db.FindSection("Level2").parent()),
              (std::vector<std::string>{"Connection", "SERVERS", "UPDATE", "SERVERS1", "Level2", "MargOTCBB",
                                        "MarketWatchs", "Mails", "OrderActives", "Alerts", "LATE"}));
}

TEST_F(DBHelperTest, MergedKeysGoIntoTheirSection)
{
    pugi::xml_document patch;
    pugi::xml_node keep = patch.append_child("Keep");
    keep.text().set("9");
    const pugi::xml_node extra = patch.append_child("Extra");
    EXPECT_EQ(db.MergeKey(keep, "Alerts", ""), 1);
    // Extra goes behind the first of the two Item keys, which gives Item, Extra, Keep, Item. Keep,
    // merged without an anchor, was replaced where it stood.
    EXPECT_EQ(db.MergeKey(extra, "Alerts", "Item"), 1);
    EXPECT_EQ(db.GetValue("Alerts", "Keep"), "9");
    EXPECT_EQ(ChildNames(db.FindSection("Alerts")), (std::vector<std::string>{"Item", "Extra", "Keep", "Item"}));

    const std::string before = File();
    EXPECT_EQ(db.MergeKey(keep, "Missing", ""), 0);
    EXPECT_TRUE(db.Save());
    // Nine is the number of sections at the start: the refused merge into Missing created none.
    EXPECT_EQ(SavedSections().size(), 9u);
    EXPECT_NE(File(), before);
}

TEST_F(DBHelperTest, MarketWatchesAreCopiedAfterTheMarginRulesOfTheCopyFile)
{
    const char* copyName = "QelConfig_CopyTo.xml";
    // Without a copy file there is no target, and the call does not create one.
    EXPECT_FALSE(db.CopyMarketWatchs());
    EXPECT_FALSE(dir.Exists(copyName));

    // The old MarketWatchs of the copy stands behind B. The new one goes right after MargOTCBB
    // instead, so B ends up last and Old is gone.
    dir.WriteFile(copyName, "<Copy><A/><MargOTCBB/><B/><MarketWatchs><Old/></MarketWatchs></Copy>");
    EXPECT_TRUE(db.CopyMarketWatchs());
    pugi::xml_document copy;
    ASSERT_TRUE(copy.load_file(dir.File(copyName).c_str()));
    EXPECT_EQ(ChildNames(copy.document_element()), (std::vector<std::string>{"A", "MargOTCBB", "MarketWatchs", "B"}));
    EXPECT_EQ(ChildNames(copy.document_element().child("MarketWatchs")), std::vector<std::string>{"Watch"});

    // With no MargOTCBB there is no place to insert: the old section is removed, none is added,
    // and the call still returns true.
    dir.WriteFile(copyName, "<Copy><A/><MarketWatchs/></Copy>");
    EXPECT_TRUE(db.CopyMarketWatchs());
    ASSERT_TRUE(copy.load_file(dir.File(copyName).c_str()));
    EXPECT_EQ(ChildNames(copy.document_element()), std::vector<std::string>{"A"});
}

TEST(DBHelperOpen, AFileThatCannotBeUsedIsRefused)
{
    struct Case
    {
        const char* what;
        const char* text; // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"truncated", "<?xml version=\"1.0\" ?>\n<QelConfig>\n    <Connection>\n        <Heart"},
        {"hand-broken", "<QelConfig><Connection><HeartBeat>5|3</Connection></QelConfig>"},
        {"no root element", "<?xml version=\"1.0\" ?>\n<!-- settings -->\n"},
        {"binary", "\xff\xfe\x00\x01<\x80\x81"},
    };
    // The instance can still hold settings from an earlier test. The empty reads and the refused
    // write show that a failed Open leaves none of them in use.
    DBHelper& db = DBHelper::GetInstance();
    for (const Case& c : cases) {
        TempProgramDir dir;
        if (c.text)
            dir.WriteFile("QelConfig.xml", c.text);
        EXPECT_EQ(db.Open(dir.Path()), 0) << c.what;
        EXPECT_EQ(db.GetValue("Connection", "HeartBeat"), "") << c.what;
        EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "1|1"), 0) << c.what;
        EXPECT_FALSE(db.FindSection("Connection")) << c.what;
    }
}

// A settings file whose keys sit `depth` levels below the root element.
std::string NestedSettings(int depth)
{
    // The root and Connection take two levels, so a depth of kMaxDepth - 2 reaches exactly
    // kMaxDepth, which loads; one more is refused.
    return "<QelConfig><Connection>" + Repeated("<a>", depth) + Repeated("</a>", depth) + "<HeartBeat>5|3</HeartBeat>"
           + "</Connection></QelConfig>";
}

TEST(DBHelperOpen, DeepNestingIsRefusedOnASmallStack)
{
    // The first three nest 100000, 40000 and 20000 levels, where code that recurses per level
    // would run out of a small stack. The second and third add false endings, a slash and bracket
    // in each text or two closing tags in each comment, so a depth count that took those for real
    // ones would stay low.
    const struct
    {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"open tags only", Repeated("<a>", 100000), 0},
        {"closing marks in texts", "<r>" + Repeated("<a>/>", 40000) + Repeated("</a>", 40000) + "</r>", 0},
        {"closing marks in comments", "<r>" + Repeated("<a><!-- </a></a> -->", 20000) + Repeated("</a>", 20000) + "</r>", 0},
        {"one level too deep", NestedSettings(DBHelper::kMaxDepth - 1), 0},
        {"as deep as allowed", NestedSettings(DBHelper::kMaxDepth - 2), 1},
    };
    for (const auto& c : cases) {
        TempProgramDir dir;
        dir.WriteFile("QelConfig.xml", c.text);
        RunOnSmallStack([&] {
            DBHelper& db = DBHelper::GetInstance();
            ASSERT_EQ(db.Open(dir.Path()), c.result) << c.what;
            if (c.result == 1) {
                // Saving has to cope with the depth as well, so the deepest allowed file goes
                // through a save and a reload on the same stack.
                EXPECT_TRUE(db.Save()) << c.what;
                EXPECT_EQ(db.Open(dir.Path()), 1) << c.what;
            }
        });
    }
}

TEST(DBHelperOpen, AFolderOrAnOversizedFileIsRefused)
{
    DBHelper& db = DBHelper::GetInstance();
    TempProgramDir folder;
    // A folder under the settings file's name: the path exists, but it is no regular file.
    std::filesystem::create_directory(folder.File("QelConfig.xml"));
    EXPECT_EQ(db.Open(folder.Path()), 0);

    TempProgramDir large;
    large.WriteFile("QelConfig.xml", "<QelConfig><Connection><HeartBeat>5|3</HeartBeat></Connection>");
    // Sparse: larger than allowed without filling the disk.
    std::filesystem::resize_file(large.File("QelConfig.xml"), DBHelper::kMaxFileBytes + 1);
    EXPECT_EQ(db.Open(large.Path()), 0);
}

// Starts the store three times over the same file, saving at each start as start-up does.
TEST(DBHelperOpen, AFileThatLoadedLoadsAgainAfterEverySave)
{
    // The content holds what a save could spoil: an encoding text with escaped marks, the byte
    // 0xE9 that is no UTF-8 by itself, the control characters 1 and 27 as references, and blanks
    // around a value. From the second start on, the store reads its own output.
    const std::string file = "<?xml version=\"1.0\" encoding=\"&quot;?&gt;&lt;\" ?>\n"
                             "<QelConfig>\n"
                             "  <Frame><Title>\xe9&lt;b</Title></Frame>\n"
                             "  <EndKey><Define>a&#1;b&#27;c</Define></EndKey>\n"
                             "  <Level2><Font> Arial, -11 </Font></Level2>\n"
                             "  <Mails><Mail>old</Mail></Mails>\n"
                             "</QelConfig>\n";
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", file);
    DBHelper& db = DBHelper::GetInstance();
    for (int start = 0; start < 3; ++start) {
        ASSERT_EQ(db.Open(dir.Path()), 1) << "start " << start;
        EXPECT_EQ(db.GetValue("Frame", "Title"), "\xe9<b") << start;
        // The literal is split because a hex escape takes in every hex digit after it: \x01b in
        // one piece would be the single character 0x1B.
        EXPECT_EQ(db.GetValue("EndKey", "Define"), "a\x01" "b\x1b" "c") << start;
        EXPECT_EQ(db.GetValue("Level2", "Font"), " Arial, -11 ") << start;
        // Serves as the save, because it writes even when there is nothing to clear.
        ASSERT_TRUE(db.ClearJournalSections()) << start;
    }
    // A result of 0 from rfind at position 0 means that the file begins with this text: the odd
    // encoding has given way to UTF-8.
    EXPECT_EQ(dir.ReadFile("QelConfig.xml").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<QelConfig>", 0), 0u);
}

TEST_F(DBHelperTest, AReadOnlyFileIsNotReplacedAndTheFailureIsLogged)
{
    GetActionLog().Open(dir.Path());
    const std::string before = File();
    // Replacing a file by a rename needs write permission on the folder only, so the file's own
    // mode would not stop it; the store has to refuse a read-only file itself.
    chmod(dir.File("QelConfig.xml").c_str(), 0444);
    EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "9|9"), 0);
    EXPECT_FALSE(db.Save());
    chmod(dir.File("QelConfig.xml").c_str(), 0644);
    GetActionLog().Close();
    EXPECT_EQ(File(), before);
    EXPECT_EQ(db.GetValue("Connection", "HeartBeat"), "9|9"); // kept in memory for the next save
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("QelConfig.xml could not be saved (" + dir.File("QelConfig.xml") + " is read-only)"),
              std::string::npos)
        << log;
}

// A settings file that loads, near the size limit, which the save's indentation would
// take over it: the next start would refuse the file, so the save is refused instead.
TEST_F(DBHelperTest, ASaveTheNextStartWouldRefuseKeepsTheOldFile)
{
    const std::string key = "<k>1</k>";
    std::string large = "<QelConfig><Connection><HeartBeat>5|3</HeartBeat></Connection><Big>";
    large.reserve(DBHelper::kMaxFileBytes);
    // Each round adds the 8 characters of key and keeps 32 free, enough for the 18 of the closing
    // tags, so the file ends just under the limit.
    while (large.size() + key.size() + 32 < DBHelper::kMaxFileBytes)
        large += key;
    large += "</Big></QelConfig>";
    ASSERT_LE(large.size(), DBHelper::kMaxFileBytes);
    dir.WriteFile("QelConfig.xml", large);
    GetActionLog().Open(dir.Path());
    ASSERT_EQ(db.Open(dir.Path()), 1);
    // The new value is as long as the old one. Only the saved layout, with line ends and
    // indentation around each small k element, makes the document too large.
    EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "9|9"), 0);
    GetActionLog().Close();
    EXPECT_EQ(File(), large);
    EXPECT_EQ(db.Open(dir.Path()), 1) << "the program still starts";
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("QelConfig.xml could not be saved (the document would not load again: file of "),
              std::string::npos)
        << log.substr(0, 2000);
}

TEST_F(DBHelperTest, ASettingsFileThatIsALinkIsWrittenThroughTheLink)
{
    dir.WriteFile("shared/QelConfig.xml", File());
    std::filesystem::remove(dir.File("QelConfig.xml"));
    // A relative target is resolved from the link's own folder, here the program folder.
    std::filesystem::create_symlink("shared/QelConfig.xml", dir.File("QelConfig.xml"));
    ASSERT_EQ(db.Open(dir.Path()), 1);
    EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "8|4"), 1);
    // A rename onto the link would have left a plain file here and the shared file unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("QelConfig.xml")));
    EXPECT_NE(dir.ReadFile("shared/QelConfig.xml").find("<HeartBeat>8|4</HeartBeat>"), std::string::npos);
}

TEST_F(DBHelperTest, APatchThatWouldMakeTheFileUnreadableIsNotSaved)
{
    pugi::xml_document patch;
    pugi::xml_node node = patch.append_child("Deep");
    // The root, Deep and kMaxDepth nested elements give kMaxDepth + 2 levels. MergeSection accepts
    // them; the limit is applied by Save, which keeps the old file.
    for (int i = 0; i < DBHelper::kMaxDepth; ++i)
        node = node.append_child("a");
    const std::string before = File();
    EXPECT_EQ(db.MergeSection(patch.first_child(), ""), 1);
    EXPECT_FALSE(db.Save());
    EXPECT_EQ(File(), before);
}

// A folder that takes no new file (a desk's folder the user may not add to) with a
// settings file the user may write: the save writes the file in place, for root with
// its override taken as for any user.
TEST_F(DBHelperTest, ASaveIntoAFolderThatTakesNoNewFileWritesTheFileInPlace)
{
    struct stat before{};
    ASSERT_EQ(stat(dir.File("QelConfig.xml").c_str(), &before), 0);
    chmod(dir.Path().c_str(), 0555);
    {
        // Root passes file modes through this capability, so without the drop the 0555 folder
        // would still take a new file.
        ScopedCapabilityDrop noOverride(CAP_DAC_OVERRIDE);
        EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "9|9"), 1);
    }
    chmod(dir.Path().c_str(), 0755);
    struct stat after{};
    ASSERT_EQ(stat(dir.File("QelConfig.xml").c_str(), &after), 0);
    // A new file renamed into place would have another inode number.
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_NE(File().find("<HeartBeat>9|9</HeartBeat>"), std::string::npos) << File();
    EXPECT_EQ(FileNames(), std::vector<std::string>{"QelConfig.xml"});
    ASSERT_EQ(db.Open(dir.Path()), 1);
    EXPECT_EQ(db.GetValue("Connection", "HeartBeat"), "9|9");
}

TEST_F(DBHelperTest, AFullDiskLeavesTheOldFileWhole)
{
    const std::string before = File();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; when it is
    // ignored, the write fails with EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64; // the file no longer fits
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = db.SetValue("Connection", "HeartBeat", "9|9");
    // The limit is lifted before the old signal handling returns and before a check runs: both
    // apply to the whole process, and a failing check may have output to write.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"QelConfig.xml"});
}

TEST_F(DBHelperTest, ASavedFileKeepsItsPermissions)
{
    // 0640 is neither 0644 nor 0600, the usual modes of a new file and of one made by mkstemp, so
    // a match points to the old file's mode.
    chmod(dir.File("QelConfig.xml").c_str(), 0640);
    ASSERT_EQ(db.SetValue("Connection", "HeartBeat", "6|3"), 1);
    struct stat st{};
    ASSERT_EQ(stat(dir.File("QelConfig.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A save stopped by the file-size limit (ulimit -f) fails like a full disk instead of
// ending the program, and leaves no temporary file; one left by an earlier run that
// did end is removed at the next start.
TEST_F(DBHelperTest, TheFileSizeLimitFailsASaveWithoutKillingTheProgram)
{
    const std::string before = File();
    // Of the four extra files only this one has the store's mark before its six-character ending,
    // and Open removes it. The others lack the mark, even the one that ends in the same six
    // characters.
    dir.WriteFile("QelConfig.xml.varenta-save.a1B2c3", "left by a killed save");
    dir.WriteFile("QelConfig.xml.a1B2c3", "a user's copy");
    dir.WriteFile("QelConfig.xml.keep", "not ours");
    dir.WriteFile("QelConfig.xml.a1B2c3d", "not ours either");
    // The limit and the signal setting would last for the whole test process, so they are set in a
    // child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        IgnoreFileSizeSignal();
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 64; // the file no longer fits
        setrlimit(RLIMIT_FSIZE, &small);
        DBHelper& store = DBHelper::GetInstance();
        const int opened = store.Open(dir.Path());
        const int saved = store.SetValue("Connection", "HeartBeat", "9|9");
        // The result travels in the exit status, as a failed check in the child would not reach
        // the parent's test run. _exit runs no destructors or exit handlers, so the child cannot
        // tidy away what the parent still uses.
        _exit(opened == 1 && saved == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(File(), before);
    std::vector<std::string> names = FileNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"QelConfig.xml", "QelConfig.xml.a1B2c3", "QelConfig.xml.a1B2c3d",
                                               "QelConfig.xml.keep"}));
}

// A save that fails says so in a message, once for a run of failed saves, not only in
// the action log; the change stays in memory for the next save.
TEST_F(DBHelperTest, AFailedSaveIsToldOnceUntilASaveSucceeds)
{
    // Has to exist before the first failing save to record its message.
    RecordingUserNotify notify;
    const std::string told = "QelConfig.xml could not be saved (" + dir.File("QelConfig.xml")
                             + " is read-only); the change is kept until the next save.";
    ASSERT_EQ(chmod(dir.File("QelConfig.xml").c_str(), 0444), 0);
    EXPECT_EQ(db.SetValue("Connection", "HeartBeat", "6|3"), 0);
    EXPECT_EQ(db.SetValue("Connection", "Text", "def"), 0);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{told});
    ASSERT_EQ(chmod(dir.File("QelConfig.xml").c_str(), 0644), 0);
    // This save writes all that is in memory, so the HeartBeat of the failed save reaches the file
    // too. It also ends the run of failures: the next one is told again.
    EXPECT_EQ(db.SetValue("Connection", "Text", "ghi"), 1);
    EXPECT_NE(File().find("<HeartBeat>6|3</HeartBeat>"), std::string::npos);
    ASSERT_EQ(chmod(dir.File("QelConfig.xml").c_str(), 0444), 0);
    EXPECT_EQ(db.SetValue("Connection", "Text", "jkl"), 0);
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{told, told}));
    ASSERT_EQ(chmod(dir.File("QelConfig.xml").c_str(), 0644), 0);
}

} // namespace
