// The quote information window: the grid it builds from the shared field table, its
// values against the quote test server, the configuration dialog, the field elements
// of the settings file, detaching and its layout part.
#include "client/market/quoteinfo/QuoteInfoGrid.h"
#include "client/market/quoteinfo/QuoteInfoLayout.h"
#include "client/market/quoteinfo/dlgcfgQuoteInfo.h"
#include "client/market/quoteinfo/frmQuoteInfo.h"
#include "client/market/quoteinfo/frmQuoteInfoDtc.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/Globalization.h"
#include "core/ScreenLayoutFile.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "tests/support/TextBytes.h"
#include "tools/testserver/PeerPacket.h"

#include <pugixml.hpp>

#include <QComboBox>
#include <QListWidget>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using testpeer::PacketWriter;

// A COLORREF holds red in its low byte, so 0x00FF00 is green and 0x0000FF is red. The four values
// differ from each other, so a cell's colour tells which setting it came from.
constexpr COLORREF kValue = 0x202020, kUpBack = 0x00FF00, kDownBack = 0x0000FF, kText = 0xFFFFFF;

// Field elements of section QInfo: id -> index, every other field unshown.
void SetPositions(const std::map<int, int>& positions)
{
    // The nodes are handles into the loaded settings, so the writes below change the document
    // itself. Only elements already in the section are touched; an id without an element is not
    // added.
    pugi::xml_node section = DBHelper::GetInstance().FindSection("QInfo");
    for (pugi::xml_node element : section.children("Field")) {
        const auto found = positions.find(element.attribute("id").as_int());
        // Index 0 is the stored form of "not shown"; shown fields count from 1.
        element.attribute("index") = found == positions.end() ? 0 : found->second;
    }
}

// The counterpart of SetPositions: reads the section back as id -> index and leaves out fields
// with index 0, so a test compares only the shown ones.
std::map<int, int> StoredPositions()
{
    std::map<int, int> stored;
    for (pugi::xml_node element : DBHelper::GetInstance().FindSection("QInfo").children("Field"))
        if (const int index = element.attribute("index").as_int())
            stored[element.attribute("id").as_int()] = index;
    return stored;
}

// Writes straight into the shared record and sends no notice. A window opened afterwards finds the
// figures there; for one already open the test has to send the notice itself.
IssueInfo& Record(const char* symbol, double last, double prevClose)
{
    IssueInfo& record = *GetIssueInfo(symbol, 1);
    record.last = last;
    record.prevClose = prevClose;
    return record;
}

// Keeps the list's order from top to bottom, so comparing the result checks the order of the
// fields as well as their presence.
QStringList ListLines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Takes the row and column pair that ValueCell returns. The field must be shown, because ValueCell
// gives row -1 for one that is not.
QString Text(const CGridCtrl& grid, std::pair<int, int> cell)
{
    return grid.GetItemText(cell.first, cell.second);
}

class QuoteInfo : public ShellFixture
{
protected:
    void SetUp() override
    {
        // Each pair is a piece of the settings text and what replaces it before the program
        // starts. The colours are stored as decimal numbers, so kDownBack goes in as 255 where 192
        // stood.
        StartApp({{"<ColVol>0</ColVol>", "<ColVol>" + std::to_string(kValue) + "</ColVol>"},
                  {"<ColUp>32768</ColUp>", "<ColUp>" + std::to_string(kUpBack) + "</ColUp>"},
                  {"<ColDown>192</ColDown>", "<ColDown>" + std::to_string(kDownBack) + "</ColDown>"},
                  {"<ColFont>65535</ColFont>", "<ColFont>" + std::to_string(kText) + "</ColFont>"}});
    }

    frmQuoteInfo* Open(const char* symbol, int group = 0)
    {
        auto* frame = dynamic_cast<frmQuoteInfo*>(theApp.OpenQuoteInfo(symbol, group));
        // An ASSERT cannot be used in a function that returns a value, so a failed open is
        // recorded here and the caller still receives the null pointer.
        EXPECT_NE(frame, nullptr);
        return frame;
    }

    void SetMode(int mode)
    {
        // The layout mode sits in the second byte of the flag and the low byte stays 3: mode 2 is
        // stored as 3 + 512 = 515. An open window takes the new mode only at ReloadSettings.
        DBHelper::GetInstance().SetInt("QInfo", "Flag", 3 | mode << 8);
    }
};

TEST_F(QuoteInfo, FiveFieldsInTwoColumnPairsTakeThreeRowsTheFifthOnTheLeft)
{
    // Ids 0, 1, 5, 6 and 12 are Last, Change, Bid, Ask and Volume. This has to come before the
    // window opens, which is when it builds its grid from the positions.
    SetPositions({{0, 1}, {1, 2}, {5, 3}, {6, 4}, {12, 5}});
    SetMode(2);
    frmQuoteInfo* frame = Open("QIA");
    CGridCtrl& grid = *frame->Grid();
    // Five fields in two pairs need three rows, and the heading row makes four. The columns are
    // one plus three per pair, so seven here and four with one pair; names stand in columns 1 and
    // 4 with their values to the right.
    ASSERT_EQ(grid.GetRowCount(), 4);
    ASSERT_EQ(grid.GetColumnCount(), 7);
    EXPECT_EQ(grid.GetItemText(1, 1), "Last");
    EXPECT_EQ(grid.GetItemText(1, 4), "Change");
    EXPECT_EQ(grid.GetItemText(2, 1), "Bid");
    EXPECT_EQ(grid.GetItemText(2, 4), "Ask");
    EXPECT_EQ(grid.GetItemText(3, 1), "Volume");
    EXPECT_EQ(grid.GetItemText(3, 4), "");
    EXPECT_EQ(grid.GetItemText(0, 1), "Item");
    EXPECT_EQ(grid.GetItemText(0, 5), "Value        ");

    // Layout mode 0 lays out as two pairs too; mode 1 gives one pair, a row per field.
    SetMode(0);
    frame->ReloadSettings();
    EXPECT_EQ(grid.GetColumnCount(), 7);
    SetMode(1);
    frame->ReloadSettings();
    // One row per field plus the heading: 5 + 1.
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.GetItemText(5, 1), "Volume");
    EXPECT_EQ(frame->SubWindow()->size(), QSize(170, 500));
}

// A window opened with a stored one-pair layout takes the size a change to that layout
// gives: every row shows without the scroll bar, and the width is not the two-pair one.
TEST_F(QuoteInfo, OpenedWithOnePairTheWindowTakesTheOnePairSize)
{
    SetMode(2);
    const QSize twoPairs = Open("QIM")->SubWindow()->size();
    SetMode(1);
    frmQuoteInfo* frame = Open("QIN");
    // The window's layout has to settle before the viewport sizes below mean anything.
    QApplication::processEvents();
    const CGridCtrl& grid = *frame->Grid();
    ASSERT_EQ(grid.GetRowCount(), 17); // the shipped sixteen fields
    EXPECT_EQ(frame->SubWindow()->size(), QSize(170, 500));
    EXPECT_LT(frame->SubWindow()->width(), twoPairs.width());
    // Content no larger than the viewport in either direction is what makes scroll bars
    // unnecessary.
    EXPECT_LE(grid.GetVirtualHeight(), grid.viewport()->height());
    EXPECT_LE(grid.GetVirtualWidth(), grid.viewport()->width());
}

TEST_F(QuoteInfo, ValuesTakeTheirColoursAndTheCaptionNamesTheCompany)
{
    SetPositions({{0, 1}, {1, 2}, {2, 3}, {12, 4}, {13, 5}});
    // The figures are in the record before the window opens, so the first checks cover the initial
    // fill without a notice.
    IssueInfo& record = Record("QIB", 10.5, 10.0);
    std::strcpy(record.companyName, "QIB Holdings");
    frmQuoteInfo* frame = Open("QIB");
    CGridCtrl& grid = *frame->Grid();
    QuoteInfoGrid& view = *frame->Grid();
    const auto change = view.ValueCell(QuoteInfoField::Change);
    const auto percent = view.ValueCell(QuoteInfoField::PctChange);
    const auto last = view.ValueCell(QuoteInfoField::Last);
    EXPECT_EQ(Text(grid, last), "10.5");
    EXPECT_EQ(Text(grid, change), "0.5");
    EXPECT_EQ(Text(grid, percent), "5%");
    EXPECT_EQ(Text(grid, view.ValueCell(QuoteInfoField::Volume)), "");
    EXPECT_EQ(Text(grid, view.ValueCell(QuoteInfoField::AvgVolume30)), "NA");
    EXPECT_EQ(grid.GetItemBkColour(change.first, change.second), kUpBack);
    EXPECT_EQ(grid.GetItemBkColour(last.first, last.second), kValue);
    EXPECT_EQ(frame->FrameTitle(), "Quote Info: QIB - QIB Holdings");

    // The rows run in sequence on one open window, so each also checks that the colour of the row
    // before is replaced: the row without a previous close must turn the red cells back to the
    // value colour and empty both texts.
    const struct
    {
        double last, prevClose;
        COLORREF colour;
        const char* change;
        const char* percent;
    } cases[] = {
        {9.9, 10.0, kDownBack, "-0.1", "-1%"},
        {10.0, 0.0, kValue, "", ""},
        {10.1, 10.0, kUpBack, "0.1", "1%"},
        {11.0, 10.0, kUpBack, "1", "10%"},
    };
    for (const auto& c : cases) {
        Record("QIB", c.last, c.prevClose);
        // The reference taken at the start still names the record that was just changed, so the
        // notice carries the new figures.
        GetMarketScreens().quoteInfoLevel1(record, 0);
        EXPECT_EQ(Text(grid, change), c.change) << c.last;
        EXPECT_EQ(Text(grid, percent), c.percent) << c.last;
        EXPECT_EQ(grid.GetItemBkColour(change.first, change.second), c.colour) << c.last;
        EXPECT_EQ(grid.GetItemBkColour(percent.first, percent.second), c.colour) << c.last;
    }
    // Another symbol's notice changes nothing.
    Record("QIC", 99, 1);
    GetMarketScreens().quoteInfoIssueRecord(*GetIssueInfo("QIC", 0), 0);
    // 11 is the last price of the final row above; 99 would mean the window had taken QIC's
    // figures.
    EXPECT_EQ(Text(grid, last), "11");
}

// The names stand out from the item column: light on the shipped dark grey, dark on a
// light colour.
TEST_F(QuoteInfo, NamesAreReadableOnTheItemColumn)
{
    SetPositions({{0, 1}, {1, 2}});
    Record("QIB", 10.5, 10.0);
    const struct
    {
        // 0x00FFFF is yellow in a COLORREF, full red and full green, and counts as light, so its
        // text is black.
        COLORREF item, text;
    } cases[] = {{0x303030, 0xC8C8C8}, {0xFFFFFF, 0x000000}, {0x00FFFF, 0x000000}, {0x000000, 0xC8C8C8}};
    for (const auto& c : cases) {
        // The colour is written before each window opens, because a window picks up its look from
        // the section at that time.
        DBHelper::GetInstance().SetInt("QInfo", "ColItem", static_cast<int>(c.item));
        frmQuoteInfo* frame = Open("QIB");
        QuoteInfoGrid& view = *frame->Grid();
        // The name cell is the one directly left of the value cell.
        const auto [row, valueCol] = view.ValueCell(QuoteInfoField::Last);
        EXPECT_EQ(view.GetItemText(row, valueCol - 1), "Last");
        EXPECT_EQ(view.GetItemBkColour(row, valueCol - 1), c.item);
        EXPECT_EQ(CellTextColour(view, row, valueCol - 1), c.text) << std::hex << c.item;
    }
}

TEST_F(QuoteInfo, FieldElementsOutsideTheTableOrWithGapsAreMended)
{
    pugi::xml_node section = DBHelper::GetInstance().FindSection("QInfo");
    // The wanted positions hold a gap (2, then 7), a duplicate (2 twice) and a number beyond the
    // 25 fields (30). The extra element below adds an id one past the last valid one, 24.
    SetPositions({{3, 7}, {5, 2}, {6, 2}, {9, 30}});
    pugi::xml_node stray = section.append_child("Field");
    stray.append_attribute("id") = 25;
    stray.append_attribute("index") = 1;
    // Loading is the step that mends: the valid entries are taken in order of index and renumbered
    // from 1, so 2 and 7 become 1 and 2.
    quoteinfo::LoadFieldPositions();
    const quoteinfo::Positions& positions = quoteinfo::FieldPositions();
    // 5 and 3 keep their order as 1 and 2; 6 repeats a position, 9 lies outside.
    EXPECT_EQ(positions[5], 1);
    EXPECT_EQ(positions[3], 2);
    EXPECT_EQ(positions[6], 0);
    EXPECT_EQ(positions[9], 0);
    // Counting the non-zero entries shows that the stray element, although it claimed index 1,
    // left no field shown.
    EXPECT_EQ(std::count_if(positions.begin(), positions.end(), [](int32_t p) { return p != 0; }), 2);
}

TEST_F(QuoteInfo, DialogMovesFieldsAndWritesGapFreePositions)
{
    SetPositions({{0, 1}, {5, 2}, {6, 3}});
    // No window has been opened to load the positions, and the dialog fills its lists from the
    // loaded ones, so the section is read explicitly.
    quoteinfo::LoadFieldPositions();
    dlgcfgQuoteInfo dialog(QuoteInfoLook::Read());
    // The lists are found by object name: 1579 holds the fields not in use, 1581 those shown, in
    // display order.
    auto* remain = dialog.findChild<QListWidget*>("1579");
    auto* using_ = dialog.findChild<QListWidget*>("1581");
    ASSERT_TRUE(remain && using_);
    EXPECT_EQ(ListLines(using_), (QStringList{"Last", "Bid", "Ask"}));
    // 25 fields less the 3 in use. Those left keep the table's order, so Change, id 1, comes
    // first.
    EXPECT_EQ(remain->count(), 22);
    EXPECT_EQ(remain->item(0)->text(), "Change");

    // No selection: the message, nothing moves.
    dialog.OnAdd();
    dialog.OnUp();
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Please select a field first!", "Please select a field first!"}));

    // The first up and the last down change nothing.
    using_->setCurrentRow(0);
    dialog.OnUp();
    using_->setCurrentRow(2);
    dialog.OnDown();
    EXPECT_EQ(ListLines(using_), (QStringList{"Last", "Bid", "Ask"}));
    // Row 2 is still selected after the refused move down, so this lifts Ask above Bid, and the
    // selection goes with it to row 1. Repeated clicks therefore keep moving the same field.
    dialog.OnUp();
    EXPECT_EQ(ListLines(using_), (QStringList{"Last", "Ask", "Bid"}));
    EXPECT_EQ(using_->currentRow(), 1);

    remain->setCurrentRow(0);
    // An added field goes to the end of the shown list and becomes its selection.
    dialog.OnAdd();
    EXPECT_EQ(ListLines(using_), (QStringList{"Last", "Ask", "Bid", "Change"}));
    EXPECT_EQ(using_->currentRow(), 3);
    using_->setCurrentRow(0);
    // A removed field goes to the end of the other list and not back to its place in the table
    // order.
    dialog.OnRemove();
    EXPECT_EQ(remain->item(remain->count() - 1)->text(), "Last");

    dialog.findChild<QComboBox*>("1578")->setCurrentIndex(0);
    dialog.accept();
    // The shown list is now Ask, Bid, Change, which gives ids 6, 5 and 1 the positions 1, 2 and 3.
    // Last was removed, so its index is 0 and it is missing from the map.
    EXPECT_EQ(StoredPositions(), (std::map<int, int>{{6, 1}, {5, 2}, {1, 3}}));
    // The first entry of the combo box stands for mode 1, and the low byte of the flag must come
    // through the change of mode untouched.
    EXPECT_EQ(dialog.Result().Mode(), 1);
    EXPECT_EQ(dialog.Result().flag & 0xFF, 3);
}

TEST_F(QuoteInfo, AChangeInOneWindowReachesAnotherAtItsNextBuild)
{
    SetPositions({{0, 1}, {5, 2}});
    SetMode(1);
    frmQuoteInfo* first = Open("QID");
    frmQuoteInfo* second = Open("QIE");
    ASSERT_EQ(second->Grid()->GetItemText(2, 1), "Bid");
    {
        dlgcfgQuoteInfo dialog(first->Grid()->look);
        auto* using_ = dialog.findChild<QListWidget*>("1581");
        using_->setCurrentRow(1);
        dialog.OnRemove();
        // Accepting changes the positions that all the windows share but rebuilds none of them,
        // which is why the second window still shows Bid until its own Build.
        dialog.accept();
    }
    EXPECT_EQ(second->Grid()->GetItemText(2, 1), "Bid");
    second->Grid()->Build(false);
    EXPECT_EQ(second->Grid()->GetRowCount(), 2);
    // Row -1 is how ValueCell reports a field that is not shown; callers must check it before
    // using the cell.
    EXPECT_EQ(second->Grid()->ValueCell(QuoteInfoField::Bid).first, -1);
    // What the dialog wrote is what a new window reads.
    frmQuoteInfo* third = Open("QIF");
    EXPECT_EQ(third->Grid()->GetRowCount(), 2);
}

TEST_F(QuoteInfo, WithALanguageFileTheFontIsNotApplied)
{
    // The second part of the font text is the height; as a negative number it gives the size in
    // pixels, so -20 becomes 20.
    DBHelper::GetInstance().SetValue("QInfo", "Font", "Courier New,-20,0,700,0,0,0");
    frmQuoteInfo* english = Open("QIG");
    const int englishSize = english->Grid()->font().pixelSize();
    EXPECT_EQ(englishSize, 20);
    // The language file is read as UTF-16 text and has to exist before the load below looks for
    // 40c.
    dir.WriteFile("X40c.lng", Utf16LeBytes(u"item = Article\nlast = Dernier\n"));
    ASSERT_EQ(Globalization::GetInstance().Load(false, "40c", dir.Path()), 1);
    frmQuoteInfo* french = Open("QIH");
    EXPECT_NE(french->Grid()->font().pixelSize(), 20);
    EXPECT_EQ(french->Grid()->GetItemText(0, 1), "Article");
    EXPECT_EQ(french->Grid()->GetItemText(1, 1), "Dernier");
    // The texts live in one instance for the whole test program, so 409 is loaded again before the
    // next test runs.
    Globalization::GetInstance().Load(true, "409", dir.Path());
}

TEST_F(QuoteInfo, DetachAndAttachKeepSymbolGroupAndSubscription)
{
    SetPositions({{0, 1}, {5, 2}});
    Record("QIJ", 7.25, 7.0);
    frmQuoteInfo* frame = Open("QIJ", 3);
    ASSERT_EQ(frame->GetSubscriptionRequests("QIJ", 0), 1);
    frame->Detach();
    frmQuoteInfoDtc* twin = frame->Twin();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Symbol(), "QIJ");
    EXPECT_EQ(twin->Grid()->GetItemText(1, 2), "7.25");
    // Detaching moves the view and must not add a second request for the same symbol.
    EXPECT_EQ(frame->GetSubscriptionRequests("QIJ", 0), 1);

    // The hidden window passes the notices on; a symbol typed in the twin moves both.
    Record("QIJ", 7.5, 7.0);
    GetMarketScreens().quoteInfoLevel1(*GetIssueInfo("QIJ", 0), 0);
    EXPECT_EQ(twin->Grid()->GetItemText(1, 2), "7.5");
    Record("QIK", 3, 2);
    // The twin hands the new symbol to the hidden window, which owns the subscription: QIJ is
    // released and QIK requested exactly once.
    twin->SetSymbol("QIK", 1);
    EXPECT_EQ(frame->GetCurSymbol(), "QIK");
    EXPECT_EQ(frame->GetSubscriptionRequests("QIJ", 0), 0);
    EXPECT_EQ(frame->GetSubscriptionRequests("QIK", 0), 1);
    EXPECT_EQ(twin->Grid()->GetItemText(1, 2), "3");

    twin->AttachBack();
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsDetached());
    EXPECT_EQ(frame->GetCurSymbol(), "QIK");
    // Group 3 was given only at opening, so finding it here shows that neither detaching nor
    // attaching reset it.
    EXPECT_EQ(frame->GetLinkID(), 3);
    EXPECT_EQ(frame->GetSubscriptionRequests("QIK", 0), 1);
    EXPECT_EQ(frame->Grid()->GetItemText(1, 2), "3");
}

TEST_F(QuoteInfo, LayoutRoundTripsIntoANewWindow)
{
    SetPositions({{0, 1}, {5, 2}, {6, 3}});
    frmQuoteInfo* frame = Open("QIL", 5);
    frame->SubWindow()->setGeometry(30, 40, 300, 250);
    frame->Grid()->look.font = "Arial,-13,0,400,0,0,0";
    frame->Grid()->look.up = 0x123456;
    frame->Grid()->SetColumnWidth(2, 77);
    uint8_t blob[screenfile::kRecordBufferSize];
    const int size = frame->SaveLayout(blob, 0);
    // The fixed part and symbol take 78 bytes, the font text of 21 characters with its zero byte
    // 22, and the five column widths of two pairs 4 bytes each: 120 in all.
    ASSERT_EQ(size, 78 + 22 + 4 * 5);
    // The first window is gone before the second is made, so what the second shows comes from the
    // saved bytes.
    frame->SubWindow()->close();
    QApplication::processEvents();

    auto* again = dynamic_cast<frmQuoteInfo*>(theApp.Screens()->Create(*FindScreenByClass("frmQuoteInfo")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LoadLayout(blob, size), size);
    EXPECT_EQ(again->GetCurSymbol(), "QIL");
    EXPECT_EQ(again->GetLinkID(), 5);
    EXPECT_EQ(again->SubWindow()->geometry(), QRect(30, 40, 300, 250));
    EXPECT_EQ(again->Grid()->look.up, 0x123456u);
    EXPECT_EQ(again->Grid()->look.font, "Arial,-13,0,400,0,0,0");
    EXPECT_EQ(again->Grid()->GetColumnWidth(2), 77);
    EXPECT_EQ(again->GetSubscriptionRequests("QIL", 0), 1);
    // A record cut inside its font text is refused.
    EXPECT_EQ(again->LoadLayout(blob, 90), 0);
}

TEST(QuoteInfoLayout, ModeIsClampedAndWidthsReadOnlyWithinTheRecord)
{
    const struct
    {
        // Mode 1 has three widths and mode 2 five. Modes 0 and 255 are read as 2, and where fewer
        // widths are stored than the mode wants, only those present are read.
        int mode;
        int widthsStored;
        size_t widthsRead;
    } cases[] = {{1, 3, 3}, {2, 5, 5}, {0, 5, 5}, {255, 5, 5}, {255, 2, 2}, {2, 0, 0}};
    for (const auto& c : cases) {
        QuoteInfoLayout layout;
        layout.rect = QRect(1, 2, 30, 40);
        layout.symbol = "ABC";
        // The mode is placed in the second byte of the flag, the low byte left 0.
        layout.flag = c.mode << 8;
        layout.font = "Arial";
        layout.widths = {10, -1, 30, 40, 50};
        layout.widths.resize(static_cast<size_t>(c.widthsStored));
        uint8_t blob[200] = {};
        const int size = layout.Write(blob, sizeof blob);
        QuoteInfoLayout back;
        EXPECT_EQ(back.Read(blob, size), size) << c.mode;
        ASSERT_EQ(back.widths.size(), c.widthsRead) << c.mode;
        // With fewer than two widths there is no second entry to look at.
        if (c.widthsRead > 1) {
            EXPECT_EQ(back.widths[1], 10) << "a negative width takes the previous one";
        }
        EXPECT_EQ(back.symbol, "ABC");
        EXPECT_EQ(back.Mode(), c.mode == 1 ? 1 : 2);
    }
    // A font text longer than 49 characters is cut; the reading goes past its zero byte.
    uint8_t blob[200] = {};
    QuoteInfoLayout layout;
    layout.flag = 1 << 8;
    const int size = layout.Write(blob, sizeof blob);
    // The text area starts at byte 78, so 60 letters fill bytes 78 to 137 and the zero byte lands
    // at 138. The widths then begin at 139, and the 12 bytes after it are the three widths of mode
    // 1. Were the reading to stop at the 49 characters it keeps, the widths would be taken from
    // the middle of the text.
    std::memset(blob + 78, 'F', 60);
    blob[138] = 0;
    QuoteInfoLayout back;
    EXPECT_EQ(back.Read(blob, 139 + 12), 139 + 12);
    EXPECT_EQ(back.font.size(), 49u);
    EXPECT_EQ(back.widths.size(), 3u);
    EXPECT_GT(size, 0);
}

// Each test gets its own pair of servers and starts the program itself, so it can prepare the
// reference data before anyone logs on.
class QuoteInfoLive : public ShellFixture
{
protected:
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
};

TEST_F(QuoteInfoLive, FieldsFillFromTheServerAndFollowTheStream)
{
    testserver::ReferenceData::Fundamentals f;
    f.company = "Live Quote Corp";
    // Chosen to reach the units of the text forms: 5000 shares a day gives 5K, 2500 thousand
    // shares 2M, and 2500 million of capitalisation 2.5B.
    f.avgVolume = 5000;
    f.sharesOutstanding = 2500;
    f.marketCap = 2500;
    quote.Reference().fundamentals["QLV"] = f;
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    SetPositions({{0, 1}, {12, 2}, {13, 3}, {21, 4}, {24, 5}, {19, 6}});
    frmQuoteInfo* frame = dynamic_cast<frmQuoteInfo*>(theApp.OpenQuoteInfo("QLV", 0));
    ASSERT_NE(frame, nullptr);
    QuoteInfoGrid& grid = *frame->Grid();
    // qWaitFor keeps the event loop running while it waits; the window could not take in the
    // server's data otherwise. The stream packet further down is sent only once the server knows
    // the subscription.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote.IsSubscribed("QLV", 0); }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(grid, grid.ValueCell(QuoteInfoField::MarketCap)) == "2.5B"; }, kTestWaitMs));
    EXPECT_EQ(Text(grid, grid.ValueCell(QuoteInfoField::AvgVolume30)), "5K");
    EXPECT_EQ(Text(grid, grid.ValueCell(QuoteInfoField::SharesOutstanding)), "2M");
    EXPECT_EQ(Text(grid, grid.ValueCell(QuoteInfoField::PayDate)), " ");
    EXPECT_EQ(frame->FrameTitle(), "Quote Info: QLV - Live Quote Corp");

    double base = 0;
    // The mask names the fields that follow, and the packet carries the quantity before the price.
    // The price is written relative to base, which starts at 0.
    quote.Peer().Send(PacketWriter::Quote(10).Str("QLV").U16(IssueInfo::kLast | IssueInfo::kVolume)
                          .CompactQty(123456).RelPrice(base, 12.34).Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(grid, grid.ValueCell(QuoteInfoField::Last)) == "12.34"; }, kTestWaitMs));
    // 123456 shares are shown in millions and cut after two decimals, 0.12M.
    EXPECT_EQ(Text(grid, grid.ValueCell(QuoteInfoField::Volume)), "0.12M");
}

} // namespace
