// The rows of a level-2 book side, built from records without widgets: the merge order
// of the three sources, closed quotes, row limits, the ignore list, the ECN filter,
// price tiers, monitor colours and the option book.
#include "client/market/level2/Lv2Book.h"
#include "core/ClientConfig.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The flag bits Maker puts on its quotes. Maker then ORs the type letter into the low byte, so 'A'
// and 'C' quotes differ only there.
constexpr uint32_t kComplete = QuoteLstEntry::kComplete | QuoteLstEntry::kPriceGiven | QuoteLstEntry::kSizeGiven;
constexpr int kBidSide = 0, kAskSide = 1;

// Settings that make the tier readable from a row: tier n has colour 10 + n, so a test gets the
// tier back as row.back - 10. With colorBand 0, prices a cent apart each start a new tier.
BookSettings Plain()
{
    BookSettings s;
    s.isbNum = 10;
    s.acaNum = 10;
    s.colorBand = 0;
    s.bandColours = {10, 11, 12, 13, 14, 15, 16, 17};
    return s;
}

// Each test fills one record through Maker, Order and Level, then lets Lv2Book build rows from it.
// The built rows stay in a member, so after comparing the texts from Rows a test can still look at
// colours, images and sources.
class Level2Book : public ::testing::Test
{
protected:
    // Runs before each test body, so the quote pool is ready before the first Maker call adds an
    // entry to the record.
    void SetUp() override { CQuoteLst::InitPool(); }

    void Maker(int side, const char* id, double price, int32_t size, char type = 'A')
    {
        // A second call with the same id changes that maker's entry, and size 0 takes it out of
        // the book. The size is shown as given, so 300 reads "300".
        record.marketMakers[side].Update(side, Lv2Book::ParticipantCode(id), kComplete | static_cast<uint8_t>(type), price,
                                         size, 0);
    }
    void Order(char side, uint32_t id, double price, int32_t size)
    {
        // The size is in shares and the row shows hundreds: 500 reads "5".
        record.orderBook[IssueInfo::SideIndex(side)].AddOrder(id, side, price, size, 0);
    }
    void Level(char side, double price, int32_t size)
    {
        // Level prices are whole ten-thousandths, so 9.80 becomes 98000. The product is rounded
        // because a double just below the whole number would lose one unit if it were cut. Sizes
        // added at the same price sum up: 700 and then 100 show as "8".
        record.levelBook[IssueInfo::SideIndex(side)].AddLevel(Lv2Book::ParticipantCode("ARCA"), side,
                                                                static_cast<int32_t>(std::lround(price * 10000)), size, 0);
    }

    // "label price size" per row.
    std::vector<std::string> Rows(Lv2Book::Side side, const BookSettings& s = Plain())
    {
        // StockRows replaces what the vector held, so one test can build rows several times with
        // other settings.
        Lv2Book::StockRows(record, side, s, rows);
        std::vector<std::string> lines;
        for (const Lv2Row& row : rows)
            lines.push_back((row.label + " " + row.price + " " + row.size).toStdString());
        return lines;
    }

    IssueInfo record{"TST"};
    std::vector<Lv2Row> rows;
};

using Lines = std::vector<std::string>;

TEST_F(Level2Book, AtEqualPricesThePriceLevelComesFirstThenTheOrderBookThenTheMarketMaker)
{
    // The sources are filled in the reverse of the expected order, so the result at price 10 comes
    // from the rank of the sources and not from arrival.
    Maker(kBidSide, "NSDQ", 10.00, 300);
    Order('B', 1, 10.00, 500);
    Level('B', 10.00, 700);
    Maker(kBidSide, "EDGX", 9.99, 100);
    EXPECT_EQ(Rows(Lv2Book::kBid), (Lines{"ACB 10 7", "ISB 10 5", "NSDQ 10 300", "EDGX 9.99 100"}));

    // Asks run from the lowest price up. The levels at 10.04 and 10.06 land on either side of the
    // 10.05 rows, which shows that price decides first and the source only breaks ties.
    Maker(kAskSide, "NSDQ", 10.05, 300);
    Order('S', 2, 10.05, 200);
    Level('S', 10.04, 100);
    Level('S', 10.06, 900);
    EXPECT_EQ(Rows(Lv2Book::kAsk), (Lines{"ACB 10.04 1", "ISB 10.05 2", "NSDQ 10.05 300", "ACB 10.06 9"}));
}

TEST_F(Level2Book, ClosedQuotesComeLastAndGreyEvenAtTheBestPrice)
{
    // At 10.50 this is the highest bid and would lead the list by price; type 'C' sends it to the
    // end.
    Maker(kBidSide, "CLSD", 10.50, 100, 'C');
    Maker(kBidSide, "NSDQ", 10.00, 300);
    Order('B', 1, 9.90, 500);
    EXPECT_EQ(Rows(Lv2Book::kBid), (Lines{"NSDQ 10 300", "ISB 9.9 5", "CLSD 10.5 100"}));
    EXPECT_EQ(rows[2].back, Lv2Row::kClosedColour);
    EXPECT_EQ(rows[2].source, Lv2Row::Source::Closed);
    EXPECT_EQ(rows[2].image, 4);
    // The closed row leaves the tiers alone: the first two rows took tiers 0 and 1.
    EXPECT_EQ(rows[0].back, 10u);
    EXPECT_EQ(rows[1].back, 11u);
}

TEST_F(Level2Book, RowLimitsCapTheOrderBookAndThePriceLevelsAndTheRestGoesOn)
{
    // Six orders from 10.10 down to 10.05. With isbNum 3 the first three appear, the others are
    // passed over, and the merge still reaches NSDQ at 10.00.
    for (uint32_t i = 0; i < 6; ++i)
        Order('B', i + 1, 10.10 - 0.01 * i, 100);
    Level('B', 10.20, 100);
    Level('B', 9.00, 100);
    Maker(kBidSide, "NSDQ", 10.00, 300);
    BookSettings s = Plain();
    s.isbNum = 3;
    s.acaNum = 1;
    EXPECT_EQ(Rows(Lv2Book::kBid, s), (Lines{"ACB 10.2 1", "ISB 10.1 1", "ISB 10.09 1", "ISB 10.08 1", "NSDQ 10 300"}));
    // A limit of 0 hides the source; it does not mean unlimited.
    s.isbNum = 0;
    s.acaNum = 0;
    EXPECT_EQ(Rows(Lv2Book::kBid, s), (Lines{"NSDQ 10 300"}));
}

TEST_F(Level2Book, TheIgnoreListAppliesOnlyToWholeIdsBeforeTheFirstEmptyEntry)
{
    Maker(kBidSide, "NSDQ", 10.00, 100);
    Maker(kBidSide, "ARCA", 9.99, 100);
    Maker(kBidSide, "EDGX", 9.98, 100);
    // A closed quote, there to show that the ignore list leaves closed rows in place even when it
    // names them.
    Maker(kBidSide, "EDGA", 9.97, 100, 'C');
    struct Case
    {
        const char* what;
        bool on;
        // Entries not given are empty strings, and an empty string ends the list, so {"NSDQ"} is a
        // list of one code.
        std::array<std::string, 5> codes;
        Lines labels;
    } cases[] = {
        {"off", false, {"NSDQ"}, {"NSDQ", "ARCA", "EDGX", "EDGA"}},
        {"first entry empty", true, {"", "NSDQ"}, {"NSDQ", "ARCA", "EDGX", "EDGA"}},
        {"whole ids", true, {"NSDQ", "ARC", "EDGX"}, {"ARCA", "EDGA"}},
        {"stops at the empty one", true, {"ARCA", "", "NSDQ"}, {"NSDQ", "EDGX", "EDGA"}},
        {"closed rows stay", true, {"EDGA"}, {"NSDQ", "ARCA", "EDGX", "EDGA"}},
    };
    for (const Case& c : cases) {
        BookSettings s = Plain();
        s.ignore = c.on;
        // In the "whole ids" case "ARC" does not hide ARCA, while NSDQ and EDGX match in full and
        // go.
        s.ignoredEcns = c.codes;
        Lv2Book::StockRows(record, Lv2Book::kBid, s, rows);
        Lines labels;
        for (const Lv2Row& row : rows)
            labels.push_back(row.label.toStdString());
        EXPECT_EQ(labels, c.labels) << c.what;
    }
}

TEST_F(Level2Book, TheEcnFilterKeepsEcnMarketMakersAndTheSignMarksThem)
{
    std::map<std::string, int>& ecns = GetClientConfig().GetEcnMap();
    // The ECN map belongs to the shared client configuration, so the test keeps a copy to put back
    // at its end.
    const std::map<std::string, int> saved = ecns;
    ecns = {{"ARCA", 1}, {"EDGA", 2}};
    Maker(kBidSide, "NSDQ", 10.00, 100);
    Maker(kBidSide, "ARCA", 9.99, 100);
    Maker(kBidSide, "EDGA", 9.98, 100, 'C');
    Maker(kBidSide, "GSCO", 9.97, 100, 'C');
    Order('B', 1, 9.50, 100);
    BookSettings s = Plain();
    // With the filter on, NSDQ and the closed GSCO drop out because the map lacks them. The closed
    // EDGA stays and gets the sign like ARCA, and the order-book row stays without one.
    s.optionWord = 1;
    s.ecnSign = true;
    EXPECT_EQ(Rows(Lv2Book::kBid, s), (Lines{"ARCA# 9.99 100", "ISB 9.5 1", "EDGA# 9.98 100"}));
    s.optionWord = 0;
    s.ecnSign = false;
    EXPECT_EQ(Rows(Lv2Book::kBid, s).size(), 5u);
    // The checks above are EXPECTs, which carry on after a failure, so a failed check does not
    // skip this restore.
    ecns = saved;
}

TEST_F(Level2Book, TiersRunZeroToSevenThenSixAndSevenByTheStep)
{
    for (int i = 0; i < 11; ++i)
        Maker(kBidSide, ("M" + std::to_string(i)).c_str(), 20.00 - 0.01 * i, 100);
    Lv2Book::StockRows(record, Lv2Book::kBid, Plain(), rows);
    std::vector<COLORREF> tiers;
    for (const Lv2Row& row : rows)
        tiers.push_back(row.back - 10);
    // The eleven prices outnumber the eight colours: after tier 7 the rows alternate between 6 and
    // 7 instead of starting again at 0.
    EXPECT_EQ(tiers, (std::vector<COLORREF>{0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 6}));

    BookSettings s = Plain();
    s.colorBand = 0.02; // a tier spans three cents
    Lv2Book::StockRows(record, Lv2Book::kBid, s, rows);
    tiers.clear();
    for (const Lv2Row& row : rows)
        tiers.push_back(row.back - 10);
    // 20.00, 19.99 and 19.98 lie within 0.02 of the tier's first price and share tier 0; 19.97 is
    // three cents away and starts tier 1.
    EXPECT_EQ(tiers, (std::vector<COLORREF>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3}));
}

TEST_F(Level2Book, ALabelInsideAMonitorListTakesItsColours)
{
    Maker(kBidSide, "ARC", 10.00, 100);
    Maker(kBidSide, "EDGX", 9.99, 100);
    Maker(kBidSide, "NSDQ", 9.98, 100);
    Order('B', 1, 9.50, 100);
    BookSettings s = Plain();
    // Monitor lists are searched as text, so "ARC" is found inside "ARCA". The ignore list differs
    // in wanting the whole id.
    s.monitor1List = "ARCA,BATS";
    s.monitor1Text = 0x111111;
    s.monitor1Back = 0x222222;
    s.monitor2List = "EDGX ISB";
    s.monitor2Text = 0x333333;
    s.monitor2Back = 0x444444;
    Lv2Book::StockRows(record, Lv2Book::kBid, s, rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(std::make_pair(rows[0].labelText, rows[0].labelBack), std::make_pair(COLORREF{0x111111}, COLORREF{0x222222}));
    EXPECT_EQ(std::make_pair(rows[1].labelText, rows[1].labelBack), std::make_pair(COLORREF{0x333333}, COLORREF{0x444444}));
    // NSDQ is in neither list and keeps black text on its row's tier colour.
    EXPECT_EQ(std::make_pair(rows[2].labelText, rows[2].labelBack), std::make_pair(COLORREF{0}, rows[2].back));
    EXPECT_EQ(rows[3].labelBack, COLORREF{0x444444});
    EXPECT_EQ(rows[0].back, 10u); // the other cells keep the tier colour
}

TEST_F(Level2Book, TheTypeImageFollowsTheChangeBitsOfTheLastUpdate)
{
    const struct
    {
        // The low byte is the type letter; 'C' gives 4 even with all four change bits set. For 'A'
        // with 0x0200 set, 0x0400 and 0x0800 together give 0, 0x0800 alone 1, 0x0400 alone 2,
        // neither 3. Without 0x0200, 0x0400 gives 5 if 0x1000 is set and 7 if not, and without
        // 0x0400 the image is 6.
        uint32_t flags;
        int image;
    } cases[] = {
        {'C' | 0x1E00, 4}, {'A' | 0x1E00, 0}, {'A' | 0x0600, 2}, {'A' | 0x0A00, 1}, {'A' | 0x1A00, 1},
        {'A' | 0x0200, 3}, {'A' | 0x1200, 3}, {'A' | 0x1400, 5}, {'A' | 0x0400, 7}, {'A' | 0x0C00, 7},
        {'A', 6},          {'A' | 0x0800, 6}, {'A' | 0x1C00, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lv2Book::TypeImage(c.flags), c.image) << std::hex << c.flags;
}

TEST_F(Level2Book, AnEmptyBookHasNoRows)
{
    EXPECT_TRUE(Rows(Lv2Book::kBid).empty());
    EXPECT_TRUE(Rows(Lv2Book::kAsk).empty());
}

// A pane keeps its entries' texts from one rebuild to the next: every change of an
// entry shows, and a row another entry takes over shows that entry's texts and colours,
// even where the book hands a freed entry's memory to the newcomer.
TEST_F(Level2Book, KeptTextsFollowEveryChangeOfTheirEntries)
{
    // One cache serves all the shown() calls below, as in a pane. The lambda captures the settings
    // by reference, so a later change of the monitor list reaches the next call.
    Lv2TextCache texts;
    BookSettings s = Plain();
    s.monitor1List = "EDGX";
    s.monitor1Text = 0x111111;
    s.monitor1Back = 0x222222;
    auto shown = [&] {
        Lv2Book::StockRows(record, Lv2Book::kBid, s, rows, texts);
        Lines lines;
        for (const Lv2Row& row : rows)
            lines.push_back((row.label + " " + row.type + " " + row.price + " " + row.size).toStdString());
        return lines;
    };
    Maker(kBidSide, "NSDQ", 10.00, 300);
    Order('B', 1, 9.90, 500);
    Level('B', 9.80, 700);
    EXPECT_EQ(shown(), (Lines{"NSDQ A 10 300", "ISB  9.9 5", "ACB  9.8 7"}));
    const void* nsdq = rows[0].entry;

    // The same entries with new values.
    Maker(kBidSide, "NSDQ", 10.00, 400, 'B');
    // ChangeSize sets the order's size to 800, while the Level call after it adds 100 to the 700
    // already at that price; both rows end at "8".
    record.orderBook[0].ChangeSize(1, 800, 0);
    Level('B', 9.80, 100);
    EXPECT_EQ(shown(), (Lines{"NSDQ B 10 400", "ISB  9.9 8", "ACB  9.8 8"}));
    Maker(kBidSide, "NSDQ", 9.50, 400, 'B');
    EXPECT_EQ(shown(), (Lines{"ISB  9.9 8", "ACB  9.8 8", "NSDQ B 9.5 400"}));
    ASSERT_EQ(rows[2].entry, nsdq);
    EXPECT_EQ(rows[2].labelText, Lv2Row::kBlack);

    // NSDQ leaves and EDGX arrives at the same price and size in the memory it freed.
    Maker(kBidSide, "NSDQ", 9.50, 0, 'B');
    // The newcomer has the freed entry's price, size and type, so only the id tells them apart. A
    // cache that compared just the address and those values would go on showing NSDQ.
    Maker(kBidSide, "EDGX", 9.50, 400, 'B');
    EXPECT_EQ(shown(), (Lines{"ISB  9.9 8", "ACB  9.8 8", "EDGX B 9.5 400"}));
    EXPECT_EQ(rows[2].entry, nsdq) << "the pool no longer hands the freed entry on; the case checks less";
    EXPECT_EQ(std::make_pair(rows[2].labelText, rows[2].labelBack), std::make_pair(COLORREF{0x111111}, COLORREF{0x222222}));

    // New monitor lists colour the kept labels anew.
    s.monitor1List = "ISB";
    // Called only to refill rows under the new list; the returned texts are not needed.
    shown();
    EXPECT_EQ(rows[0].labelBack, COLORREF{0x222222});
    EXPECT_EQ(std::make_pair(rows[2].labelText, rows[2].labelBack), std::make_pair(Lv2Row::kBlack, rows[2].back));
}

TEST(Level2OptionBook, ListsTheExchangeQuotesOfItsSideWithTheirNames)
{
    OptInfo option;
    // The side argument is 1 for a bid here and 0 for an ask, the reverse of the index the stock
    // tests use for market makers.
    option.UpdateExchQuote(1, 'C', 'A', 1.25, 10);
    option.UpdateExchQuote(1, 'A', 'A', 1.20, 5);
    option.UpdateExchQuote(0, 'C', 'A', 1.35, 7);
    std::vector<Lv2Row> rows;
    Lv2Book::OptionRows(option, Lv2Book::kBid, Plain(), rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label.toStdString(), ClientConfig::GetOptionExchangeName('C'));
    EXPECT_EQ(rows[0].price, "1.25");
    EXPECT_EQ(rows[0].size, "10");
    EXPECT_EQ(rows[1].price, "1.2");
    // The second price, 1.20, takes tier 1, so option rows use the same tier colours as stock
    // rows.
    EXPECT_EQ(rows[1].back, 11u);
    Lv2Book::OptionRows(option, Lv2Book::kAsk, Plain(), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].price, "1.35");
}

} // namespace
