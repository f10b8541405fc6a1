// The trade combination screen against the test servers: the search and its grids,
// combining through the configuration dialog, splitting, and what Submit sends, byte
// by byte.
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/dlgAdmTradeComb.h"
#include "client/backoffice/allocation/frmAdmTradeCombination.h"
#include "client/backoffice/allocation/viewAdmTradeCombination.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/time/TimeHelper.h"
#include "records/itemTrader.h"
#include "tests/client/backoffice/AllocationFixture.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A named namespace: the test files of a unity batch share one translation unit.
namespace tradecombinationscreentest {

using testpeer::Bytes;
using testpeer::PacketWriter;
using V = viewAdmTradeCombination;

// Open and buy without kCash, which the screen lists as a margin buy. Adding kCash makes it a cash
// trade, and adding kShort a buy to cover.
constexpr uint32_t kOpenBuy = itemTrade::kOpen | itemTrade::kBuy;

// Works the combination screen as a user would: Open stores a fixed set of trades and shows the
// screen, a search fills the buy and sell grids, Combine selects rows and runs the configuration
// dialog, and the view then moves the trades to the combination grid. OnSplit gives them back and
// OnSubmit sends the changes, which are read as raw packets through TradeUpdates. Trade ids
// identify the rows throughout, and a combination goes by the id of its first trade.
class TradeCombinationScreen : public AllocationFixture
{
protected:
    // Logged on with BOB01's GADG trades and the screen open: on ARCA the margin buys
    // 8101 (100 at 20.00), 8102 (50 at 20.03, a minute later) and the buy to cover 8108
    // (40 at 20.05, two minutes later), the sale 8103 and the cash buy 8104; a closed
    // buy, a buy of another account and one on another route.
    void Open()
    {
        LogOnEmpty();
        // The offset moves the execution and creation times together. The search sorts by time, so
        // the offsets of 60 and 120 seconds fix the order of 8101, 8102 and 8108 in the buy grid.
        const auto trade = [](uint32_t id, int32_t qty, double price, uint32_t status, uint32_t later = 0) {
            itemTrade t = Trade(id, qty, price);
            t.status = status;
            t.e_date = t.c_date = kExecuted + later;
            return t;
        };
        Store(trade(8101, 100, 20.00, kOpenBuy));
        Store(trade(8102, 50, 20.03, kOpenBuy, 60));
        Store(trade(8103, 30, 20.10, itemTrade::kOpen));
        Store(trade(8104, 10, 20.00, kOpenBuy | itemTrade::kCash));
        Store(trade(8105, 70, 20.00, itemTrade::kBuy));
        itemTrade elsewhere = trade(8106, 20, 20.00, kOpenBuy);
        // 8105, 8106 and 8107 each differ from a matching margin buy in one point (closed, another
        // account, another route), so each shows that one condition of the search works.
        elsewhere.accid = kSubAccount;
        Store(elsewhere);
        itemTrade inet = trade(8107, 20, 20.00, kOpenBuy);
        CopyText(inet.route, "INET");
        Store(inet);
        Store(trade(8108, 40, 20.05, kOpenBuy | itemTrade::kShort, 120));
        theApp.OnCommand(33307);
        frame = dynamic_cast<frmAdmTradeCombination*>(
            theApp.Screens()->Single(*FindScreenByClass("frmAdmTradeCombination")));
        ASSERT_NE(frame, nullptr);
        view = frame->Combination();
    }

    void Search(const char* account, const char* symbol, int type, const char* route)
    {
        // The inputs are found by object name. The type is an index: 0 is cash, 1 is margin, and
        // -1 leaves the box without a choice, which lists both.
        view->findChild<QLineEdit*>(QStringLiteral("1546"))->setText(QLatin1String(account));
        view->findChild<QLineEdit*>(QStringLiteral("1539"))->setText(QLatin1String(symbol));
        view->findChild<QComboBox*>(QStringLiteral("1052"))->setCurrentIndex(type);
        view->findChild<QComboBox*>(QStringLiteral("1034"))->setCurrentText(QLatin1String(route));
        view->OnSearchTrades();
    }
    void SearchMargin() { Search("BOB01", "GADG", 1, "ARCA"); }
    static std::vector<uint32_t> Ids(const FormGridView& grid)
    {
        std::vector<uint32_t> ids;
        for (int row = 1; row < grid.Grid()->GetRowCount(); ++row)
            ids.push_back(grid.Grid()->GetItemText(row, V::kColTradeId).toUInt());
        return ids;
    }
    // Selects the rows of the trades in the grid (rows next to each other).
    static void Pick(FormGridView& grid, std::initializer_list<uint32_t> ids)
    {
        // The rows are selected as one block from the lowest to the highest. If the ids are not
        // neighbours the block would take in other trades, so the size check stops Pick in that
        // case.
        std::vector<int> rows;
        for (uint32_t id : ids)
            rows.push_back(grid.RowOfData(static_cast<int32_t>(id)));
        const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
        ASSERT_EQ(*high - *low + 1, static_cast<int>(rows.size()));
        grid.Grid()->SetSelectedRange(*low, 0, *high, V::kColumnCount - 1);
    }
    // ">>" on the buy grid with the dialog run by `act`.
    void Combine(std::initializer_list<uint32_t> ids, std::function<void(dlgAdmTradeComb&)> act)
    {
        Pick(*view->BuyGrid(), ids);
        // The action has to be set up before OnCombine, which opens the dialog and goes on only
        // once it has closed. The action must therefore end the dialog itself, by accepting or
        // rejecting it.
        WhenShown<dlgAdmTradeComb>(std::move(act));
        view->OnCombine(*view->BuyGrid());
    }
    static void Accept(dlgAdmTradeComb& dialog)
    {
        // OnOK checks the inputs and reports whether they were taken; only then is the dialog
        // closed. After a refusal it stays open, so Accept suits inputs that are expected to pass.
        if (dialog.OnOK())
            dialog.accept();
    }
    static QString Field(dlgAdmTradeComb& dialog, int id)
    {
        return dialog.findChild<QLineEdit*>(QString::number(id))->text();
    }
    // Reads the first row below the headings, so it fits tests that hold one combination at a
    // time.
    QStringList CombinationRow() const
    {
        QStringList texts;
        for (int col = 0; col < V::kColumnCount; ++col)
            texts << view->CombinationGrid()->Grid()->GetItemText(1, col);
        return texts;
    }

    frmAdmTradeCombination* frame = nullptr;
    viewAdmTradeCombination* view = nullptr;
};

TEST_F(TradeCombinationScreen, SearchListsTheOpenTradesOfOneAccountSymbolRouteAndType)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("1052"))->currentText(), "MARGIN");
    const struct
    {
        const char* name;
        const char *account, *symbol;
        int type;
        const char* route;
        std::vector<std::string> texts;
        std::vector<uint32_t> buys, sells;
    } cases[] = {
        {"no symbol", "BOB01", "", 1, "ARCA", {"Please Input the Equity Symbol."}, {}, {}},
        {"no route", "BOB01", "GADG", 1, "", {"Please Input or Choose the Route."}, {}, {}},
        {"no account", "  ", "GADG", 1, "ARCA", {"Please Input the Account Name."}, {}, {}},
        {"an unknown account", "NOSUCH", "GADG", 1, "ARCA", {"Account is not exist!"}, {}, {}},
        // Sorted by time: 8101, a minute later 8102, then 8108.
        {"margin", "BOB01", "GADG", 1, "ARCA", {}, {8101, 8102, 8108}, {8103}},
        {"cash", "BOB01", "GADG", 0, "ARCA", {}, {8104}, {}},
        {"either type", "BOB01", "GADG", -1, "ARCA", {}, {8101, 8104, 8102, 8108}, {8103}},
        {"another route", "BOB01", "GADG", 1, "INET", {}, {8107}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        Search(c.account, c.symbol, c.type, c.route);
        EXPECT_EQ(notify.Texts(), c.texts);
        // After a refusal only the message is checked, not what the grids show, so the empty lists
        // in those cases say nothing about the rows.
        if (!c.texts.empty())
            continue;
        EXPECT_EQ(Ids(*view->BuyGrid()), c.buys);
        EXPECT_EQ(Ids(*view->SellGrid()), c.sells);
    }
    // The last case searched the INET route, so the margin search is repeated. Row 3 is then 8108,
    // whose buy and short bits together are shown as "BC".
    SearchMargin();
    QStringList row;
    for (int col = V::kColAccount; col < V::kColumnCount; ++col)
        if (col != V::kColTime)
            row << view->BuyGrid()->Grid()->GetItemText(3, col);
    EXPECT_EQ(row, (QStringList{"BOB01", "bob", "BC", "GADG", "40", "20.05", "ARCA", "Marg"}));
}

TEST_F(TradeCombinationScreen, CombiningShowsTheAverageAndSplittingGivesTheTradesBack)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    SearchMargin();
    QStringList shown;
    // The dialog opens with the first trade's id, the summed quantity and the weighted average:
    // (100 x 20.00 + 50 x 20.03) / 150 = 3001.5 / 150 = 20.01. The commission starts at -1.
    Combine({8101, 8102}, [&shown](dlgAdmTradeComb& dialog) {
        for (int id : {dlgAdmTradeComb::kTradeId, dlgAdmTradeComb::kQty, dlgAdmTradeComb::kSymbol,
                       dlgAdmTradeComb::kPrice, dlgAdmTradeComb::kType, dlgAdmTradeComb::kCommission})
            shown << Field(dialog, id);
        shown << dialog.findChild<QComboBox*>(QStringLiteral("1188"))->currentText();
        dialog.reject();
    });
    EXPECT_EQ(shown, (QStringList{"8101", "150", "GADG", "20.01", "MARGIN", "-1", "BUY"}));
    // Cancel: the picked rows stay.
    EXPECT_EQ(Ids(*view->BuyGrid()), (std::vector<uint32_t>{8101, 8102, 8108}));
    EXPECT_EQ(view->CombinationGrid()->Grid()->GetRowCount(), 1);

    Combine({8101, 8102}, [](dlgAdmTradeComb& dialog) { Accept(dialog); });
    EXPECT_EQ(Ids(*view->BuyGrid()), (std::vector<uint32_t>{8108}));
    const QStringList row = CombinationRow();
    EXPECT_EQ(row.mid(0, 8), (QStringList{"8101", "BOB01", "bob", "B", "GADG", "150", "20.01", "ARCA"}));
    ASSERT_NE(view->Combination(8101), nullptr);
    // The combination remembers the ids of its members under the first trade's id. Splitting needs
    // this list to return both trades.
    EXPECT_EQ(*view->Combination(8101), (std::vector<uint32_t>{8101, 8102}));

    view->CombinationGrid()->Grid()->SetSelectedRange(1, 0, 1, V::kColumnCount - 1);
    view->OnSplit();
    // The trades come back in time order, ahead of 8108 and not at the end, and the combination is
    // forgotten.
    EXPECT_EQ(Ids(*view->BuyGrid()), (std::vector<uint32_t>{8101, 8102, 8108}));
    EXPECT_EQ(view->CombinationGrid()->Grid()->GetRowCount(), 1);
    EXPECT_EQ(view->Combination(8101), nullptr);
}

TEST_F(TradeCombinationScreen, TheSideChangeIsAsked)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    SearchMargin();
    const struct
    {
        const char* name;
        PromptAnswer answer;
        const char* side;
        const char* row;
    } cases[] = {
        {"cancelled", PromptAnswer::Cancel, "BUY", "B"},
        // A buy made SHORT: the buy bit cleared, the short bit set.
        {"confirmed", PromptAnswer::Ok, "SHORT", "SS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        // The answer is queued before the dialog opens, because the question is raised inside the
        // action that Combine runs.
        notify.Script({c.answer});
        QString side;
        Combine({8101}, [&](dlgAdmTradeComb& dialog) {
            auto* box = dialog.findChild<QComboBox*>(QStringLiteral("1188"));
            box->setCurrentText(QStringLiteral("SHORT"));
            // Read before Accept, so it shows what the answer did to the box itself; the grid row
            // checks the accepted result separately.
            side = box->currentText();
            Accept(dialog);
        });
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Are you sure to change the trade type?"});
        EXPECT_EQ(side, QLatin1String(c.side));
        EXPECT_EQ(CombinationRow()[V::kColSide], QLatin1String(c.row));
        view->CombinationGrid()->Grid()->SetSelectedRange(1, 0, 1, V::kColumnCount - 1);
        // Splitting returns 8101 to the buy grid, where the next case has to pick it again.
        view->OnSplit();
    }
}

TEST_F(TradeCombinationScreen, SubmitRewritesTheFirstTradeAndCancelsTheOthersOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    SearchMargin();
    // 150 at 20.01 sold short an hour later than 8101's execution.
    notify.Script({PromptAnswer::Ok});
    Combine({8101, 8102}, [](dlgAdmTradeComb& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("1188"))->setCurrentText(QStringLiteral("SHORT"));
        auto* time = dialog.findChild<TimeBox*>(QStringLiteral("1197"));
        const QDateTime shown = *time->Typed();
        // The shift starts from the time the dialog filled in, that of 8101, the first trade.
        time->SetMoment(shown.addSecs(3600));
        Accept(dialog);
    });
    const std::tm day = *GetMarketTimer().LocalTime(kExecuted);
    const auto later = static_cast<uint32_t>(GetMarketTimer().MakeTime(
        day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, (day.tm_hour + 1) % 24, day.tm_min, day.tm_sec));
    // Mask 0x03031001 has six bits set: id (0), status (12), quantity (16), price (17) and the two
    // times (24 and 25). Only changed fields go out beside the id, so symbol, route and account
    // are missing. Both times carry the one moment set in the dialog.
    const Bytes rewritten = PacketWriter::Order(1021)
                                .U8(1)
                                .U32(0x03031001)
                                .U32(8101)
                                .U32(itemTrade::kOpen | itemTrade::kShort)
                                .I32(150)
                                .F64(20.01)
                                .U32(later)
                                .U32(later)
                                .Done();
    // The other member is canceled under its own stored side, a buy without the open bit, and not
    // under the SHORT chosen for the combination.
    const Bytes cancelled = PacketWriter::Order(1021).U8(1).U32(0x1001).U32(8102).U32(itemTrade::kBuy).Done();
    // CurrentTrader is shared by the whole client, so the administrator is saved here and put back
    // at the end for the tests that follow.
    const itemTrader admin = CurrentTrader;
    const struct
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> texts;
        std::vector<Bytes> sent;
    } cases[] = {
        {"not an administrator", [] { CurrentTrader.SetManager(); }, {"No Authority!"}, {}},
        {"the administrator", [&admin] { CurrentTrader = admin; }, {"It's done!"}, {rewritten, cancelled}},
        {"a second time", [] {}, {"Do nothing!"}, {rewritten, cancelled}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        notify.Clear();
        view->OnSubmit();
        EXPECT_EQ(notify.Texts(), c.texts);
        const std::vector<Bytes> sent = TradeUpdates();
        EXPECT_EQ(sent, c.sent);
    }
    CurrentTrader = admin;
}

TEST_F(TradeCombinationScreen, ABuyToCoverRowKeepsItsSide)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    SearchMargin();
    notify.Clear();
    // With no combination in the grid there is nothing to submit, and the view says so.
    view->OnSubmit();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Do nothing!"});
    // A single trade can be combined too. Accepted unchanged, it keeps the values of the stored
    // trade.
    Combine({8108}, [](dlgAdmTradeComb& dialog) { Accept(dialog); });
    ASSERT_EQ(CombinationRow()[V::kColSide], "BC");
    notify.Clear();
    view->OnSubmit();
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Type error", "It's done!"}));
    // Nothing but the side text differs from the stored trade: only the trade id goes.
    EXPECT_EQ(TradeUpdates(), std::vector<Bytes>{PacketWriter::Order(1021).U8(1).U32(0x1).U32(8108).Done()});
}

// The configuration dialog reads its price and commission from the whole text: a text
// that is no number, or a typed price the order roads would refuse, is refused, naming
// the box, and the average it filled in reads back with every decimal.
TEST_F(TradeCombinationScreen, TheConfigDialogReadsPriceAndCommissionFromTheWholeText)
{
    itemTrade record = Trade(8101, 100, 20.00);
    record.status = kOpenBuy;
    // The average has 13 digits, so a text with fewer decimals would not read back as the same
    // number. At 14 characters it is also longer than a typed price may be, and it passes because
    // the user did not type it.
    const dlgAdmTradeComb::Picked picked{1234567.123457, 150, 0, 0, true};
    // The cases keep plain pointers into this string, so it has to outlive the loop.
    const std::string commissionRefusal = "Commision must be empty or a number.";
    const struct
    {
        const char* name;
        const char* price; // null: as filled in
        const char* commission;
        const char* refusal; // null: accepted
        double resultPrice;
        double resultCommission;
    } cases[] = {
        {"the average as filled in", nullptr, "-1", nullptr, 1234567.123457, -1},
        {"commission in thousands", nullptr, "1,000.50", nullptr, 1234567.123457, 1000.5},
        {"empty commission", nullptr, "", nullptr, 1234567.123457, 0},
        {"commission with letters after it", nullptr, "2.5x", commissionRefusal.c_str(), 0, 0},
        {"commission with an exponent", nullptr, "1e3", commissionRefusal.c_str(), 0, 0},
        {"commission nan", nullptr, "nan", commissionRefusal.c_str(), 0, 0},
        {"commission with a decimal comma", nullptr, "0,500", commissionRefusal.c_str(), 0, 0},
        {"commission with a letter O", nullptr, "2O", commissionRefusal.c_str(), 0, 0},
        {"commission with a no-break space", nullptr, "1\u00a0", commissionRefusal.c_str(), 0, 0},
        {"a rebate", nullptr, "-0.2", nullptr, 1234567.123457, -0.2},
        {"a large commission", nullptr, "99999999999", nullptr, 1234567.123457, 99999999999},
        {"price with letters after it", "141.5x", "-1", "Is this Price correct?", 0, 0},
        {"price of 0", "0", "-1", "Is this Price correct?", 0, 0},
        {"price in thousands", "1,000.5", "-1", nullptr, 1000.5, -1},
        {"price as a fraction", "141 1/2", "-1", nullptr, 141.5, -1},
        {"price as a fraction with a letter after it", "141 1/2x", "-1", "Is this Price correct?", 0, 0},
        // A typed price follows the order price rule: above 0, at most ten characters.
        {"price below 0", "-5", "-1", "Is this Price correct?", 0, 0},
        {"price past the field", "99999999999", "-1", "Is this Price correct?", 0, 0},
        {"price as a fraction without its whole part", "3/8", "-1", "Is this Price correct?", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh dialog, so a box that a case does not fill holds the value the
        // dialog put in, not the text of the case before.
        dlgAdmTradeComb dialog(record, picked);
        if (c.price)
            dialog.findChild<QLineEdit*>(QStringLiteral("1031"))->setText(QLatin1String(c.price));
        // Read as UTF-8 because one case contains a no-break space, which is not a Latin-1 byte in
        // the literal.
        dialog.findChild<QLineEdit*>(QStringLiteral("1055"))->setText(QString::fromUtf8(c.commission));
        notify.Clear();
        EXPECT_EQ(dialog.OnOK(), c.refusal == nullptr);
        EXPECT_EQ(notify.Texts(), c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        // The result is not looked at after a refusal; the zeros in those cases only fill the
        // table.
        if (c.refusal)
            continue;
        // The comparison is exact, without a tolerance, so a price that lost its last decimals on
        // the way through the text box fails.
        EXPECT_EQ(dialog.Result().price, c.resultPrice);
        EXPECT_EQ(dialog.Result().commision, c.resultCommission);
    }
}

} // namespace tradecombinationscreentest
