/*
 * Tests how a language file named X<code>.lng is loaded and how texts are then looked up by key,
 * with English as the fallback. The fixture writes such a file to a temporary folder and passes it
 * to the one Globalization instance, whose Load answers 1 when a file was read and 0 when built-in
 * English is used. The lookups are free functions that read what the last Load left, so a test
 * loads first and asks afterwards. Messages to the user are recorded by the fixture; the tests
 * that look at the action log open it before Load and close it before reading it.
 */
#include "core/Globalization.h"

#include "core/ActionLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/TextBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

class GlobalizationTest : public ::testing::Test
{
protected:
    // The texts live in the shared instance, not in the fixture; unless they are freed here, the
    // next test would start with this one's language.
    ~GlobalizationTest() override { FreeLangTexts(); }

    // Writes X804.lng with `bytes` and loads it.
    int LoadFile(const std::string& bytes, const std::string& code = "804")
    {
        // The code goes into the file name exactly as given, upper or lower case, and the same
        // string is passed to Load.
        dir.WriteFile("X" + code + ".lng", bytes);
        return Globalization::GetInstance().Load(false, code, dir.Path());
    }

    int LoadLines(const std::u16string& lines) { return LoadFile(Utf16LeBytes(lines)); }

    TempProgramDir dir;
    RecordingUserNotify notify;
};

// Holds one of each kind of line: c_ comments at both ends, a `language` line that names the
// language, keys with and without blanks around the equals sign, and an empty line. The Chinese
// texts go wrong if the byte order or encoding is misjudged.
const std::u16string kSample = u"c_ sample language file\r\n"
                               u"language = \u4E2D\u6587\r\n"
                               u"want_quit = Quit now?\r\n"
                               u"buy=\u4E70\u5165\r\n"
                               u"\r\n"
                               u"c_buy = comment\r\n";

// Turns the same sample into the bytes of one encoding, so every case must end in identical texts.
struct EncodingCase
{
    const char* name;
    std::function<std::string(const std::u16string&)> encode;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; otherwise it
// would dump the struct's raw bytes, as std::function has no printed form.
void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one GlobalizationTest already has.
class GlobalizationEncodings : public GlobalizationTest, public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(GlobalizationEncodings, GiveTheSameTexts)
{
    ASSERT_EQ(LoadFile(GetParam().encode(kSample)), 1);
    EXPECT_FALSE(IsEnglishUI());
    // Whatever the file's encoding, texts come back as UTF-8.
    EXPECT_EQ(Globalization::GetInstance().LanguageName(), "中文");
    EXPECT_EQ(GetLangText("want_quit"), "Quit now?");
    EXPECT_EQ(GetLangText("buy"), "买入");
    // The last sample line looks like a definition of c_buy, but its c_ start makes it a comment.
    EXPECT_EQ(GetLangText("c_buy"), "");
    EXPECT_TRUE(notify.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, GlobalizationEncodings,
    ::testing::Values(EncodingCase{"Utf16LittleEndian", [](const std::u16string& t) { return Utf16LeBytes(t); }},
                      EncodingCase{"Utf16WithoutMark", [](const std::u16string& t) { return Utf16LeBytes(t, false); }},
                      EncodingCase{"Utf16BigEndian", [](const std::u16string& t) { return Utf16BeBytes(t); }},
                      EncodingCase{"Utf8", [](const std::u16string& t) { return Utf8Bytes(t); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineCase
{
    std::u16string line;
    const char* key;
    std::string text; // empty: the key is not defined
};

TEST_F(GlobalizationTest, LinesDefineKeysByTheFileRules)
{
    // Nineteen characters is the longest key accepted; with a 0 appended it has twenty and the
    // line is skipped, not stored under a shortened key.
    const std::u16string key19 = u"k234567890123456789";
    // The longest text kept whole; one more character is cut off.
    const std::u16string text249(249, u't');
    // A key ends at the first space or equals sign but not at a tab, so "want quit" defines
    // `want`. Only the first equals sign divides: "eq=a=b" gives "a=b". In the `pair` row the 248
    // letters and a surrogate pair make 250 UTF-16 units; a cut at 249 would halve the pair, so it
    // is dropped whole and 248 letters remain.
    const LineCase cases[] = {
        {u"want_quit = Quit now?", "want_quit", "Quit now?"},
        {u"want_quit=Quit now?", "want_quit", "Quit now?"},
        {u"want quit = x", "want", "x"},
        {u"c_want_quit = x", "c_want_quit", ""},
        {u"tab\tkey = x", "tab\tkey", "x"},
        {u" lead = x", "lead", ""},
        {u"noequals", "noequals", ""},
        {u"trail =  spaced text \t ", "trail", "spaced text"},
        {u"eq=a=b", "eq", "a=b"},
        {key19 + u" = nineteen", "k234567890123456789", "nineteen"},
        {key19 + u"0 = twenty", "k2345678901234567890", ""},
        {u"long249 = " + text249, "long249", std::string(249, 't')},
        {u"long250 = " + text249 + u"u", "long250", std::string(249, 't')},
        {u"pair = " + std::u16string(248, u'p') + u"\xD83D\xDE00", "pair", std::string(248, 'p')},
    };
    // All lines go into one file, so a refused line must not disturb the ones after it.
    std::u16string file;
    for (const LineCase& c : cases)
        file += c.line + u"\r\n";
    ASSERT_EQ(LoadLines(file), 1);
    for (const LineCase& c : cases)
        EXPECT_EQ(GetLangText(c.key), c.text) << c.key;
}

TEST_F(GlobalizationTest, TheFirstDefinitionWins)
{
    // Lines end in a bare \n here, which is accepted just like \r\n.
    LoadLines(u"ok = first\nok = second\n");
    EXPECT_EQ(GetLangText("ok"), "first");
}

TEST_F(GlobalizationTest, AnEmptyTextKeepsTheEnglishOne)
{
    LoadLines(u"ok = \n");
    // A key with nothing after the equals sign counts as missing, so a half-translated file shows
    // the caller's English and not a blank.
    EXPECT_EQ(GetLangTextDef("ok", "OK"), "OK");
    EXPECT_EQ(GetLangTextDef("missing", "Missing"), "Missing");
}

TEST_F(GlobalizationTest, AffixesJoinBeforeOrAfterTheText)
{
    LoadLines(u"section = Sektion\nbook = Buch\n");
    // The strings start out as the finished English text, affix included; an unknown key leaves
    // them untouched, so no caller has to handle a missing translation.
    std::string section = "Section  1", book = "ISLD  Book", missing = "Missing";
    // The last argument gives the side: false puts the affix after the text, true before it. The
    // affix is joined as it is, with its own blanks.
    FormatLangTextAffix(section, "section", "  1", false);
    FormatLangTextAffix(book, "book", "ISLD  ", true);
    FormatLangTextAffix(missing, "nothing", "x", true);
    EXPECT_EQ(section, "Sektion  1");
    EXPECT_EQ(book, "ISLD  Buch");
    EXPECT_EQ(missing, "Missing");

    std::string copied = "Book";
    CopyLangText(copied, "book");
    EXPECT_EQ(copied, "Buch");
    // An unknown key keeps what the string held, here the "Buch" copied just before.
    CopyLangText(copied, "nothing");
    EXPECT_EQ(copied, "Buch");
}

TEST_F(GlobalizationTest, BuiltInEnglishReadsNoFile)
{
    // Both files exist and define `ok`, so a Load that opened either would show "never".
    dir.WriteFile("X409.lng", Utf16LeBytes(u"ok = never\n"));
    dir.WriteFile("X804.lng", Utf16LeBytes(u"ok = never\n"));
    const struct
    {
        bool useEnglish;
        const char* code;
    } cases[] = {{false, "409"}, {true, "804"}};
    // Two ways to the same result: code 409 means English even with the flag off, and the flag
    // means English whatever the code.
    for (const auto& c : cases) {
        EXPECT_EQ(Globalization::GetInstance().Load(c.useEnglish, c.code, dir.Path()), 0);
        EXPECT_TRUE(IsEnglishUI());
        EXPECT_EQ(Globalization::GetInstance().LanguageName(), "English");
        EXPECT_EQ(GetLangText("ok"), "");
        EXPECT_EQ(GetLangTextDef("ok", "OK"), "OK");
    }
    EXPECT_TRUE(notify.Messages().empty());
}

TEST_F(GlobalizationTest, AMissingFileIsToldAndEnglishUsed)
{
    // The temporary folder is empty, so the code is well formed but has no file.
    EXPECT_EQ(Globalization::GetInstance().Load(false, "c0a", dir.Path()), 0);
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0], "Couldn't open Xc0a.lng file!\n\nUse default language: English");
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::Ok);
    EXPECT_TRUE(IsEnglishUI());
    EXPECT_EQ(Globalization::GetInstance().LanguageName(), "English");
}

TEST_F(GlobalizationTest, APipeWhereTheFileShouldBeIsToldAndEnglishUsed)
{
    ScopedTimeZone zone("UTC0");
    FakeClock clock; // 2026-03-05
    // Opening a FIFO to read normally blocks until a writer comes, and here none does: the loader
    // has to notice the file type or the test would hang.
    ASSERT_EQ(mkfifo(dir.File("X804.lng").c_str(), 0600), 0);
    GetActionLog().Open(dir.Path());
    EXPECT_EQ(Globalization::GetInstance().Load(false, "804", dir.Path()), 0);
    GetActionLog().Close();
    EXPECT_TRUE(IsEnglishUI());
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_EQ(notify.Texts()[0], "Couldn't open X804.lng file!\n\nUse default language: English");
    // The log's name carries the date, which is why the clock and the time zone are fixed above.
    // The user gets the same words as for a missing file; the real cause stands in the log.
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    EXPECT_NE(log.find("Language file " + dir.File("X804.lng") + " cannot be read (not a plain file)"), std::string::npos)
        << log;
}

TEST_F(GlobalizationTest, CodesThatAreNotAShortHexNumberAreRefused)
{
    ScopedTimeZone zone("UTC0");
    FakeClock clock; // 2026-03-05
    // This is the name an empty code would lead to; if that code were accepted, `ok` would read
    // "never".
    dir.WriteFile("X.lng", Utf16LeBytes(u"ok = never\n"));
    GetActionLog().Open(dir.Path());
    // One fault each: empty, five digits, a path, a blank inside, a letter that is not
    // hexadecimal, and a valid code followed by a line end.
    for (const char* code : {"", "12345", "../X", "80 4", "x1", "804\n"}) {
        EXPECT_EQ(Globalization::GetInstance().Load(false, code, dir.Path()), 0) << code;
        EXPECT_TRUE(IsEnglishUI()) << code;
        EXPECT_EQ(GetLangText("ok"), "") << code;
    }
    GetActionLog().Close();
    // Unlike a missing file, a malformed code is not shown to the user but goes to the log.
    EXPECT_TRUE(notify.Messages().empty());
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    EXPECT_NE(log.find("Language code \"../X\" is not 1 to 4 hexadecimal digits; using English"), std::string::npos)
        << log;
}

TEST_F(GlobalizationTest, ShortHexCodesNameTheFile)
{
    // Covers the shortest and longest codes and hex letters in both cases.
    for (const char* code : {"1", "40C", "c0a", "8041"}) {
        EXPECT_EQ(LoadFile(Utf16LeBytes(u"ok = yes\n"), code), 1) << code;
        EXPECT_EQ(GetLangText("ok"), "yes") << code;
    }
}

TEST_F(GlobalizationTest, BrokenFilesLoadWhatTheyHold)
{
    // Each file has one good line before the damage: a lone byte that is half a UTF-16 unit, a
    // three-byte UTF-8 character with its last byte gone, and 1500 zero units. Load still counts
    // as a success and keeps the good line.
    const std::string broken[] = {
        Utf16LeBytes(u"ok = yes\nhalf") + "\x41", // odd byte count
        Utf8Bytes(u"ok = yes\n") + "\xE4\xB8",   // cut three-byte sequence
        Utf16LeBytes(u"ok = yes\n") + std::string(3000, '\0'),
    };
    for (const std::string& bytes : broken) {
        EXPECT_EQ(LoadFile(bytes), 1);
        EXPECT_EQ(GetLangText("ok"), "yes");
    }
}

TEST_F(GlobalizationTest, StatusWordsAreTranslated)
{
    // There is no key for `sell` on purpose, so that the two-word states below can meet a word
    // without translation.
    LoadLines(u"cancel = C\nbuy = B\nshort = S\nclosed = X\nsending = N\nexecute = E\n");
    const struct
    {
        const char* word;
        const char* result;
    } cases[] = {
        {"Canceled buy", "C -> B"}, {"canceled shrt", "C -> S"}, {"canceled sell", "canceled sell"},
        {"SHORT", "S"},             {"shrt", "S"},               {"Manual Closed", "X"},
        {"Cancel", "C"},            {"sending buy", "N -> B"},   {"execute sell", "execute sell"},
        {"Rejected", "Rejected"},   {"unknown", "unknown"},      {"", ""},
        {"canceled  buy", "canceled  buy"},
    };
    // Case does not matter, "shrt" is looked up as `short` and "Manual Closed" as `closed`. A
    // state of two words is translated whole or not at all: "canceled sell" stays English instead
    // of becoming "C -> sell". Two blanks between the words no longer match, so that text stays
    // too.
    for (const auto& c : cases)
        EXPECT_EQ(TranslateStatusText(c.word), c.result) << c.word;
}

TEST_F(GlobalizationTest, ColumnTitlesAreTranslated)
{
    LoadLines(u"l1_bid = Bid1\nlast = Px\n");
    // The blank of the title becomes the underscore of the key, and case is ignored.
    EXPECT_EQ(TranslateColumnTitle("l1 bid"), "Bid1");
    // This title has a shorter key than its words suggest: `last`, not last_sale.
    EXPECT_EQ(TranslateColumnTitle("Last Sale"), "Px");
    EXPECT_EQ(TranslateColumnTitle("Volume"), "Volume");
    // `l1_bid` does not stand in for a plain Bid; with no key of its own the title is returned as
    // it came.
    EXPECT_EQ(TranslateColumnTitle("Bid"), "Bid");
}

TEST_F(GlobalizationTest, EnglishLeavesEveryWordAsItIs)
{
    Globalization::GetInstance().Load(true, "804", dir.Path());
    EXPECT_EQ(TranslateStatusText("Canceled buy"), "Canceled buy");
    EXPECT_EQ(TranslateColumnTitle("L1 BID"), "L1 BID");
}

TEST_F(GlobalizationTest, OverlongLinesAreSummedUpInOneLogLine)
{
    ScopedTimeZone zone("UTC0");
    FakeClock clock; // 2026-03-05
    std::u16string lines;
    // The 500 lines use 26 keys in turn, texta to textz, so texta returns at i = 26. The summary
    // still says 500, as it counts cut lines and not distinct keys.
    for (int i = 0; i < 500; ++i)
        lines += u"text" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" = " + std::u16string(300, u'x')
                 + u"\n";
    // These keys have 21 and 25 characters, both over the limit of 19; the summary names the first
    // of them.
    lines += u"a_key_of_twenty_chars = y\nanother_key_too_long_here = z\n";
    GetActionLog().Open(dir.Path());
    EXPECT_EQ(LoadFile(Utf16LeBytes(lines)), 1);
    GetActionLog().Close();
    EXPECT_EQ(GetLangText("texta").size(), kLangTextMax);
    const std::string log = dir.ReadFile("Log/LogAction20260305.txt");
    const std::string summary = "2 keys longer than 19 characters skipped (first: a_key_of_twenty_chars), "
                                "500 texts cut to 249 characters (first: texta)";
    EXPECT_NE(log.find(summary), std::string::npos) << log;
    // A single line end in the whole log shows that 502 faulty lines did not write one entry each.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

} // namespace
