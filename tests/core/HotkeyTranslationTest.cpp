/*
 * Checks a hot-key table through its file, its lookups, its key tracking and its command grammar.
 * A table reads HotKey.cfg of the program directory when it is constructed, so a file test makes a
 * temporary directory first, then the file, then the table, and looks at the rows, commands and
 * recorded messages. The tracking tests send key messages through a small helper that carries the
 * modifier state from one message to the next. The grammar cases need neither a directory nor a
 * table.
 */
#include "core/HotkeyTranslation.h"

#include "core/FileSaveLock.h"

#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

const std::string kComment = "#ID<50\tFunction char[25]<=24\tHotKey char[20]<=19\tComment char[100]<=99 \r\n";

// Builds a row in the writer's exact spacing: three blanks between fields and two before the line
// end. The reader is looser, as ReadCases shows with one blank, a tab or nothing between the
// quotes.
std::string RowLine(int index, const std::string& description, const std::string& key, const std::string& command)
{
    return "\"" + std::to_string(index) + "\"   \"" + description + "\"   \"" + key + "\"   \"" + command + "\"  \r\n";
}

// The writer saves unused rows too, so an expected file has to be filled up to row kRows - 1.
std::string EmptyRows(int from)
{
    std::string text;
    for (int i = from; i < HotkeyTranslation::kRows; ++i)
        text += RowLine(i, "", "", "");
    return text;
}

using Mods = HotkeyTranslation::Modifiers;

TEST(HotkeyTranslationFile, WritesTheTableByteExactAndReadsItBack)
{
    TempProgramDir dir;
    HotkeyTranslation table;
    table.SetOn(true);
    // The numbers 7 and 3 differ from the positions 0 and 1, so the expected bytes tell the
    // position from the stored number.
    table.Rows()[0] = {"Buy at ask", "Ctrl+B", "ROUTE=ARCA;PRICE=ASK;BUY", 7};
    table.Rows()[1] = {"Half", "F3", "SHARE=1/2POS", 3};
    ASSERT_TRUE(table.WriteFile());

    const std::string expected = kComment + "{TRUE}\r\n" + RowLine(0, "Buy at ask", "Ctrl+B", "ROUTE=ARCA;PRICE=ASK;BUY") +
                                 RowLine(1, "Half", "F3", "SHARE=1/2POS") + EmptyRows(2);
    EXPECT_EQ(dir.ReadFile("HotKey.cfg"), expected);

    HotkeyTranslation again;
    EXPECT_TRUE(again.IsOn());
    EXPECT_EQ(again.Rows()[0].description, "Buy at ask");
    EXPECT_EQ(again.Rows()[0].number, 0); // the writer numbers rows by index
    EXPECT_EQ(again.GetCommand("Ctrl+B"), "ROUTE=ARCA;PRICE=ASK;BUY");
    EXPECT_EQ(again.GetCommand("F3"), "SHARE=1/2POS");
    ASSERT_TRUE(again.WriteFile());
    EXPECT_EQ(dir.ReadFile("HotKey.cfg"), expected);
}

// Another program of the folder saved the table: a key pressed here runs what the file
// binds now, also when that program switched hot keys on. While a save holds the file's
// lock, the table read before stays in force.
TEST(HotkeyTranslationFile, TheKeyMapFollowsTheFileAnotherProgramSaved)
{
    TempProgramDir dir;
    dir.WriteFile("HotKey.cfg", kComment + "{FALSE}\r\n" + RowLine(0, "Buy", "F7", "PRICE=ASK;SHARE=100;BUY") + EmptyRows(1));
    HotkeyTranslation ours;
    HotkeyTranslation other;
    other.SetOn(true);
    other.Rows()[0].hotKey.clear();
    other.Rows()[12] = {"Sell", "F8", "PRICE=BID;SHARE=100;SELL", 12};
    ASSERT_TRUE(other.WriteFile());
    constexpr uint32_t kF8 = 0x77;
    std::string name;
    {
        // The lock lives for this block only. The press inside cannot take in the new file, so it
        // gives 0 and the switch stays off.
        const FileSaveLock held(HotkeyTranslation::FilePath());
        ASSERT_TRUE(held.Held());
        EXPECT_EQ(ours.TrackKey(HotkeyTranslation::KeyDown, kF8, false, {}, name), 0);
        EXPECT_FALSE(ours.IsOn());
    }
    // The same press now takes in the saved file before it is judged, so 1 comes back with the
    // name filled in. The press under the lock did not mark F8 as held, or this one would count as
    // auto-repeat.
    EXPECT_EQ(ours.TrackKey(HotkeyTranslation::KeyDown, kF8, false, {}, name), 1);
    EXPECT_EQ(name, "F8");
    EXPECT_EQ(ours.GetCommand("F8"), "PRICE=BID;SHARE=100;SELL");
    EXPECT_EQ(ours.GetCommand("F7"), "");
}

TEST(HotkeyTranslationFile, AFileThatCannotBeWrittenIsReportedWithItsPath)
{
    TempProgramDir dir;
    RecordingUserNotify notify;
    HotkeyTranslation table;
    EXPECT_FALSE(table.WriteFile(dir.Path() + "missing/HotKey.cfg"));
    ASSERT_EQ(notify.Texts().size(), 1u) << notify.Texts().back();
    EXPECT_EQ(notify.Texts()[0], "ERROR:Can't open file " + dir.Path() + "missing/HotKey.cfg to write!\ncannot write "
                                     + dir.Path() + "missing/HotKey.cfg: No such file or directory");
}

struct ReadCase
{
    const char* name;
    std::string file;
    bool on;
    // Position in the table, counted from 0 in the order rows are read. The number in the file is
    // separate: the row numbered 9999 stands at position 0.
    int row;
    HotkeyEntry entry;
    const char* key;     // a key name to look up ...
    const char* command; // ... and its command
};

TEST(HotkeyTranslationFile, ReadCases)
{
    // A file without a switch line leaves the table off, yet its rows are read and can be looked
    // up. In the 35-character case the blanks inside " 5 " and " BUY " are dropped, giving 5 and
    // BUY. In the junk case {FALSE} is overruled by the later line, where {TRUE} counts in spite
    // of the text after it.
    const ReadCase cases[] = {
        {"switched off", "{FALSE}\r\n\"0\" \"a\" \"F2\" \"BUY\"\r\n", false, 0, {"a", "F2", "BUY", 0}, "F2", "BUY"},
        {"no switch line", "\"0\" \"a\" \"F2\" \"BUY\"\n", false, 0, {"a", "F2", "BUY", 0}, "F2", "BUY"},
        {"F2 on two rows: the lower wins", "{TRUE}\n\"0\" \"a\" \"F2\" \"BUY\"\n\"1\" \"b\" \"F2\" \"SELL\"\n", true, 1,
         {"b", "F2", "SELL", 1}, "F2", "SELL"},
        {"35-character description, blanks around fields", "{TRUE}\n  \" 5 \"\t\"" + std::string(35, 'd') +
                                                                "\"\"F2\"  \" BUY \"  \r\n",
         true, 0, {std::string(35, 'd'), "F2", "BUY", 5}, "F2", "BUY"},
        {"the largest row number", "\"9999\" \"d\" \"F9\" \"C\"\n", false, 0, {"d", "F9", "C", 9999}, "F9", "C"},
        {"row numbers kept as read", "{TRUE}\n\"12\" \"x\" \"F5\" \"A\"\n\"3\" \"y\" \"F6\" \"B\"\n", true, 1,
         {"y", "F6", "B", 3}, "F6", "B"},
        {"last switch line wins; junk ignored", "{TRUE}\njunk\n{TRUEX}\n{FALSE}\n{TRUE} more\n", true, 0, {}, "F1", ""},
        // An editor's "UTF-8 with BOM": the mark is no part of the first line.
        {"byte-order mark before the switch", "\xEF\xBB\xBF{TRUE}\n\"0\" \"a\" \"F2\" \"BUY\"\n", true, 0,
         {"a", "F2", "BUY", 0}, "F2", "BUY"},
        {"byte-order mark before a row", "\xEF\xBB\xBF\"0\" \"a\" \"F2\" \"BUY\"\n", false, 0, {"a", "F2", "BUY", 0},
         "F2", "BUY"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        dir.WriteFile("HotKey.cfg", c.file);
        HotkeyTranslation table;
        EXPECT_EQ(table.IsOn(), c.on);
        const HotkeyEntry& row = table.Rows()[static_cast<size_t>(c.row)];
        EXPECT_EQ(row.description, c.entry.description);
        EXPECT_EQ(row.hotKey, c.entry.hotKey);
        EXPECT_EQ(row.command, c.entry.command);
        EXPECT_EQ(row.number, c.entry.number);
        EXPECT_EQ(table.GetCommand(c.key), c.command);
    }
}

struct RefusedLine
{
    const char* name;
    std::string line; // the third line of the file, after the comment and the switch
    const char* why;  // the field that does not read
};

// Lines a person may have typed: none of them is a row of the table. The line gives no
// row and no key, the next good line takes the first row, and one message names the
// file, each refused line and the field that did not read.
TEST(HotkeyTranslationFile, EntryLinesThatDoNotReadWholeGiveNoRowAndAreNamed)
{
    // The UTF-8 bytes of the no-break space, which is not dropped like a blank, so the number does
    // not read. The expected text below splits its literal before the 1, because a hex escape
    // takes in every hex digit that follows it.
    const std::string nbsp = "\xC2\xA0";
    // The number field takes 4 characters, so 10000 and 1,000 are refused for their length, while
    // 1,00 fits and fails on its comma. A quote inside a field ends it, so after "say " the reader
    // meets an h where the hot key should open. The first 498 characters of the last case hold a
    // whole row of 26 characters and blanks, but the line is still refused for its length.
    const RefusedLine cases[] = {
        {"letter O in the number", "\"1O\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"1O\" is not a whole number from 0 to 9999"},
        {"six-O-O", "\"6OO\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"6OO\" is not a whole number from 0 to 9999"},
        {"exponent", "\"1e3\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"1e3\" is not a whole number from 0 to 9999"},
        {"decimal comma", "\"0,5\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"0,5\" is not a whole number from 0 to 9999"},
        {"grouped", "\"1,00\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"1,00\" is not a whole number from 0 to 9999"},
        {"nan", "\"nan\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"nan\" is not a whole number from 0 to 9999"},
        {"inf", "\"inf\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"inf\" is not a whole number from 0 to 9999"},
        {"no-break space", "\"" + nbsp + "1\"   \"Buy\"   \"F2\"   \"BUY\"  ",
         "the number \"\xC2\xA0" "1\" is not a whole number from 0 to 9999"},
        {"signed", "\"-1\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"-1\" is not a whole number from 0 to 9999"},
        {"empty number", "\"\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number \"\" is not a whole number from 0 to 9999"},
        {"past the field", "\"10000\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number is longer than 4 characters"},
        {"thousands grouped", "\"1,000\"   \"Buy\"   \"F2\"   \"BUY\"  ", "the number is longer than 4 characters"},
        {"cut after the hot key", "\"1\"   \"Buy\"   \"F2\"", "the command is missing"},
        {"command cut short", "\"1\"   \"Buy\"   \"F2\"   \"ROUTE=ARCA;PRICE=BID+0.0", "the command has no closing quote"},
        {"description past its field", "\"1\"   \"" + std::string(36, 'd') + "\"   \"F2\"   \"BUY\"  ",
         "the description is longer than 35 characters"},
        {"quote inside a field", "\"1\"   \"say \"hi\"\"   \"F2\"   \"BUY\"  ", "the hot key is missing"},
        {"text after the command", "\"1\"   \"Buy\"   \"F2\"   \"BUY\"  x", "text follows the command"},
        {"a line longer than the reader takes", "\"1\"   \"Buy\"   \"F2\"   \"BUY\"" + std::string(600, ' ') + "\"",
         "the line is longer than 498 characters"},
    };
    for (const RefusedLine& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        RecordingUserNotify notify;
        dir.WriteFile("HotKey.cfg", kComment + "{TRUE}\r\n" + c.line + "\r\n" + RowLine(1, "Sell", "F3", "SELL"));
        HotkeyTranslation table;
        EXPECT_EQ(table.GetCommand("F2"), "");
        EXPECT_EQ(table.Rows()[0].description, "Sell"); // the good line after it takes the first row
        EXPECT_EQ(table.GetCommand("F3"), "SELL");
        EXPECT_EQ(table.Rows()[1].command, "");
        // The message quotes at most 498 characters, without the blanks at the end. For the
        // overlong case the cut drops the far quote and the trim leaves 26 characters.
        std::string shown = c.line.substr(0, 498);
        shown.erase(shown.find_last_not_of(" \t") + 1);
        ASSERT_EQ(notify.Texts().size(), 1u) << notify.Texts().back();
        EXPECT_EQ(notify.Texts()[0], "HotKey.cfg line 3  error:" + shown + "\n(" + c.why + ")\nThese lines give no hot key.");
    }
}

TEST(HotkeyTranslationFile, ManyRefusedLinesAreNamedInOneMessage)
{
    TempProgramDir dir;
    RecordingUserNotify notify;
    std::string file = "{TRUE}\n";
    for (int i = 0; i < 12; ++i)
        file += "\"" + std::to_string(i) + "O\" \"d\" \"F2\" \"BUY\"\n";
    dir.WriteFile("HotKey.cfg", file);
    HotkeyTranslation table;
    EXPECT_EQ(table.GetCommand("F2"), "");
    ASSERT_EQ(notify.Texts().size(), 1u) << notify.Texts().back();
    const std::string text = notify.Texts()[0];
    EXPECT_NE(text.find("HotKey.cfg line 2  error:"), std::string::npos);
    EXPECT_NE(text.find("HotKey.cfg line 11  error:"), std::string::npos);
    EXPECT_EQ(text.find("HotKey.cfg line 12  error:"), std::string::npos);
    EXPECT_NE(text.find("and 2 more lines\nThese lines give no hot key."), std::string::npos);
}

TEST(HotkeyTranslationFile, KeepsTwoHundredRowsAndLookupsFindTheFirstRow)
{
    TempProgramDir dir;
    std::string file = "{TRUE}\n";
    // The rows carry the numbers 0 to 209 and then 0 to 39 again, so number 5 comes back at i =
    // 215. Only the first 200 rows are kept: number 5 gives CMD5, and number 205 is not found.
    for (int i = 0; i < 250; ++i)
        file += RowLine(i % 210, "Row %" + std::to_string(i), "", "CMD" + std::to_string(i));
    dir.WriteFile("HotKey.cfg", file);
    HotkeyTranslation table;
    EXPECT_EQ(table.Rows()[199].command, "CMD199");
    EXPECT_EQ(table.GetCommandById(5), "CMD5");
    EXPECT_EQ(table.GetCommandById(205), "");
    // The description comes back with its percent sign doubled, while the searches below take it
    // single, as it stands in the file.
    EXPECT_EQ(table.GetDescriptionById(7), "Row %%7");
    EXPECT_EQ(table.GetDescriptionById(-4), "");
    EXPECT_EQ(table.GetIdByDescription("Row %9"), 9);
    EXPECT_EQ(table.GetIdByDescription("row %9"), -1);
    EXPECT_EQ(table.GetCommandByDescription("Row %9"), "CMD9");
    EXPECT_TRUE(table.IsDescriptionUnique("Row %9"));
    // This check ignores case, unlike GetIdByDescription above: rows 3 and 9 now both match "row
    // %9".
    table.Rows()[3].description = "ROW %9";
    EXPECT_FALSE(table.IsDescriptionUnique("row %9"));
}

TEST(HotkeyTranslationFile, AMissingFileLeavesTheTableEmptyAndTheSwitchAlone)
{
    TempProgramDir dir;
    HotkeyTranslation table;
    table.SetOn(true);
    table.Rows()[0] = {"a", "F2", "BUY", 0};
    // The rows are emptied even though the read fails, so the command set above is gone while the
    // switch keeps its value.
    EXPECT_FALSE(table.ReadFile());
    EXPECT_TRUE(table.IsOn());
    EXPECT_EQ(table.Rows()[0].command, "");
}

// Key tracking on virtual-key codes.
struct Tracker
{
    HotkeyTranslation table;
    Mods down;
    std::string Press(uint32_t vk) { return Message(HotkeyTranslation::KeyDown, vk); }
    std::string Release(uint32_t vk) { return Message(HotkeyTranslation::KeyUp, vk); }
    // The modifier state is updated before the message is passed on, so a Ctrl press arrives with
    // ctrl already set. Only KeyDown marks a modifier as down and any other message for it clears
    // it, so Alt has to go through Press before a SysKeyDown is sent for another key.
    std::string Message(uint32_t message, uint32_t vk)
    {
        if (vk == HotkeyTranslation::VkShift)
            down.shift = message == HotkeyTranslation::KeyDown;
        if (vk == HotkeyTranslation::VkControl)
            down.ctrl = message == HotkeyTranslation::KeyDown;
        if (vk == HotkeyTranslation::VkAlt)
            down.alt = message == HotkeyTranslation::KeyDown;
        return table.TranslateKey(message, vk, down);
    }
};

TEST(HotkeyTranslationKeys, CandidatesAndNames)
{
    TempProgramDir dir;
    Tracker t;
    t.table.SetOn(true);
    // A letter without a modifier is no hot key, so it gives no name. Keys are released between
    // the steps because one left down would block the next.
    EXPECT_EQ(t.Press('B'), "");
    t.Release('B');
    t.Press(0x11);
    EXPECT_EQ(t.Press('B'), "Ctrl+B");
    t.Release('B');
    t.Press(0x10);
    EXPECT_EQ(t.Press(0x74), "Ctrl+Shift+F5");
    t.Release(0x74);
    t.Release(0x11);
    // With Shift held the name still uses the key's unshifted character, here 4 and below =.
    EXPECT_EQ(t.Press('4'), "Shift+4");
    t.Release('4');
    EXPECT_EQ(t.Press(0xBB), "Shift+=");
    t.Release(0xBB);
    t.Release(0x10);
    EXPECT_EQ(t.Press(0x6B), "R+");
    t.Release(0x6B);
    EXPECT_EQ(t.Press(0x72), "F3");
    t.Release(0x72);
    EXPECT_EQ(t.Press(0x6C), "");          // the separator has no name of its own
    EXPECT_EQ(t.table.CurrentKeyName(), ""); // ... but it is a candidate
    t.Release(0x6C);
    EXPECT_EQ(t.Press(0x25), "");           // arrow keys never
    t.Release(0x25);
    t.Press(0x12);
    // Windows sends SysKeyDown for a key pressed while Alt is down, so this message has to be
    // tracked like KeyDown.
    EXPECT_EQ(t.Message(HotkeyTranslation::SysKeyDown, 0x09), "Alt+TAB");
}

TEST(HotkeyTranslationKeys, AHeldKeyRunsOnceAndBlocksASecondKey)
{
    TempProgramDir dir;
    Tracker t;
    t.table.SetOn(true);
    EXPECT_EQ(t.Press(0x74), "F5");
    EXPECT_EQ(t.Press(0x74), ""); // auto-repeat
    EXPECT_EQ(t.Press(0x75), ""); // F6 while F5 is down
    t.Release(0x74);
    EXPECT_EQ(t.Press(0x75), "F6");
    // A message box ate the key-up: after a reset the next key is tracked afresh.
    t.table.ResetKeyState();
    // F6 was never released, so without the reset it would still block F5.
    EXPECT_EQ(t.Press(0x74), "F5");
}

TEST(HotkeyTranslationKeys, SwitchedOffOnlyTheForcedTrackerNamesKeys)
{
    TempProgramDir dir;
    Tracker t;
    // There is no file and no SetOn, so the table is off and F5 gives nothing. F5 is not released,
    // yet F6 is tracked below: a press ignored while off does not count as held.
    EXPECT_EQ(t.Press(0x74), "");
    std::string name;
    EXPECT_EQ(t.table.TrackKey(HotkeyTranslation::KeyDown, 0x75, true, {}, name), 1);
    EXPECT_EQ(name, "F6");
}

struct CheckCase
{
    const char* line;
    bool valid;
};

TEST(HotkeyTranslationCheck, Grammar)
{
    // An action word such as BUY closes the line: not even a semicolon may follow, though
    // semicolons alone pass. What a price word allows depends on the field: UPDATEBID takes an
    // offset in TRIGGERPRICE but not in PRICE, and HIGH in TRIGGERPRICE needs one. The fraction
    // 1/2POS passes, while 0/2POS and 12/3POS do not. Small letters and blanks around = and + make
    // no difference.
    const CheckCase cases[] = {
        {"PRICE=ASK;BUY", true},
        {"BUY;PRICE=ASK", false},
        {"PRICE=ASK;BUY;", false},
        {"SELL;BUY", false},
        {"AUTODEF=BUY;CXLBUY", false},
        {"SHARE=100;STOPBUY", false},
        {"STOPSELL", false},
        {"STOPTYPE=X", false},
        {"EXSTOPSHORT", false},
        {"SHARE=1/2POS", true},
        {"SHARE=POS", true},
        {"SHARE=0/2POS", false},
        {"SHARE=12/3POS", false},
        {"SHARE=-100", false},
        {"SHARE=SHARE-100", true},
        {"SHARE=SHARE", true},
        {"SHARE=", true},
        {"PRICE=LAST+0.01", false},
        {"PRICE=ALO", false},
        {"PRICE=UPDATEBID+0.01", false},
        {"PRICE=PRIMARYPEG", true},
        {"PRICE=1.5", true},
        {"PRICE=1.5.1", false},
        {"TRIGGERPRICE=HIGH", false},
        {"TRIGGERPRICE=HIGH-0.05", true},
        {"TRIGGERPRICE=LAST", true},
        {"TRIGGERPRICE=UPDATEBID+0.01", true},
        {"LR=UPDATEASK", false},
        {"ROUTE=+X", true},
        {"ROUTE=ARCAXY", false},
        {"ROUTE=ARCA", true},
        {"ROUTE=A", false},
        {"TRAILING(%)=5+1", true},
        {"TRAILING(%)=5", true},
        {"TRAILING(%)=X", false},
        {"TRAILING($)=BID", true},
        {"X=Y=Z", false},
        {"CXLTYPE=ANYTHING", true},
        {"PRICE = BID + 0.01", true},
        {"price=bid;sell", true},
        {"AUTODEF=SELL", true},
        {"AUTODEF=SELLALL", false},
        {"AUTODEF=X", false},
        {"NOSUCH", false},
        {";;", true},
        {"SWITCHTWND", true},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(HotkeyTranslation::CheckCommand(c.line), c.valid) << c.line;
}

} // namespace

namespace {

enum class Odd { Fifo, Device, Folder, TooLarge };

class HotkeyOddFile : public ::testing::TestWithParam<Odd>
{
};

// What stands at the file's place is never read unless it is a plain file within the
// cap: start-up goes on with no hot keys.
TEST_P(HotkeyOddFile, IsNotReadAndLeavesNoHotKeys)
{
    TempProgramDir dir;
    const std::string path = dir.File("HotKey.cfg");
    switch (GetParam()) {
    // Opening a FIFO for reading normally waits for a writer, so a reader that did not check first
    // would hang here.
    case Odd::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    // The link leads to /dev/zero, which has no end, so reading up to the end of the file would
    // not return.
    case Odd::Device:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Odd::Folder:
        std::filesystem::create_directory(path);
        break;
    // A good row comes first and kMaxFileBytes line ends follow, so the file is over the cap. The
    // row must not show up: the readable beginning is not used either.
    case Odd::TooLarge:
        dir.WriteFile("HotKey.cfg", kComment + "{TRUE}\r\n" + RowLine(0, "Buy", "F2", "BUY")
                                        + std::string(HotkeyTranslation::kMaxFileBytes, '\n'));
        break;
    }
    HotkeyTranslation table; // reads the file of the program directory: this one
    // Made after the table, so it holds messages from the calls below and none from construction.
    RecordingUserNotify notify;
    EXPECT_FALSE(table.ReadFile(path));
    EXPECT_FALSE(table.IsOn());
    EXPECT_EQ(table.Rows()[0].hotKey, "");
    // The read itself shows nothing (it may run while the configuration is built); the
    // problem names the file and why, and a reload tells the user, not only the action log.
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(table.ReadProblem().rfind(path + " is not read (", 0), 0u) << table.ReadProblem();
    table.Reload();
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0].rfind(path + " is not read (", 0), 0u) << notify.Texts()[0];
}

INSTANTIATE_TEST_SUITE_P(HotkeyTranslationFile, HotkeyOddFile,
                         ::testing::Values(Odd::Fifo, Odd::Device, Odd::Folder, Odd::TooLarge));

} // namespace
