// The time-and-sales view against the quote test server: print rows as they come off
// the wire (shares, filter, colours, the row cap), its own subscriptions, the settings
// dialog's OK, the replay of the stored prints and its part of the frame's layout.
#include "client/market/timesales/frmTimeSell.h"
#include "client/market/timesales/TimeSellLayout.h"
#include "client/market/timesales/dlgCfgTSColor.h"
#include "client/market/timesales/viewTimeSell.h"
#include "client/shell/ScreenDef.h"
#include "core/DBHelper.h"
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
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstring>

namespace {

using testpeer::PacketWriter;
using Lines = std::vector<std::string>;

// LogOn sends this value to the client in message 9, and Print and PrintList encode their times
// relative to it. Both have to use the same number, or the decoded times would be shifted.
constexpr int32_t kSaleTimeBase = 1765700000;

// A print as the quote server sends it, with the quote at the time of the print.
testpeer::Bytes Print(const std::string& symbol, double price, uint32_t shares, uint16_t flags,
                      int32_t time = kSaleTimeBase + 5)
{
    double base = 0;
    return PacketWriter::Quote(15).Str(symbol).RelPrice(base, price).CompactQty(shares).U16(flags)
        .RelInt(kSaleTimeBase, time).U8('Q').RelPrice(base, 10.00).RelPrice(base, 10.05).CompactQty(300).CompactQty(400)
        .RelInt(kSaleTimeBase, time).Done();
}

// A print list as the quote server sends it on a subscription: a print at each of
// `seconds` after the time base, oldest first, priced 30 and the second in cents.
testpeer::Bytes PrintList(const std::string& symbol, const std::vector<int>& seconds)
{
    PacketWriter m = PacketWriter::Quote(16).Str(symbol).U8(static_cast<uint8_t>(seconds.size()));
    // The base lives outside the loop, so it carries over from one print to the next and is not
    // reset for each.
    double base = 0;
    for (int second : seconds) {
        // Price and time both come from the second, so a row's price tells which print it is:
        // second 15 gives 30.15 at the time base plus 15. The divisor is 100.0 because 15 / 100 in
        // whole numbers would be 0.
        m.RelPrice(base, 30 + second / 100.0).CompactQty(100).U16(0).RelInt(kSaleTimeBase, kSaleTimeBase + second).U8('Q');
        m.RelPrice(base, 30).RelPrice(base, 31).CompactQty(1).CompactQty(2).RelInt(kSaleTimeBase, kSaleTimeBase + second);
    }
    return m.Done();
}

// A test logs on where it needs the server, opens its windows with Open and then delivers packets
// to them. The decoders are installed for the length of each test.
class TimeSellView : public QuoteFrameFixture
{
protected:
    void SetUp() override
    {
        QuoteFrameFixture::SetUp();
        InstallQuoteDecoders();
        InstallReferenceDecoders();
        // The runner is static, so one installed by a test would still be there for the next. The
        // one found here is put back in TearDown.
        previousRunner = viewTimeSell::DialogRunner();
    }

    // Has to run before the first print is delivered, because prints carry times relative to the
    // base sent here. A fatal assertion in a helper ends just the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end the test too.
    void LogOn()
    {
        LogOnAlice();
        quote.Peer().Send(PacketWriter::Quote(9).U32(kSaleTimeBase).Done());
    }

    frmTimeSell* Open(const QString& symbol = {})
    {
        auto* frame = new frmTimeSell(*FindScreenByClass("frmTimeSell"), &area);
        frame->SubWindow()->show();
        if (!symbol.isEmpty())
            frame->SetSymbol(symbol, 0);
        return frame;
    }

    // The cast is to a reference, so a pane of another type throws std::bad_cast instead of giving
    // a null pointer.
    static viewTimeSell& View(frmTimeSell* frame) { return dynamic_cast<viewTimeSell&>(frame->Pane()); }

    void TearDown() override
    {
        viewTimeSell::DialogRunner() = previousRunner;
        FrameFixture::TearDown();
        UninstallQuoteDecoders();
        UninstallReferenceDecoders();
    }

    std::function<int(dlgCfgTSColor&)> previousRunner;
};

TEST_F(TimeSellView, PrintRowsByShareFilterHundredsAndWhereTheyTraded)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    frmTimeSell* frame = Open("TSA");
    viewTimeSell& view = View(frame);
    Sync();
    ASSERT_TRUE(quote.IsSubscribed("TSA", 0));
    ASSERT_TRUE(quote.IsSubscribed("TSA", 2));
    EXPECT_EQ(frame->WindowText(), "Time & Sale -- TSA");
    // The grid as the view shows it: brought up to date with the prints received.
    const auto grid = [&view]() -> CGridCtrl& { return *view.Grid(); };
    const TimeSellSettings& s = view.Settings();

    // The minimum is inclusive and the maximum exclusive: with 500 and 1000, a print of 500 shares
    // is shown and one of 1000 is not. With kHundreds the filter works on the scaled number, so
    // 250 shares count as 2 and fail a minimum of 3.
    const struct
    {
        const char* what;
        int32_t grid, filterFlags, minimum, maximum;
        uint32_t shares;
        // The low bits tell where the print traded and the high byte holds the condition letter:
        // 0x5402 is bit 1, at the bid, with 0x54, the letter T, above it.
        uint16_t flags;
        bool shown;
        const char* sharesText;
        COLORREF colour;
    } cases[] = {
        {"hundreds: 250 shows 2", TimeSellSettings::kHundreds, 0, 0, 0, 250, 0, true, "2", s.inside},
        {"hundreds: the filter compares 2", TimeSellSettings::kHundreds, TimeSellSettings::kMinOn, 3, 0, 250, 0, false, "", 0},
        {"at least 500: 500 shown", 0, 3, 500, 1000, 500, 0x01, true, "500", s.atAsk},
        {"below 1000: 1000 hidden", 0, 3, 500, 1000, 1000, 0, false, "", 0},
        {"at least 500: 499 hidden", 0, 3, 500, 1000, 499, 0, false, "", 0},
        {"bits 0 and 2: above the ask", 0, 0, 0, 0, 100, 0x05, true, "100", s.aboveAsk},
        {"bits 1 and 3: below the bid", 0, 0, 0, 0, 100, 0x0A, true, "100", s.belowBid},
        {"bit 1: at the bid, condition T", 0, 0, 0, 0, 100, 0x5402, true, "100", s.atBid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings gives a reference, so the assignments below act on the view itself. They leave
        // the colours alone, which keeps the ones copied into the cases valid.
        TimeSellSettings& settings = view.Settings();
        settings.grid = c.grid;
        settings.filterFlags = c.filterFlags;
        settings.minimum = c.minimum;
        settings.maximum = c.maximum;
        const int rows = grid().GetRowCount();
        Deliver(Print("TSA", 10.02, c.shares, c.flags));
        if (!c.shown) {
            EXPECT_EQ(grid().GetRowCount(), rows);
            continue;
        }
        ASSERT_EQ(grid().GetRowCount(), rows + 1);
        // New prints go in at row 1, below the header. The text may be scaled while the item data
        // keeps the full count: 250 shares read "2" with 250 behind them.
        EXPECT_EQ(grid().GetItemText(1, 0), "10.02");
        EXPECT_EQ(grid().GetItemText(1, 1), c.sharesText);
        EXPECT_EQ(grid().GetItemData(1, 1), int32_t(c.shares));
        EXPECT_EQ(grid().GetItemData(1, 0), c.flags);
        for (int col : {0, 4, 9})
            EXPECT_EQ(grid().GetCell(1, col)->GetTextClr(), c.colour) << col;
        EXPECT_EQ(grid().GetItemBkColour(1, 3), s.background);
    }
    // The last row in full: time, condition, venue, the quote at the print.
    EXPECT_EQ(grid().GetItemText(1, 2), grid().GetItemText(1, 9));
    EXPECT_EQ(grid().GetItemText(1, 2).size(), 8);
    EXPECT_EQ(grid().GetItemText(1, 3), "T");
    EXPECT_FALSE(grid().GetItemText(1, 4).isEmpty());
    // Prices drop trailing zeros: 10.00 reads "10", while 10.05 keeps both decimals.
    EXPECT_EQ(grid().GetItemText(1, 5), "10");
    EXPECT_EQ(grid().GetItemText(1, 6), "10.05");
    EXPECT_EQ(grid().GetItemText(1, 7), "300");
    EXPECT_EQ(grid().GetItemText(1, 8), "400");
    EXPECT_EQ(grid().GetItemText(0, 0), "Price");
    EXPECT_EQ(grid().GetItemText(0, 9), "L1.Time");
}

TEST_F(TimeSellView, TheGridHoldsAtMost101Rows)
{
    frmTimeSell* frame = Open("CAP");
    viewTimeSell& view = View(frame);
    IssueInfo* record = GetIssueInfo("CAP", 1);
    TradePrint print;
    for (int i = 1; i <= 100; ++i) {
        print.price = i;
        view.AddPrint(*record, print);
    }
    EXPECT_EQ(view.Grid()->GetRowCount(), 101) << "header and 100 prints";
    EXPECT_EQ(view.Grid()->GetItemText(1, 0), "100");
    print.price = 101;
    view.AddPrint(*record, print);
    // Print 101 finds the grid full, and two old prints go at once. Row r now holds print 102 - r:
    // row 1 is 101, row 99 is 3, and prints 1 and 2 are gone.
    EXPECT_EQ(view.Grid()->GetRowCount(), 100) << "the next print cuts to the header and the 99 newest";
    EXPECT_EQ(view.Grid()->GetItemText(1, 0), "101");
    EXPECT_EQ(view.Grid()->GetItemText(99, 0), "3");
}

TEST_F(TimeSellView, TheSameSymbolDoesNothingAndAnEmptyOneReleasesBothKinds)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    frmTimeSell* frame = Open("TSB");
    viewTimeSell& view = View(frame);
    Sync();
    Deliver(Print("TSB", 10.01, 100, 0));
    ASSERT_EQ(view.Grid()->GetRowCount(), 2);
    EXPECT_EQ(LogOf("TSB"), (Lines{"+TSB/0", "+TSB/2"}));

    frame->SetSymbol("TSB", 0);
    // Sync comes first so that a needless subscription would have reached the server's log by the
    // time it is read.
    Sync();
    EXPECT_EQ(LogOf("TSB"), (Lines{"+TSB/0", "+TSB/2"}));
    EXPECT_EQ(view.Grid()->GetRowCount(), 2);

    frame->SetSymbol("", 0);
    Sync();
    EXPECT_EQ(LogOf("TSB"), (Lines{"+TSB/0", "+TSB/2", "-TSB/0", "-TSB/2"}));
    EXPECT_EQ(frame->WindowText(), "Time & Sale -- ");
    EXPECT_EQ(view.Grid()->GetRowCount(), 1);
}

TEST_F(TimeSellView, OkInTheDialogStoresTheLookAndEmptiesTheGridUntilTheNextPrints)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    frmTimeSell* frame = Open("TSC");
    viewTimeSell& view = View(frame);
    Deliver(Print("TSC", 10.01, 100, 0));
    ASSERT_EQ(view.Grid()->GetRowCount(), 2);
    // The runner takes the place of the modal dialog. It finds the controls by object name, fills
    // them in, and returns the result that accept has set, as a user's OK would.
    viewTimeSell::DialogRunner() = [](dlgCfgTSColor& dialog) {
        dialog.findChild<QCheckBox*>("1287")->setChecked(true);
        dialog.findChild<QCheckBox*>("2038")->setChecked(true);
        dialog.findChild<QLineEdit*>("2040")->setText("200");
        dialog.accept();
        return dialog.result();
    };
    view.Grid()->notification(NM_RCLICK, 1, 1); // a right click on the grid
    EXPECT_EQ(view.Grid()->GetRowCount(), 1);
    EXPECT_EQ(view.Settings().grid, TimeSellSettings::kHorzLines);
    EXPECT_EQ(view.Grid()->GetGridLines(), TimeSellSettings::kHorzLines);
    EXPECT_EQ(view.Settings().minimum, 200);
    EXPECT_EQ(DBHelper::GetInstance().GetInt("TimeSell", "Grid"), TimeSellSettings::kHorzLines);
    EXPECT_EQ(DBHelper::GetInstance().GetValue("TIMESELL", "COLOR"), view.Settings().ColourText());
    Sync();
    // Only kind 2 is released and subscribed again; kind 0 stays subscribed throughout.
    EXPECT_EQ(LogOf("TSC"), (Lines{"+TSC/0", "+TSC/2", "-TSC/2", "+TSC/2"}));
    // 100 shares are under the new minimum of 200, so the grid keeps just its header. The 300
    // shares delivered next pass and get a row.
    Deliver(Print("TSC", 10.02, 100, 0));
    EXPECT_EQ(view.Grid()->GetRowCount(), 1) << "the share filter holds";
    Deliver(Print("TSC", 10.03, 300, 0));
    EXPECT_EQ(view.Grid()->GetRowCount(), 2);

    // Cancel changes nothing.
    viewTimeSell::DialogRunner() = [](dlgCfgTSColor&) { return int(QDialog::Rejected); };
    view.OpenSettings();
    EXPECT_EQ(view.Grid()->GetRowCount(), 2);
}

TEST_F(TimeSellView, AnotherSymbolReplaysItsStoredPrintsOldestFirst)
{
    // There is no logon in this test, so the rows can come only from the prints stored in the
    // record. Each replayed print goes in at the top, which leaves 23 above 22 above 21.
    IssueInfo* record = GetIssueInfo("RPL", 1);
    for (int i = 1; i <= 3; ++i)
        record->AddTradePrint(20.0 + i, 100 * i, 0, kSaleTimeBase + i, 'Q', 20, 21, 1, 1, kSaleTimeBase);
    frmTimeSell* frame = Open("OTHER");
    viewTimeSell& view = View(frame);
    frmTimeSell* other = Open("RPL");
    const int otherRows = View(other).Grid()->GetRowCount();
    frame->SetSymbol("RPL", 0);
    ASSERT_EQ(view.Grid()->GetRowCount(), 4);
    EXPECT_EQ(view.Grid()->GetItemText(1, 0), "23") << "newest on top";
    EXPECT_EQ(view.Grid()->GetItemText(3, 0), "21");
    EXPECT_EQ(View(other).Grid()->GetRowCount(), otherRows) << "other windows of the symbol keep theirs";
}

// Opened again over the prints it showed (the client's stored prints, then the server's
// list for the new window), and a second window opened beside it: every window lists
// each print once, newest on top; a list covering only the newest prints keeps the
// older rows below them.
TEST_F(TimeSellView, AWindowOpenedAgainListsEachPrintOnceInTimeOrder)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    // The prices down a window (30 and the print's second in cents), and that its
    // times never rise from one row to the next.
    const auto prices = [](frmTimeSell* frame) {
        CGridCtrl& grid = *View(frame).Grid();
        Lines shown;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            shown.push_back(grid.GetItemText(row, 0).toStdString());
            if (row > 1) {
                EXPECT_GE(uint32_t(grid.GetItemData(row - 1, viewTimeSell::kTimeColumn)),
                          uint32_t(grid.GetItemData(row, viewTimeSell::kTimeColumn)))
                    << "row " << row;
            }
        }
        return shown;
    };
    // Second 10 gives 30.10, which the grid shows as "30.1" because trailing zeros are dropped.
    const Lines all{"30.15", "30.14", "30.13", "30.12", "30.11", "30.1"};

    frmTimeSell* first = Open("TWICE");
    Sync();
    Deliver(PrintList("TWICE", {10, 11, 12, 13, 14}));
    Deliver(Print("TWICE", 30.15, 100, 0, kSaleTimeBase + 15));
    EXPECT_EQ(prices(first), all);
    first->SubWindow()->close();
    // Lets the events queued by the close run before a window for the same symbol is opened again.
    QApplication::processEvents();

    frmTimeSell* again = Open("TWICE");
    Sync();
    EXPECT_EQ(prices(again), all) << "the stored prints";
    // This list lacks second 10 and repeats the other five. No row may be doubled, and 30.1 has to
    // stay at the bottom although the server no longer sends it.
    Deliver(PrintList("TWICE", {11, 12, 13, 14, 15}));
    EXPECT_EQ(prices(again), all) << "the server's list over them";

    frmTimeSell* beside = Open("TWICE");
    Sync();
    Deliver(PrintList("TWICE", {11, 12, 13, 14, 15}));
    EXPECT_EQ(prices(again), all) << "the list for the window beside it";
    // The new window shows the five prints of the list without 30.1, while the window opened
    // before it still has all six.
    EXPECT_EQ(prices(beside), Lines(all.begin(), all.end() - 1));
    Deliver(Print("TWICE", 30.16, 100, 0, kSaleTimeBase + 16));
    EXPECT_EQ(prices(again).front(), "30.16");
    EXPECT_EQ(prices(again).size(), all.size() + 1);
}

TEST_F(TimeSellView, ASymbolGivenBeforeTheLogonIsSubscribedRightAfterIt)
{
    frmTimeSell* frame = Open("EARLY");
    // This window gives up its symbol before the logon, so the logon must send nothing for it.
    frmTimeSell* gone = Open("GONE");
    gone->SetSymbol("", 0);
    ASSERT_NO_FATAL_FAILURE(LogOn());
    Sync();
    Lines early = LogOf("EARLY");
    // Sorted because the test does not fix the order in which the two kinds are subscribed.
    std::sort(early.begin(), early.end());
    EXPECT_EQ(early, (Lines{"+EARLY/0", "+EARLY/2"})) << "one subscription per kind, after the logon";
    EXPECT_EQ(LogOf("GONE"), Lines{});
    Deliver(Print("EARLY", 10.01, 100, 0));
    EXPECT_EQ(View(frame).Grid()->GetRowCount(), 2);
}

TEST_F(TimeSellView, TheLayoutPartRoundTripsAndIsReadOnlyAsFarAsTheRecordHoldsIt)
{
    frmTimeSell* frame = Open("LAY");
    viewTimeSell& view = View(frame);
    view.Grid()->SetColumnWidth(3, 77);
    view.Settings().atBid = RGB(1, 2, 3);
    view.Settings().grid = 5;
    view.Settings().font = "Courier,-13,0,400,0,0,1240216";
    uint8_t blob[600];
    const int length = frame->SaveLayout(blob, 0);
    const int viewAt = 24 + frmTimeSell::kSymbolBytes;
    // The view's part starts at viewAt: ten column widths of 4 bytes, then the look and the font.
    // The font text has 29 characters and starts 28 bytes after the widths, as the cut record
    // below shows, so one more byte of the 58 follows it before the 4 of the detach part.
    EXPECT_EQ(length, viewAt + 4 * 10 + 29 + 29 + 4) << "widths, look, font and the detach part";

    frmTimeSell* restored = Open();
    EXPECT_EQ(restored->LoadLayout(blob, length), length);
    viewTimeSell& back = View(restored);
    EXPECT_EQ(back.Symbol(), "LAY");
    EXPECT_EQ(back.Grid()->GetColumnWidth(3), 77);
    EXPECT_EQ(back.Settings().atBid, RGB(1, 2, 3));
    EXPECT_EQ(back.Settings().grid, 5);
    EXPECT_EQ(back.Settings().font, "Courier,-13,0,400,0,0,1240216");
    // The stored 5 reaches the grid control as 1, because the grid setting also carries kHundreds,
    // which is no line style.
    EXPECT_EQ(back.Grid()->GetGridLines(), 1);

    // A record cut inside the font text keeps what it holds.
    timesalelayout::Part part;
    EXPECT_EQ(timesalelayout::Read(blob + viewAt, 40 + 28 + 7, part), 40 + 28 + 7);
    EXPECT_EQ(part.look.font, "Courier");
    // Widths alone: the look stays as it was.
    part = {};
    // The look needs its 28 fixed bytes before the font. With 27 it is left out as a whole and
    // only the 40 bytes of widths are read; with 39 bytes not even the widths are complete, so
    // nothing is.
    EXPECT_EQ(timesalelayout::Read(blob + viewAt, 40 + 27, part), 40);
    EXPECT_FALSE(part.hasLook);
    EXPECT_EQ(timesalelayout::Read(blob + viewAt, 39, part), 0);
}

} // namespace
