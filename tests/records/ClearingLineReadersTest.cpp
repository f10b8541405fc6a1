// The position-file line readers, one table per layout.
#include "records/backoffice/ClearingLineReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// One line of input with the result it must give; the name goes into the failure trace. Rows that
// give no position leave the expected one as {}.
struct ReaderLineCase
{
    const char* name;
    std::string line;
    int result;
    ClearingPosition expected; // compared only for kLinePosition
};

// Knows two accounts and no others. SemicolonOsi and Saved skip a line whose account is not among
// them, while Semicolon and FixedWidth read such lines, as the rows with ANYONE and ACCT0001 show.
ClearingReadContext KnownAccounts()
{
    ClearingReadContext context;
    context.accountKnown = [](std::string_view name) { return name == "ACC1" || name == "ACC2"; };
    return context;
}

// Runs a table through one layout. The output is made anew for each row, so a field that the
// reader leaves unset cannot pass on the value of the row before.
void RunLineCases(ClearingLayout layout, const std::vector<ReaderLineCase>& cases)
{
    const ClearingReadContext context = KnownAccounts();
    for (const ReaderLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearingPosition out;
        EXPECT_EQ(ReadClearingLine(layout, c.line, context, out), c.result);
        if (c.result != kLinePosition)
            continue;
        EXPECT_EQ(out.account, c.expected.account);
        EXPECT_EQ(out.symbol, c.expected.symbol);
        EXPECT_EQ(out.type, c.expected.type);
        EXPECT_EQ(out.quantity, c.expected.quantity);
        EXPECT_DOUBLE_EQ(out.price, c.expected.price);
    }
}

// Builds the expected position in the order account, symbol, type, quantity, price, whatever order
// the layout's own fields have.
ClearingPosition FilePos(const char* account, const char* symbol, int type, int32_t quantity, double price)
{
    ClearingPosition position;
    position.account = account;
    position.symbol = symbol;
    position.type = type;
    position.quantity = quantity;
    position.price = price;
    return position;
}

// A bar-separated line of 91 fields with the given ones set.
std::string BarLine(const std::map<int, std::string>& set)
{
    std::string line;
    // Fields count from 0, so 0 to 90 makes 91 fields and 90 bars; a field that is not in the map
    // stays empty but still takes its place.
    for (int i = 0; i <= 90; ++i) {
        if (i)
            line += '|';
        const auto it = set.find(i);
        if (it != set.end())
            line += it->second;
    }
    return line;
}

// A fixed-width line of `length` blanks with the given texts at their offsets.
std::string FixedLine(const std::map<size_t, std::string>& set, size_t length = 202)
{
    std::string line(length, ' ');
    // Overwrites as many blanks as the text is long, so the line keeps its length as long as the
    // text ends inside it. The 201-character case relies on this: its last text ends at offset
    // 196.
    for (const auto& [at, text] : set)
        line.replace(at, text.size(), text);
    return line;
}

// The fields of a plain share line: account at 9, type at 19, sign at 57 with 13 digits after it,
// option kind at 72, symbol at 165 and price at 192. A blank kind means that the symbol at 165 is
// used.
std::map<size_t, std::string> FixedEquity(const char* type, char sign, const char* kind = "     ")
{
    return {{9, "ACCT0001"}, {19, type}, {57, std::string(1, sign) + "0000000000150"}, {72, kind},
            {165, "IBM    "}, {192, "12.5"}};
}

} // namespace

TEST(ClearingLineReaders, CommaLayout)
{
    // The account is field 0, the symbol 1, the type 3, the quantity 4 and the price 5; field 2 is
    // not read. Blanks and tabs around a number are accepted, but other characters after it refuse
    // the whole line, as does an account of 20 characters or a symbol of 26.
    RunLineCases(ClearingLayout::Comma, {
        {"all fields", "ACC1,IBM  ,x,2,150,12.5", kLinePosition, FilePos("ACC1", "IBM", 2, 150, 12.5)},
        {"a line cut short reads zeros", "ACC1,IBM", kLinePosition, FilePos("ACC1", "IBM", 0, 0, 0)},
        {"no separator", "ACC1 IBM 2 150", kLineSkipped, {}},
        {"numbers with more after them", "ACC1,IBM,,3x,-20abc,1.5e1z", kLineRefused, {}},
        {"blanks around the numbers", "ACC1,IBM,, 2 , -20\t,1.5 ", kLinePosition, FilePos("ACC1", "IBM", 2, -20, 1.5)},
        {"account of 20 characters", "ABCDEFGHIJKLMNOPQRST,IBM,,2,1,1", kLineRefused, {}},
        {"symbol of 26 characters", "ACC1,ABCDEFGHIJKLMNOPQRSTUVWXYZ,,2,1,1", kLineRefused, {}},
        {"symbol of 25 characters", "ACC1,ABCDEFGHIJKLMNOPQRSTUVWXY,,2,1,1", kLinePosition,
         FilePos("ACC1", "ABCDEFGHIJKLMNOPQRSTUVWXY", 2, 1, 1)},
    });
}

TEST(ClearingLineReaders, CommaLayoutsWithFieldFiveTest)
{
    // The wide layout has one field more before its quantity, which is field 7 with the price in
    // 10. Field 5 tells the files apart: four digits there, as in the 1234 of a narrow line, mean
    // the wrong file, while 123x has three and passes.
    RunLineCases(ClearingLayout::CommaWide, {
        {"wide line", "H,ACC1,2,x,MSFT ,ABC,q,300,,,20.25", kLinePosition, FilePos("ACC1", "MSFT", 2, 300, 20.25)},
        {"four digits in field 5", "H,ACC1,2,x,MSFT,  1234,300,0,,20.25", kLineWrongFile, {}},
        {"three digits pass", "H,ACC1,2,x,MSFT,123x,q,7,,,1", kLinePosition, FilePos("ACC1", "MSFT", 2, 7, 1)},
    });
    // Here field 5 must begin like a number, and a sign or a leading point will do; letters or an
    // empty field mean the wrong file. The quantity is field 6 and the price field 9.
    RunLineCases(ClearingLayout::CommaNarrow, {
        {"narrow line", "H,ACC1,3,x,MSFT ,-5,-300,,,20.25", kLinePosition, FilePos("ACC1", "MSFT", 3, -300, 20.25)},
        {"starts with a point", "H,ACC1,1,x,MSFT, .5,10,,,2", kLinePosition, FilePos("ACC1", "MSFT", 1, 10, 2)},
        {"letters in field 5", "H,ACC1,2,x,MSFT,ABC,300,,,20.25", kLineWrongFile, {}},
        {"empty field 5", "H,ACC1,2,x,MSFT", kLineWrongFile, {}},
    });
    EXPECT_STREQ(WrongFileText(ClearingLayout::CommaWide), "WRONG FILE,Please use MSPositions File!");
    EXPECT_STREQ(WrongFileText(ClearingLayout::CommaNarrow), "WRONG FILE,Please use IQPositions File!");
}

TEST(ClearingLineReaders, BarLayout)
{
    // Field 3 joins the account and a four-digit suffix that gives the type: ACC11309 splits into
    // ACC1 and 1309, which is type 3. The blanks around the account and the symbol are there to be
    // trimmed.
    const std::map<int, std::string> equity = {{1, "D"}, {3, " ACC11309 "}, {16, " IBM "}, {73, "-300"}, {90, "12.5"}};
    // Lays the row's own fields over a copy of the share line, so that each row shows just what
    // differs from it.
    auto with = [&](std::map<int, std::string> extra) {
        std::map<int, std::string> fields = equity;
        for (auto& [k, v] : extra)
            fields[k] = v;
        return BarLine(fields);
    };
    // Suffix 1109 gives type 1, 0409 and 1209 give 2, and an unknown suffix gives 0 without losing
    // the line. Option names are built from fields 58 to 62: year, month, day, strike and kind.
    // Calls use the letters A to L for the months and puts M to X, so December 2009 C becomes
    // 09L19 and January 2010 P becomes 10M16. The strike is rounded to one decimal, 7.75 to 7.8.
    // Month 13 has no letter and is left out, giving 0919.
    RunLineCases(ClearingLayout::Bar, {
        {"short suffix", with({}), kLinePosition, FilePos("ACC1", "IBM", 3, -300, 12.5)},
        {"cash suffix", with({{3, "ACC11109"}}), kLinePosition, FilePos("ACC1", "IBM", 1, -300, 12.5)},
        {"margin suffix 0409", with({{3, "ACC10409"}}), kLinePosition, FilePos("ACC1", "IBM", 2, -300, 12.5)},
        {"margin suffix 1209", with({{3, "ACC11209"}}), kLinePosition, FilePos("ACC1", "IBM", 2, -300, 12.5)},
        {"other suffix", with({{3, "ACC19999"}}), kLinePosition, FilePos("ACC1", "IBM", 0, -300, 12.5)},
        {"lower-case record kind", with({{1, "d"}}), kLineSkipped, {}},
        {"header record", with({{1, "H"}}), kLineSkipped, {}},
        {"option with blanks in its kind",
         with({{16, "XYZ"}, {58, "2009"}, {59, "12"}, {60, "19"}, {61, "25"}, {62, " C "}}), kLinePosition,
         FilePos("ACC1", "+XYZ\\09L19\\25.0", 3, -300, 12.5)},
        {"put option", with({{16, "XYZ"}, {58, "2010"}, {59, "01"}, {60, "16"}, {61, "7.75"}, {62, "P"}}),
         kLinePosition, FilePos("ACC1", "+XYZ\\10M16\\7.8", 3, -300, 12.5)},
        {"bad month", with({{16, "XYZ"}, {58, "2009"}, {59, "13"}, {60, "19"}, {61, "25"}, {62, "C"}}),
         kLinePosition, FilePos("ACC1", "+XYZ\\0919\\25.0", 3, -300, 12.5)},
    });
}

TEST(ClearingLineReaders, FixedWidthLayout)
{
    // Puts the option's parts into the line: underlying at 77, month at 84, day at 87, year at 90
    // and strike at 93. IBM stays at 165, so a kind that is not recognised shows itself by reading
    // as IBM.
    auto option = [](const char* kind) {
        auto fields = FixedEquity("2", ' ', kind);
        fields[77] = "XYZ   ";
        fields[84] = "12";
        fields[87] = "19";
        fields[90] = "09";
        fields[93] = "000025.00";
        return FixedLine(fields);
    };
    // A line under 202 characters is skipped. The minus sign makes the quantity negative, and it
    // also turns type 5 into 3, while type 2 stays 2. The kind is matched without regard to case
    // but with its trailing blanks, so "pUt  " is a put and "PUTX " is not. December is L for the
    // call and X for the put.
    RunLineCases(ClearingLayout::FixedWidth, {
        {"202 characters", FixedLine(FixedEquity("2", ' ')), kLinePosition, FilePos("ACCT0001", "IBM", 2, 150, 12.5)},
        {"201 characters", FixedLine(FixedEquity("2", ' '), 201), kLineSkipped, {}},
        {"margin sold", FixedLine(FixedEquity("2", '-')), kLinePosition, FilePos("ACCT0001", "IBM", 2, -150, 12.5)},
        {"type 5 minus", FixedLine(FixedEquity("5", '-')), kLinePosition, FilePos("ACCT0001", "IBM", 3, -150, 12.5)},
        {"type 5 plus", FixedLine(FixedEquity("5", '+')), kLinePosition, FilePos("ACCT0001", "IBM", 5, 150, 12.5)},
        {"call", option("CALL "), kLinePosition, FilePos("ACCT0001", "+XYZ\\09L19\\25.0", 2, 150, 12.5)},
        {"put in lower case", option("pUt  "), kLinePosition, FilePos("ACCT0001", "+XYZ\\09X19\\25.0", 2, 150, 12.5)},
        {"put without two blanks", option("PUTX "), kLinePosition, FilePos("ACCT0001", "IBM", 2, 150, 12.5)},
    });
}

TEST(ClearingLineReaders, SemicolonLayoutWithOptions)
{
    // The price, field 9, comes before the quantity, field 10. Share symbols are rewritten: BRK/B
    // to BRK.B, ABC/WS to ABC+, XYZpA to XYZ-A. An option text is taken apart when it starts with
    // a plus; without one, the 24-character text is given a plus and the 16-character one is left
    // alone. Strikes keep the decimals they need and at least one, so 25 becomes 25.0 and 12.500
    // becomes 12.5. Type 0 skips the line here, unlike in the comma and bar layouts.
    RunLineCases(ClearingLayout::SemicolonOsi, {
        {"class share", "POSITION;;;;ACC1;2;;BRK/B;;101.5;40", kLinePosition, FilePos("ACC1", "BRK.B", 2, 40, 101.5)},
        {"warrant", "POSITION;;;;ACC1;1;;ABC/WS;;1;5", kLinePosition, FilePos("ACC1", "ABC+", 1, 5, 1)},
        {"preferred", "POSITION;;;;ACC1;1;;XYZpA;;1;5", kLinePosition, FilePos("ACC1", "XYZ-A", 1, 5, 1)},
        {"option example", "POSITION;;;;ACC1;2;;+XYZ 20091219C 25;;3;2", kLinePosition,
         FilePos("ACC1", "+XYZ\\09L19\\25.0", 2, 2, 3)},
        {"strike 12.375", "POSITION;;;;ACC1;2;;+XYZ  20091219P  12.375;;3;2", kLinePosition,
         FilePos("ACC1", "+XYZ\\09X19\\12.375", 2, 2, 3)},
        {"strike 12.500", "POSITION;;;;ACC1;2;;+XYZ 20091219P 12.500;;3;2", kLinePosition,
         FilePos("ACC1", "+XYZ\\09X19\\12.5", 2, 2, 3)},
        {"24 characters get a plus", "POSITION;;;;ACC1;2;;ABCDEFG 20091219C 25.125;;3;2", kLinePosition,
         FilePos("ACC1", "+ABCDEFG\\09L19\\25.125", 2, 2, 3)},
        {"short option text kept as it stands", "POSITION;;;;ACC1;2;;XYZ 20091219C 25;;3;2", kLinePosition,
         FilePos("ACC1", "XYZ 20091219C 25", 2, 2, 3)},
        {"27-character option", "POSITION;;;;ACC1;2;;+ABCDEFGHI 20091219C 25.125;;3;2", kLineSkipped, {}},
        {"type 0", "POSITION;;;;ACC1;0;;IBM;;3;2", kLineSkipped, {}},
        {"unknown account", "POSITION;;;;NOBODY;2;;IBM;;3;2", kLineSkipped, {}},
        {"other record", "HEADER;;;;ACC1;2;;IBM;;3;2", kLineWrongFile, {}},
    });
    EXPECT_STREQ(WrongFileText(ClearingLayout::SemicolonOsi), "WRONG FILE!");
}

TEST(ClearingLineReaders, SemicolonLayout)
{
    // The fields stand where SemicolonOsi has them, but the symbol is just trimmed, so BRK/B keeps
    // its slash, and the account is not looked up. A record other than POSITION means the wrong
    // file here too.
    RunLineCases(ClearingLayout::Semicolon, {
        {"position", "POSITION;;;;ANYONE;3;;IBM  ;;81.25;-20", kLinePosition, FilePos("ANYONE", "IBM", 3, -20, 81.25)},
        {"symbol kept as it stands", "POSITION;;;;A;2;;BRK/B;;1;1", kLinePosition, FilePos("A", "BRK/B", 2, 1, 1)},
        {"trailer", "TRAILER;5", kLineWrongFile, {}},
    });
}

TEST(ClearingLineReaders, SavedLayout)
{
    // Field 0 must be a number other than 0, or the file is taken for a wrong one. Accounts
    // beginning with TR are skipped; lower-case tr01 goes on to the account lookup and is skipped
    // there because it is unknown. The quantity is field 7 and the price field 8.
    RunLineCases(ClearingLayout::Saved, {
        {"position", "1,x,ACC1,IBM,2,,,150,12.5", kLinePosition, FilePos("ACC1", "IBM", 2, 150, 12.5)},
        {"first line not a number", "Id,Branch,Account,Symbol", kLineWrongFile, {}},
        {"number 0", "0,x,ACC1,IBM,2,,,150,12.5", kLineWrongFile, {}},
        {"trading account", "2,x,TR01,IBM,2,,,150,12.5", kLineSkipped, {}},
        {"lower-case tr looked up", "2,x,tr01,IBM,2,,,150,12.5", kLineSkipped, {}},
        {"unknown account", "3,x,NOBODY,IBM,2,,,150,12.5", kLineSkipped, {}},
    });
}

TEST(ClearingLineReaders, SourceLettersChooseLayouts)
{
    // The zero character, standing for no letter, falls to Semicolon just as 'W' does. Saved has
    // no letter in this table.
    const std::vector<std::pair<char, ClearingLayout>> cases = {
        {'G', ClearingLayout::Bar},         {'J', ClearingLayout::FixedWidth},   {'M', ClearingLayout::CommaWide},
        {'I', ClearingLayout::CommaNarrow}, {'N', ClearingLayout::Comma},        {'P', ClearingLayout::SemicolonOsi},
        {'W', ClearingLayout::Semicolon},   {'\0', ClearingLayout::Semicolon},
    };
    for (const auto& [letter, layout] : cases)
        EXPECT_EQ(LayoutOfSource(letter), layout) << letter;
}

// A number of any layout is read from its field's whole text: a typo, an exponent, a
// grouped or decimal-comma number, "nan" beside numbers, a no-break space before it or a
// number past 32 bits refuses the line, naming the field, and gives no position.
TEST(ClearingLineReaders, ANumberThatDoesNotReadWholeRefusesTheLine)
{
    // Right-aligns a number in its column. The min keeps the subtraction from wrapping around when
    // the text is wider than the column; such a text comes back at its full length.
    const auto padded = [](const std::string& text, size_t width) {
        return std::string(width - std::min(width, text.size()), ' ') + text;
    };
    const struct
    {
        ClearingLayout layout;
        bool commas; // the layout separates its fields with commas
        // Builds a line that is good except for the two texts put in, so one list of bad numbers
        // can be run through the eight layouts.
        std::function<std::string(const std::string& quantity, const std::string& price)> line;
    } layouts[] = {
        {ClearingLayout::Comma, true, [](auto& q, auto& p) { return "ACC1,IBM,x,2," + q + "," + p; }},
        {ClearingLayout::CommaWide, true, [](auto& q, auto& p) { return "H,ACC1,2,x,IBM,ABC,q," + q + ",,," + p; }},
        {ClearingLayout::CommaNarrow, true, [](auto& q, auto& p) { return "H,ACC1,2,x,IBM,5," + q + ",,," + p; }},
        {ClearingLayout::Bar, false,
         [](auto& q, auto& p) { return BarLine({{1, "D"}, {3, "ACC11109"}, {16, "IBM"}, {73, q}, {90, p}}); }},
        {ClearingLayout::FixedWidth, false,
         [&](auto& q, auto& p) {
             // The sign takes offset 57 and the padded quantity the 13 after it, up to 70, so the
             // columns behind it do not move.
             return FixedLine({{9, "ACCT0001"}, {19, "2"}, {57, "+" + padded(q, 13)}, {165, "IBM"}, {192, p}});
         }},
        {ClearingLayout::SemicolonOsi, false, [](auto& q, auto& p) { return "POSITION;;;;ACC1;2;;IBM;;" + p + ";" + q; }},
        {ClearingLayout::Semicolon, false, [](auto& q, auto& p) { return "POSITION;;;;ACC1;2;;IBM;;" + p + ";" + q; }},
        {ClearingLayout::Saved, true, [](auto& q, auto& p) { return "1,x,ACC1,IBM,2,,," + q + "," + p; }},
    };
    // The UTF-8 form of a no-break space, two bytes that are not an ordinary blank and so must not
    // be trimmed away.
    const std::string nbsp = "\xC2\xA0";
    const struct
    {
        std::string quantity, price;
        const char* field; // the field named
    } cases[] = {
        {"6OO", "44.20", "Quantity"},        {"1e3", "44.20", "Quantity"},     {"nan", "44.20", "Quantity"},
        {"inf", "44.20", "Quantity"},        {nbsp + "300", "44.20", "Quantity"},
        {"99999999999", "44.20", "Quantity"}, {"12abc", "44.20", "Quantity"}, {"300.5", "44.20", "Quantity"},
        {"1,000", "44.20", "Quantity"},      {"0,500", "44.20", "Quantity"},  {"300", "44.2O", "Price"},
        {"300", "1e3", "Price"},             {"300", "nan", "Price"},         {"300", "inf", "Price"},
        {"300", nbsp + "44.2", "Price"},     {"300", "0,500", "Price"},
    };
    const ClearingReadContext context = KnownAccounts();
    for (const auto& layout : layouts) {
        SCOPED_TRACE(static_cast<int>(layout.layout));
        ClearingPosition good;
        // First proves that the builder gives a readable line with good numbers, so a refusal
        // below can come from nothing but the number put in.
        ASSERT_EQ(ReadClearingLine(layout.layout, layout.line("300", "44.20"), context, good), kLinePosition);
        EXPECT_EQ(good.quantity, 300);
        EXPECT_DOUBLE_EQ(good.price, 44.2);
        for (const auto& c : cases) {
            // A comma splits a comma layout's field: the line is wider than its layout.
            const bool comma = (c.quantity + c.price).find(',') != std::string::npos;
            SCOPED_TRACE(c.quantity + " / " + c.price);
            ClearingPosition out;
            EXPECT_EQ(ReadClearingLine(layout.layout, layout.line(c.quantity, c.price), context, out), kLineRefused);
            // In a comma layout "1,000" splits into two fields and the line is refused for its
            // width, with no field to name. In the bar, semicolon and fixed-width layouts the
            // comma stays inside the field, which is then named.
            EXPECT_STREQ(out.refusedField, comma && layout.commas ? "" : c.field);
            EXPECT_FALSE(out.refusedWhy.empty());
        }
    }
    // The message a refusal gives, naming the text as it stands.
    ClearingPosition out;
    ReadClearingLine(ClearingLayout::Comma, "DSK02,AAPL,EQUITY,1,6OO,44.20", context, out);
    EXPECT_STREQ(out.refusedField, "Quantity");
    EXPECT_EQ(out.refusedWhy, "\"6OO\" is not a whole number");
    // The assignment clears the output and passes that same object on, so a field name or reason
    // left by the call before cannot satisfy the check that follows.
    ReadClearingLine(ClearingLayout::Comma, "DSK02,AAPL,EQUITY,1,1,000,44.20", context, out = {});
    EXPECT_EQ(out.refusedWhy, "7 fields; a North line holds 6");
    ReadClearingLine(ClearingLayout::Semicolon, "POSITION;;;;A;2;;IBM;;1;" + nbsp + "300", context, out = {});
    // The message spells the character out, since it would look like an ordinary blank to the
    // user.
    EXPECT_EQ(out.refusedWhy, "\"<no-break space>300\" is not a whole number");
    ReadClearingLine(ClearingLayout::Saved, "1,1,ACC1,AAPL,1,0,0,1,000,88.40", context, out = {});
    EXPECT_EQ(out.refusedWhy, "10 fields; a saved line holds 9");
    // Options: the strike is read whole too.
    ReadClearingLine(ClearingLayout::SemicolonOsi, "POSITION;;;;ACC1;2;;+XYZ 20091219C 25x;;3;2", context, out = {});
    // Text left over after the strike, the x of 25x, refuses the line; it is not kept as an
    // unparsed symbol.
    EXPECT_STREQ(out.refusedField, "Strike");
    // The type is read whole: a type that does not read is no type 0 that skips the line.
    EXPECT_EQ(ReadClearingLine(ClearingLayout::SemicolonOsi, "POSITION;;;;ACC1;O;;IBM;;3;2", context, out = {}),
              kLineRefused);
    // The type in that line is the letter O and not a zero. Read as 0 it would skip the line
    // quietly, and the position would be missing without a word.
    EXPECT_STREQ(out.refusedField, "Type");
}

// Real exports carry a title line: a line whose number fields hold words and no digit is
// a title line, which the compare skips; an empty number field reads as 0, as a line cut
// short or ending in a separator does; a word beside numbers still refuses the line.
TEST(ClearingLineReaders, TitleLinesAndEmptyNumbersReadAsTheLayoutsReadThem)
{
    // Separators at the end add no fields, even with blanks between them, so those lines still fit
    // the six of the layout. The row with nan has digits in its other number fields, so it is a
    // faulty data line and not a title.
    RunLineCases(ClearingLayout::Comma, {
        {"title line", "Account,Symbol,Description,Type,Quantity,Price", kLineTitle, {}},
        {"title line ending in a separator", "Account,Symbol,Description,Type,Quantity,Price,", kLineTitle, {}},
        {"trailing separator", "ACC1,IBM,x,2,150,12.5,", kLinePosition, FilePos("ACC1", "IBM", 2, 150, 12.5)},
        {"trailing separators and blanks", "ACC1,IBM,x,2,150,12.5, , ", kLinePosition,
         FilePos("ACC1", "IBM", 2, 150, 12.5)},
        {"empty numbers", "ACC1,IBM,x,,,", kLinePosition, FilePos("ACC1", "IBM", 0, 0, 0)},
        {"a word beside numbers", "ACC1,IBM,x,2,nan,12.5", kLineRefused, {}},
        {"a grouped number spills into a seventh field", "ACC1,IBM,x,2,1,000,12.5", kLineRefused, {}},
    });
    RunLineCases(ClearingLayout::CommaWide, {
        {"title line", "Rec,Account,Type,Cusip,Symbol,Currency,Desc,Quantity,Long,Short,Price", kLineTitle, {}},
    });
    // The title has Currency in field 5, which alone would mean the wrong file, so the title test
    // has to come first. The second line has USD there but digits in its number fields, so it is
    // no title and the wrong-file result stands.
    RunLineCases(ClearingLayout::CommaNarrow, {
        {"title line before the wrong-file test", "Rec,Account,Type,Cusip,Symbol,Currency,Quantity,Long,Short,Price",
         kLineTitle, {}},
        {"a data line of another layout is still the wrong file", "POS,DSK02,1,X,AAPL,USD,0,100,0,0,88.40",
         kLineWrongFile, {}},
    });
    const ClearingReadContext context = KnownAccounts();
    ClearingPosition out;
    EXPECT_EQ(ReadClearingLine(ClearingLayout::Comma, "ACC1,IBM,x,2,nan,12.5", context, out), kLineRefused);
    EXPECT_STREQ(out.refusedField, "Quantity");
    EXPECT_EQ(out.refusedWhy, "\"nan\" is not a whole number");
    // An empty field between others counts and those at the end do not: a, b, empty and c make 4.
    // A fixed-width line has no separators to count, so it gives 0.
    EXPECT_EQ(ClearingFieldCount(ClearingLayout::CommaWide, "a,b,,c,,"), 4u);
    EXPECT_EQ(ClearingFieldCount(ClearingLayout::Bar, "a|b|"), 2u);
    EXPECT_EQ(ClearingFieldCount(ClearingLayout::FixedWidth, "a,b"), 0u);
}

// Each separated layout measures a position line against its own width, never against
// another line: a field more (a grouped number, "1,500", or a field too many) refuses the
// line, naming the counts; a line of fewer fields reads the ones it lacks as 0, and a
// trailing separator adds none.
TEST(ClearingLineReaders, EachLayoutMeasuresALineAgainstItsOwnWidth)
{
    const ClearingReadContext context = KnownAccounts();
    const struct
    {
        ClearingLayout layout;
        std::string line;
        // Rows with a refusal leave out the two numbers after it, which then keep their defaults
        // and are not compared.
        std::string refusal; // empty: read as `quantity` at `price`
        int32_t quantity = 0;
        double price = 0;
    } cases[] = {
        {ClearingLayout::Comma, "ACC1,IBM,x,2,150,12.5", "", 150, 12.5},
        {ClearingLayout::Comma, "ACC1,IBM,x,2,150", "", 150, 0},
        {ClearingLayout::Comma, "ACC1,IBM,x,2,1,500,12.5", "7 fields; a North line holds 6"},
        {ClearingLayout::Comma, "ACC1,IBM,x,2,150,1,012.5", "7 fields; a North line holds 6"},
        {ClearingLayout::CommaWide, "POS,ACC1,2,X,IBM,USD,0,150,0,0,12.5", "", 150, 12.5},
        {ClearingLayout::CommaWide, "POS,ACC1,2,X,IBM,USD,0,150,0,0,12.5,", "", 150, 12.5},
        {ClearingLayout::CommaWide, "POS,ACC1,2,X,IBM,USD,0,150", "", 150, 0},
        {ClearingLayout::CommaWide, "POS,ACC1,2,X,IBM,USD,0,1,500,0,0,12.5", "12 fields; a CCLS-MS line holds 11"},
        {ClearingLayout::CommaWide, "POS,ACC1,2,X,IBM,USD,0,150,0,0,1,234.50", "12 fields; a CCLS-MS line holds 11"},
        {ClearingLayout::CommaNarrow, "POS,ACC1,2,X,IBM,150,150,0,0,12.5", "", 150, 12.5},
        {ClearingLayout::CommaNarrow, "POS,ACC1,2,X,IBM,150,150", "", 150, 0},
        {ClearingLayout::CommaNarrow, "POS,ACC1,2,X,IBM,150,1,500,0,0,12.5", "11 fields; a CCLS-IQ line holds 10"},
        {ClearingLayout::Saved, "1,x,ACC1,IBM,2,,,150,12.5", "", 150, 12.5},
        {ClearingLayout::Saved, "1,x,ACC1,IBM,2,,,150,12.5,", "", 150, 12.5},
        {ClearingLayout::Saved, "1,x,ACC1,IBM,2,,,150", "", 150, 0},
        {ClearingLayout::Saved, "1,x,ACC1,IBM,2,,,1,500,12.5", "10 fields; a saved line holds 9"},
        {ClearingLayout::Semicolon, "POSITION;;;;ACC1;2;;IBM;;12.5;150", "", 150, 12.5},
        {ClearingLayout::Semicolon, "POSITION;;;;ACC1;2;;IBM;;12.5;150;7", "12 fields; a Penson line holds 11"},
        {ClearingLayout::SemicolonOsi, "POSITION;;;;ACC1;2;;IBM;;12.5;150;7", "12 fields; a Penson OSI line holds 11"},
        {ClearingLayout::Bar, BarLine({{1, "D"}, {3, "ACC11109"}, {16, "IBM"}, {73, "150"}, {90, "12.5"}}), "", 150, 12.5},
        {ClearingLayout::Bar, BarLine({{1, "D"}, {3, "ACC11109"}, {16, "IBM"}, {73, "150"}, {90, "12.5|7"}}),
         "92 fields; a Goldman line holds 91"},
    };
    for (const auto& c : cases) {
        // Cuts the line to 60 characters for the trace, as a bar line of 91 fields would swamp the
        // message.
        SCOPED_TRACE(c.line.substr(0, 60));
        ClearingPosition out;
        const int result = ReadClearingLine(c.layout, c.line, context, out);
        if (!c.refusal.empty()) {
            EXPECT_EQ(result, kLineRefused);
            // The name is empty because the whole line is at fault. Without the width test,
            // "ACC1,IBM,x,2,1,500,12.5" would read as quantity 1 at price 500, two good numbers
            // that are both wrong.
            EXPECT_STREQ(out.refusedField, "");
            EXPECT_EQ(out.refusedWhy, c.refusal);
            continue;
        }
        // Stops the test on a line that should have been read, printing the reader's own reason,
        // since the numbers compared next would mean nothing.
        ASSERT_EQ(result, kLinePosition) << out.refusedWhy;
        EXPECT_EQ(out.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(out.price, c.price);
    }
}
