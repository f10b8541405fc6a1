// What each history report shows: its row keys, its local filters and its columns.
#include "tests/client/backoffice/HistoryReportFixture.h"

#include "client/backoffice/history/ViewHisOrders.h"
#include "client/backoffice/history/ViewHisPosition.h"
#include "client/backoffice/history/ViewHisTickets.h"
#include "client/backoffice/history/ViewHisTrades.h"
#include "core/ClientConfig.h"
#include "tests/client/GridCellColours.h"
#include "tests/support/FixedText.h"

namespace {

// Drives the history report views with hand-made records and reads back what their grids show. Two
// tests use the seeded history through FilterAccount; the rest call AwaitRecords, which leaves a
// query waiting with its answer held, then hand records in with Add and finish with End and their
// count. A test then presses buttons by id and compares cells, colours or messages. Row 0 holds
// the titles and later records go on top, so the first record added is the bottom row.
itemOrder Order(uint32_t id, const char* symbol, uint32_t status, const char* token)
{
    itemOrder o;
    o.orderid = id;
    o.accid = 1001;
    o.trid = o.entrid = 101;
    PutFixedText(o.secsym, symbol);
    PutFixedText(o.route, "ARCA");
    PutFixedText(o.token, token);
    o.status = status;
    o.qty = 100;
    // The bit test binds before the ?:, so an open order has its full 100 shares left and any
    // other has none. The order statistic depends on this, as it multiplies the shares left, not
    // qty, by the price.
    o.lvsqty = status & itemOrder::kOpen ? 100 : 0;
    o.price = 10;
    o.tmforce = -1;
    return o;
}

class HistoryColumns : public HistoryReportFixture
{
protected:
    // Opens the screen at this index of kHistoryScreens as its concrete view, or gives null if the
    // view is of another class. It logs on itself, so a test opens a further screen with Open
    // instead of calling this twice.
    template <class View>
    View* OpenAs(int screen)
    {
        LogOn("alice", "alice1");
        auto* view = dynamic_cast<View*>(Open(kHistoryScreens[screen]));
        // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void. The
        // test goes on with a null pointer, so callers assert it before use.
        EXPECT_NE(view, nullptr);
        return view;
    }
};

// Seeded orders 6101 and 6102 share token T1, and trade 8101 occurs one and two days back. A row
// key of the token alone, or of the trade id alone, would merge such a pair and leave two rows
// where three are expected.
TEST_F(HistoryColumns, OrdersWithEqualTokensAreTwoRowsAndOneTradeOnTwoDaysIsTwoRows)
{
    LogOn("alice", "alice1");
    HistoryReportView* orders = Open(kHistoryScreens[0]);
    FilterAccount(*orders, "ALC01");
    std::vector<QString> ids = Column(*orders, ViewHisOrders::kId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<QString>{"6101", "6102", "6103"}));
    EXPECT_EQ(Column(*orders, ViewHisOrders::kToken), (std::vector<QString>{"T2", "T1", "T1"}));

    HistoryReportView* trades = Open(kHistoryScreens[1]);
    FilterAccount(*trades, "ALC01");
    std::vector<QString> tradeIds = Column(*trades, ViewHisTrades::kTradeId);
    std::sort(tradeIds.begin(), tradeIds.end());
    EXPECT_EQ(tradeIds, (std::vector<QString>{"8101", "8101", "8102"}));
}

// The word Open selects by the kOpen bit, so it finds order 1 although that order's status text is
// Accepted. Other words are compared with the status text itself.
TEST_F(HistoryColumns, TheOrderStatusFilterOpenMatchesTheActiveBit)
{
    auto* view = OpenAs<ViewHisOrders>(0);
    ASSERT_NE(view, nullptr);
    AwaitRecords(*view);
    constexpr uint32_t kAccepted = itemOrder::kOpen | itemOrder::kAccepted;
    view->Add(Order(1, "AAA", kAccepted, "K1"));                                      // active, "Accepted"
    view->Add(Order(2, "BBB", itemOrder::kOpen, "K2"));                               // active, "Open"
    view->Add(Order(3, "CCC", itemOrder::kExecuted | itemOrder::kAccepted, "K3"));    // done
    view->Add(Order(4, "DDD", itemOrder::kCanceledBit | itemOrder::kAccepted, "K4")); // done
    view->End(4);
    // Buffer()[2] is the third record added, order 3. Its status text is asked of the record, so
    // the case holds whatever wording GetStatusText gives.
    const struct
    {
        const char* status;
        std::vector<QString> ids; // top down: later records on top
    } cases[] = {
        {"", {"4", "3", "2", "1"}},
        {"Open", {"2", "1"}},
        {view->Buffer()[2].GetStatusText(), {"3"}},
        {"open", {}}, // exact, case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Press(*view, HistoryReportView::kClearId);
        Control<QComboBox>(*view, "1034")->setEditText(QLatin1String(c.status));
        Press(*view, HistoryReportView::kFilterId);
        std::vector<QString> ids = Column(*view, ViewHisOrders::kId);
        std::vector<QString> expected = c.ids;
        // Both sides are sorted, so a case checks which rows are there and not the order the table
        // lists them in.
        std::sort(ids.begin(), ids.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }
}

TEST_F(HistoryColumns, AnOrderRowShowsEveryColumnInTheHistorysColours)
{
    auto* view = OpenAs<ViewHisOrders>(0);
    ASSERT_NE(view, nullptr);
    AwaitRecords(*view);
    itemOrder range = Order(77, "NOVA", itemOrder::kOpen | itemOrder::kBuy | itemOrder::kStop, "R77");
    range.stopprice = 9.5;
    range.m_date = At(2026, 3, 2, 9, 30);
    // One minute before m_date, so that a mix-up of the two time columns would show: 09:30 belongs
    // in column 9 and 09:29 in column 15.
    range.c_date = At(2026, 3, 2, 9, 29);
    range.rangeKind = itemOrder::kRangeImplement;
    range.rangeStatus = 1;
    range.highPrice = 12.5;
    range.lowPrice = 8;
    range.coverQty = 40;
    range.coverOrderId = 78;
    range.entrid = 555; // a trader the client does not know: the id
    PutFixedText(range.bkrsym, "BRK");
    // Without kBuy the order is a sale, and kShort turns its side into SS and its short cell into
    // Y.
    itemOrder shortSale = Order(79, "NOVA", itemOrder::kExecuted | itemOrder::kShort, "S79");
    view->Add(range);
    view->Add(shortSale);
    view->End(2);
    // The title row and two orders: range was added first and is row 2, shortSale is row 1.
    ASSERT_EQ(view->Grid()->GetRowCount(), 3);
    EXPECT_EQ(Row(*view, 2), (std::vector<QString>{"77", range.GetStatusText(), "NOVA", "B", "100", "100", "10",
                                                   "ARCA", "SL:9.5", "2026/03/02 09:30:00", "", "DAY", "BRK",
                                                   "ALC01", "R77", "2026/03/02 09:29:00", "555", "RangeOrder",
                                                   "PartialCovered", "12.5", "8", "40", "78"}));
    EXPECT_EQ(view->Grid()->GetItemText(1, ViewHisOrders::kSide), "SS");
    EXPECT_EQ(view->Grid()->GetItemText(1, ViewHisOrders::kShort), "Y");
    EXPECT_EQ(CellTextColour(*view->Grid(), 2, 5), ViewHisOrders::kBuyText);
    EXPECT_EQ(CellTextColour(*view->Grid(), 1, 5), ViewHisOrders::kSellText);
    EXPECT_EQ(CellBackColour(*view->Grid(), 1, 5), HistoryReportView::kDarkBack);
}

// Fit over an answer larger than the rows written at once ranks the rows not written by
// the texts they would show, the order id of column 0 among them, and writes none of them
// for good: each column takes its widest text, wherever its row is, the first record's
// (at the bottom) too.
TEST_F(HistoryColumns, FitTakesEachColumnsWidestTextWithoutWritingTheRowsBelowTheTop)
{
    auto* view = OpenAs<ViewHisOrders>(0);
    ASSERT_NE(view, nullptr);
    AwaitRecords(*view);
    constexpr int kRecords = 3 * HistoryReportView::kRowsWrittenAtOnce;
    // The id 4000000000 has ten digits and is beyond a signed 32-bit int, so the width check also
    // needs it shown as unsigned. The other records have ids from 101 up and one-letter texts, all
    // narrower.
    for (int i = 0; i < kRecords; ++i) {
        // The first record goes to the bottom row, far below the rows written.
        itemOrder o = Order(i == 0 ? 4000000000u : 100 + i, i == 0 ? "WWWWWWWW" : "A", itemOrder::kOpen, "T");
        if (i == 0)
            PutFixedText(o.token, "WWWWWWWWWWWWWWW");
        view->Add(o);
    }
    view->End(kRecords);
    CGridCtrl& grid = *view->Grid();
    ASSERT_EQ(grid.GetRowCount(), kRecords + 1);
    const int waiting = view->UnwrittenRows();
    ASSERT_GT(waiting, 0);
    // The bottom row holds the widest texts. If it were written already, the test would say
    // nothing about ranking unwritten rows.
    ASSERT_FALSE(view->IsWritten(kRecords));
    Press(*view, HistoryReportView::kFitId);
    // The same number as before: Fit measured the waiting rows without turning them into written
    // ones.
    EXPECT_EQ(view->UnwrittenRows(), waiting);
    struct Widest
    {
        int col;
        const char* text;
    };
    // The width is a lower bound, measured with the cell of row 1, since a column may be wider
    // than its widest text.
    for (const Widest& widest : {Widest{ViewHisOrders::kId, "4000000000"}, Widest{ViewHisOrders::kSymbol, "WWWWWWWW"},
                                 Widest{ViewHisOrders::kToken, "WWWWWWWWWWWWWWW"}})
        EXPECT_GE(grid.GetColumnWidth(widest.col), grid.GetTextExtent(1, widest.col, widest.text).width())
            << widest.text;
}

// Number counts the rows in the grid, while the buy and sale lines run over the buffered records,
// whatever the filter hides. Buys are 100 x 10 + 50 x 20 = 2000, sales 100 x 12 = 1200, and the
// last line is 1200 - 2000 = -800.
TEST_F(HistoryColumns, StatisticCountsTheWholeAnswerAndTheTradesLastLineIsSellsLessBuys)
{
    auto* trades = OpenAs<ViewHisTrades>(1);
    ASSERT_NE(trades, nullptr);
    AwaitRecords(*trades);
    const auto trade = [](uint32_t id, bool buy, int32_t qty, double price) {
        itemTrade t;
        t.tradeid = id;
        t.accid = 1001;
        PutFixedText(t.secsym, "MSFT");
        t.status = buy ? itemTrade::kBuy : 0;
        t.qty = qty;
        t.price = price;
        return t;
    };
    trades->Add(trade(1, true, 100, 10));
    trades->Add(trade(2, true, 50, 20));
    trades->Add(trade(3, false, 100, 12));
    trades->End(3);
    Control<QLineEdit>(*trades, "1313")->setText(QStringLiteral("none")); // the grid is empty, the count is not
    Press(*trades, HistoryReportView::kFilterId);
    notify.Clear();
    Press(*trades, HistoryReportView::kStatisticId);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Number:0\r\nbuy:2,$amt:2000.000000\r\nsale:1,$amt:1200.000000\r\n"
                                                       "sale-buy:-800.000000\r\n"});

    auto* orders = dynamic_cast<ViewHisOrders*>(Open(kHistoryScreens[0]));
    ASSERT_NE(orders, nullptr);
    AwaitRecords(*orders);
    // Orders are valued by the shares left. Order 2 counts as a buy but adds 0 x 10, so the two
    // buys come to 1000.
    orders->Add(Order(1, "A", itemOrder::kOpen | itemOrder::kBuy, "1"));             // leaves 100 x 10
    orders->Add(Order(2, "A", itemOrder::kExecuted | itemOrder::kBuy, "2"));         // leaves 0
    orders->Add(Order(3, "A", itemOrder::kOpen, "3"));                               // a sale, 100 x 10
    orders->End(3);
    notify.Clear();
    Press(*orders, HistoryReportView::kStatisticId);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Number:3\r\nbuy:2,$amt:1000.000000\r\nsale:1,$amt:1000.000000\r\n"});
}

// The fee of 1.5 is taken off the commission unless the config or the ticket's bit 21 says
// otherwise: 5 - 1.5 = 3.5 against 5. There is no floor at zero, so a commission of 1 shows -0.5.
// The tickets all carry liquidity -40, but bit 28 decides whether the cell shows it.
TEST_F(HistoryColumns, TicketCommissionIsNetOrGrossAndLiquidityIsEmptyWithoutItsBit)
{
    auto* view = OpenAs<ViewHisTickets>(2);
    ASSERT_NE(view, nullptr);
    ClientConfig& config = GetClientConfig();
    // The config outlives the view and is shared, so the value found here is kept and put back
    // after the loop.
    const int32_t asLoggedOn = config.feeDisplayAll;
    constexpr uint32_t kFeeExcluded = 1u << 21, kHasLiquidity = 1u << 28;
    const struct
    {
        const char* name;
        int32_t netOfFees;
        uint32_t status;
        double sent; // the ticket's commission; its fee is 1.5
        const char* commission;
        const char* liquidity;
    } cases[] = {
        {"the fee taken off", 0, 0, 5, "3.5", ""},
        {"the logon says commissions are net", 1, 0, 5, "5", ""},
        {"the ticket says its commission excludes the fee", 0, kFeeExcluded, 5, "5", ""},
        {"a liquidity value", 0, kHasLiquidity, 5, "3.5", "-40"},
        {"a fee beyond the commission", 0, 0, 1, "-0.5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config.feeDisplayAll = c.netOfFees;
        // A new query per case replaces the ticket of the case before, which is why id 9700 can be
        // used again and the grid has to hold exactly one data row.
        AwaitRecords(*view);
        itemTicket t;
        t.ticketid = 9700;
        t.accid = 1001;
        t.status = c.status | 1;
        t.commission = c.sent;
        t.ecnFee = 1.5;
        t.liquidity = -40;
        view->Add(t);
        view->End(1);
        ASSERT_EQ(view->Grid()->GetRowCount(), 2);
        EXPECT_EQ(view->Grid()->GetItemText(1, ViewHisTickets::kCommission), QLatin1String(c.commission));
        EXPECT_EQ(view->Grid()->GetItemText(1, ViewHisTickets::kEcnFee), "1.5");
        EXPECT_EQ(view->Grid()->GetItemText(1, ViewHisTickets::kLiquidity), QLatin1String(c.liquidity));
        EXPECT_EQ(CellTextColour(*view->Grid(), 1, 3), ViewHisTickets::kText);
    }
    config.feeDisplayAll = asLoggedOn;
}

// The status comes from a bit and not from a text. A word other than Open or Canceled matches no
// ticket; it is not ignored as an empty box is.
TEST_F(HistoryColumns, TheTicketStatusFilterIsOpenOrCanceledByBitZero)
{
    LogOn("alice", "alice1");
    HistoryReportView* view = Open(kHistoryScreens[2]);
    FilterAccount(*view, "ALC01"); // 9601 open, 9602 canceled
    const struct
    {
        const char* status;
        std::vector<QString> ids;
    } cases[] = {
        {"Open", {"9601"}},
        {"Canceled", {"9602"}},
        {"Closed", {}},
        {"", {"9602", "9601"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Control<QComboBox>(*view, "1034")->setEditText(QLatin1String(c.status));
        Press(*view, HistoryReportView::kFilterId);
        EXPECT_EQ(Column(*view, ViewHisTickets::kTicketId), c.ids);
    }
}

// The band changes where the month of modifyTime changes, not from row to row. The index column is
// the record's place in the whole answer, counted from 0, so filtered rows keep their numbers:
// type 2 leaves 4, 2 and 0, not 2, 1 and 0.
TEST_F(HistoryColumns, PositionMonthsShareABandAndXCountsTheWholeAnswer)
{
    auto* view = OpenAs<ViewHisPosition>(3);
    ASSERT_NE(view, nullptr);
    AwaitRecords(*view);
    const auto position = [](const char* symbol, uint8_t type, uint32_t time) {
        itemHisPosition p;
        p.position.accid = 1001;
        PutFixedText(p.position.secsym, symbol);
        p.position.type = type;
        p.position.modifyTime = time;
        return p;
    };
    view->Add(position("AAA", 2, At(2026, 1, 5, 16, 0)));
    view->Add(position("BBB", 1, At(2026, 1, 9, 16, 0)));
    view->Add(position("CCC", 2, At(2026, 2, 2, 16, 0)));
    view->Add(position("DDD", 3, At(2026, 3, 2, 16, 0)));
    view->Add(position("EEE", 2, At(2026, 3, 3, 16, 0)));
    view->End(5);
    // Later records on top: March, March, February, January, January.
    EXPECT_EQ(Column(*view, ViewHisPosition::kIndex), (std::vector<QString>{"4", "3", "2", "1", "0"}));
    const COLORREF dark = HistoryReportView::kDarkBack, light = ViewHisPosition::kLightBand;
    std::vector<COLORREF> bands;
    for (int row = 1; row < view->Grid()->GetRowCount(); ++row)
        bands.push_back(CellBackColour(*view->Grid(), row, ViewHisPosition::kSymbol));
    EXPECT_EQ(bands, (std::vector<COLORREF>{dark, dark, light, dark, dark}));

    const struct
    {
        const char* type;
        const char* symbol;
        std::vector<QString> x;
    } cases[] = {
        {"2", "", {"4", "2", "0"}},
        {"", "", {"4", "3", "2", "1", "0"}},
        {"2", "CCC", {"2"}},
        {"3", "", {"3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.symbol);
        Press(*view, HistoryReportView::kClearId);
        Control<QComboBox>(*view, "1315")->setEditText(QLatin1String(c.type));
        Control<QLineEdit>(*view, "1026")->setText(QLatin1String(c.symbol));
        Press(*view, HistoryReportView::kFilterId);
        std::vector<QString> x = Column(*view, ViewHisPosition::kIndex);
        std::sort(x.rbegin(), x.rend());
        EXPECT_EQ(x, c.x);
        if (*c.type) {
            for (const QString& type : Column(*view, ViewHisPosition::kType))
                EXPECT_EQ(type, QLatin1String(c.type));
        }
    }
}

// The quantities are chosen so that text order and number order differ: as text, 1000 would come
// before 80 and 80 before 900.
TEST_F(HistoryColumns, SortFlipsEachPressAndSortsNumericColumnsByValue)
{
    auto* view = OpenAs<ViewHisTrades>(1);
    ASSERT_NE(view, nullptr);
    AwaitRecords(*view);
    for (const auto& [id, qty] : std::vector<std::pair<uint32_t, int32_t>>{{1, 900}, {2, 1000}, {3, 80}}) {
        itemTrade t;
        t.tradeid = id;
        t.accid = 1001;
        t.qty = qty;
        view->Add(t);
    }
    view->End(3);
    // The focused cell tells the sort button which column to sort by.
    view->Grid()->SetFocusCell(1, ViewHisTrades::kQty);
    Press(*view, 1927);
    EXPECT_EQ(Column(*view, ViewHisTrades::kQty), (std::vector<QString>{"80", "900", "1000"}));
    Press(*view, 1927);
    EXPECT_EQ(Column(*view, ViewHisTrades::kQty), (std::vector<QString>{"1000", "900", "80"}));
    EXPECT_TRUE(view->IndexAgreesWithGrid());
}

} // namespace
