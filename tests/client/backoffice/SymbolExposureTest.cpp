// Symbol Exposure against the test servers: the entries of the firm's positions, their
// sums, prices and values; Show All, the sorts, the drill-down, position notifications,
// the per-logon reset while the screen is open, the quote references of an opening,
// and the CSV export.
#include "client/backoffice/exposure/SymExpoObj.h"
#include "client/backoffice/exposure/frmAdmSymExpo.h"
#include "client/backoffice/exposure/viewAdmSymExpo.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/ISessionScreens.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/StatusText.h"
#include "records/itemPosition.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/managers/CellWrites.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace symbolexposuretest {
namespace {

using Command = viewAdmSymExpo::Command;

// The demo firm's symbols (its swing book's few dozen among them) plus one held only short
// and one whose name holds a comma.
const std::vector<std::string> kSymbols = {
    "+IBM\\24A19\\150", "+MSFT\\49P15\\400", "A,B",  "AAPL", "ADBE", "AMD",  "AMZN", "AVGO", "BAC",  "COST",
    "CRM",             "CSCO",             "DEMO", "DIS",  "F",    "GADG", "GE",   "GOOG", "IBM",  "INTC",
    "JPM",             "KO",               "META", "MSFT", "NFLX", "NOVA", "NVDA", "ORCL", "PEP",  "PFE",  "PYPL",
    "QCOM",            "SBUX",             "SHRT", "SPY",  "TSLA", "TXN",  "WMT",  "XOM"};

class SymbolExposure : public SeedLogonFixture
{
protected:
    void AdjustSeed(testserver::Seed& seed) override
    {
        seed.positions.push_back({1004, "SHRT", 3, 250, 10.0, 0});
        seed.positions.push_back({1005, "A,B", 1, 40, 5.0, 0});
    }

    void TearDown() override
    {
        FreeExposureList();
        SeedLogonFixture::TearDown();
    }

    void Open()
    {
        theApp.OnCommand(33315);
        screen = dynamic_cast<frmAdmSymExpo*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmSymExpo")));
        ASSERT_NE(screen, nullptr);
        view = screen->Exposure();
    }

    void Close()
    {
        QPointer<QMdiSubWindow> window = screen->SubWindow();
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return theApp.Screens()->Single(*FindScreenByClass("frmAdmSymExpo")) == nullptr; }, kTestWaitMs));
        screen = nullptr;
        view = nullptr;
    }

    void Press(Command id) { QTest::mouseClick(view->Button(id), Qt::LeftButton); }
    CGridCtrl& Main() const { return view->MainGrid(); }
    QString Cell(int row, int col) const { return Main().GetItemText(row, col); }

    int RowOfSymbol(const std::string& symbol) const
    {
        for (int row = 1; row < Main().GetRowCount(); ++row)
            if (Cell(row, viewAdmSymExpo::kSymbol).toStdString() == symbol)
                return row;
        return -1;
    }

    // The quote server sends a last price, and the client holds it.
    void Quote(const std::string& symbol, double last)
    {
        ASSERT_TRUE(quote->SendLevel1(symbol, last - 0.01, last + 0.01, last, last));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Prices travel relative to a base: compared within a millionth.
                const IssueInfo* info = GetIssueInfo(symbol, 0);
                return info && std::abs(info->last - last) < 1e-6;
            },
            kTestWaitMs))
            << symbol << " last " << (GetIssueInfo(symbol, 0) ? GetIssueInfo(symbol, 0)->last : -1.0);
    }

    void WaitSubscribed()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const std::string& symbol : kSymbols)
                    if (!quote->IsSubscribed(symbol, 0))
                        return false;
                return true;
            },
            kTestWaitMs));
    }

    // Opens the screen, lists every entry and drills down into IBM at the `last` price.
    void DrillDownIbmAt(double last)
    {
        Open();
        WaitSubscribed();
        Quote("IBM", last);
        Press(Command::ShowAll);
        Main().SetFocusCell(RowOfSymbol("IBM"), viewAdmSymExpo::kSymbol);
        view->OnMainItemChanged();
    }

    FakeControlTimers timers;
    frmAdmSymExpo* screen = nullptr;
    viewAdmSymExpo* view = nullptr;
};

TEST_F(SymbolExposure, ShowAllListsEveryEntryWithSumsPricesAndValues)
{
    LogOn("ann", "ann1");
    Open();
    EXPECT_EQ(Main().GetRowCount(), 1) << "empty until Show All";
    WaitSubscribed();
    Quote("SHRT", 2.5);
    Quote("IBM", 100);
    Press(Command::ShowAll);

    struct Row
    {
        const char* symbol;
        const char* total;
        const char* longShares;
        const char* shortShares;
        const char* price;
        const char* value;
    };
    // The price is read when a row is written; no quote means 0.00.
    const Row rows[] = {
        {"AAPL", "700", "700", "0", "      0.00", "      0.00"},
        {"GADG", "400", "600", "200", "      0.00", "      0.00"},
        {"IBM", "-200", "200", "400", "    100.00", " -20000.00"},
        {"SHRT", "-250", "0", "250", "      2.50", "   -625.00"},
        {"SPY", "1330", "1500", "170", "      0.00", "      0.00"},
    };
    ASSERT_EQ(Main().GetRowCount(), static_cast<int>(kSymbols.size()) + 1);
    for (const Row& expected : rows) {
        const int row = RowOfSymbol(expected.symbol);
        ASSERT_GT(row, 0) << expected.symbol;
        EXPECT_EQ(Cell(row, viewAdmSymExpo::kTotal), expected.total) << expected.symbol;
        EXPECT_EQ(Cell(row, viewAdmSymExpo::kLong), expected.longShares) << expected.symbol;
        EXPECT_EQ(Cell(row, viewAdmSymExpo::kShort), expected.shortShares) << expected.symbol;
        EXPECT_EQ(Cell(row, viewAdmSymExpo::kPrice), expected.price) << expected.symbol;
        EXPECT_EQ(Cell(row, viewAdmSymExpo::kValue), expected.value) << expected.symbol;
        EXPECT_EQ(Main().GetItemBkColour(row, viewAdmSymExpo::kSymbol), RGB(235, 235, 235));
    }
    // Sorted by symbol as text.
    for (size_t i = 0; i < kSymbols.size(); ++i)
        EXPECT_EQ(Cell(static_cast<int>(i) + 1, viewAdmSymExpo::kSymbol).toStdString(), kSymbols[i]);

    // The timer rewrites price and value from the quotes; the shares stay.
    Quote("AAPL", 90);
    timers.AdvanceMs(viewAdmSymExpo::kTimerMs);
    EXPECT_EQ(Cell(RowOfSymbol("AAPL"), viewAdmSymExpo::kPrice), "     90.00");
    EXPECT_EQ(Cell(RowOfSymbol("AAPL"), viewAdmSymExpo::kValue), "  63000.00");
}

// A tick writes the price and value of the symbols whose quotes moved since the last one,
// and no cell when none did, however many rows the list holds.
TEST_F(SymbolExposure, ATickWritesOnlyTheRowsOfTheSymbolsWhoseQuotesMoved)
{
    LogOn("ann", "ann1");
    Open();
    WaitSubscribed();
    Press(Command::ShowAll);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            CellWrites writes(Main());
            timers.AdvanceMs(viewAdmSymExpo::kTimerMs);
            return writes.Rows().empty();
        },
        kTestWaitMs));
    CellWrites writes(Main());
    IssueInfo* aapl = GetIssueInfo("AAPL", 1);
    ASSERT_NE(aapl, nullptr);
    aapl->bid = 91.24;
    aapl->ask = 91.26;
    aapl->last = 91.25;
    aapl->NotifyLevel1(0);
    timers.AdvanceMs(viewAdmSymExpo::kTimerMs);
    const int row = RowOfSymbol("AAPL");
    EXPECT_EQ(writes.Rows(), std::vector<int>{row});
    EXPECT_EQ(Cell(row, viewAdmSymExpo::kPrice), "     91.25");
    EXPECT_EQ(Cell(row, viewAdmSymExpo::kValue), "  63875.00");
}

TEST_F(SymbolExposure, RefreshSortsByTheChosenColumn)
{
    LogOn("ann", "ann1");
    Open();
    WaitSubscribed();
    Quote("SPY", 100);  // 1330 x 100 = 133000, the largest long value
    Quote("IBM", 100);  // -20000
    Quote("SHRT", 400); // -100000, the largest short value
    Press(Command::ShowAll);

    struct Case
    {
        int sort;
        const char* first;
        const char* last;
    };
    const Case cases[] = {{2, "SPY", "SHRT"}, {1, "SPY", "SHRT"}, {0, "+IBM\\24A19\\150", "XOM"}};
    for (const Case& c : cases) {
        view->SortCombo()->setCurrentIndex(c.sort);
        Press(Command::Refresh);
        EXPECT_EQ(Cell(1, viewAdmSymExpo::kSymbol).toStdString(), c.first) << c.sort;
        EXPECT_EQ(Cell(Main().GetRowCount() - 1, viewAdmSymExpo::kSymbol).toStdString(), c.last) << c.sort;
    }
}

TEST_F(SymbolExposure, DrillDownSplitsTheSymbolsPositions)
{
    LogOn("ann", "ann1");
    DrillDownIbmAt(100);
    ASSERT_NE(view->Selected(), nullptr);
    EXPECT_EQ(view->Selected()->symbol, "IBM");

    const auto rowsOf = [](const CGridCtrl& grid) {
        std::vector<std::string> rows;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            std::string line;
            for (int col = 1; col < grid.GetColumnCount(); ++col)
                line += grid.GetItemText(row, col).toStdString() + "|";
            rows.push_back(line);
        }
        return rows;
    };
    EXPECT_EQ(rowsOf(view->LongGrid()), (std::vector<std::string>{"IBM|DSK01|2|200|$    100.00|$  20000.00|"}));
    std::vector<std::string> shorts = rowsOf(view->ShortGrid());
    std::sort(shorts.begin(), shorts.end());
    EXPECT_EQ(shorts, (std::vector<std::string>{"IBM|ALC02|3|300|$    100.00|$  30000.00|",
                                                "IBM|DSK01|3|100|$    100.00|$  10000.00|"}));
}

// An option is valued as the Account Manager values it: its own price times the shares a
// contract stands for, never the price of a stock of its name.
TEST_F(SymbolExposure, AnOptionIsValuedAsTheAccountManagerValuesIt)
{
    LogOn("ann", "ann1");
    const std::string symbol = "+IBM\\24A19\\150";
    OptSeriesDef* series = GetOptSeriesDef(WithoutPlus(symbol), "IBM", 1);
    ASSERT_NE(series, nullptr);
    series->contractSize = 100;
    series->expiry = 1900000000;
    OptInfo* option = GetOptInfo(WithoutPlus(symbol), 1);
    ASSERT_NE(option, nullptr);
    option->last = 1.14;
    option->contractSize = 100;
    Open();
    WaitSubscribed();
    Press(Command::ShowAll);
    const int row = RowOfSymbol(symbol);
    ASSERT_GT(row, 0);
    // 10 x 100 x 1.14, as the account's position value.
    const itemPosition& held = *FindPosition(2002, symbol, itemPosition::kMargin);
    EXPECT_DOUBLE_EQ(held.GetMarketValue(1, true), 1140);
    EXPECT_EQ(Cell(row, viewAdmSymExpo::kPrice), "      1.14");
    EXPECT_EQ(Cell(row, viewAdmSymExpo::kValue), "   1140.00");
    Main().SetFocusCell(row, viewAdmSymExpo::kSymbol);
    view->OnMainItemChanged();
    ASSERT_EQ(view->LongGrid().GetRowCount(), 2);
    EXPECT_EQ(view->LongGrid().GetItemText(1, viewAdmSymExpo::kPosPrice), "$      1.14");
    EXPECT_EQ(view->LongGrid().GetItemText(1, viewAdmSymExpo::kPosValue), "$   1140.00");
}

// At the screen's opening size the position grids show every fitted column whole, the
// values of the last column included, without scrolling.
TEST_F(SymbolExposure, DrillDownGridsShowEveryColumnWhole)
{
    LogOn("ann", "ann1");
    GiveTheScreensRoom();
    DrillDownIbmAt(1234.5);
    QApplication::processEvents();
    for (const CGridCtrl* grid : {&view->LongGrid(), &view->ShortGrid()}) {
        ASSERT_GT(grid->GetRowCount(), 1) << grid->objectName().toStdString();
        EXPECT_LE(grid->GetVirtualWidth(), grid->viewport()->width()) << grid->objectName().toStdString();
    }
    EXPECT_GT(Main().width(), 0);
}

TEST_F(SymbolExposure, NotificationsUpdateOrAddASingleRow)
{
    LogOn("ann", "ann1");
    Open();
    itemPosition* held = FindPosition(1004, "MSFT", itemPosition::kMargin);
    ASSERT_NE(held, nullptr);
    held->shares = 350;
    PositionChanged()(*held, itemPosition::kBitShares);
    PositionChanged()(*held, itemPosition::kBitShares);
    ASSERT_EQ(Main().GetRowCount(), 2) << "one row for the symbol, no second entry";
    EXPECT_EQ(Cell(1, viewAdmSymExpo::kSymbol), "MSFT");
    EXPECT_EQ(Cell(1, viewAdmSymExpo::kLong), "750");
    EXPECT_EQ(ExposureList().size(), kSymbols.size());

    // A symbol new to the list gets an entry, a row and its quotes.
    held->shares = 150;
    itemPosition fresh;
    fresh.accid = 1004;
    std::strcpy(fresh.secsym, "NEWX");
    fresh.type = itemPosition::kShortType;
    fresh.shares = 70;
    itemPosition* stored = UpdatePosition(fresh, 0xFFFF);
    ASSERT_NE(stored, nullptr);
    PositionChanged()(*stored, 0xFFFF);
    ASSERT_EQ(Main().GetRowCount(), 3);
    EXPECT_EQ(Cell(2, viewAdmSymExpo::kSymbol), "NEWX");
    EXPECT_EQ(Cell(2, viewAdmSymExpo::kTotal), "-70");
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("NEWX", 0), 1u);
}

TEST_F(SymbolExposure, PerLogonResetEmptiesTheOpenScreenAndTheNextOpeningRebuilds)
{
    LogOn("ann", "ann1");
    Open();
    Press(Command::ShowAll);
    Main().SetFocusCell(RowOfSymbol("IBM"), viewAdmSymExpo::kSymbol);
    view->OnMainItemChanged();
    ASSERT_GT(view->LongGrid().GetRowCount(), 1);

    SessionScreens().ClearSymbolExposure();
    EXPECT_TRUE(ExposureList().empty());
    EXPECT_FALSE(IsExposureListBuilt());
    EXPECT_EQ(Main().GetRowCount(), 1);
    EXPECT_EQ(view->LongGrid().GetRowCount(), 1);
    EXPECT_EQ(view->ShortGrid().GetRowCount(), 1);
    EXPECT_EQ(view->Selected(), nullptr);
    timers.AdvanceMs(viewAdmSymExpo::kTimerMs); // nothing left to point at
    Press(Command::Refresh);
    EXPECT_EQ(Main().GetRowCount(), 1);

    Close();
    Open();
    Press(Command::ShowAll);
    EXPECT_EQ(Main().GetRowCount(), static_cast<int>(kSymbols.size()) + 1);
}

TEST_F(SymbolExposure, OpeningTakesOneQuoteReferencePerEntryAndClosingGivesThemBack)
{
    LogOn("ann", "ann1");
    const int before = quote->SubscribeRequests();
    std::vector<uint32_t> held;
    for (const std::string& symbol : kSymbols)
        held.push_back(g_QuoteServer.GetReferenceCount(symbol, 0));
    Open();
    WaitSubscribed();
    for (size_t i = 0; i < kSymbols.size(); ++i)
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(kSymbols[i], 0), held[i] + 1) << kSymbols[i];
    EXPECT_EQ(quote->SubscribeRequests() - before, static_cast<int>(kSymbols.size()));

    Close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const std::string& symbol : kSymbols)
                if (quote->IsSubscribed(symbol, 0))
                    return false;
            return true;
        },
        kTestWaitMs));
}

TEST_F(SymbolExposure, CsvExportKeepsItsColumnsForSymbolsWithCommas)
{
    LogOn("ann", "ann1");
    Open();
    Press(Command::ShowAll);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("expo.csv"));
    view->Export().pickFile = [path] { return path; };
    notify.Clear();
    Press(Command::Export);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Exporting successful!"});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(kSymbols.size()) + 2); // header, rows, the end
    EXPECT_EQ(lines[0], " ,Symbol,Total Share,Long Share,Short Share,Price ($),Total Value ($)");
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].count(','), 6) << lines[i].constData();
    EXPECT_TRUE(lines.contains(",A B,40,40,0,      0.00,      0.00"));
}

// A firm of more symbols than Show All lists in one turn, stored out of their order.
class SymbolExposureLongList : public SymbolExposure
{
protected:
    static constexpr int kExtra = static_cast<int>(viewAdmSymExpo::kRowsPerTurn) + 300;

    void AdjustSeed(testserver::Seed& seed) override
    {
        SymbolExposure::AdjustSeed(seed);
        for (int n = 0; n < kExtra; ++n)
            seed.positions.push_back({1004u + uint32_t(n % 2), "L" + std::to_string((n * 7919) % kExtra),
                                      uint8_t(n % 3 == 2 ? 3 : 1), 100 + n % 50, 10.0, 0});
    }
};

// The first opening builds the list, makes its symbols' market records and takes their
// quotes a part per turn; a screen closed before the last part gives back the references
// it took, no more. Show All pressed meanwhile lists every entry once the list is whole,
// and a position arriving meanwhile counts once.
TEST_F(SymbolExposureLongList, TheOpeningTakesItsSymbolsAPartPerTurnAndAClosingGivesBackWhatItTook)
{
    LogOn("ann", "ann1");
    std::vector<std::string> extra;
    for (int n = 0; n < kExtra; ++n)
        extra.push_back("L" + std::to_string(n));
    const auto made = [&] {
        return std::count_if(extra.begin(), extra.end(), [](const std::string& s) { return GetIssueInfo(s, 0); });
    };
    ASSERT_EQ(made(), 0);
    Open();
    EXPECT_GT(made(), 0);
    EXPECT_LT(made(), kExtra) << "the first part only";
    Close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(extra.begin(), extra.end(),
                                [](const std::string& s) { return g_QuoteServer.GetReferenceCount(s, 0) != 0; });
        },
        kTestWaitMs));

    // Opened again, every symbol is made and taken in the end.
    Open();
    ASSERT_FALSE(IsExposureListBuilt());
    const size_t firstPart = ExposureList().size();
    ASSERT_LT(firstPart, kSymbols.size() + kExtra);
    Press(Command::ShowAll);
    EXPECT_TRUE(view->IsListing());
    EXPECT_EQ(Main().GetRowCount(), 1) << "nothing listed before the list is whole";
    // A position not in the list yet changes: its entry comes now, its shares once.
    const itemPosition* late = nullptr;
    ForEachPosition([&](itemPosition& position) {
        if (!late && position.IsLong() && !FindExposure(TextOf(position.secsym)))
            late = &position;
    });
    ASSERT_NE(late, nullptr);
    PositionChanged()(*late, itemPosition::kBitShares);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsListing(); }, kTestWaitMs));
    ASSERT_TRUE(IsExposureListBuilt());
    ASSERT_EQ(ExposureList().size(), kSymbols.size() + kExtra);
    EXPECT_EQ(Main().GetRowCount(), static_cast<int>(kSymbols.size() + kExtra) + 1);
    const SymExpoObj* entry = FindExposure(TextOf(late->secsym));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->longPositions.size(), 1u);
    EXPECT_EQ(entry->longShares, late->shares);
    EXPECT_EQ(made(), kExtra);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(extra.begin(), extra.end(),
                               [](const std::string& s) { return g_QuoteServer.GetReferenceCount(s, 0) == 1; });
        },
        kTestWaitMs));
}

// Show All lists a part per turn and fits and sorts once every entry has its row: the rows
// are every entry once, in the grid's own symbol order, at the widths a fit of the whole
// grid gives; a position arriving meanwhile keeps its one row.
TEST_F(SymbolExposureLongList, ShowAllListsAPartPerTurnThenFitsAndSortsAsOneTurnDid)
{
    LogOn("ann", "ann1");
    Open();
    ASSERT_TRUE(QTest::qWaitFor([] { return IsExposureListBuilt(); }, kTestWaitMs));
    const auto& entries = ExposureList();
    ASSERT_EQ(entries.size(), kSymbols.size() + kExtra);
    Press(Command::ShowAll);
    EXPECT_TRUE(view->IsListing());
    EXPECT_EQ(Main().GetRowCount(), static_cast<int>(viewAdmSymExpo::kRowsPerTurn) + 1);

    // A position of an entry not listed yet: its row comes now, and only once.
    const SymExpoObj* unlisted = nullptr;
    for (const auto& entry : entries)
        if (!unlisted && view->RowOf(*entry) < 0 && !entry->longPositions.empty())
            unlisted = entry.get();
    ASSERT_NE(unlisted, nullptr);
    PositionChanged()(*unlisted->longPositions.front(), itemPosition::kBitShares);
    EXPECT_GT(view->RowOf(*unlisted), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsListing(); }, kTestWaitMs));
    ASSERT_EQ(Main().GetRowCount(), static_cast<int>(entries.size()) + 1);
    std::vector<QString> symbols;
    for (const auto& entry : entries)
        symbols.push_back(QString::fromStdString(entry->symbol));
    std::sort(symbols.begin(), symbols.end());
    for (int row = 1; row < Main().GetRowCount(); ++row) {
        ASSERT_EQ(Cell(row, viewAdmSymExpo::kSymbol), symbols[size_t(row - 1)]) << row;
        const SymExpoObj* entry = FindExposure(symbols[size_t(row - 1)].toStdString());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Cell(row, viewAdmSymExpo::kTotal), QString::number(entry->NetShares())) << row;
    }
    EXPECT_EQ(view->SortCombo()->currentIndex(), 0);
    std::vector<int> widths, heights;
    for (int col = 0; col < viewAdmSymExpo::kColumns; ++col)
        widths.push_back(Main().GetColumnWidth(col));
    for (int row = 0; row < Main().GetRowCount(); ++row)
        heights.push_back(Main().GetRowHeight(row));
    // The fit and sort of the whole grid again change nothing.
    Main().AutoSize();
    Main().SortTextItems(viewAdmSymExpo::kSymbol, true);
    for (int col = 0; col < viewAdmSymExpo::kColumns; ++col)
        EXPECT_EQ(Main().GetColumnWidth(col), widths[size_t(col)]) << col;
    for (int row = 1; row < Main().GetRowCount(); ++row) {
        ASSERT_EQ(Cell(row, viewAdmSymExpo::kSymbol), symbols[size_t(row - 1)]) << row;
        ASSERT_EQ(Main().GetRowHeight(row), heights[size_t(row)]) << row;
    }
    EXPECT_EQ(Main().GetRowHeight(0), heights[0]);

    // A reset while listing ends the listing with the entries.
    Press(Command::ShowAll);
    ASSERT_TRUE(view->IsListing());
    SessionScreens().ClearSymbolExposure();
    EXPECT_FALSE(view->IsListing());
    QCoreApplication::processEvents();
    EXPECT_EQ(Main().GetRowCount(), 1);
}

} // namespace
} // namespace symbolexposuretest
