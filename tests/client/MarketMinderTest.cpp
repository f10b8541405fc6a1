// The market-watch lists against the quote test server: rows and their quote
// requests, typed symbols, the stored list, the figures of a row, sorting, the
// context menu, stock-list files and the commands that reach every open list.
#include "client/market/minder/MinderConfig.h"
#include "client/market/minder/MinderFigures.h"
#include "client/market/minder/dlgMKTMinderCfg.h"
#include "client/market/minder/MinderSettings.h"
#include "client/market/minder/StockListFile.h"
#include "client/market/minder/viewMKTMinder.h"
#include "client/market/minder/frmMKTMinderNew.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "core/ClientConfig.h"
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"
#include "core/SharedXmlFile.h"
#include "platform/chart/ChartStandIn.h"
#include "records/IssueInfo.h"
#include "tests/client/LogonFixture.h"
#include "tests/support/NotPlainFiles.h"
#include "tests/support/OtherProgramSettings.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/ReferenceData.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/CInPlaceEdit.h"
#include "ui/grid/GridDefs.h"

#include <QMenu>
#include <QMdiSubWindow>

#include <fstream>
#include <iterator>

namespace {

// Fixture for the list tests. A test starts the app with StartApp, or with LogOn when it needs
// live subscriptions on the quote server, writes rows with Store, and then calls Open, so that the
// list reads those rows as it opens. Type edits a cell as a user would. Stored reads the settings
// held in memory, while RowsOnDisk reads the saved file.
class MarketMinder : public LogonFixture
{
protected:
    void TearDown() override
    {
        LogonFixture::TearDown();
        // The click mode is global to the process. One test sets it to 1, and without this reset
        // the tests after it would start in that mode.
        GetClientConfig().mouseClickMode = 0;
    }

    void LogOn() { ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1")); }

    // Opens a list by its index from 0 through the same screen command the menu uses. Indexes 0 to
    // 4 count from MarketWatchFirst. Later ones add the whole index to MarketWatchMore, so list 7
    // is MarketWatchMore + 7 and not + 2. The result is null when no market-watch frame of that
    // index is found, so callers check it before use.
    frmMKTMinderNew* Open(int list)
    {
        theApp.OnScreenCommand(list < 5 ? cmd::MarketWatchFirst + list : cmd::MarketWatchMore + list);
        QApplication::processEvents();
        auto* frame = dynamic_cast<frmMKTMinderNew*>(theApp.Screens()->MarketWatch(list).data());
        if (frame)
            frame->SubWindow()->setGeometry(0, 0, 900, 500);
        return frame;
    }

    // The cast is to a reference, so a pane of another type throws std::bad_cast instead of giving
    // a null that each caller would have to check.
    static viewMKTMinder& View(frmMKTMinderNew& frame) { return dynamic_cast<viewMKTMinder&>(frame.Pane()); }

    // Types into a row's Symbol cell through the grid's in-place editor.
    static void Type(viewMKTMinder& view, int row, const QString& text)
    {
        CGridCtrlEx& grid = view.Grid();
        grid.OnEditCell(row, view.SymbolColumn(), QPoint(-1, -1), VK_LBUTTON);
        // Takes the first editor found under the grid, so an editor left over from an earlier call
        // must be gone by now. The last line of this helper sees to that.
        auto* edit = grid.findChild<CInPlaceEdit*>();
        // ASSERT macros return from the function they stand in, so this helper has to return void.
        // The row is in the message because one test calls the helper many times.
        ASSERT_NE(edit, nullptr) << "no editor on row " << row;
        edit->setText(text);
        edit->EndEdit();
        QApplication::processEvents();
        // Outside a running event loop processEvents can leave objects marked with deleteLater
        // alive, so their delete events are sent here by hand. Otherwise the next call could find
        // the old editor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Stored rows of a list, in place of what it holds, before it opens.
    static void Store(int list, const std::vector<std::pair<int, std::string>>& rows)
    {
        // Changes the settings in memory and writes no file; a test that needs the rows on disk
        // saves afterwards. Rows go in just as given, with no check of order, range or duplicates,
        // which lets tests store row 0, a row at the limit or two rows at one place.
        pugi::xml_node element = FindMinderElement(list);
        // The whole element goes first, so the given rows replace the old ones. An empty vector
        // leaves an empty Symbols element.
        element.remove_child("Symbols");
        pugi::xml_node symbols = element.append_child("Symbols");
        for (const auto& [row, symbol] : rows) {
            pugi::xml_node item = symbols.append_child("Symbol");
            item.append_attribute("secsym").set_value(symbol.c_str());
            item.append_attribute("rowindex").set_value(row);
            item.append_attribute("note").set_value("");
        }
    }

    // Returns the rows in the order they are stored, unsorted, so a comparison also checks that
    // order. A list without an element gives an empty result, since pugixml lets a null node be
    // walked.
    static std::vector<std::pair<int, std::string>> Stored(int list)
    {
        std::vector<std::pair<int, std::string>> rows;
        for (pugi::xml_node item : FindMinderElement(list).child("Symbols").children("Symbol"))
            rows.emplace_back(item.attribute("rowindex").as_int(), item.attribute("secsym").as_string());
        return rows;
    }

    // Polls the quote server while events keep running, because a request has to cross the
    // connection first. Waiting for false succeeds at once if the symbol was never subscribed, so
    // a test of a release first waits for the subscription.
    bool WaitSubscribed(const std::string& symbol, bool subscribed = true)
    {
        return QTest::qWaitFor([&] { return quote->IsSubscribed(symbol, 0) == subscribed; }, kTestWaitMs);
    }
};

using Rows = std::vector<std::pair<int, std::string>>;

// The frame counts one request per row, while the server sees one subscription per symbol. The
// count goes 2 after both rows, stays 2 when row 2 is typed again, and falls to 1 when row 1 is
// cleared. The server may be told to stop only at 0.
TEST_F(MarketMinder, TwoRowsOfOneSymbolCountTwoRequestsAndClearingOneKeepsTheOther)
{
    LogOn();
    Store(0, {});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    Type(view, 1, "IBM");
    Type(view, 2, "IBM");
    EXPECT_EQ(frame->GetSubscriptionRequests("IBM", 0), 2);
    ASSERT_TRUE(WaitSubscribed("IBM"));
    Type(view, 2, "IBM");
    EXPECT_EQ(frame->GetSubscriptionRequests("IBM", 0), 2) << "the same text again: one request given back, one taken";
    Type(view, 1, "");
    EXPECT_EQ(frame->GetSubscriptionRequests("IBM", 0), 1);
    // A later request arriving shows the wire has settled.
    Type(view, 3, "ZZZ");
    ASSERT_TRUE(WaitSubscribed("ZZZ"));
    EXPECT_TRUE(quote->IsSubscribed("IBM", 0));
    // The log is searched as well as the present state, since a release followed by a new request
    // would leave IBM subscribed and pass the check above.
    EXPECT_EQ(std::count(quote->SubscriptionLog().begin(), quote->SubscriptionLog().end(), "-IBM/0"), 0);
    EXPECT_EQ(view.Grid().GetRowCount(), 5) << "header, a blank row, IBM, ZZZ and the trailing blank row";
}

TEST_F(MarketMinder, ALowerCaseSymbolIsShownStoredSubscribedAndLinkedInUpperCase)
{
    LogOn();
    Store(0, {});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    // The link group is set before typing, so that the typed symbol is passed on to slot 2 of
    // LinkGroupSymbols.
    frame->SetLinkID(2);
    viewMKTMinder& view = View(*frame);
    Type(view, 1, "xyz");
    EXPECT_EQ(view.SymbolAt(1), "XYZ");
    EXPECT_EQ(LinkGroupSymbols[2], "XYZ");
    EXPECT_TRUE(WaitSubscribed("XYZ"));
    // Saves by hand, as the comparison below reads the stored rows and not the grid.
    view.SaveSymbols();
    EXPECT_EQ(Stored(0), (Rows{{1, "XYZ"}}));
    EXPECT_EQ(view.Grid().GetRowCount(), 3) << "a blank row follows the typed one";
}

// The limit is checked from both sides: 10 characters pass and 11 do not. A refused entry must
// leave the shown symbol, its one quote request and the stored row alone. No logon is needed,
// because the request count is kept by the frame.
TEST_F(MarketMinder, TenCharactersAreTakenElevenRefusedWithTheOldSymbolKept)
{
    StartApp();
    Store(0, {});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    Type(view, 1, "ABCDEFGHIJ");
    EXPECT_EQ(view.SymbolAt(1), "ABCDEFGHIJ");
    Type(view, 1, "ABCDEFGHIJK");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The symbol is over 10 characters! Please reenter it."});
    EXPECT_EQ(view.SymbolAt(1), "ABCDEFGHIJ");
    EXPECT_EQ(frame->GetSubscriptionRequests("ABCDEFGHIJ", 0), 1);
    view.SaveSymbols();
    EXPECT_EQ(Stored(0), (Rows{{1, "ABCDEFGHIJ"}})) << "the next save keeps the symbol";
    // The recorded messages pile up, so they are cleared for the next comparison to hold the comma
    // message alone.
    notify.Clear();
    Type(view, 1, "A,B");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The symbol holds a character a symbol cannot have (a comma or a "
                                                       "control character)! Please reenter it."});
    EXPECT_EQ(view.SymbolAt(1), "ABCDEFGHIJ");
}

TEST_F(MarketMinder, StoredRowsLandAtTheirRowsWithATrailingBlankRow)
{
    StartApp();
    // Two of the five rows are usable. Row 0 is the header's, MarketWatchRowLimit is one past the
    // last row, and the entry at row 2 has no symbol. The grid then has 9 rows: the header, rows 1
    // to 7 and a blank row 8.
    Store(0, {{3, "AAA"}, {7, "BBB"}, {0, "ZERO"}, {MarketWatchRowLimit, "FAR"}, {2, ""}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    ASSERT_EQ(view.Grid().GetRowCount(), 9);
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(view.SymbolAt(row), row == 3 ? "AAA" : row == 7 ? "BBB" : "") << "row " << row;
    // Counts AAA and BBB. The blank rows between them and the three skipped entries ask for no
    // quotes.
    EXPECT_EQ(frame->GetSubscriptionCount(), 2);
    EXPECT_NE(ActionLogText().find("Market minder has 9 rows.."), std::string::npos);
}

// Another program of the folder saves a row to the same list: this screen's saves write
// only its own changes, and the other program's row stays through every save.
TEST_F(MarketMinder, SavesKeepARowAnotherProgramSavedToTheList)
{
    StartApp();
    Store(0, {{1, "ONE"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    // Puts the list on disk first, so that the other program below loads a file that already holds
    // ONE.
    ASSERT_TRUE(DBHelper::GetInstance().Save());

    const std::string path = dir.File("QelConfig.xml");
    // Reads the file afresh on each call and sorts by row, because a row merged in from another
    // program may stand anywhere among the elements.
    const auto onDisk = [&path] {
        pugi::xml_document file;
        Rows rows;
        EXPECT_TRUE(file.load_file(path.c_str()));
        for (pugi::xml_node watch : file.document_element().child("MarketWatchs").children("MarketWatch"))
            if (watch.attribute("windowid").as_int(-1) == 0)
                for (pugi::xml_node item : watch.child("Symbols").children("Symbol"))
                    rows.emplace_back(item.attribute("rowindex").as_int(), item.attribute("secsym").as_string());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    {
        pugi::xml_document other;
        // Plays the other program: it loads the file into a document of its own, adds QQQ at row 9
        // and saves, without touching this program's settings in memory.
        SharedXmlFile file{XmlLimits{DBHelper::kMaxFileBytes, 32}, XmlBothAdded::OursStands};
        ASSERT_TRUE(file.Load(other, path).Ok());
        for (pugi::xml_node watch : other.document_element().child("MarketWatchs").children("MarketWatch"))
            if (watch.attribute("windowid").as_int(-1) == 0) {
                pugi::xml_node item = watch.child("Symbols").append_child("Symbol");
                item.append_attribute("secsym") = "QQQ";
                item.append_attribute("rowindex") = 9;
                item.append_attribute("note") = "";
            }
        ASSERT_TRUE(file.Save(other, path, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
                              XmlLimits{DBHelper::kMaxFileBytes, 32}, nullptr));
    }

    view.SaveSymbols(); // nothing changed here: the file is left as it is
    EXPECT_EQ(onDisk(), (Rows{{1, "ONE"}, {9, "QQQ"}}));
    Type(view, 2, "TWO");
    view.SaveSymbols();
    EXPECT_EQ(onDisk(), (Rows{{1, "ONE"}, {2, "TWO"}, {9, "QQQ"}}));
    // A second change and save follow, because a row kept by one merge could still be dropped by
    // the next if this program took it for its own deletion.
    Type(view, 3, "THREE");
    view.SaveSymbols();
    EXPECT_EQ(onDisk(), (Rows{{1, "ONE"}, {2, "TWO"}, {3, "THREE"}, {9, "QQQ"}}));
}

// The rows of a list as the file on the disk holds them, in order of place.
Rows RowsOnDisk(const std::string& path, int list)
{
    pugi::xml_document file;
    Rows rows;
    // A file that does not load marks the test as failed and goes on, since a function that
    // returns a value cannot use an ASSERT.
    EXPECT_TRUE(file.load_file(path.c_str()));
    // The default of -1 keeps an element without a windowid from being read as list 0.
    for (pugi::xml_node watch : file.document_element().child("MarketWatchs").children("MarketWatch"))
        if (watch.attribute("windowid").as_int(-1) == list)
            for (pugi::xml_node item : watch.child("Symbols").children("Symbol"))
                rows.emplace_back(item.attribute("rowindex").as_int(), item.attribute("secsym").as_string());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Two programs of the folder type a symbol into the same empty row of one list, a list
// with rows and one with none stored yet: both rows are in the file, the later save's at
// the next free row, and the list shows both.
TEST_F(MarketMinder, TwoProgramsTypingIntoOneEmptyRowKeepBothRows)
{
    StartApp();
    Store(0, {{1, "ONE"}});
    ASSERT_TRUE(DBHelper::GetInstance().Save());
    const std::string path = dir.File("QelConfig.xml");
    const struct
    {
        int list;
        int row;
        // What the file must hold at the end. In list 0 the other program has BBB at row 2, so
        // AAA, typed there and saved later, moves to row 3. In list 1 the same happens at rows 1
        // and 2.
        Rows stored;
    } cases[] = {{0, 2, {{1, "ONE"}, {2, "BBB"}, {3, "AAA"}}}, {1, 1, {{1, "BBB"}, {2, "AAA"}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        frmMKTMinderNew* frame = Open(c.list);
        ASSERT_TRUE(frame);
        viewMKTMinder& view = View(*frame);
        {
            // The other program saves after the list has opened, so the view still shows the row
            // as empty when AAA is typed into it. The clash comes to light at the save.
            OtherProgramSettings other(path);
            for (pugi::xml_node watch : other.Section("MarketWatchs").children("MarketWatch")) {
                if (watch.attribute("windowid").as_int(-1) != c.list)
                    continue;
                // List 1 has had no rows stored, so its element may lack Symbols, and the other
                // program then has to create it.
                pugi::xml_node symbols = watch.child("Symbols") ? watch.child("Symbols") : watch.append_child("Symbols");
                pugi::xml_node item = symbols.append_child("Symbol");
                item.append_attribute("secsym") = "BBB";
                item.append_attribute("rowindex") = c.row;
                item.append_attribute("note") = "";
            }
            ASSERT_TRUE(other.Save());
        }
        Type(view, c.row, "AAA");
        view.SaveSymbols();
        EXPECT_EQ(RowsOnDisk(path, c.list), c.stored);
        // Runs whatever the save has posted, so that the view is read in its settled state.
        QApplication::processEvents();
        EXPECT_EQ(view.SymbolAt(c.row), "BBB");
        EXPECT_EQ(view.SymbolAt(c.row + 1), "AAA");
    }
}

// A file that holds two rows at one place (saved so before): the list shows both, the
// later at the next free row, and its next save puts that row there.
TEST_F(MarketMinder, TwoStoredRowsAtOnePlaceAreBothShown)
{
    StartApp();
    // YYY is the second entry for row 3. Row 3 has XXX and row 4 has ZZZ, so YYY lands at row 5.
    // This holds although ZZZ is stored between the two.
    Store(2, {{3, "XXX"}, {4, "ZZZ"}, {3, "YYY"}});
    frmMKTMinderNew* frame = Open(2);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    EXPECT_EQ(view.SymbolAt(3), "XXX");
    EXPECT_EQ(view.SymbolAt(4), "ZZZ");
    EXPECT_EQ(view.SymbolAt(5), "YYY");
    // Gives the list a change of its own, since a save with nothing changed leaves the file as it
    // is.
    Type(view, 1, "ONE");
    view.SaveSymbols();
    EXPECT_EQ(RowsOnDisk(dir.File("QelConfig.xml"), 2), (Rows{{1, "ONE"}, {3, "XXX"}, {4, "ZZZ"}, {5, "YYY"}}));
}

TEST_F(MarketMinder, AFullListAppendsNoFurtherRow)
{
    StartApp();
    Rows rows;
    // Fills rows 1 to MarketWatchRowLimit - 2. With the header and one blank row that makes
    // exactly MarketWatchRowLimit grid rows, so the list has a single free place left.
    for (int row = 1; row < MarketWatchRowLimit - 1; ++row)
        rows.emplace_back(row, "S" + std::to_string(row));
    Store(0, rows);
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    ASSERT_EQ(view.Grid().GetRowCount(), MarketWatchRowLimit) << "the stored rows and one blank row";
    // Typing into the trailing blank row would otherwise add a new blank one below it. Here the
    // grid is at its limit and must stay at the same count.
    Type(view, MarketWatchRowLimit - 1, "LAST");
    EXPECT_EQ(view.SymbolAt(MarketWatchRowLimit - 1), "LAST");
    EXPECT_EQ(view.Grid().GetRowCount(), MarketWatchRowLimit);
    view.AddSymbol("MORE");
    EXPECT_EQ(view.SymbolAt(MarketWatchRowLimit - 1), "MORE") << "a full list has its last symbol replaced";
    EXPECT_EQ(view.Grid().GetRowCount(), MarketWatchRowLimit);
}

// --- figures ---

struct ChangeCase
{
    const char* name;
    double last;
    // The price the last is compared with. A 0 means there is none, as for a new issue.
    double base;
    const char* change;
    const char* percent;
    // 1 for up, -1 for down, and 0 both for an equal price and for a change that cannot be worked
    // out.
    int direction;
    // Tells the two cases of direction 0 apart. An equal price shows "0" in both texts, while a
    // last or base of 0 leaves both texts empty.
    bool missing;
};

TEST(MinderFigures, ChangeFormats)
{
    // The change is last minus base and the percentage is taken of the base: 10.50 against 10.00
    // gives 0.5 and 0.5 / 10 * 100 = 5. The texts drop trailing zeros.
    const ChangeCase cases[] = {
        {"up", 10.50, 10.00, "0.5", "5", 1, false},
        {"small up", 10.05, 10.00, "0.05", "0.5", 1, false},
        {"down", 9.95, 10.00, "-0.05", "-0.5", -1, false},
        {"equal", 10.00, 10.00, "0", "0", 0, false},
        // A last a hair below its close (sums of prices are not exact) reads 0, not -0.
        {"at the close", 0.3, 0.1 + 0.2, "0", "0", 0, false},
        {"new issue", 10.00, 0.0, "", "", 0, true},
        {"no last", 0.0, 10.00, "", "", 0, true},
    };
    for (const ChangeCase& c : cases) {
        const MinderChange change = ComputeMinderChange(c.last, c.base, false);
        EXPECT_EQ(change.missing, c.missing) << c.name;
        EXPECT_EQ(change.change, c.change) << c.name;
        EXPECT_EQ(change.percent, c.percent) << c.name;
        EXPECT_EQ(change.direction, c.direction) << c.name;
    }
    // Volumes are padded on the left to a fixed width: "25,000" has 6 characters and gets 7
    // spaces, 13 in all.
    EXPECT_EQ(MinderVolumeText(25000), "       25,000");
    EXPECT_EQ(MinderVolumeText(25000).size(), 13u);
    EXPECT_EQ(MinderTickImage(3), 6);
    EXPECT_EQ(MinderTickImage(0), -1);
}

TEST_F(MarketMinder, ARowShowsItsRecordInTheUpOrDownColour)
{
    StartApp();
    // The two colours are stored before the list opens and differ from each other, so the checks
    // below can tell which one a cell was given.
    DBHelper::GetInstance().SetInt("MarketWatchs", "ColUP", 0x00FF00);
    DBHelper::GetInstance().SetInt("MarketWatchs", "ColDown", 0x0000FF);
    // A reference to the record the row draws from. Changing it and calling RefreshAll stands in
    // for an arriving quote.
    IssueInfo& up = *GetIssueInfo("UPX", 1);
    up.last = 10.5;
    up.prevClose = 10;
    up.volume = 25000;
    IssueInfo& flat = *GetIssueInfo("NEWX", 1);
    flat.last = 4;
    // Without a previous close there is no change to show: the cell stays empty and keeps the
    // plain background, while Last is still drawn.
    flat.prevClose = 0;
    Store(0, {{1, "UPX"}, {2, "NEWX"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    view.RefreshAll();
    CGridCtrlEx& grid = view.Grid();
    const int change = view.ColumnOf("Change");
    EXPECT_EQ(grid.GetItemText(1, change), "0.5");
    EXPECT_EQ(grid.GetItemText(1, view.ColumnOf("%Change%")), "5");
    EXPECT_EQ(grid.GetItemBkColour(1, change), 0x00FF00u);
    EXPECT_EQ(grid.GetItemText(1, view.ColumnOf("Volume")), "       25,000");
    EXPECT_EQ(grid.GetItemText(2, change), "");
    EXPECT_EQ(grid.GetItemBkColour(2, change), view.Look().background);
    EXPECT_EQ(grid.GetItemText(2, view.ColumnOf("Last")), "4");
    // Now below the close of 10, so the same cell has to turn from the up colour to the down
    // colour.
    up.last = 9.5;
    view.RefreshAll();
    EXPECT_EQ(grid.GetItemBkColour(1, change), 0x0000FFu);
}

TEST_F(MarketMinder, AHiddenFlagColumnStillDrawsTheOthers)
{
    StartApp();
    // The shared layout without the Flag column.
    pugi::xml_node columns = SharedMinderElement().append_child("Columns");
    int index = 0;
    // The position in this list becomes the column index: Last is column 2 and Change is column 3,
    // which the checks at the end read directly.
    for (const char* name : {" ", "Symbol", "Last", "Change"}) {
        pugi::xml_node column = columns.append_child("Column");
        column.append_attribute("index").set_value(index++);
        column.append_attribute("title").set_value(name);
        column.append_attribute("width").set_value(60);
    }
    IssueInfo& record = *GetIssueInfo("HIDF", 1);
    record.last = 12;
    record.prevClose = 11;
    Store(1, {{1, "HIDF"}});
    frmMKTMinderNew* frame = Open(1);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    // A column the layout leaves out has the index -1. The refresh must pass over it and still
    // fill the others: Last reads 12 and Change 12 - 11 = 1.
    EXPECT_EQ(view.ColumnOf("Flag"), -1);
    EXPECT_EQ(view.Grid().GetColumnCount(), 4);
    view.RefreshAll();
    EXPECT_EQ(view.Grid().GetItemText(1, 2), "12");
    EXPECT_EQ(view.Grid().GetItemText(1, 3), "1");
}

TEST_F(MarketMinder, RenamingListSixRenamesItsMenuItemAndTellsTheCharts)
{
    StartApp({{"<MarketWatch>0</MarketWatch>", "<MarketWatch>10</MarketWatch>"}});
    frmMKTMinderNew* frame = Open(5);
    ASSERT_TRUE(frame);
    // Drops the calls made while the list was opening, so that the last one recorded comes from
    // the rename.
    ChartStandIn::GetInstance().ClearCalls();
    frame->SetFrameText("Growth", true);
    View(*frame).RenameList();
    EXPECT_EQ(theApp.GetMarketWatchName(5), "Growth");
    // The local variable hides the fixture's member of the same name, so the main window's frame
    // has to be reached through this.
    EXPECT_EQ(this->frame->Action(33221)->text(), "Growth");
    const std::vector<std::string> calls = ChartStandIn::GetInstance().Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Chart_LoadWatchList 0 5");
}

// --- editing ---

TEST_F(MarketMinder, ASortKeepsEmptyCellsAtTheEnd)
{
    StartApp();
    Store(0, {{1, "CCC"}, {2, "AAA"}, {3, "BBB"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    CGridCtrlEx& grid = view.Grid();
    ASSERT_EQ(grid.GetRowCount(), 5);
    // The range takes in the blank row 4, so that the sort has an empty cell to place.
    grid.SetSelectedRange(1, view.SymbolColumn(), 4, view.SymbolColumn());
    view.OnCommand(static_cast<int>(viewMKTMinder::Command::SortDec));
    EXPECT_EQ(view.SymbolAt(1), "CCC");
    EXPECT_EQ(view.SymbolAt(2), "BBB");
    EXPECT_EQ(view.SymbolAt(3), "AAA");
    EXPECT_EQ(view.SymbolAt(4), "") << "the empty row stays last";
    // No SaveSymbols call comes before this: the sort stores the new order itself.
    EXPECT_EQ(Stored(0), (Rows{{1, "CCC"}, {2, "BBB"}, {3, "AAA"}}));
    // A range of one row leaves nothing to sort, so the command answers with a message.
    grid.SetSelectedRange(2, view.SymbolColumn(), 2, view.SymbolColumn());
    view.OnCommand(static_cast<int>(viewMKTMinder::Command::SortAsc));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please select multiple rows for sorting"});
}

TEST_F(MarketMinder, ARightClickOnASymbolLinksInRightClickModeAndOpensConfigInLeftClickMode)
{
    StartApp();
    Store(0, {{1, "LNK"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    frame->SetLinkID(3);
    viewMKTMinder& view = View(*frame);
    int configs = 0;
    // Stands in for the config dialog: it counts the calls and returns false, as if the dialog had
    // been cancelled. The refresh has to start again in that case too.
    view.runConfig = [&configs](MinderConfigRequest&) {
        ++configs;
        return false;
    };
    // Emptied before each click, so that a symbol left from before cannot pass for one the click
    // has linked.
    LinkGroupSymbols[3].clear();
    GetClientConfig().mouseClickMode = 0;
    view.Grid().notification(NM_RCLICK, 1, view.SymbolColumn());
    EXPECT_EQ(LinkGroupSymbols[3], "LNK");
    EXPECT_EQ(configs, 0);
    LinkGroupSymbols[3].clear();
    GetClientConfig().mouseClickMode = 1;
    view.Grid().notification(NM_RCLICK, 1, view.SymbolColumn());
    EXPECT_EQ(configs, 1);
    EXPECT_TRUE(LinkGroupSymbols[3].isEmpty());
    EXPECT_TRUE(view.IsRefreshing()) << "the refresh runs again after the dialog";
}

TEST_F(MarketMinder, ConfigThroughItsDialogRenamesTheListAndReloadsTheOthers)
{
    StartApp();
    Store(0, {{1, "AAA"}});
    Store(1, {{1, "BBB"}});
    frmMKTMinderNew* first = Open(0);
    frmMKTMinderNew* second = Open(1);
    ASSERT_TRUE(first && second);
    viewMKTMinder& view = View(*first);
    // Starts as true so that the check below fails if the dialog is never run.
    bool refreshingDuringDialog = true;
    // Runs the real dialog code, but with a function that sets the name and accepts in place of a
    // user. It notes the refresh state while the dialog exists.
    view.runConfig = [&](MinderConfigRequest& request) {
        return RunMinderConfig(request, [&](dlgMKTMinderCfg& dialog) {
            refreshingDuringDialog = view.IsRefreshing();
            dialog.SetName("Growth");
            dialog.accept();
            return dialog.result();
        });
    };
    ChartStandIn::GetInstance().ClearCalls();
    view.OnCommand(static_cast<int>(viewMKTMinder::Command::Config));
    EXPECT_FALSE(refreshingDuringDialog) << "the refresh stops while the dialog is open";
    EXPECT_TRUE(view.IsRefreshing());
    EXPECT_EQ(first->WindowText(), "Growth");
    EXPECT_EQ(view.SymbolAt(1), "AAA");
    // The rows were loaded again after the dialog. A count of 2 would mean that the requests of
    // the old rows had not been given back.
    EXPECT_EQ(first->GetSubscriptionRequests("AAA", 0), 1);
    EXPECT_EQ(View(*second).SymbolAt(1), "BBB") << "the other list reloaded";
    // Timer 102 stores the columns and the name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return theApp.GetMarketWatchName(0) == "Growth"; }, kTestWaitMs));
    EXPECT_EQ(frame->Action(cmd::MarketWatchFirst)->text(), "Growth");
    EXPECT_TRUE(SharedMinderElement().child("Columns"));
    const std::vector<std::string> calls = ChartStandIn::GetInstance().Calls();
    // Searches all the calls, since the chart call for list 0 need not be the last one made.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Chart_LoadWatchList 0 0"), calls.end());
}

TEST_F(MarketMinder, ARightClickOnTheRowHeadingsShowsTheMenuWithoutSorting)
{
    StartApp();
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    QStringList items;
    std::vector<bool> enabled;
    // Takes the place of showing the menu, which would wait for a user. It collects the texts and
    // states of the items and chooses none.
    view.runMenu = [&](QMenu& menu, QPoint) {
        for (QAction* action : menu.actions())
            if (!action->isSeparator()) {
                items << action->text();
                enabled.push_back(action->isEnabled());
            }
    };
    // Column 0 holds the row headings. With a click there the two sort items are listed but
    // disabled, and the other seven can be used.
    view.Grid().notification(NM_RCLICK, 1, 0);
    EXPECT_EQ(items, (QStringList{"Sort Asc", "Sort Dec", "Insert Row", "Delete Row", "Load Stocks", "Save Stocks",
                                  "Config", "Expand Cols", "Fit In Screen"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true, true, true, true, true, true}));
}

TEST_F(MarketMinder, AStockListKeepsItsRowsThroughSaveAndLoad)
{
    StartApp();
    Store(0, {{1, "ONE"}, {3, "THREE"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    const std::string path = dir.File("list.txt");
    // Replaces the file dialog. The argument is ignored, so the same path serves for saving and
    // for loading.
    view.chooseFile = [&path](bool) { return QString::fromStdString(path); };
    view.OnCommand(static_cast<int>(viewMKTMinder::Command::SaveStocks));
    // Opened as binary so that the line ends are compared byte for byte, without translation on
    // any platform.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "ONE\r\n\r\nTHREE\r\n") << "one line per row up to the last symbol";

    Store(2, {});
    frmMKTMinderNew* other = Open(2);
    ASSERT_TRUE(other);
    viewMKTMinder& second = View(*other);
    // The copied function still refers to the local path, which lives until the test ends.
    second.chooseFile = view.chooseFile;
    second.OnCommand(static_cast<int>(viewMKTMinder::Command::LoadStocks));
    EXPECT_EQ(second.SymbolAt(1), "ONE");
    EXPECT_EQ(second.SymbolAt(2), "");
    EXPECT_EQ(second.SymbolAt(3), "THREE");
    // Loading stores the rows at once. The empty line in the file has kept THREE at row 3.
    EXPECT_EQ(Stored(2), (Rows{{1, "ONE"}, {3, "THREE"}}));

    // The folder does not exist, so the file cannot be opened and the command has to report it.
    second.chooseFile = [this](bool) { return QString::fromStdString(dir.File("missing/none.txt")); };
    second.OnCommand(static_cast<int>(viewMKTMinder::Command::LoadStocks));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The file name cannot be opened. Please try another one!"});
}

// A name that is no plain file is refused at once with the list's message and the
// rows as they were: a pipe is never waited on and a device never read.
TEST_F(MarketMinder, AStockListThatIsNoPlainFileIsRefusedWithoutWaiting)
{
    StartApp();
    Store(0, {{1, "ONE"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    int n = 0;
    for (const NotPlainFile& c : NotPlainFiles()) {
        SCOPED_TRACE(c.name);
        // Each kind gets a name of its own, as the one made before it still stands at its path.
        const std::string path = dir.File("odd" + std::to_string(++n));
        c.make(path);
        view.chooseFile = [&path](bool) { return QString::fromStdString(path); };
        notify.Clear();
        view.OnCommand(static_cast<int>(viewMKTMinder::Command::LoadStocks));
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The file name cannot be opened. Please try another one!"});
        EXPECT_EQ(view.SymbolAt(1), "ONE");
        EXPECT_EQ(Stored(0), (Rows{{1, "ONE"}}));
    }
}

TEST(StockListFile, LinesAreTrimmedBoundedAndCheckedLikeTypedSymbols)
{
    const std::string longLine(600, 'A');
    // ParseStockList trims each line and cuts it to kStockListLineMax, but changes no case and
    // judges no symbol. Empty lines are kept because they hold the place of blank rows, and a last
    // line without a line end still counts.
    EXPECT_EQ(ParseStockList("ibm\r\n\r\n  spy \n" + longLine + "\nlast"),
              (std::vector<std::string>{"ibm", "", "spy", std::string(kStockListLineMax, 'A'), "last"}));
    EXPECT_EQ(MinderSymbolEntry(" ibm "), "IBM");
    EXPECT_EQ(MinderSymbolEntry("ABCDEFGHIJ"), "ABCDEFGHIJ");
    // A refused text gives nullopt, which stays distinct from a symbol that was accepted.
    EXPECT_EQ(MinderSymbolEntry("ABCDEFGHIJK"), std::nullopt);
    // Control characters, commas and bytes outside ASCII are never a symbol.
    for (const std::string& bad : {std::string("A,B"), std::string("A\x01" "B"), std::string("A\tB"),
                                  std::string("A\0B", 3), std::string("\xc3\xa9"), std::string("A\x7f")})
        EXPECT_EQ(MinderSymbolEntry(bad), std::nullopt) << bad;
    EXPECT_EQ(MinderSymbolEntry("brk.b"), "BRK.B");
    // A leading plus sign and a space inside the text are allowed, as option symbols use them.
    // Only the case is changed.
    EXPECT_EQ(MinderSymbolEntry("+ibm c100"), "+IBM C100");
}

TEST_F(MarketMinder, DeletingRowsReleasesTheirQuotes)
{
    LogOn();
    Store(0, {{1, "DEL1"}, {2, "DEL2"}, {3, "KEEP"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    // The subscription must have arrived before the rows go; otherwise the wait for its release
    // below would succeed without any release.
    ASSERT_TRUE(WaitSubscribed("DEL2"));
    // With no rows selected the command gives a message and must release nothing, so the count
    // stays at 3.
    view.Grid().ResetSelectedRange();
    view.OnCommand(static_cast<int>(viewMKTMinder::Command::DeleteRow));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please select rows first!"});
    EXPECT_EQ(frame->GetSubscriptionCount(), 3);
    // Covers rows 1 and 2 in columns 1 to 3. Some cells of a row are enough to have the whole row
    // deleted, and KEEP moves up from row 3 to row 1.
    view.Grid().SetSelectedRange(1, 1, 2, 3);
    view.OnCommand(static_cast<int>(viewMKTMinder::Command::DeleteRow));
    EXPECT_EQ(view.SymbolAt(1), "KEEP");
    EXPECT_EQ(Stored(0), (Rows{{1, "KEEP"}}));
    EXPECT_TRUE(WaitSubscribed("DEL1", false));
    EXPECT_TRUE(WaitSubscribed("DEL2", false));
    EXPECT_TRUE(quote->IsSubscribed("KEEP", 0));
}

// Config rebuilds the columns and fits them again; the widths stored at the close keep
// the figures whole when the list opens again, quotes wider than any before included,
// also in a list with a row that never quotes (an option that is not listed).
struct ReopenCase
{
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    Rows rows;
};

// Joins the fixture with the parameter that TEST_P reads through GetParam.
class MarketMinderReopen : public MarketMinder, public ::testing::WithParamInterface<ReopenCase>
{
};

TEST_P(MarketMinderReopen, AfterConfigAndAReopenTheSizeColumnShowsItsFigureWhole)
{
    LogOn();
    Store(0, GetParam().rows);
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    // Keeps sending quotes and refreshing until rows 1 and 2 both show a real size. Row 3 of the
    // second case is not waited for, as its option never quotes.
    auto quoted = [this](viewMKTMinder& view) {
        return QTest::qWaitFor([&] {
            quote->SendGenerated(4);
            view.RefreshAll();
            // A first message may carry the price alone: "0 x 0".
            const int size = view.ColumnOf("Size");
            auto sized = [&](int row) {
                const QString text = view.Grid().GetItemText(row, size);
                return !text.isEmpty() && text != "0 x 0";
            };
            return sized(1) && sized(2);
        }, kTestWaitMs);
    };
    ASSERT_TRUE(quoted(View(*frame)));
    View(*frame).runConfig = [](MinderConfigRequest& request) {
        return RunMinderConfig(request, [](dlgMKTMinderCfg& dialog) {
            dialog.SetName("Sizes");
            dialog.accept();
            return dialog.result();
        });
    };
    View(*frame).OnCommand(static_cast<int>(viewMKTMinder::Command::Config));
    // The columns and the name are stored by a timer after the dialog has closed. The new name
    // shows that this has happened and that the fit is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return theApp.GetMarketWatchName(0) == "Sizes"; }, kTestWaitMs));
    // The first sized quotes after the fit of the Config, wider than any before.
    for (const char* symbol : {"DEMO", "IBM"}) {
        // Written straight into the records, so that the text is known and wide: "14000 x 12000"
        // has 13 characters.
        GetIssueInfo(symbol, 0)->bidSize = 14000;
        GetIssueInfo(symbol, 0)->askSize = 12000;
    }
    View(*frame).RefreshAll();
    const int size = View(*frame).ColumnOf("Size");
    const CGridCtrlEx* grid = &View(*frame).Grid();
    const int width = grid->GetColumnWidth(size);
    ASSERT_EQ(grid->GetItemText(1, size), "14000 x 12000");
    // Row 0 is the heading, which has to fit the column as well as the two quotes.
    for (int row = 0; row <= 2; ++row) {
        const QString text = grid->GetItemText(row, size);
        EXPECT_LE(grid->GetTextExtent(row, size, text).width(), width) << text.toStdString();
    }
    frame->SubWindow()->close();
    QApplication::processEvents();
    // The closed window has to be really gone before the list is opened again, or the old one
    // could be found in its place. The grid pointer taken above must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The stored widths stand.
    frame = Open(0);
    ASSERT_TRUE(frame);
    // The column index from before the close still holds, because the same layout is loaded again.
    EXPECT_EQ(View(*frame).Grid().GetColumnWidth(size), width);
}

// The second case adds an option row that gets no quote. That row must not spoil the widths of the
// rows that do.
INSTANTIATE_TEST_SUITE_P(Lists, MarketMinderReopen,
                         ::testing::Values(ReopenCase{"Quoted", {{1, "DEMO"}, {2, "IBM"}}},
                                           ReopenCase{"WithAnUnlistedOption", {{1, "DEMO"}, {2, "IBM"}, {3, "+DEMO\\26C40"}}}),
                         [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

TEST_F(MarketMinder, AListOpenedBeforeTheQuoteLogonGetsItsQuotesAfterIt)
{
    StartApp(Settings(0));
    Store(0, {{1, "EARLY"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    loginRunner = nullptr;
    // Plays the user: fills in the dialog, presses OK and waits for the logon while the dialog is
    // still there.
    theApp.loginRunner = [this](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        WaitForLogon(dialog);
    };
    theApp.OnLogon();
    ASSERT_TRUE(loggedOn) << notices;
    // The list asked for EARLY when there was no connection. The request has to be kept and sent
    // once the logon is through.
    ASSERT_TRUE(WaitSubscribed("EARLY"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Sent again on each pass, so the check does not depend on one message arriving at the
        // right moment.
        quote->SendGenerated(5);
        view.RefreshAll();
        return !view.Grid().GetItemText(1, view.ColumnOf("Last")).isEmpty();
    }, kTestWaitMs));
}

TEST_F(MarketMinder, AnOptionRowAndANewIssueShowTheirQuotes)
{
    // The option and the new issue are set up on the server before the logon, so they are known
    // when the client first asks.
    quote->Reference() = testserver::DemoReferenceData();
    quote->SetNewIssues({"NOVA"});
    LogOn();
    Store(0, {{1, "+DEMO\\26C20\\40.0"}, {2, "NOVA"}});
    frmMKTMinderNew* frame = Open(0);
    ASSERT_TRUE(frame);
    viewMKTMinder& view = View(*frame);
    CGridCtrlEx& grid = view.Grid();
    const int last = view.ColumnOf("Last");
    const int openChange = view.ColumnOf("OpenChg");
    // The subscription's first quote may carry the last price without the day's open,
    // which comes with the first generated quote: wait for both.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        quote->SendGenerated(4);
        view.RefreshAll();
        return !grid.GetItemText(1, last).isEmpty() && !grid.GetItemText(2, last).isEmpty() &&
               !grid.GetItemText(2, openChange).isEmpty();
    }, kTestWaitMs)) << testing::PrintToString(quote->SubscriptionLog());
    // The March 40 call with DEMO at 44, fifteen days before its expiry: worth 4.03, quoted
    // 4.00 (never below the 4 exercising gives) x 4.10, last between them.
    EXPECT_EQ(grid.GetItemText(1, last), "4.05");
    EXPECT_EQ(view.SymbolAt(1), "+DEMO\\26C20\\40.0") << "an option row keeps its '+'";
    // NOVA has a last price and an open but no previous close. Change therefore stays empty, while
    // the yClose column shows the 0 itself.
    EXPECT_EQ(grid.GetItemText(2, view.ColumnOf("Change")), "") << "no previous close";
    EXPECT_EQ(grid.GetItemText(2, view.ColumnOf("yClose")), "0");
}

TEST_F(MarketMinder, ReloadAndReloadColumnsReachEveryOpenList)
{
    StartApp();
    Store(0, {{1, "AAA"}});
    frmMKTMinderNew* first = Open(0);
    // A section beyond the menu's five has no element: nothing of it is stored.
    frmMKTMinderNew* second = Open(7);
    ASSERT_TRUE(first && second);
    ASSERT_FALSE(FindMinderElement(7));
    // With no element to store it in, BBB lives on the screen alone, which is why the reload below
    // loses it.
    Type(View(*second), 1, "BBB");
    EXPECT_EQ(second->GetSubscriptionRequests("BBB", 0), 1);

    // Replaces the shared columns with the given names in order. The old element is removed first,
    // so that the second call does not leave two layouts side by side.
    auto sharedLayout = [](std::initializer_list<const char*> names) {
        pugi::xml_node shared = SharedMinderElement();
        shared.remove_child("Columns");
        pugi::xml_node columns = shared.append_child("Columns");
        int index = 0;
        for (const char* name : names) {
            pugi::xml_node column = columns.append_child("Column");
            column.append_attribute("index").set_value(index++);
            column.append_attribute("title").set_value(name);
            column.append_attribute("width").set_value(70);
        }
    };
    sharedLayout({" ", "Symbol", "Last", "Note"});
    // Reloads rows and columns in both lists. AAA comes back from the settings with a single
    // request. BBB was not stored, so its row goes, its request is given back, and the header and
    // one blank row remain.
    frame->OnCommand(33349);
    EXPECT_EQ(View(*first).Grid().GetColumnCount(), 4);
    EXPECT_EQ(View(*first).SymbolAt(1), "AAA");
    EXPECT_EQ(first->GetSubscriptionRequests("AAA", 0), 1) << "reloading gives the old rows' requests back";
    EXPECT_EQ(View(*second).Grid().GetColumnCount(), 4);
    EXPECT_EQ(View(*second).Grid().GetRowCount(), 2) << "a list left with its header only gets a blank row";
    EXPECT_EQ(second->GetSubscriptionRequests("BBB", 0), 0);

    sharedLayout({" ", "Symbol", "Note"});
    // The layout is one column shorter than before, so a count of 3 in both lists shows that each
    // has read the new columns.
    frame->OnCommand(33350);
    EXPECT_EQ(View(*first).Grid().GetColumnCount(), 3);
    EXPECT_EQ(View(*second).Grid().GetColumnCount(), 3);
}

} // namespace
