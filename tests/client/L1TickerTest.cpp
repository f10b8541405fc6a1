// The level-1 ticker against the quote test server: rows of quotes and prints as they
// come off the wire, the pairs each window holds at the server, and its layout part.
#include "client/market/tickers/frmL1TickerNew.h"
#include "client/shell/ScreenDef.h"
#include "core/DBHelper.h"
#include "core/time/TimeHelper.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/QuoteDecoders.h"
#include "records/ReferenceDecoders.h"
#include "tests/client/QuoteFrameFixture.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/QuoteTestServer.h"
#include "client/shell/frame/LayoutBytes.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"

#include <pugixml.hpp>

#include <QMdiSubWindow>

namespace {

using testpeer::PacketWriter;
using Lines = std::vector<std::string>;

// Quotes carry their time in full, while prints are encoded as a distance from this base, so test
// times are written as kBase plus a small offset.
constexpr int32_t kBase = 1765700000;
// Each value differs, so a colour check tells exactly which setting a cell was painted from.
// COLORREF keeps red in the low byte: 0x0000FF is red and 0x00FFFF is yellow.
constexpr COLORREF kUp = 0x00FF00, kDown = 0x0000FF, kAsk = 0x00AA00, kBid = 0x0000AA, kIn = 0x00FFFF, kBack = 0x101010;

COLORREF TextColour(const CGridCtrl& grid, int row, int col)
{
    return grid.GetCell(row, col)->GetTextClr();
}

// Writes straight into the settings tree that LoadGroup looks names up in, so a group must be
// added before a window asks for it. Symbols keep their order and duplicates are not dropped.
void AddGroup(const char* name, std::initializer_list<const char*> symbols)
{
    pugi::xml_node group = DBHelper::GetInstance().FindSection("L1TickerGroups").append_child("Group");
    group.append_attribute("name") = name;
    for (const char* symbol : symbols)
        group.append_child("Symbol").text() = symbol;
}

class L1Ticker : public QuoteFrameFixture
{
protected:
    void SetUp() override
    {
        QuoteFrameFixture::SetUp();
        // The decoders go in before the logon, so they are in place for whatever the server sends
        // from then on.
        InstallQuoteDecoders();
        InstallReferenceDecoders();
        LogOnAlice();
        DBHelper& db = DBHelper::GetInstance();
        const std::pair<const char*, COLORREF> colours[] = {{"colup", kUp}, {"coldn", kDown}, {"colask", kAsk},
                                                           {"colbid", kBid}, {"colin", kIn}, {"colbkr", kBack}};
        for (const auto& [key, value] : colours)
            db.SetInt("L1TIKER", key, static_cast<int>(value));
        // With flag 4 a window adds rows for quotes; PrintRowsByKindAndFilter uses 8, which adds
        // them for prints instead. ShareFlag 0 leaves the minimum share count out of play.
        db.SetInt("L1TIKER", "flag", 4);
        db.SetInt("L1TIKER", "ShareFlag", 0);
        DBHelper::GetInstance().FindSection("L1TickerGroups").remove_children();
        // TKA is listed twice to show that a repeated symbol is requested once. TKB sits in both
        // groups to show that closing one window leaves the other's data running.
        AddGroup("ONE", {"TKA", "TKB", "TKA"});
        AddGroup("TWO", {"TKB", "TKC"});
        // Must arrive before any print, because Print() encodes its time against the same base.
        quote.Peer().Send(PacketWriter::Quote(9).U32(kBase).Done());
    }

    // A window starts from the settings stored at this moment, so a test that needs others writes
    // them first. A null group leaves the window without symbols, ready for LoadLayout.
    frmL1TickerNew* Ticker(const char* group)
    {
        auto* frame = new frmL1TickerNew(*FindScreenByClass("frmL1TickerNew"), &area);
        frame->SubWindow()->show();
        if (group) {
            // EXPECT rather than ASSERT, since a fatal assertion returns void and will not compile
            // in a function that returns a value.
            EXPECT_EQ(frame->LoadGroup(group), 1);
        }
        return frame;
    }

    // The fields follow a fixed order, time, ask and then bid, whatever the order of the flags or
    // of the parameters.
    static testpeer::Bytes Quote(const char* symbol, int32_t time, double bid, double ask)
    {
        double base = 0;
        return PacketWriter::Quote(10).Str(symbol).U16(IssueInfo::kTime | IssueInfo::kAsk | IssueInfo::kBid)
            .I32(time).RelPrice(base, ask).RelPrice(base, bid).Done();
    }
    static testpeer::Bytes Print(const char* symbol, double price, uint32_t shares, int32_t time)
    {
        double base = 0;
        return PacketWriter::Quote(15).Str(symbol).RelPrice(base, price).CompactQty(shares).U16(0).RelInt(kBase, time).Done();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the decoders stay in place until the frames and the connection
        // have been torn down.
        FrameFixture::TearDown();
        UninstallQuoteDecoders();
        UninstallReferenceDecoders();
    }

};

TEST_F(L1Ticker, BestPriceRowsComeOnlyWithABidOrAnAsk)
{
    frmL1TickerNew* one = Ticker("ONE");
    frmL1TickerNew* two = Ticker("TWO");
    Sync();
    CGridCtrl& a = *one->Grid();
    CGridCtrl& b = *two->Grid();
    // An empty tape already has rows, so the checks count from here. New rows enter at row 1,
    // below the headings in row 0, and the latest is always read there.
    const int emptyRows = a.GetRowCount();

    double base = 0;
    // Neither a bid nor an ask, so no row appears, but the last price is remembered: the 5 turns
    // up in column 3 of the next quote's row.
    Deliver(PacketWriter::Quote(10).Str("TKB").U16(IssueInfo::kLast | IssueInfo::kBidSize).CompactQty(300).RelPrice(base, 5.0).Done());
    EXPECT_EQ(a.GetRowCount(), emptyRows);

    Deliver(Quote("TKB", kBase + 10, 10.00, 10.05));
    ASSERT_EQ(a.GetRowCount(), emptyRows + 1);
    ASSERT_EQ(b.GetRowCount(), emptyRows + 1);
    EXPECT_EQ(a.GetItemText(1, 0), "TKB");
    EXPECT_EQ(a.GetItemText(1, 1), "10");
    EXPECT_EQ(a.GetItemText(1, 2), "10.05");
    EXPECT_EQ(a.GetItemText(1, 3), "5");
    // The cell data holds the row's kind. The first bid for a symbol counts as a rise, giving kind
    // 1 and the up colour.
    EXPECT_EQ(a.GetItemData(1, 0), 1);
    EXPECT_EQ(TextColour(a, 1, 3), kUp);
    EXPECT_EQ(a.GetItemBkColour(1, 3), kBack);

    // The same bid and ask again: a row of kind 0 in the down colour.
    Deliver(Quote("TKB", kBase + 11, 10.00, 10.05));
    ASSERT_EQ(a.GetRowCount(), emptyRows + 2);
    EXPECT_EQ(a.GetItemData(1, 0), 0);
    EXPECT_EQ(TextColour(a, 1, 6), kDown);

    // Only the window holding the symbol.
    Deliver(Quote("TKC", kBase + 12, 3.0, 3.1));
    EXPECT_EQ(a.GetRowCount(), emptyRows + 2);
    // Three rows: the first TKB quote, its repeat, and TKC, which only group TWO lists.
    EXPECT_EQ(b.GetRowCount(), emptyRows + 3);
    EXPECT_EQ(b.GetItemText(1, 0), "TKC");
}

// A new ticker's time column holds a whole time of the clock, in either hour format.
TEST_F(L1Ticker, TheTimeColumnHoldsAWholeTime)
{
    // The hour format belongs to the shared market timer, so it is saved here and put back at the
    // end for later tests.
    const bool hours24 = GetMarketTimer().Is24Hour();
    for (const bool format : {false, true}) {
        SCOPED_TRACE(format ? "24 hours" : "12 hours");
        // Set before the window is created, because the width under test is the one a new window
        // gives itself.
        GetMarketTimer().Set24Hour(format);
        frmL1TickerNew* ticker = Ticker("ONE");
        Sync();
        Deliver(Quote("TKA", kBase + 100, 10.00, 10.05));
        CGridCtrl& grid = *ticker->Grid();
        ASSERT_GE(grid.GetRowCount(), 2);
        const QString time = grid.GetItemText(1, 6);
        ASSERT_FALSE(time.isEmpty());
        EXPECT_GE(grid.GetColumnWidth(6), grid.GetTextExtent(1, 6, time).width()) << time.toStdString();
        ticker->SubWindow()->close();
    }
    GetMarketTimer().Set24Hour(hours24);
}

TEST_F(L1Ticker, PrintRowsByKindAndFilter)
{
    DBHelper::GetInstance().SetInt("L1TIKER", "flag", 8);
    DBHelper::GetInstance().SetInt("L1TIKER", "ShareFlag", 1);
    DBHelper::GetInstance().SetInt("L1TIKER", "ShareMin", 100);
    frmL1TickerNew* ticker = Ticker("ONE");
    Sync();
    ASSERT_TRUE(quote.IsSubscribed("TKA", 2));
    CGridCtrl& grid = *ticker->Grid();
    // Prints are judged against this quote: its bid and ask decide the kind, and its time, kBase +
    // 100, is the oldest a print may carry.
    Deliver(Quote("TKA", kBase + 100, 10.00, 10.05));
    const int rows = grid.GetRowCount(); // no best-price rows in this mode

    // The cases share one window and run in order, so rows add up: the expected count grows by 1,
    // 2, 3, 3, 3 and 4.
    const struct
    {
        double bid, ask, price;
        uint32_t shares;
        int32_t time;
        bool shown;
        int kind;
        COLORREF colour;
    } cases[] = {
        {10.00, 10.05, 10.05, 100, kBase + 100, true, 1, kAsk},  // at the ask; the minimum itself shows
        {10.00, 10.05, 10.00, 200, kBase + 101, true, 2, kBid},  // at the bid
        {10.00, 10.05, 10.02, 300, kBase + 102, true, 0, kIn},   // inside
        {10.00, 10.05, 10.02, 99, kBase + 103, false, 0, 0},     // under the minimum
        {10.00, 10.05, 10.02, 500, kBase + 99, false, 0, 0},     // older than the quote
        {10.10, 10.10, 10.10, 100, kBase + 104, true, 1, kAsk},  // bid equals ask: at the ask
    };
    int expected = rows;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " x " + std::to_string(c.shares));
        // Only the last case sends a new quote; the others rely on the one already standing.
        if (c.bid != 10.00 || c.ask != 10.05)
            Deliver(Quote("TKA", kBase + 100, c.bid, c.ask));
        Deliver(Print("TKA", c.price, c.shares, c.time));
        expected += c.shown ? 1 : 0;
        ASSERT_EQ(grid.GetRowCount(), expected);
        // A filtered print leaves row 1 showing the previous print, so there is nothing of its own
        // to check.
        if (!c.shown)
            continue;
        EXPECT_EQ(grid.GetItemText(1, 5), QString::number(c.shares));
        EXPECT_EQ(grid.GetItemData(1, 0), c.kind);
        EXPECT_EQ(TextColour(grid, 1, 0), c.colour);
    }
}

TEST_F(L1Ticker, TheTapeKeepsAHundredRows)
{
    frmL1TickerNew* ticker = Ticker("ONE");
    // Calls the window directly, without the server. The bid doubles as a counter that identifies
    // each row.
    IssueInfo issue("TKA");
    for (int i = 0; i < 120; ++i) {
        issue.bid = i;
        EXPECT_EQ(ticker->OnLevel1(issue, 0, 0), 1);
    }
    EXPECT_EQ(ticker->Grid()->GetRowCount(), 100);
    EXPECT_EQ(ticker->Grid()->GetItemText(1, 1), "119");
    // The 100 rows include the headings, leaving 99 quotes. Row 1 holds bid 119, so row 99 holds
    // 119 - 98 = 21; bids 0 to 20 have dropped off the bottom.
    EXPECT_EQ(ticker->Grid()->GetItemText(99, 1), "21");
}

TEST_F(L1Ticker, ModeSwitchesAndClosingReleaseOnlyTheWindowsOwnPairs)
{
    frmL1TickerNew* one = Ticker("ONE");
    frmL1TickerNew* two = Ticker("TWO");
    Sync();
    // A symbol listed twice goes to the server once.
    EXPECT_EQ(LogOf("TKA"), (Lines{"+TKA/0"}));
    // Both windows want this pair, yet the server sees a single request.
    EXPECT_EQ(LogOf("TKB"), (Lines{"+TKB/0"}));

    L1TickerSettings sales = one->Settings();
    sales.flag = (sales.flag & ~L1TickerSettings::kBestPrice) | L1TickerSettings::kTimeSales;
    one->ApplySettings(sales);
    Sync();
    // Showing prints adds pair 2 and keeps pair 0, as prints are still compared with the quote.
    // Switching back releases pair 2 alone.
    EXPECT_EQ(LogOf("TKA"), (Lines{"+TKA/0", "+TKA/2"}));
    EXPECT_EQ(LogOf("TKB"), (Lines{"+TKB/0", "+TKB/2"}));
    EXPECT_EQ(one->Grid()->GetItemText(0, 4).trimmed(), "Change");

    L1TickerSettings best = sales;
    best.flag = (best.flag & ~L1TickerSettings::kTimeSales) | L1TickerSettings::kBestPrice;
    one->ApplySettings(best);
    Sync();
    EXPECT_EQ(LogOf("TKA"), (Lines{"+TKA/0", "+TKA/2", "-TKA/2"}));
    EXPECT_EQ(LogOf("TKB"), (Lines{"+TKB/0", "+TKB/2", "-TKB/2"}));

    // Back to prints, so the window holds both kinds of pair when it is destroyed.
    one->ApplySettings(sales);
    delete one->SubWindow();
    RunPosted();
    Sync();
    EXPECT_FALSE(quote.IsSubscribed("TKA", 0));
    EXPECT_FALSE(quote.IsSubscribed("TKB", 2));
    // TWO still uses this pair, so it outlives ONE; TKB/2 was held by ONE alone and goes.
    EXPECT_TRUE(quote.IsSubscribed("TKB", 0));
    EXPECT_TRUE(quote.IsSubscribed("TKC", 0));

    const int rows = two->Grid()->GetRowCount();
    Deliver(Quote("TKB", kBase + 5, 1.0, 1.1));
    EXPECT_EQ(two->Grid()->GetRowCount(), rows + 1);
    EXPECT_EQ(frmL1TickerNew::OpenWindows(), std::vector<frmL1TickerNew*>{two});
}

TEST_F(L1Ticker, AMissingGroupChangesNothingAndTheLayoutRoundTrips)
{
    frmL1TickerNew* ticker = Ticker("TWO");
    EXPECT_EQ(ticker->LoadGroup("two"), 0); // names are compared exactly
    EXPECT_EQ(ticker->GroupName(), "TWO");
    EXPECT_TRUE(ticker->FrameTitle().contains("TWO"));
    for (int col = 0; col < frmL1TickerNew::kColumns; ++col)
        ticker->Grid()->SetColumnWidth(col, 40 + col);
    uint8_t blob[5000] = {};
    // 16 bytes come before the group name, which fills 16 to 25; seven widths of 4 bytes follow
    // from 26, ending at 54.
    ASSERT_EQ(ticker->SaveLayout(blob, 0), 54);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blob + 16), 4), std::string("TWO\0", 4));

    PutInt32LE(blob + 26 + 4 * 3, -1); // column 3 repeats column 2
    frmL1TickerNew* copy = Ticker(nullptr);
    EXPECT_EQ(copy->LoadLayout(blob, 54), 54);
    EXPECT_EQ(copy->GroupName(), "TWO");
    EXPECT_EQ(copy->Pairs().size(), 2u);
    EXPECT_EQ(copy->Grid()->GetColumnWidth(3), 42);
    EXPECT_EQ(copy->Grid()->GetColumnWidth(6), 46);
    EXPECT_EQ(copy->FrameRect(), ticker->FrameRect());

    // A cut record: only the fields it holds.
    frmL1TickerNew* cut = Ticker(nullptr);
    // Twenty bytes cut the name short, so only the first 16 count and no group is loaded. Thirty
    // hold the whole name and one width, but that lone width is not counted: 26.
    EXPECT_EQ(cut->LoadLayout(blob, 20), 16);
    EXPECT_EQ(cut->GroupName(), "");
    EXPECT_EQ(cut->LoadLayout(blob, 30), 26);
    EXPECT_EQ(cut->GroupName(), "TWO");
}

} // namespace
