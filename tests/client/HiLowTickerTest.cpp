// The high/low screens against the quote test server: the 52-week list and the
// tickers of named symbol lists, fed by the server's list and single events.
#include "client/market/tickers/HiLowSymbolLists.h"
#include "client/market/tickers/dlgCfgHiLowTicker.h"
#include "client/market/tickers/frmHiLow52.h"
#include "client/market/tickers/frmHiLowTicker.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/DBHelper.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/QuoteDecoders.h"
#include "records/ReferenceDecoders.h"
#include "records/watchInfo.h"
#include "tests/client/QuoteFrameFixture.h"
#include "tests/net/LogonFixture.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/ui/GridTextCuts.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "tools/testserver/ReferenceData.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>

namespace {

using testserver::ReferenceData;
using Lines = std::vector<std::string>;

// Starts each test with Alice logged on, no watch records and exactly two stored lists, ONE and
// TWO. Both hold HLB and only ONE holds HLA, so a test can tell an event meant for one ticker from
// an event meant for both.
class HiLow : public QuoteFrameFixture
{
protected:
    void SetUp() override
    {
        QuoteFrameFixture::SetUp();
        FreeAllWatchInfos();
        InstallQuoteDecoders();
        InstallReferenceDecoders();
        LogOnAlice();
        // Lists left in the section by an earlier test would show up in Names() and in the
        // dialog's combo.
        DBHelper::GetInstance().FindSection(hiLowLists::kSection).remove_children();
        // HLA is there twice on purpose: the stored list keeps the repeat, while a ticker's set of
        // symbols holds it once.
        ASSERT_TRUE(hiLowLists::Write("ONE", {"HLA", "HLB", "HLA"}));
        ASSERT_TRUE(hiLowLists::Write("TWO", {"HLB"}));
    }
    void TearDown() override
    {
        // The screens go first, while the decoders and watch records they may still use are in
        // place.
        FrameFixture::TearDown();
        UninstallQuoteDecoders();
        UninstallReferenceDecoders();
        FreeAllWatchInfos();
    }

    template <class Frame>
    Frame* Make(const char* frameClass)
    {
        // The class name must be one that FindScreenByClass knows, as its result is used
        // unchecked.
        auto* frame = new Frame(*FindScreenByClass(frameClass), &area);
        frame->SubWindow()->show();
        return frame;
    }
    frmHiLowTicker* Ticker(const char* list)
    {
        auto* ticker = Make<frmHiLowTicker>("frmHiLowTicker");
        ticker->LoadList(list);
        return ticker;
    }

    // Sends an event and waits until the watch code has handled it, by a day event of
    // a marker symbol that no screen shows.
    void Event(const char* symbol, uint8_t type, uint32_t time)
    {
        quote.Peer().Send(ReferenceData::HighLowEvent({symbol, type, 1, time}));
        // The counter gives every call a marker of its own (HM1, HM2, ...), so a late marker of an
        // earlier call cannot end this wait.
        const std::string marker = "HM" + std::to_string(++marks);
        std::string seen;
        const int id = GetHighLowScreens().tickerEvent.Add([&](const watchInfo& e) { seen = e.symbol; });
        quote.Peer().Send(ReferenceData::HighLowEvent({marker, 1, 0, 1}));
        // Both events travel over one connection in order, so once the marker is seen the event
        // sent ahead of it has been handled.
        EXPECT_TRUE(WaitUntil([&] { return seen == marker; }));
        // The handler writes to the local `seen`, so it must be gone before this method returns. A
        // wait that times out only records a failure, so this line is still reached.
        GetHighLowScreens().tickerEvent.Remove(id);
    }

    int marks = 0;
};

// Searches below the heading in row 0 and gives -1 when the symbol is absent. A found row is
// therefore at least 1, which is why callers test for more than 0.
int RowOf(const CGridCtrl& grid, const QString& symbol, int col)
{
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetItemText(row, col) == symbol)
            return row;
    return -1;
}

TEST_F(HiLow, DayEventsReachTheTickersOnlyAndYearEventsUpdateTheirRow)
{
    auto* list = Make<frmHiLow52>("frmHiLow52");
    frmHiLowTicker* one = Ticker("ONE");
    frmHiLowTicker* two = Ticker("TWO");
    EXPECT_EQ(one->Symbols(), (std::set<std::string>{"HLA", "HLB"}));

    Event("HLA", watchInfo::kDayHigh, 100);
    // Two rows are the heading and the one event. TWO does not list HLA, so it stays at its
    // heading alone.
    EXPECT_EQ(one->Grid()->GetRowCount(), 2);
    EXPECT_EQ(one->Grid()->GetItemText(1, 0), "HLA");
    EXPECT_EQ(one->Grid()->GetItemText(1, 1), "H  ");
    EXPECT_EQ(one->Grid()->GetItemText(1, 2), "Alert");
    EXPECT_EQ(two->Grid()->GetRowCount(), 1);
    EXPECT_EQ(RowOf(*list->Grid(), "HLA", 1), -1);

    // A symbol in two tickers shows in both.
    Event("HLB", watchInfo::kYearLow, 200);
    // A ticker puts the newest event on top: HLB takes row 1, which HLA held before.
    EXPECT_EQ(one->Grid()->GetItemText(1, 0), "HLB");
    EXPECT_EQ(two->Grid()->GetItemText(1, 0), "HLB");
    // The 52-week list has the symbol in column 1, where the tickers have it in column 0.
    const int row = RowOf(*list->Grid(), "HLB", 1);
    ASSERT_GT(row, 0);
    EXPECT_EQ(list->Grid()->GetItemText(row, 2), "L52");
    const int rows = list->Grid()->GetRowCount();

    // A second 52-week event of the symbol updates its row in place.
    Event("HLB", watchInfo::kYearHigh, 300);
    EXPECT_EQ(list->Grid()->GetRowCount(), rows);
    EXPECT_EQ(list->Grid()->GetItemText(row, 2), "H52");

    // The rows take the colour of their type.
    const HiLowTickerSettings& s = one->Settings();
    EXPECT_EQ(one->Grid()->GetItemBkColour(1, 1), s.background);

    // Quote message 90 rebuilds the list from the watch records.
    ReferenceData data;
    data.highLows = {{"HLC", 4, 1, 400}};
    quote.Peer().Send(data.HighLowList());
    ASSERT_TRUE(WaitUntil([&] { return RowOf(*list->Grid(), "HLC", 1) > 0; }));
    // One row for each watch record plus the heading. HLB keeps its row although the message names
    // only HLC, because its record is still there.
    EXPECT_EQ(list->Grid()->GetRowCount(), GetWatchInfoCount() + 1);
    EXPECT_GT(RowOf(*list->Grid(), "HLB", 1), 0);
}

// The list is fitted when it opens, empty: the events that come later show whole.
TEST_F(HiLow, TheYearListShowsEventsThatComeAfterItOpenedWhole)
{
    auto* list = Make<frmHiLow52>("frmHiLow52");
    // A long symbol and a large time, 13 h 42 min 3 s or 49323 seconds, make wide cells that an
    // empty grid could not have been measured for.
    Event("HLAWIDE", watchInfo::kYearHigh, 13 * 3600 + 42 * 60 + 3);
    Event("HLB", watchInfo::kYearLow, 200);
    // The heading and two events must be there, or a grid without rows would pass the check for
    // cut text.
    ASSERT_EQ(list->Grid()->GetRowCount(), 3);
    const QStringList cuts = CutCells(*list->Grid());
    EXPECT_TRUE(cuts.isEmpty()) << cuts.join(u'\n').toStdString();
}

TEST_F(HiLow, TheTickerTapeKeepsAHundredRowsAndClosingReleasesItsSymbols)
{
    frmHiLowTicker* one = Ticker("ONE");
    frmHiLowTicker* two = Ticker("TWO");
    watchInfo event;
    std::strcpy(event.symbol, "HLA");
    event.type = watchInfo::kDayLow;
    // The events go straight to the ticker, without the server. Of the 120, 99 stay, since the
    // limit of 100 rows counts the heading.
    for (int i = 0; i < 120; ++i)
        one->AddWatch(event);
    EXPECT_EQ(one->Grid()->GetRowCount(), 100);
    // Each ticker holds one reference to HLB, so closing ONE must leave one, while HLA, held by
    // ONE alone, must drop to none.
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("HLB", 0), 2u);
    delete one->SubWindow();
    RunPosted();
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("HLA", 0), 0u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("HLB", 0), 1u);
    EXPECT_EQ(frmHiLowTicker::OpenWindows(), std::vector<frmHiLowTicker*>{two});
}

TEST_F(HiLow, ListsAreSavedDeletedAndReadAgainAfterARestart)
{
    EXPECT_EQ(hiLowLists::Symbols("ONE"), (Lines{"HLA", "HLB", "HLA"}));
    EXPECT_EQ(hiLowLists::Names(), (Lines{"ONE", "TWO"}));
    // Refused are an empty name, one of eleven characters and one with characters a name may not
    // hold. Names() below shows that none of them left a list behind.
    EXPECT_FALSE(hiLowLists::Write("", {"X"}));
    EXPECT_FALSE(hiLowLists::Write("ELEVENCHARS", {"X"}));
    EXPECT_FALSE(hiLowLists::Write("<bad>", {"X"}));
    ASSERT_TRUE(hiLowLists::Remove("TWO"));
    // Writing to a name already stored replaces its symbols; nothing is added to the old ones.
    ASSERT_TRUE(hiLowLists::Write("ONE", {"HLC"}));

    // A restart: the file is read again.
    ASSERT_EQ(DBHelper::GetInstance().Open(env.dir.Path()), 1);
    EXPECT_EQ(hiLowLists::Names(), (Lines{"ONE"}));
    EXPECT_EQ(hiLowLists::Symbols("ONE"), (Lines{"HLC"}));
    frmHiLowTicker* ticker = Ticker("ONE");
    EXPECT_EQ(ticker->Symbols(), (std::set<std::string>{"HLC"}));
    EXPECT_EQ(ticker->FrameTitle(), "Hi/Low Ticker--ONE");
}

TEST_F(HiLow, TheYearListLayoutRoundTrips)
{
    auto* list = Make<frmHiLow52>("frmHiLow52");
    // Every column gets a different width (30, 31, 32, ...), so a width loaded into the wrong
    // column would show.
    for (int col = 0; col < frmHiLow52::kColumns; ++col)
        list->Grid()->SetColumnWidth(col, 30 + col);
    uint8_t blob[5000] = {};
    // The 36 bytes are 16 ahead of the widths, then five widths of 4 bytes.
    ASSERT_EQ(list->SaveLayout(blob, 0), 36);
    // The width of column 2 lies at 16 + 2 * 4 = 24. With -1 there, loading gives column 2 the 31
    // of column 1 instead of its own 32.
    PutInt32LE(blob + 16 + 8, -1); // column 2 repeats column 1
    delete list->SubWindow();
    RunPosted();
    auto* again = Make<frmHiLow52>("frmHiLow52");
    // One byte short of the five widths, the load stops after the first 16 bytes and reports only
    // those.
    EXPECT_EQ(again->LoadLayout(blob, 35), 16);
    EXPECT_EQ(again->LoadLayout(blob, 36), 36);
    EXPECT_EQ(again->Grid()->GetColumnWidth(2), 31);
    EXPECT_EQ(again->Grid()->GetColumnWidth(4), 34);
}

TEST_F(HiLow, ATickerThatStartsShowingASymbolGetsItsScriptedEvents)
{
    quote.Reference().highLowEvents = {{"HLA", 1, 1, 1765700000}};
    frmHiLowTicker* ticker = Make<frmHiLowTicker>("frmHiLowTicker");
    // The ticker opens without a list, and its kind 2 subscription must have reached the server
    // before LoadList asks for symbols; otherwise the scripted event could be sent before the
    // ticker is listening.
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed("", 2); }));
    ticker->LoadList("ONE");
    ASSERT_TRUE(WaitUntil([&] { return RowOf(*ticker->Grid(), "HLA", 0) > 0; }));
    EXPECT_EQ(ticker->Grid()->GetItemText(RowOf(*ticker->Grid(), "HLA", 0), 1), "H  ");
}

TEST_F(HiLow, TheDialogStoresListsRefusesBadNamesAndSetsEveryTicker)
{
    RecordingUserNotify notify;
    frmHiLowTicker* first = Ticker("ONE");
    frmHiLowTicker* second = Ticker("TWO");
    dlgCfgHiLowTicker dialog(first->ListName(), first->Settings());
    // Controls are found by object name: 1324 is the combo of list names, 1325 the box with one
    // symbol per line.
    auto* names = dialog.findChild<QComboBox*>("1324");
    auto* symbols = dialog.findChild<QPlainTextEdit*>("1325");
    ASSERT_TRUE(names && symbols);
    EXPECT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentText(), "ONE");
    EXPECT_EQ(symbols->toPlainText(), "HLA\nHLB\nHLA\n");

    // Names that cannot name a list: a message each, nothing stored.
    const struct
    {
        const char* name;
        bool save;
        const char* message;
    } refused[] = {
        {"   ", true, "Ticker Name cannot be empty"},
        {"ELEVENCHARS", true, "Ticker Name cannot be empty"},
        {"", false, "Ticker Name cannot be empty!"},
        {"ELEVENCHARS", false, "Ticker Name cannot be empty!"},
        {"1X", true, "Ticker Name must begin with a letter and hold only letters, digits, '_', '-' or '.'"},
    };
    // Save and Delete word the refusal differently, by a closing "!", and a name that is too long
    // gets the same message as an empty one.
    for (const auto& c : refused) {
        names->setEditText(c.name);
        c.save ? dialog.OnSave() : dialog.OnDelete();
        ASSERT_FALSE(notify.Messages().empty()) << c.name;
        EXPECT_EQ(notify.Messages().back().text, c.message) << c.name;
    }
    // As many messages as cases: every refusal spoke once, and none asked or reported anything
    // further.
    EXPECT_EQ(notify.Messages().size(), std::size(refused));
    EXPECT_EQ(hiLowLists::Names(), (Lines{"ONE", "TWO"}));

    // A new list: lines trimmed, blank ones dropped, the lists loaded again.
    names->setEditText(" THREE ");
    symbols->setPlainText("  HLC \n\n HLD\n");
    dialog.OnSave();
    EXPECT_EQ(hiLowLists::Symbols("THREE"), (Lines{"HLC", "HLD"}));
    EXPECT_EQ(names->count(), 3);
    EXPECT_EQ(names->currentText(), "THREE");
    EXPECT_EQ(symbols->toPlainText(), "HLC\nHLD\n");
    // A name typed in other case shows the stored list.
    dialog.LoadLists("three");
    EXPECT_EQ(names->currentText(), "THREE");
    EXPECT_EQ(symbols->toPlainText(), "HLC\nHLD\n");

    names->setEditText("TWO");
    dialog.OnDelete();
    EXPECT_EQ(hiLowLists::Names(), (Lines{"ONE", "THREE"}));
    // Deleting the list on show also empties the symbol box, so its symbols do not stay behind
    // under another name.
    EXPECT_EQ(symbols->toPlainText(), "");

    // OK: this window shows the chosen list, every ticker takes the colours and lines.
    dialog.LoadLists("THREE");
    dialog.findChild<CColorPickStatic*>("1527")->SetColor(0x111111);
    dialog.findChild<QCheckBox*>("1327")->setChecked(false);
    dialog.findChild<QCheckBox*>("1326")->setChecked(true);
    dialog.accept();
    // Only the ticker that applies the dialog changes its list; the colours and flags go to every
    // open ticker, so `second` keeps TWO but takes the new settings.
    first->ApplyDialog(dialog);
    EXPECT_EQ(first->ListName(), "THREE");
    EXPECT_EQ(first->Symbols(), (std::set<std::string>{"HLC", "HLD"}));
    // Moving from ONE to THREE gives back the quotes of the old symbols and asks once for each new
    // one.
    EXPECT_EQ(first->GetSubscriptionRequests("HLA", 0), 0);
    EXPECT_EQ(first->GetSubscriptionRequests("HLD", 0), 1);
    EXPECT_EQ(second->ListName(), "TWO");
    for (frmHiLowTicker* ticker : {first, second}) {
        EXPECT_EQ(ticker->Settings().hi, 0x111111u);
        // With one box cleared and the other ticked, the low two bits read 2: bit 0 off, bit 1 on.
        EXPECT_EQ(ticker->Settings().flag & 3, 2);
    }
    // The colour is stored in the settings too, not just set on the open windows.
    EXPECT_EQ(DBHelper::GetInstance().GetInt("HiLowTIKER", "colHi"), 0x111111);
}

} // namespace
