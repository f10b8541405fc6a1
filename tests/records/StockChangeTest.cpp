// Corporate actions over positions: rescaling, renaming and the import lines.
#include "records/backoffice/StockChange.h"
#include "records/StatusText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a stock change turns one stored position into position requests, and how one line of
// text turns into a stock change. The first test hands a held position and a change to
// StockChangeRequests and compares the requests in order, field by field. The second hands text to
// ReadStockChangeLine and expects either the change or the column and reason of the refusal. Both
// walk a table of cases that share no state, so a new rule can be added as a new row.
itemPosition HeldPosition(const char* symbol, int32_t shares, double price)
{
    itemPosition position;
    position.accid = 1004;
    position.brid = 1;
    CopyText(position.secsym, symbol);
    position.type = itemPosition::kMargin;
    // Both counts start equal, as do both prices below, so a change that rescales just one of a
    // pair fails the comparison.
    position.initShares = position.shares = shares;
    position.initPrice = position.avgCost = price;
    return position;
}

} // namespace

TEST(StockChange, RescalesAndRenames)
{
    struct Sent
    {
        std::string symbol;
        int32_t initShares, shares;
        double initPrice, avgCost;
        uint32_t mask;
    };
    struct Case
    {
        const char* name;
        itemPosition stored;
        StockChange change;
        // In the order they must come: a rename sends the new symbol first, then the old one with
        // 0 shares and its old price.
        std::vector<Sent> sent;
    };
    // Rescaling keeps the total cost: 201 shares at 10 cost 2010, 201 * 1 / 2 truncates to 100,
    // and 2010 / 100 gives 20.1, not 20. One share at 2 to 1 truncates to 0, which leaves nothing
    // to divide by, so the price goes out as 0.
    const std::vector<Case> cases = {
        {"1 to 2 doubles the shares and halves the price", HeldPosition("IBM", 200, 140), {"IBM", "", 1, 2},
         {{"IBM", 400, 400, 70, 70, 0xFF}}},
        {"2 to 1 truncates an odd count", HeldPosition("IBM", 201, 10), {"IBM", "", 2, 1},
         {{"IBM", 100, 100, 20.1, 20.1, 0xFF}}},
        {"a rename moves the position and zeroes the old key", HeldPosition("OLD", 150, 20), {"OLD", "NEW", 1, 1},
         {{"NEW", 150, 150, 20, 20, 0xFF}, {"OLD", 0, 0, 20, 20, 0xFF}}},
        {"0 ratios rename only", HeldPosition("OLD", 150, 20), {"OLD", "NEW", 0, 3},
         {{"NEW", 150, 150, 20, 20, 0xFF}, {"OLD", 0, 0, 20, 20, 0xFF}}},
        {"a rename with a split", HeldPosition("OLD", 100, 30), {"OLD", "NEW", 1, 3},
         {{"NEW", 300, 300, 10, 10, 0xFF}, {"OLD", 0, 0, 30, 30, 0xFF}}},
        {"the old symbol as the new one rescales in place", HeldPosition("IBM", 200, 140), {"IBM", "IBM", 1, 2},
         {{"IBM", 400, 400, 70, 70, 0xFF}}},
        {"a ratio giving 0 shares sends price 0", HeldPosition("IBM", 1, 10), {"IBM", "", 2, 1},
         {{"IBM", 0, 0, 0, 0, 0xFF}}},
        {"a row that changes nothing sends the key", HeldPosition("IBM", 0, 0), {"IBM", "", 0, 0},
         {{"IBM", 0, 0, 0, 0, 0x0F}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PositionRequest> requests = StockChangeRequests(c.stored, c.change);
        // Must stop the test on a mismatch, because the loop below uses the request's index to
        // read c.sent.
        ASSERT_EQ(requests.size(), c.sent.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            const itemPosition& p = requests[i].position;
            EXPECT_EQ(TextOf(p.secsym), c.sent[i].symbol);
            EXPECT_EQ(p.initShares, c.sent[i].initShares);
            EXPECT_EQ(p.shares, c.sent[i].shares);
            EXPECT_DOUBLE_EQ(p.initPrice, c.sent[i].initPrice);
            EXPECT_DOUBLE_EQ(p.avgCost, c.sent[i].avgCost);
            // Higher mask bits are left unchecked; a failure here concerns the low eight alone.
            EXPECT_EQ(requests[i].mask & 0xFF, c.sent[i].mask);
            EXPECT_EQ(p.accid, 1004u);
        }
    }
}

// A line is read whole or not at all: a share count that is no whole number from 1 up
// ("2O", "1e3", "0,500", "nan", a no-break space before it, 0, past 32 bits), an empty or
// missing field, an over-long symbol or a fifth field refuses it, naming the column.
TEST(StockChange, ImportLines)
{
    struct Case
    {
        std::string line;
        StockChange change; // when read
        // Also empty when the line has too many fields, since no single column is to blame; why is
        // what tells a refusal from a line that was read.
        const char* field;  // when refused
        std::string why;
    };
    const std::string nbsp = "\xC2\xA0";
    // Plain spaces around a count are accepted, and counts run from 0 to 2147483647.
    // 99999999999999999999 is too big even for 64 bits, yet must be reported as out of range and
    // not wrap. The comma in "1,000" splits it, giving 5 fields.
    const std::vector<Case> cases = {
        {"OLD,NEW,1,2", {"OLD", "NEW", 1, 2}, "", ""},
        {"AAPL,AAPL, 3 ,2147483647", {"AAPL", "AAPL", 3, 2147483647}, "", ""},
        {"AAPL,AAPL,1,2O", {}, "New Shr", "\"2O\" is not a whole number"},
        {"AAPL,AAPL,1e3,2", {}, "Orig Shr", "\"1e3\" is not a whole number"},
        {"AAPL,AAPL,1,nan", {}, "New Shr", "\"nan\" is not a whole number"},
        {"AAPL,AAPL,1," + nbsp + "2", {}, "New Shr", "\"<no-break space>2\" is not a whole number"},
        // 0 is no rescaling: the line renames only.
        {"AAPL,AAPL,0,2", {"AAPL", "AAPL", 0, 2}, "", ""},
        {"IBM,IBMN,0,0", {"IBM", "IBMN", 0, 0}, "", ""},
        {"AAPL,AAPL,1,-2", {}, "New Shr", "\"-2\" is not from 0 to 2147483647"},
        {"AAPL,AAPL,1,2147483648", {}, "New Shr", "\"2147483648\" is not from 0 to 2147483647"},
        {"AAPL,AAPL,1,99999999999999999999", {}, "New Shr", "\"99999999999999999999\" is not from 0 to 2147483647"},
        {"AAPL,AAPL,1,-1", {}, "New Shr", "\"-1\" is not from 0 to 2147483647"},
        {"AAPL,AAPL,1,99999999999", {}, "New Shr", "\"99999999999\" is not from 0 to 2147483647"},
        {"AAPL,AAPL,1,1,000", {}, "", "5 fields; a line holds four (Orig Sym,New Sym,Orig Shr,New Shr)"},
        {"OLD,NEW,1", {}, "New Shr", "empty"},
        {"OLD,,1,2", {}, "New Sym", "empty"},
        {"OLD,NEW,,2", {}, "Orig Shr", "empty"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ,NEW,1,2", {}, "Orig Sym", "over 25 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const StockChangeLine read = ReadStockChangeLine(c.line);
        EXPECT_EQ(read.field, c.field);
        EXPECT_EQ(read.why, c.why);
        // Compared for refused lines too: their expected change is a default one, so symbols read
        // before the bad field must not come back.
        EXPECT_EQ(read.change.oldSymbol, c.change.oldSymbol);
        EXPECT_EQ(read.change.newSymbol, c.change.newSymbol);
        if (c.why.empty()) {
            EXPECT_EQ(read.change.oldShares, c.change.oldShares);
            EXPECT_EQ(read.change.newShares, c.change.newShares);
        }
    }
}
