// Aggregation of position-file lines and their matching against the firm's positions.
#include "records/backoffice/PositionComparison.h"
#include "records/backoffice/PositionFileText.h"
#include "records/StatusText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sets the fields these tests compare. The share count goes into initShares, which is the own
// quantity that the expected rows show.
OwnPosition OwnHolding(const char* account, const char* symbol, uint8_t type, int32_t shares)
{
    OwnPosition own;
    own.account = account;
    CopyText(own.position.secsym, symbol);
    own.position.type = type;
    own.position.initShares = shares;
    return own;
}

// The results as text, so that a failed check prints readable rows. A mismatch reads account,
// symbol, type, own quantity, file quantity: "A,IBM,3,150,200" is an own short of 150 against 200
// in the file. The other rows end in a single quantity.
struct ComparisonRows
{
    std::vector<std::string> mismatches, fileOnly, ownOnly;
};

// Loads the lines in the Comma layout with a default context, compares and flattens the result.
// The own list comes by value because it is moved into Compare, so the case table keeps its copy.
ComparisonRows CompareRows(const std::vector<std::string_view>& lines, std::vector<OwnPosition> own, bool signedQuantities)
{
    PositionComparison comparison;
    EXPECT_FALSE(comparison.Load(lines, ClearingLayout::Comma, {}).wrongFile);
    comparison.Compare(std::move(own), signedQuantities);
    ComparisonRows rows;
    for (const auto& m : comparison.Mismatches())
        rows.mismatches.push_back(m.file.account + "," + m.file.symbol + "," + std::to_string(m.file.type) + "," +
                                  std::to_string(m.own) + "," + std::to_string(m.file.quantity));
    for (const auto& f : comparison.FileOnly())
        rows.fileOnly.push_back(f.account + "," + f.symbol + "," + std::to_string(f.type) + "," +
                                std::to_string(f.quantity));
    for (const auto& o : comparison.OwnOnly())
        rows.ownOnly.push_back(o.account + "," + std::string(TextOf(o.position.secsym)) + "," +
                               std::to_string(o.position.type) + "," + std::to_string(o.position.initShares));
    return rows;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(PositionComparison, AggregationAndMatching)
{
    struct Case
    {
        const char* name;
        std::vector<std::string_view> lines;
        std::vector<OwnPosition> own;
        // When false, quantities are compared by size, so -100 in the file matches an own 100.
        // When true the sign counts as well.
        bool signedQuantities;
        Strings mismatches, fileOnly, ownOnly;
    };
    // Lines of one account and symbol are summed with their signs. Where margin and short lines
    // meet, the sign of the sum decides the type: 100 - 300 = -200 becomes a short of 200, and
    // -300 + 500 = 200 becomes margin. A lone margin line of -100 stays margin. A sum of 0 gives
    // no file row and does not use up the own position, which is still reported.
    const std::vector<Case> cases = {
        {"margin 100 and short -300 match an own short of 200",
         {"A,IBM,,2,100,1", "A,IBM,,3,-300,1"}, {OwnHolding("A", "IBM", 3, 200)}, false, {}, {}, {}},
        {"the aggregate of margin and short differs from the own short",
         {"A,IBM,,2,100,1", "A,IBM,,3,-300,1"}, {OwnHolding("A", "IBM", 3, 150)}, false, {"A,IBM,3,150,200"}, {}, {}},
        {"a short then a larger margin line is margin",
         {"A,IBM,,3,-300,1", "A,IBM,,2,500,1"}, {}, false, {}, {"A,IBM,2,200"}, {}},
        {"opposite signs are no mismatch against a clearing file",
         {"A,IBM,,2,-100,1"}, {OwnHolding("A", "IBM", 2, 100)}, false, {}, {}, {}},
        {"opposite signs are one against a saved file",
         {"A,IBM,,2,100,1"}, {OwnHolding("A", "IBM", 2, -100)}, true, {"A,IBM,2,-100,100"}, {}, {}},
        {"a zero sum is in no list and its own position stays own-only",
         {"A,IBM,,2,100,1", "A,IBM,,2,-100,1"}, {OwnHolding("A", "IBM", 2, 100)}, false, {}, {}, {"A,IBM,2,100"}},
        {"types must match exactly",
         {"A,IBM,,1,100,1"}, {OwnHolding("A", "IBM", 2, 100)}, false, {}, {"A,IBM,1,100"}, {"A,IBM,2,100"}},
        {"records are walked in key order, own-only rows in list order",
         {"B,MSFT,,2,5,1", "A,IBM,,2,7,1"}, {OwnHolding("C", "X", 2, 1), OwnHolding("B", "MSFT", 2, 6), OwnHolding("A", "Y", 1, 2)},
         false, {"B,MSFT,2,6,5"}, {"A,IBM,2,7"}, {"C,X,2,1", "A,Y,1,2"}},
        {"one own position per record, the first of the list",
         {"A,IBM,,2,5,1"}, {OwnHolding("A", "IBM", 2, 5), OwnHolding("A", "IBM", 2, 9)}, false, {}, {}, {"A,IBM,2,9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComparisonRows rows = CompareRows(c.lines, c.own, c.signedQuantities);
        EXPECT_EQ(rows.mismatches, c.mismatches);
        EXPECT_EQ(rows.fileOnly, c.fileOnly);
        EXPECT_EQ(rows.ownOnly, c.ownOnly);
    }
}

// The key is account, symbol and type written together, with type 3 written as 2. Margin and short
// lines thus fall on one record and sum up, while cash keeps its own. To tell short from margin,
// read the record's type and not its key.
TEST(PositionComparison, KeysWriteShortAsMargin)
{
    ClearingPosition record;
    record.account = "ACC";
    record.symbol = "IBM";
    record.type = 3;
    EXPECT_EQ(PositionComparison::KeyOf(record), "ACCIBM2");
    record.type = 1;
    EXPECT_EQ(PositionComparison::KeyOf(record), "ACCIBM1");
}

TEST(PositionComparison, WrongFileStopsAndKeepsWhatWasRead)
{
    PositionComparison comparison;
    // "TRAILER" is no position line of this layout, so loading ends there: the good third line is
    // not read, and the record of the first one stays.
    const std::vector<std::string_view> lines = {"POSITION;;;;A;2;;IBM;;1;5", "TRAILER", "POSITION;;;;A;2;;X;;1;5"};
    EXPECT_TRUE(comparison.Load(lines, ClearingLayout::Semicolon, {}).wrongFile);
    EXPECT_EQ(comparison.Records().size(), 1u);
}

TEST(PositionComparison, LinesThatDoNotReadOrFitAreRefusedOneByOne)
{
    PositionComparison comparison;
    const std::vector<std::string_view> lines = {"A,IBM,,2,5,1", "A,ABCDEFGHIJKLMNOPQRSTUVWXYZ,,2,5,1",
                                                 "ABCDEFGHIJKLMNOPQRSTU,IBM,,2,5,1", "A,MSFT,,2,6OO,1"};
    const auto outcome = comparison.Load(lines, ClearingLayout::Comma, {});
    Strings refused;
    for (const auto& line : outcome.refused)
        refused.push_back(std::to_string(line.index) + " " + line.field + ": " + line.why);
    EXPECT_EQ(refused, (Strings{"1 Symbol: over 25 characters", "2 Account: over 19 characters",
                                "3 Quantity: \"6OO\" is not a whole number"}));
    EXPECT_EQ(comparison.Records().size(), 1u);
}

// A file read in parts (a part per turn of the event loop) gives what it gives read
// whole: a position whose lines straddle two parts sums up, refused lines keep their
// numbers, and a wrong line stops the reading in whichever part it is.
TEST(PositionComparison, ReadInPartsAsReadWhole)
{
    // The IBM lines of A sum to 5 + 6 - 20 + 4 = -5 and the lines of B to 1 + 2 = 3. The line with
    // the account of 21 characters is refused at index 4, which a count restarted in each part
    // would get wrong.
    const std::vector<std::string_view> lines = {"A,IBM,,2,5,1",  "A,IBM,,2,6,1", "A,IBM,,3,-20,1",
                                                 "B,X,,1,1,1",    "ABCDEFGHIJKLMNOPQRSTU,IBM,,2,5,1",
                                                 "A,IBM,,2,4,1",  "B,X,,1,2,1"};
    // Sorted text, so that the check does not rely on the order in which Records is walked. The
    // type is printed too because the key hides short behind margin.
    const auto recordsOf = [](const PositionComparison& comparison) {
        Strings records;
        for (const auto& [key, record] : comparison.Records())
            records.push_back(key + " " + std::to_string(record.type) + " " + std::to_string(record.quantity));
        std::sort(records.begin(), records.end());
        return records;
    };
    PositionComparison whole;
    const PositionComparison::LoadOutcome expected = whole.Load(lines, ClearingLayout::Comma, {});
    // Without a refused line, the check below would compare two empty lists and prove nothing
    // about the indexes.
    ASSERT_EQ(expected.refused.size(), 1u);
    // Parts of 3 cut after indexes 2 and 5, which separates the last IBM line of A from its first
    // three. Parts of 6 leave index 6 alone in the second part, so the lines of B straddle the
    // cut. The end of the last part may lie past the list, as 6 to 8 does with parts of 2.
    for (size_t part : {1u, 2u, 3u, 6u}) {
        SCOPED_TRACE(part);
        PositionComparison comparison;
        PositionComparison::LoadOutcome outcome;
        // Called once, before the first part, with the line count of the whole file. The same
        // outcome then goes to each LoadLines call and gathers the refusals of all parts.
        comparison.StartLoad(lines.size());
        for (size_t from = 0; from < lines.size(); from += part)
            EXPECT_TRUE(comparison.LoadLines(lines, from, from + part, ClearingLayout::Comma, {}, outcome));
        EXPECT_EQ(outcome.refused, expected.refused);
        EXPECT_EQ(recordsOf(comparison), recordsOf(whole));
    }
    const std::vector<std::string_view> wrong = {"POSITION;;;;A;2;;IBM;;1;5", "POSITION;;;;A;2;;X;;1;5", "TRAILER",
                                                 "POSITION;;;;A;2;;Y;;1;5"};
    PositionComparison comparison;
    PositionComparison::LoadOutcome outcome;
    comparison.StartLoad(wrong.size());
    EXPECT_TRUE(comparison.LoadLines(wrong, 0, 2, ClearingLayout::Semicolon, {}, outcome));
    // The wrong line opens this part. The two records of the first part stay and the good line
    // after it is not read, hence 2 records and not 3.
    EXPECT_FALSE(comparison.LoadLines(wrong, 2, 4, ClearingLayout::Semicolon, {}, outcome));
    EXPECT_TRUE(outcome.wrongFile);
    EXPECT_EQ(comparison.Records().size(), 2u);
}

// No position line holds more fields than its layout reads: a grouped quantity or price
// ("1,000") adds one and refuses its line, naming the counts; a line of fewer fields
// reads as the layout reads it; title lines are skipped and listed.
TEST(PositionComparison, ALineOfMoreFieldsThanItsLayoutIsRefused)
{
    // This layout reads 11 fields. The grouped quantity 1,000 and the grouped price 1,000.5 each
    // make 12. The ORCL line ends in a comma, but the empty field after it is not held against the
    // line. The CSCO line stops after 10 fields, without a price, and is still read.
    const std::vector<std::string_view> ms = {
        "Rec,Account,Type,Cusip,Symbol,Currency,Desc,Quantity,Long,Short,Price",
        "POS,DSK02,1,X,IBM,USD,0,5,0,0,12.5",
        "POS,DSK02,1,X,AAPL,USD,0,1,000,0,0,88.40",
        "POS,DSK02,1,X,MSFT,USD,0,7,0,0,1,000.5",
        "POS,DSK02,1,X,ORCL,USD,0,8,0,0,2.5,",
        "POS,DSK02,1,X,CSCO,USD,0,9,0,0",
    };
    PositionComparison comparison;
    const auto outcome = comparison.Load(ms, ClearingLayout::CommaWide, {});
    EXPECT_FALSE(outcome.wrongFile);
    Strings refused;
    for (const auto& line : outcome.refused)
        refused.push_back(std::to_string(line.index) + " " + line.field + ": " + line.why);
    // The field name before the colon is empty because the refusal concerns the whole line.
    EXPECT_EQ(refused, (Strings{"2 : 12 fields; a CCLS-MS line holds 11", "3 : 12 fields; a CCLS-MS line holds 11"}));
    EXPECT_EQ(outcome.titles, (std::vector<size_t>{0}));
    Strings records;
    for (const auto& [key, record] : comparison.Records())
        records.push_back(key + " " + std::to_string(record.quantity));
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (Strings{"DSK02CSCO1 9", "DSK02IBM1 5", "DSK02ORCL1 8"}));

    // CCLS-IQ and a bar layout alike.
    const std::vector<std::string_view> iq = {"POS,DSK02,1,X,IBM,5,100,0,0,12.5", "POS,DSK02,1,X,AAPL,5,1,000,0,0,88.40"};
    EXPECT_EQ(PositionComparison().Load(iq, ClearingLayout::CommaNarrow, {}).refused.size(), 1u);
    const std::vector<std::string_view> semicolons = {"POSITION;;;;A;2;;IBM;;1;5", "POSITION;;;;A;2;;X;;1;5;7"};
    EXPECT_EQ(PositionComparison().Load(semicolons, ClearingLayout::Semicolon, {}).refused.size(), 1u);
}

// A grouped number refuses its line whichever line of the file it is: the first, the
// only one or every one. Nothing of such a line is taken; the other lines are.
TEST(PositionComparison, AGroupedNumberOnTheFirstOnlyOrEveryLineIsRefused)
{
    // Each good line holds a quantity of 5, whatever its layout; the check of the sum at the end
    // counts on that.
    const struct
    {
        ClearingLayout layout;
        const char* good;    // a position line, read whole
        const char* grouped; // the same line with a grouped quantity or price
        const char* why;
    } layouts[] = {
        {ClearingLayout::CommaWide, "POS,DSK02,1,X,IBM,USD,0,5,0,0,12.5", "POS,DSK02,1,X,AAPL,USD,0,1,000,0,0,88.40",
         "12 fields; a CCLS-MS line holds 11"},
        {ClearingLayout::CommaWide, "POS,DSK02,1,X,IBM,USD,0,5,0,0,12.5", "POS,DSK02,1,X,AAPL,USD,0,1,0,0,1,234.50",
         "12 fields; a CCLS-MS line holds 11"},
        {ClearingLayout::CommaNarrow, "POS,DSK02,1,X,IBM,5,5,0,0,12.5", "POS,DSK02,1,X,AAPL,1,1,000,0,0,88.40",
         "11 fields; a CCLS-IQ line holds 10"},
        {ClearingLayout::Comma, "DSK02,IBM,EQUITY,1,5,12.5", "DSK02,AAPL,EQUITY,1,1,000,88.40",
         "7 fields; a North line holds 6"},
        {ClearingLayout::Saved, "1,1,DSK02,IBM,1,0,0,5,12.5", "2,1,DSK02,AAPL,1,0,0,1,000,88.40",
         "10 fields; a saved line holds 9"},
    };
    // In none of these files does a good line come before the first grouped one, so the refusal
    // cannot lean on a line already read.
    const struct
    {
        const char* name;
        std::vector<bool> grouped; // per line
    } files[] = {{"only line", {true}}, {"first line", {true, false, false}}, {"every line", {true, true, true}}};
    ClearingReadContext context;
    context.accountKnown = [](std::string_view) { return true; };
    for (const auto& layout : layouts) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(layout.grouped) + ", " + file.name);
            std::vector<std::string_view> lines;
            std::vector<size_t> refused;
            for (size_t i = 0; i < file.grouped.size(); ++i) {
                lines.push_back(file.grouped[i] ? layout.grouped : layout.good);
                if (file.grouped[i])
                    refused.push_back(i);
            }
            PositionComparison comparison;
            const auto outcome = comparison.Load(lines, layout.layout, context);
            EXPECT_FALSE(outcome.wrongFile);
            std::vector<size_t> indexes;
            for (const auto& line : outcome.refused) {
                indexes.push_back(line.index);
                EXPECT_EQ(line.why, layout.why);
            }
            EXPECT_EQ(indexes, refused);
            const size_t good = file.grouped.size() - refused.size();
            // The good lines of a file are copies of one text and fall on one record: two of them
            // give a quantity of 5 x 2 = 10, and none leave the list empty. The ASSERT keeps
            // begin() from being read on an empty list.
            ASSERT_EQ(comparison.Records().size(), good ? 1u : 0u);
            if (good) {
                EXPECT_EQ(comparison.Records().begin()->second.quantity, static_cast<int32_t>(5 * good));
            }
        }
    }
}

TEST(PositionFileText, LinesAndRefusals)
{
    struct Case
    {
        const char* name;
        // A std::string and not a C string, since the binary case has a zero byte in the middle
        // and must give its length of 5.
        std::string bytes;
        PositionFileText::Status status;
        Strings lines;
    };
    // The mark is dropped at the start of the file but kept on a later line. The literal is split
    // after it because \xBF followed by the D of DSK02 would be read as one longer hex escape.
    const std::vector<Case> cases = {
        {"trimmed, empty lines dropped", " a,b \r\n\r\n\tc\n", PositionFileText::Status::Read, {"a,b", "c"}},
        {"empty file", "", PositionFileText::Status::Empty, {}},
        {"blank lines only", " \r\n\t\n", PositionFileText::Status::Empty, {}},
        {"binary", std::string("ab\0cd", 5), PositionFileText::Status::NotText, {}},
        {"a long line kept whole", std::string(5000, 'x'), PositionFileText::Status::Read, {std::string(5000, 'x')}},
        // A spreadsheet's UTF-8 file: the mark is no part of the first account.
        {"byte-order mark", "\xEF\xBB\xBF" "DSK02,AAPL\n\xEF\xBB\xBF" "x", PositionFileText::Status::Read,
         {"DSK02,AAPL", "\xEF\xBB\xBF" "x"}},
        {"byte-order mark alone", "\xEF\xBB\xBF", PositionFileText::Status::Empty, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionFileText text;
        EXPECT_EQ(text.Parse(c.bytes), c.status);
        EXPECT_EQ(Strings(text.Lines().begin(), text.Lines().end()), c.lines);
    }
    // Each line with its number in the file, whatever ends its lines.
    PositionFileText text;
    ASSERT_EQ(text.Parse("a\r\n\r\nb\n\nc\rd\r\n  \r\ne"), PositionFileText::Status::Read);
    EXPECT_EQ(Strings(text.Lines().begin(), text.Lines().end()), (Strings{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(text.LineNumbers(), (std::vector<size_t>{1, 3, 5, 6, 8}));
    EXPECT_EQ(PositionFileText().Read("/nonexistent/positions.txt"), PositionFileText::Status::CannotOpen);
}

TEST(PositionFileText, AccountFilterSkipsCommentsAndLongNames)
{
    PositionFileText text;
    // Parse has already trimmed the names and dropped the empty line. The filter leaves out the
    // name behind # and the one of 30 characters; 29 characters still fit.
    ASSERT_EQ(text.Parse(" ACC1 \n#ACC2\n\nACC3\n" + std::string(30, 'L') + "\n" + std::string(29, 'K') + "\n"),
              PositionFileText::Status::Read);
    EXPECT_EQ(AccountFilterOf(text), (std::set<std::string>{"ACC1", "ACC3", std::string(29, 'K')}));
}
