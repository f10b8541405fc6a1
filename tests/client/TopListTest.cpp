// The top-list screen: caption and lists of the band shown, the settings dialog
// writing only what changed, symbol picks and the kind-11 layout blob; and the lists
// the quote test server sends after a logon.
#include "client/market/toplist/DlgToplistConfig.h"
#include "client/market/toplist/TopListGrid.h"
#include "client/market/toplist/frmToplist.h"
#include "client/market/toplist/frmToplistDtc.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/FrameMenus.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/shell/frame/dlgNoLinkHint.h"
#include "core/ClientConfig.h"
#include "core/ScreenLayoutFile.h"
#include "records/IssueLists.h"
#include "records/ReferenceDecoders.h"
#include "records/itemTrader.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/grid/GridDefs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

// Feeds symbols into the process-wide issue lists, announces a band through the TopListChanged
// callback and reads the outcome back from grid cells. A list's type is its grid column and its
// slot plus one is the row, so slot 0 of type 6 lands in cell (1, 6). Dialogs and menus are
// replaced by runner hooks, which lets a test answer them without a modal loop. A change to the
// lists stays unseen until the callback or a settings command refills the grid. The last test
// takes the real road instead, with the lists coming from a server.
void PutTopList(int band, int type, std::initializer_list<const char*> symbols)
{
    IssueLists::TopList* list = GetIssueLists().GetTopList(band, type);
    ASSERT_TRUE(list);
    // Zeroing the whole list empties the slots not named here and leaves the terminator that
    // strncpy omits when a symbol fills its kSymbolSize - 1 characters.
    std::memset(list, 0, sizeof *list);
    int slot = 0;
    for (const char* symbol : symbols)
        std::strncpy((*list)[slot++], symbol, IssueLists::kSymbolSize - 1);
}

void ClearTopLists()
{
    // Bands count from 0 but types from 1, as column 0 of the grid holds the row numbers.
    for (int band = 0; band < IssueLists::kBands; ++band)
        for (int type = 1; type <= IssueLists::kTypes; ++type)
            std::memset(GetIssueLists().GetTopList(band, type), 0, sizeof(IssueLists::TopList));
}

// The lists, hooks and click mode outlive a single test, so the lists are emptied on both sides of
// each test and the rest is put back afterwards.
class TopListTest : public ShellFixture
{
protected:
    void SetUp() override { ClearTopLists(); }
    void TearDown() override
    {
        // Hooks set by the tests capture locals by reference; left in place they would refer to a
        // dead stack frame when the next dialog or menu runs.
        DlgToplistConfig::Runner() = [](DlgToplistConfig& dialog) { return dialog.exec(); };
        dlgNoLinkHint::Runner() = [](dlgNoLinkHint& dialog) { dialog.exec(); };
        FrameMenuRun() = nullptr;
        GetClientConfig().mouseClickMode = 0;
        ClearTopLists();
        ShellFixture::TearDown();
    }

    // Opens the screen by its menu command, as the shell does. The cast gives null when no such
    // frame is there, so callers assert the result before using it.
    frmToplist* Open()
    {
        theApp.OnCommand(32819);
        QApplication::processEvents();
        return dynamic_cast<frmToplist*>(theApp.Screens()->Single(*FindScreenByClass("frmToplist")));
    }
};

TEST_F(TopListTest, LevelOneShowsItsCaptionAndIgnoresTheRegularBand)
{
    // Replaces the stored level before the start, so the frame opens on band 1 rather than being
    // switched to it.
    StartApp({{"<LEVEL>0</LEVEL>", "<LEVEL>1</LEVEL>"}});
    frmToplist* top = Open();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->StandIn(), nullptr);
    EXPECT_EQ(top->WindowText(), "Top 20  [$1 to $10]");
    EXPECT_EQ(top->SubWindow()->size(), QSize(550, 475));
    TopListGrid* grid = top->Grid();
    // One header row plus 20 ranks, and the rank column plus six list types.
    EXPECT_EQ(grid->GetRowCount(), 21);
    EXPECT_EQ(grid->GetColumnCount(), 7);
    EXPECT_EQ(grid->GetItemText(0, 4), "ActiveNYSE");
    EXPECT_EQ(grid->GetItemText(20, 0), "20");

    // Band 0 is announced while band 1 is shown: the cell must stay empty, or another band's
    // symbols would appear under this caption.
    PutTopList(0, 1, {"REG1", "REG2"});
    TopListChanged()(0);
    EXPECT_EQ(grid->GetItemText(1, 1), "");

    PutTopList(1, 1, {"LOW1", "LOW2"});
    PutTopList(1, 6, {"LOSS"});
    TopListChanged()(1);
    EXPECT_EQ(grid->GetItemText(1, 1), "LOW1");
    EXPECT_EQ(grid->GetItemText(2, 1), "LOW2");
    EXPECT_EQ(grid->GetItemText(1, 6), "LOSS");
}

TEST_F(TopListTest, ConfigWritesOnlyTheKeysThatChanged)
{
    StartApp();
    frmToplist* top = Open();
    ASSERT_TRUE(top);
    DBHelper& db = DBHelper::GetInstance();
    // Values the frame does not hold: a written key would overwrite them.
    db.SetValue("TOPLST", "LEVEL", "2");
    db.SetValue("TOPLST", "FLAG", "7");
    // Accepts without touching a control, so the two stored values must survive an OK that changed
    // nothing.
    DlgToplistConfig::Runner() = [](DlgToplistConfig&) { return int(QDialog::Accepted); };
    top->OnTopListCommand(frmToplist::kConfig);
    EXPECT_EQ(Setting("TOPLST", "LEVEL"), "2");
    EXPECT_EQ(Setting("TOPLST", "FLAG"), "7");

    // TopListChanged is not called for this list: the symbol can reach the grid only if the level
    // change refills it.
    PutTopList(1, 2, {"PENNY"});
    DlgToplistConfig::Runner() = [](DlgToplistConfig& dialog) {
        dialog.level->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    top->OnTopListCommand(frmToplist::kConfig);
    EXPECT_EQ(Setting("TOPLST", "LEVEL"), "1");
    EXPECT_EQ(Setting("TOPLST", "FLAG"), "7");
    EXPECT_EQ(top->Grid()->GetItemText(1, 2), "PENNY"); // the lists of the new level
    EXPECT_EQ(top->WindowText(), "Top 20  [$1 to $10]");
}

TEST_F(TopListTest, TheFontPickerShowsASampleAndABiggerFontFitsTheColumnsAgain)
{
    StartApp();
    frmToplist* top = Open();
    ASSERT_TRUE(top);
    TopListGrid* grid = top->Grid();
    // A wide eight-character symbol, so a column kept at its old width would cut it at the bigger
    // font.
    PutTopList(0, 4, {"CRWDSMWM"});
    TopListChanged()(0);
    QString sample;
    DlgToplistConfig::Runner() = [&](DlgToplistConfig& dialog) {
        sample = dialog.font->text();
        dialog.font->SetFontText("Arial,-30,0,700,0,0,1240216");
        return int(QDialog::Accepted);
    };
    top->OnTopListCommand(frmToplist::kConfig);
    EXPECT_FALSE(sample.isEmpty());
    const QFontMetrics metrics(grid->font());
    // Checks the wide symbol's cell and the last rank, "20", which sits in the narrow first
    // column.
    for (const auto& [row, col] : {std::pair{1, 4}, std::pair{20, 0}}) {
        EXPECT_GE(grid->GetColumnWidth(col), metrics.horizontalAdvance(grid->GetItemText(row, col))) << row << "," << col;
        EXPECT_GE(grid->GetRowHeight(row), metrics.height()) << row;
    }
}

// Fit in Screen at a bigger font: every row and every column title shows whole, and the
// columns fill the grid's width.
TEST_F(TopListTest, FitInScreenAtABiggerFontShowsEveryRowAndTitleWhole)
{
    StartApp();
    frmToplist* top = Open();
    ASSERT_TRUE(top);
    TopListGrid* grid = top->Grid();
    DlgToplistConfig::Runner() = [&](DlgToplistConfig& dialog) {
        dialog.font->SetFontText("Arial,-18,0,700,0,0,1240216");
        return int(QDialog::Accepted);
    };
    top->OnTopListCommand(frmToplist::kConfig);
    // Guards the test itself: if the rows already fitted, the height check below would pass
    // without the command doing anything.
    ASSERT_GT(grid->GetVirtualHeight(), grid->viewport()->height()); // rows cut at the window's size
    top->OnTopListCommand(frmToplist::kFitInScreen);
    QApplication::processEvents();
    EXPECT_LE(grid->GetVirtualHeight(), grid->viewport()->height());
    EXPECT_EQ(grid->GetVirtualWidth(), grid->viewport()->width());
    for (int col = 0; col < TopListGrid::kColumns; ++col) {
        const QString title = grid->GetItemText(0, col);
        EXPECT_LE(grid->GetTextExtent(0, col, title).width(), grid->GetColumnWidth(col)) << title.toStdString();
    }
}

TEST_F(TopListTest, PickingASymbolFollowsTheMouseModeAndTheLinkGroup)
{
    StartApp();
    frmToplist* top = Open();
    ASSERT_TRUE(top);
    // The padding shows that the symbol is trimmed before it is published: "  GADG " must arrive
    // as "GADG".
    PutTopList(0, 3, {"  GADG "});
    TopListChanged()(0);
    int hints = 0;
    dlgNoLinkHint::Runner() = [&](dlgNoLinkHint&) { ++hints; };
    std::vector<QString> menus;
    FrameMenuRun() = [&](QMenu& menu, QPoint) {
        menus.push_back(menu.title());
        return 0;
    };
    TopListGrid* grid = top->Grid();

    // Mode 0 picks with the right button and mode 1 with the left. Type 3 fills column 3, so row 1
    // holds the symbol, row 2 is empty and row 0 is the header.
    struct Case
    {
        int mode;
        int code;
        int row, col;
        int link;
        int hints;
        const char* published; // in the link group's symbol
        int menus;
    } cases[] = {
        {0, NM_RCLICK, 1, 3, 0, 1, "", 0},     // no link group: the hint, nothing published
        {0, NM_RCLICK, 1, 3, 5, 0, "GADG", 0}, // trimmed and published
        {1, NM_RCLICK, 1, 3, 5, 0, "", 0},     // left-click mode: a right click does nothing
        {1, NM_CLICK, 1, 3, 5, 0, "GADG", 0},
        {0, NM_CLICK, 0, 3, 5, 0, "", 0},      // header: a left click publishes nothing
        {0, NM_RCLICK, 0, 3, 5, 0, "", 1},     // header: the Top20 menu
        {0, NM_RCLICK, 2, 3, 5, 0, "", 0},     // an empty cell
        {0, NM_KEYDOWN, 1, 3, 0, 0, "", 0},    // keys publish only with a link group
        {0, NM_KEYDOWN, 1, 3, 5, 0, "GADG", 0},
    };
    for (const Case& c : cases) {
        GetClientConfig().mouseClickMode = c.mode;
        top->SetLinkID(c.link);
        // Cleared for each case, since a symbol left from the case before would hide a pick that
        // published nothing.
        LinkGroupSymbols.fill(QString());
        hints = 0;
        menus.clear();
        Q_EMIT grid->notification(c.code, c.row, c.col);
        EXPECT_EQ(hints, c.hints) << c.code << " " << c.row;
        EXPECT_EQ(LinkGroupSymbols[5], c.published) << c.code << " " << c.row;
        EXPECT_EQ(static_cast<int>(menus.size()), c.menus) << c.code << " " << c.row;
    }
    LinkGroupSymbols.fill(QString());
}

TEST_F(TopListTest, TheBlobRoundTripsAndAnOlderFileKeepsLinkAndDetachState)
{
    StartApp();
    frmToplist* top = Open();
    ASSERT_TRUE(top);
    top->SubWindow()->setGeometry(30, 40, 500, 400);
    top->Grid()->SetColumnWidth(2, 77);
    top->SetLinkID(3);
    uint8_t blob[screenfile::kRecordBufferSize] = {};
    // 16 bytes of rectangle, seven widths of 4 bytes (28), the link group at 44 and the detach
    // flag at 48 make 52.
    ASSERT_EQ(top->SaveLayout(blob, sizeof blob), 52);
    // Widths start at byte 16, so column 2 is at 16 + 2 * 4 = 24.
    EXPECT_EQ(GetInt32LE(blob + 16 + 8), 77);
    EXPECT_EQ(GetInt32LE(blob + 44), 3);

    ASSERT_NO_FATAL_FAILURE(SaveClearAndOpenScreens());
    // The frame is looked up again after the screens were cleared and reopened; the earlier
    // pointer is not used past this point.
    frmToplist* loaded = dynamic_cast<frmToplist*>(theApp.Screens()->Single(*FindScreenByClass("frmToplist")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->FrameRect(), QRect(30, 40, 500, 400));
    EXPECT_EQ(loaded->Grid()->GetColumnWidth(2), 77);
    EXPECT_EQ(loaded->GetLinkID(), 3);

    // The older file kind: rectangle and widths, no link group, no detach part.
    PutInt32LE(blob + 16 + 12, -1); // a negative width repeats the one before
    // The detach flag is set and the link zeroed beforehand, so reading either one from the older
    // kind would show: the blob still carries link 3.
    PutInt32LE(blob + 48, 1);
    loaded->SetLinkID(0);
    ScreenFileVersion = 0;
    // The older kind ends after the widths: 16 + 28 = 44 bytes are taken, though 52 are offered.
    EXPECT_EQ(loaded->LoadLayout(blob, 52), 44);
    // The version is a global, so it goes back before the checks and the newer loads that follow.
    ScreenFileVersion = 1;
    EXPECT_EQ(loaded->GetLinkID(), 0);
    EXPECT_FALSE(loaded->IsDetached());
    EXPECT_EQ(loaded->Grid()->GetColumnWidth(3), 77);

    // Newer file, detached: the twin takes the lists; attaching back gives them back.
    ASSERT_EQ(loaded->LoadLayout(blob, 52), 48 + 4);
    PutInt32LE(blob + 48, 1);
    // A detached record appends the twin's rectangle, 16 bytes from offset 52, which gives the 68
    // bytes loaded next.
    PutRectLE(blob + 52, QRect(100, 100, 500, 400));
    EXPECT_EQ(loaded->LoadLayout(blob, 68), 68);
    ASSERT_TRUE(loaded->IsDetached());
    frmToplistDtc* twin = loaded->Twin();
    ASSERT_TRUE(twin);
    PutTopList(0, 1, {"TWIN"});
    TopListChanged()(0);
    EXPECT_EQ(twin->Grid()->GetItemText(1, 1), "TWIN");
    twin->AttachBack();
    // Pending events are run before the detach state is read.
    QApplication::processEvents();
    EXPECT_FALSE(loaded->IsDetached());
}


TEST_F(TopListTest, TheListsArriveFromTheQuoteServer)
{
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    // The server's reference data is set before the logon, so the lists are there to be sent when
    // the client connects.
    quote.Reference() = testserver::DemoReferenceData();
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    frmToplist* top = Open();
    ASSERT_TRUE(top);
    // The lists arrive asynchronously, and nothing calls TopListChanged by hand here: the client's
    // own receive path has to fill the grid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !top->Grid()->GetItemText(1, 1).isEmpty(); }, kTestWaitMs));
    EXPECT_TRUE(quote.IsSubscribed("", 0));
    // Row 20 filled in all six columns shows that each list reached its last rank.
    for (int col = 1; col <= 6; ++col)
        EXPECT_FALSE(top->Grid()->GetItemText(20, col).isEmpty()) << col;
    top->SubWindow()->close();
    QApplication::processEvents();
    // Closing the screen must also give up its subscription; the server learns of it over the
    // connection, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote.IsSubscribed("", 0); }, kTestWaitMs));
    // The logged-on trader is global state and would otherwise carry over into later tests.
    CurrentTrader = itemTrader{};
}

} // namespace
