// The basket against the test servers: lines entered through the entry dialog,
// submitted and following their orders, the checks that refuse a line, and the
// reports that mark a line, each told by what the grid shows, what the user was told
// and what reached the order server.
#include "client/trading/basket/dlgBasketEnter.h"
#include "client/trading/shorthand/frmShortHand.h"
#include "client/trading/shorthand/viewShortHandNew.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/client/BasketFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/OrderFlowPackets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Controls carry their numeric id, written in decimal, as their Qt object name. A child matches
// when both that name and the type W fit. Otherwise the result is null, and callers use it without
// a check, so W must be the control's real class or a base of it.
template <class W>
W* Control(QWidget& parent, int id)
{
    return parent.findChild<W*>(QString::number(id));
}

// Picks the entry by its shown text. The assertion leaves this helper alone, so after a miss the
// calling test runs on with the box at its earlier choice and the failure names the missing text.
void Select(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

// The click is delivered synchronously, so the button's handler has run by the time this returns
// and its messages can be read from `notify` at once.
void Press(QWidget& dialog, int id)
{
    QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
}

// Adds the two set-ups that several tests share: a filled entry dialog, and an account's holdings
// written straight into the client's own records rather than through the order server.
class BasketOrderTest : public BasketFixture
{
protected:
    // Fills the entry dialog with a limit buy of `symbol`.
    static void FillLimitBuy(dlgBasketEnter& dialog, const QString& symbol)
    {
        Control<QLineEdit>(dialog, dlgBasketEnter::kSymbol)->setText(symbol);
        Select(Control<QComboBox>(dialog, dlgBasketEnter::kSide), QStringLiteral("BUY"));
        Control<QLineEdit>(dialog, dlgBasketEnter::kQty)->setText(QStringLiteral("100"));
        Select(Control<QComboBox>(dialog, dlgBasketEnter::kRoute), QStringLiteral("ARCA"));
        Select(Control<QComboBox>(dialog, dlgBasketEnter::kType), QStringLiteral("LIMIT"));
        Control<QLineEdit>(dialog, dlgBasketEnter::kLimit)->setText(QStringLiteral("10.25"));
    }

    // Gives alice the "Check Pos#" right and the account the positions of a case.
    static void SetPositions(uint32_t account, const char* symbol, int32_t cash, int32_t margin)
    {
        FindTrader(kAlice)->flags |= 1u << 17;
        // The holding of a symbol is split over two records, one per type, and the sell check
        // looks at their sum: 300 cash and 300 margin cover a sale of 500 but not one of 700.
        for (auto [type, shares] : {std::pair<uint8_t, int32_t>{itemPosition::kCash, cash}, {itemPosition::kMargin, margin}}) {
            itemPosition position;
            position.accid = account;
            CopyText(position.secsym, symbol);
            position.type = type;
            position.shares = shares;
            UpdatePosition(position, 0xFFFFFFFF);
        }
    }
};

// The script presses Enter several times within one run of the dialog and then ends it as
// cancelled. Lines added by Enter must stay in the basket despite that result.
TEST_F(BasketOrderTest, EnterAppendsLinesWithConsecutiveTagsAndRefusesWhatTheChecksRefuse)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05, 10.02);
    // Replaces the modal `exec()`, which would wait for a user. The command below calls this with
    // the dialog already built, and the returned number takes the place of the dialog's result.
    viewBasketOrder::DialogRunner() = [&](QDialog& base) {
        auto& dialog = dynamic_cast<dlgBasketEnter&>(base);
        // The dialog is not shown here, so `isVisible()` would be false for every child.
        // `isVisibleTo` tells whether the button would appear once its dialog does.
        EXPECT_FALSE(Control<QPushButton>(dialog, dlgBasketEnter::kOk)->isVisibleTo(&dialog));
        FillLimitBuy(dialog, QStringLiteral("LSTD"));
        for (int i = 0; i < 3; ++i)
            Press(dialog, dlgBasketEnter::kEnter);

        // An option symbol.
        notify.Clear();
        Control<QLineEdit>(dialog, dlgBasketEnter::kSymbol)->setText(QStringLiteral("+ABC"));
        Press(dialog, dlgBasketEnter::kEnter);
        // Comparing the whole list also proves that the refusal gave one message and no second
        // one. That is why `notify` is cleared before each attempt.
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Doesn't support option!"});

        // A symbol holding a separator of the basket file would not read back as itself.
        for (const QString& symbol : {QStringLiteral("LS,TD"), QStringLiteral("LS;TD"), QStringLiteral("LS|TD")}) {
            notify.Clear();
            Control<QLineEdit>(dialog, dlgBasketEnter::kSymbol)->setText(symbol);
            Press(dialog, dlgBasketEnter::kEnter);
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The Symbol cannot hold , ; | or a tab: they separate "
                                                               "the fields of a basket file."});
        }

        // TRAILING(%) prefills 100, which is refused until a percentage is entered.
        notify.Clear();
        // The refused symbol is still in the box. Without a valid one the next refusal could come
        // from the symbol instead of the percentage.
        Control<QLineEdit>(dialog, dlgBasketEnter::kSymbol)->setText(QStringLiteral("LSTD"));
        Select(Control<QComboBox>(dialog, dlgBasketEnter::kType), QStringLiteral("TRAILING(%)"));
        QLineEdit* trailing = Control<QLineEdit>(dialog, dlgBasketEnter::kTrailing);
        EXPECT_EQ(trailing->text(), "100");
        EXPECT_TRUE(trailing->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(dialog, dlgBasketEnter::kLimit)->isEnabled());
        Press(dialog, dlgBasketEnter::kEnter);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Trailing (%) is invalid, should be between 0.01 to 99.99"});
        trailing->setText(QStringLiteral("2.5"));
        Press(dialog, dlgBasketEnter::kEnter);
        return int(QDialog::Rejected);
    };
    view.OnCommand(viewBasketOrder::kAddButton);

    // Three limit buys and the 2.5 percent trailing order make four. The option, the three symbols
    // with separators and the 100 percent attempt must have added nothing.
    ASSERT_EQ(view.LineCount(), 4);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(view.State(row), "EDIT");
        EXPECT_EQ(TextOf(view.Line(row)->secsym), "LSTD");
        EXPECT_EQ(view.Line(row)->price, 10.25);
        // The tag's top eight bits hold 1 and the running number sits in the bits below, so
        // neighbouring lines differ by exactly one.
        EXPECT_EQ(view.Line(row)->origoid >> 24, 1u);
    }
    EXPECT_EQ(view.Line(2)->origoid, view.Line(1)->origoid + 1);
    EXPECT_EQ(view.Line(3)->origoid, view.Line(2)->origoid + 1);
    const itemOrder& trailing = *view.Line(4);
    // A trailing order has no type of its own in the record: it is a market stop with the trailing
    // bit added. The entered percentage is kept as a fraction in the stop price, so 2.5 becomes
    // 0.025, and the grid turns it back into 2.5.
    EXPECT_TRUE(trailing.IsTrailing() && trailing.IsMarket() && trailing.IsStop());
    EXPECT_DOUBLE_EQ(trailing.stopprice, 0.025);
    EXPECT_EQ(trailing.price, 0);
    EXPECT_EQ(view.Grid()->GetItemText(4, 9), "S%:2.5");
}

// The entry dialog's price boxes are read as a whole: a box that holds no price refuses
// the line naming the box, never takes the number the text starts with; a zero price is
// refused as zero.
TEST_F(BasketOrderTest, APriceBoxThatHoldsNoNumberRefusesTheLine)
{
    // The view is not needed, since the dialogs below are built directly and judged by
    // `Validate()`. Opening the basket is what logs alice on.
    OpenBasket();
    Quote("LSTD", 10.00, 10.05, 10.02);
    const std::string zero = "Price can not be zero for limited orders!";
    const std::string noNumber = "Limit Price must be a number of at most 9999999999.";
    // A text past any length a box would cut it at.
    const std::string longTail = "10.25" + std::string(100, ' ') + "x";
    // The fields after `refusal` are read for accepted texts alone, so refused rows leave them at
    // their defaults. Accepted rows list 11 and 9 because the loop fills the range boxes with
    // those. A limit of 1000.5 passes although it lies outside that range, so the two are not
    // compared.
    const struct
    {
        int box;
        const char* text;
        std::string refusal; // empty: accepted
        double limit = 0, high = 0, low = 0;
        int32_t qty = 100;
    } cases[] = {
        {dlgBasketEnter::kLimit, "10.25", "", 10.25, 11, 9},
        {dlgBasketEnter::kLimit, " 1,000.5 ", "", 1000.5, 11, 9},
        {dlgBasketEnter::kLimit, "10abc", noNumber},
        {dlgBasketEnter::kLimit, "1e3", noNumber},
        {dlgBasketEnter::kLimit, longTail.c_str(), noNumber},
        {dlgBasketEnter::kLimit, "0,500", noNumber},
        {dlgBasketEnter::kLimit, "10000000000", noNumber},
        {dlgBasketEnter::kLimit, "1000001", "", 1000001, 11, 9},
        {dlgBasketEnter::kLimit, "0", zero},
        {dlgBasketEnter::kLimit, "", zero},
        {dlgBasketEnter::kHigh, "11 1/2", "", 10.25, 11.5, 9},
        {dlgBasketEnter::kHigh, "11abc", "Format of Range High Price is wrong!"},
        {dlgBasketEnter::kLow, "9 1/2x", "Format of Range Low Price is wrong!"},
        // The quantity box takes every character typed; the share count's rule refuses.
        {dlgBasketEnter::kQty, "000001000", "", 10.25, 11, 9, 1000},
        {dlgBasketEnter::kQty, "1,000", "", 10.25, 11, 9, 1000},
        {dlgBasketEnter::kQty, "99999999999", "Error:Too many shares! An order carries at most 100000000."},
        {dlgBasketEnter::kQty, "100,000,001", "Error:Too many shares! An order carries at most 100000000."},
        {dlgBasketEnter::kQty, "100                    x", "Please input Quantity!"},
        {dlgBasketEnter::kQty, "1e3", "Please input Quantity!"},
        {dlgBasketEnter::kQty, "2O", "Please input Quantity!"},
        {dlgBasketEnter::kQty, "0,500", "Please input Quantity!"},
        {dlgBasketEnter::kQty, "0", "Please input Quantity!"},
        {dlgBasketEnter::kQty, "-1", "Please input Quantity!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        notify.Clear();
        // A new dialog for each case keeps a text or an error of the case before from leaking into
        // this one.
        dlgBasketEnter dialog(QStringLiteral("Basket Order"), nullptr, nullptr);
        FillLimitBuy(dialog, QStringLiteral("LSTD"));
        // The range must be on for its two boxes to count. Both get valid prices first, so that a
        // refusal can come from the box under test alone.
        Control<QCheckBox>(dialog, dlgBasketEnter::kRange)->setChecked(true);
        Control<QLineEdit>(dialog, dlgBasketEnter::kHigh)->setText(QStringLiteral("11"));
        Control<QLineEdit>(dialog, dlgBasketEnter::kLow)->setText(QStringLiteral("9"));
        // This comes last because it overwrites one of the valid values set above. For example,
        // "11 1/2" in the high box replaces 11 and is read as 11.5, while "11abc" is refused
        // instead of being read as 11.
        Control<QLineEdit>(dialog, c.box)->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.Validate(), c.refusal.empty());
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
        // After a refusal the dialog's order is not a result to compare, so the case ends here.
        if (!c.refusal.empty())
            continue;
        EXPECT_DOUBLE_EQ(dialog.Order().price, c.limit);
        EXPECT_DOUBLE_EQ(dialog.Order().highPrice, c.high);
        EXPECT_DOUBLE_EQ(dialog.Order().lowPrice, c.low);
        EXPECT_EQ(dialog.Order().qty, c.qty);
    }
}

// A stop pre-filled from the quote's last shows the price at its tick (a cent, below a
// dollar a hundredth of one), not the float noise the feed's arithmetic left in it.
TEST_F(BasketOrderTest, AStopPrefilledFromTheQuoteShowsThePriceAtItsTick)
{
    OpenBasket();
    Quote("NOIS", 12.1, 12.2, 12.15);
    // At a dollar or more the price rounds to two decimals, so 12.1499999999999 shows as 12.15.
    // Below a dollar it rounds to four, so 0.52349999999 shows as 0.5235. Trailing zeros are
    // dropped, which leaves 12 as plain "12".
    const struct
    {
        double last;
        const char* shown;
    } cases[] = {{12.1499999999999, "12.15"}, {12.150000000001, "12.15"}, {0.52349999999, "0.5235"}, {0.0512000001, "0.0512"}, {12, "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The noisy price goes straight into the client's quote record. It has to be there before
        // the dialog is built and its type set to STOP, as that is when the stop box takes its
        // value.
        GetIssueInfo("NOIS", 0)->last = c.last;
        dlgBasketEnter dialog(QStringLiteral("Basket Order"), nullptr, nullptr);
        FillLimitBuy(dialog, QStringLiteral("NOIS"));
        Select(Control<QComboBox>(dialog, dlgBasketEnter::kType), QStringLiteral("STOP"));
        EXPECT_EQ(Control<QLineEdit>(dialog, dlgBasketEnter::kStop)->text(), c.shown);
    }
}

// Editing a line shows its prices whole, so that OK keeps them.
TEST_F(BasketOrderTest, AnEditedLineKeepsEveryDecimalOfItsPrices)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    itemOrder line = Line("LSTD", "B", 100, 0.1234);
    // The range bit must be set for the high and low prices to be part of the order. Without it
    // the dialog would have no reason to show or keep them.
    line.SetImplementRange(true);
    line.highPrice = 12345.67;
    line.lowPrice = 0.00005;
    view.AddLine(line);
    ASSERT_EQ(view.LineCount(), 1);
    // Edit works on the row that holds the focus, so the line has to be focused before the command
    // is sent.
    view.Grid()->SetFocusCell(1, 3);
    std::vector<QString> shown;
    viewBasketOrder::DialogRunner() = [&](QDialog& base) {
        auto& dialog = dynamic_cast<dlgBasketEnter&>(base);
        for (int id : {dlgBasketEnter::kLimit, dlgBasketEnter::kHigh, dlgBasketEnter::kLow})
            shown.push_back(Control<QLineEdit>(dialog, id)->text());
        // Stands in for a click on OK: the dialog reads its boxes into the order and the line is
        // replaced if that succeeds. No box was touched, so what comes back is what the shown
        // texts can carry.
        return dialog.Validate() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    view.OnCommand(static_cast<int>(viewBasketOrder::Command::Edit));
    EXPECT_EQ(shown, (std::vector<QString>{"0.1234", "12345.67", "0.00005"}));
    ASSERT_EQ(view.LineCount(), 1);
    // Compared exactly, not within a tolerance, because a price turned to text and back must give
    // the same double. Rounding 0.00005 to four decimals, for instance, would change it.
    EXPECT_EQ(view.Line(1)->price, 0.1234);
    EXPECT_EQ(view.Line(1)->highPrice, 12345.67);
    EXPECT_EQ(view.Line(1)->lowPrice, 0.00005);
    EXPECT_TRUE(notify.Texts().empty());
}

// Follows the quote subscriptions by their reference counts. The fixture holds one for each symbol
// passed to `Quote`, the open dialog holds those for symbols typed into it, and each line holds
// its own.
TEST_F(BasketOrderTest, TheDialogHoldsItsTypedSymbolsWhileOpenAndAnEditedLineMovesItsQuote)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05, 10.02);
    Quote("LSTE", 20.00, 20.05, 20.02);
    const auto references = [](const char* symbol) { return g_QuoteServer.GetReferenceCount(symbol, 0); };
    viewBasketOrder::DialogRunner() = [&](QDialog& base) {
        auto& dialog = dynamic_cast<dlgBasketEnter&>(base);
        // A symbol without a quote is subscribed once, however often the box is left.
        QLineEdit* symbol = Control<QLineEdit>(dialog, dlgBasketEnter::kSymbol);
        symbol->setText(QStringLiteral("QTYP"));
        for (int i = 0; i < 2; ++i) {
            // A dialog that is not shown has no real focus to lose, so the event is sent by hand.
            // Doing it twice checks that leaving the box again does not add a second reference,
            // which would still be held after the dialog ends.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(symbol, &out);
        }
        EXPECT_EQ(references("QTYP"), 1u);
        FillLimitBuy(dialog, QStringLiteral("LSTD"));
        Press(dialog, dlgBasketEnter::kEnter);
        return int(QDialog::Rejected);
    };
    view.OnCommand(viewBasketOrder::kAddButton);
    ASSERT_EQ(view.LineCount(), 1);
    // The dialog has ended by now and must have given back its reference. No line and no fixture
    // call uses this symbol, so the count drops to zero.
    EXPECT_EQ(references("QTYP"), 0u);
    // The fixture's and the line's.
    EXPECT_EQ(references("LSTD"), 2u);

    view.Grid()->SetFocusCell(1, 3);
    viewBasketOrder::DialogRunner() = [&](QDialog& base) {
        auto& dialog = dynamic_cast<dlgBasketEnter&>(base);
        Control<QLineEdit>(dialog, dlgBasketEnter::kSymbol)->setText(QStringLiteral("LSTE"));
        return dialog.Validate() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    view.OnCommand(static_cast<int>(viewBasketOrder::Command::Edit));
    ASSERT_EQ(TextOf(view.Line(1)->secsym), "LSTE");
    // `QuoteHolders` is the basket's own count, and the server's count also includes the fixture.
    // Changing the line from LSTD to LSTE therefore takes the server counts from 2 to 1 and from 1
    // to 2.
    EXPECT_EQ(view.QuoteHolders("LSTD"), 0);
    EXPECT_EQ(view.QuoteHolders("LSTE"), 1);
    EXPECT_EQ(references("LSTD"), 1u);
    EXPECT_EQ(references("LSTE"), 2u);

    // Waits until the window is destroyed, which releases the line's reference and leaves the
    // fixture's. `view` refers to an object that is gone from here on and must not be used again.
    CloseBasket();
    EXPECT_EQ(references("LSTE"), 1u);
}

// Two different lines go out in one click: a limit buy for the first account and, because its
// price is 0, a market sale for the second. Each must keep its own account and quantity once the
// server has answered.
TEST_F(BasketOrderTest, SubmittedLinesAreAcknowledgedAndFollowTheirOrders)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    view.AddLine(Line("LSTD", "B", 100, 10.01));
    view.AddLine(Line("LSTD", "S", 200, 0, kAlc02));
    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    // An answer may or may not have been handled by this point, so both states count. What matters
    // is that neither line stayed in editing.
    EXPECT_EQ(CountState(view, viewBasketOrder::kSend) + CountState(view, viewBasketOrder::kReported), 2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return CountState(view, viewBasketOrder::kReported) == 2; }, kTestWaitMs));
    ASSERT_EQ(NewOrders().size(), 2u);
    for (int row = 1; row <= 2; ++row) {
        const itemOrder& line = *view.Line(row);
        EXPECT_NE(line.orderid, 0u);
        EXPECT_FALSE(view.Grid()->GetItemText(row, 1).isEmpty());
        EXPECT_EQ(line.entrid, kAlice);
    }
    EXPECT_EQ(view.Line(1)->accid, kAlc01);
    EXPECT_EQ(view.Line(2)->accid, kAlc02);
    EXPECT_EQ(view.Line(2)->qty, 200);
    // A line already submitted is not submitted again.
    view.Grid()->SetFocusCell(1, 3);
    notify.Clear();
    view.OnCommand(viewBasketOrder::kSubmitButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Can not submit This Order!"});
}

// Submit All takes at most 1000 lines per click. With 1001 lines the first click leaves one in
// editing and tells the user to click again, and the second click sends it without a message.
TEST_F(BasketOrderTest, SubmitAllSendsAThousandLinesAClick)
{
    viewBasketOrder& view = OpenBasket();
    order->Flow().SetAutoFill(false);
    // The day's counter is a settings write per line; the view's own count is enough here.
    viewBasketOrder::NumberSource() = [next = 0]() mutable { return ++next; };
    for (int i = 0; i < 1001; ++i)
        view.AddLine(Line("LSTD", "B", 100, 1.5));

    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    EXPECT_EQ(CountState(view, viewBasketOrder::kEdit), 1);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"You still have edit order, please click \"Submit All\" again"});
    notify.Clear();
    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    EXPECT_EQ(CountState(view, viewBasketOrder::kEdit), 0);
    EXPECT_TRUE(notify.Texts().empty());
    // A thousand orders under the sanitizers, on a machine as slow or as busy as it may be:
    // the wait lasts while orders keep reaching the server, and ends once none came for 30 s.
    for (size_t sent = NewOrders().size(); sent < 1001; sent = NewOrders().size())
        if (!QTest::qWaitFor([&] { return NewOrders().size() > sent; }, 30000))
            break;
    // Checked exactly, so a line sent twice by the second click would fail here just as a lost one
    // would.
    EXPECT_EQ(NewOrders().size(), 1001u);
}

// Runs one line per case through Submit. The sell check compares the quantity with the holding
// less the open sales, and the quote check applies when the account has a slippage set.
TEST_F(BasketOrderTest, TheSellCheckAndTheQuoteCheckRefuseWithTheirTexts)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    // The client has a record for this symbol, with a price of zero. That case differs from a
    // symbol without a record, and the two give different messages.
    Quote("ZASK", 0, 0);
    // `cash`, `margin` and `openSells` are share counts for the line's symbol. In the first case
    // 600 are held and 200 are already being sold, which leaves 400 and refuses a sale of 500. The
    // same sale passes when nothing is open.
    struct Case
    {
        const char* name;
        itemOrder line;
        int32_t cash, margin, openSells;
        int slippage;
        std::string message; // empty: sent
    } cases[] = {
        {"open sells take the position", Line("LSTD", "S", 500, 10), 300, 300, 200, 0, "LSTD: Please check the open orders!"},
        {"the position covers it", Line("SELB", "S", 500, 10), 300, 300, 0, 0, ""},
        {"no position", Line("SELC", "S", 500, 10), 0, 0, 0, 0, "SELC: No Position to sell! "},
        {"more than held", Line("SELD", "S", 700, 10), 300, 300, 0, 0, "SELD: The order qty exceeds position held!"},
        {"no slippage, no quote", Line("NOQT", "B", 100, 10), 0, 0, 0, 0, ""},
        {"slippage and an ask of 0", Line("ZASK", "B", 100, 10), 0, 0, 0, 5,
         "Cannot place order when symbol ZASK bid/ask price is zero."},
        {"slippage and no quote", Line("NOQ2", "B", 100, 10), 0, 0, 0, 5, "No quote Info for the symbol NOQ2 . \n"},
    };
    order->Flow().SetAutoFill(false);
    uint32_t fakeOrder = 90000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, zero included, so that the slippage of one case does not carry over
        // to the next.
        FindAccount(kAlc01)->main.flags2 = static_cast<uint32_t>(c.slippage);
        SetPositions(kAlc01, TextOf(c.line.secsym).data(), c.cash, c.margin);
        // Puts an open sale directly into the client's order records, under an id of its own.
        // `lvsqty` has to be filled because it is the unfilled part that still claims shares.
        if (c.openSells) {
            itemOrder sell = Line(TextOf(c.line.secsym).data(), "S", c.openSells, 10);
            sell.orderid = ++fakeOrder;
            sell.lvsqty = c.openSells;
            UpdateOrder(sell, 0xFFFFFFFF);
        }
        // Proves the set-up before the check is tried. If the open sale had not been counted, a
        // wrong result below would point at the wrong place.
        ASSERT_EQ(GetOpenSellShares(kAlc01, TextOf(c.line.secsym)), c.openSells);
        // Clears the line of the case before, so that the new one is row 1, which the focus and
        // the state checks rely on.
        view.OnCommand(static_cast<int>(viewBasketOrder::Command::RemoveAll));
        view.AddLine(c.line);
        view.Grid()->SetFocusCell(1, 3);
        notify.Clear();
        // Orders of earlier cases stay in the server's list, so a send is recognised by the count
        // growing by one.
        const size_t sent = NewOrders().size();
        view.OnCommand(viewBasketOrder::kSubmitButton);
        if (c.message.empty()) {
            // The streamed text is evaluated on failure alone, so `front()` is not called on an
            // empty list.
            EXPECT_TRUE(notify.Texts().empty()) << notify.Texts().front();
            EXPECT_NE(view.State(1), viewBasketOrder::kEdit);
            EXPECT_TRUE(QTest::qWaitFor([&] { return NewOrders().size() == sent + 1; }, kTestWaitMs));
        } else {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(view.State(1), viewBasketOrder::kEdit);
        }
    }
}

// Two refusals are lined up for two orders: the first comes back without an order id, the second
// with one. The first must mark its line as rejected, and the second must leave its line in the
// sent state.
TEST_F(BasketOrderTest, ASendRejectionWithoutAnOrderIdMarksItsLine)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    order->Flow().RefuseNext("Risk check");
    order->Flow().RefuseNextWithId("Risk check");
    view.AddLine(Line("LSTD", "B", 100, 10));
    view.AddLine(Line("LSTD", "B", 200, 10));
    view.OnCommand(viewBasketOrder::kSubmitAllButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return view.State(1) == viewBasketOrder::kReported; }, kTestWaitMs));
    EXPECT_TRUE(view.Line(1)->status & itemOrder::kRejected);
    EXPECT_EQ(view.Grid()->GetItemText(1, 1), "Rejected");
    EXPECT_EQ(view.Grid()->GetCell(1, 2)->GetTextClr(), view.Settings().sentColour);
    // The rejection that carries an order id is not the basket's to mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->Flow().SentLog().size() == 3; }, kTestWaitMs));
    // Lets the client handle what has just arrived. Without this turn of the event loop the next
    // check could pass simply because the second rejection had not been read yet.
    QTest::qWait(0);
    EXPECT_EQ(view.State(2), viewBasketOrder::kSend);
}

// The shorthand order and the basket line have the same symbol, side, quantity and price, so
// matching on those would mix them up. Their differing tags are what leads each answer to its own
// order.
TEST_F(BasketOrderTest, AShortHandOrderAndABasketLineNeverTakeEachOthersUpdates)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    order->Flow().SetAutoFill(false);
    theApp.OnCommand(33188);
    QApplication::processEvents();
    auto* frame = dynamic_cast<frmShortHand*>(theApp.Screens()->Frames("frmShortHand").front());
    viewShortHandNew& shortHand = frame->View();
    // Turns off the confirmation, which would otherwise stand between `OnSend` and the order.
    shortHand.SetConfirm(false);
    shortHand.findChild<QComboBox*>(QString::number(viewShortHandNew::kRoute))->setEditText(QStringLiteral("ARCAL"));
    // Both take their tags from the day's counter.
    shortHand.CommandLine()->setText(QStringLiteral("B 100 LSTD 10"));
    shortHand.OnSend();
    view.AddLine(Line("LSTD", "B", 100, 10));
    view.OnCommand(viewBasketOrder::kSubmitAllButton);

    // Both answers are awaited, since they arrive independently. A basket that took the shorthand
    // order's answer would end up with the same order id, which the comparison below rules out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.State(1) == viewBasketOrder::kReported && shortHand.LastOrder().orderid; }, kTestWaitMs));
    EXPECT_NE(view.Line(1)->origoid, shortHand.LastOrder().origoid);
    EXPECT_NE(view.Line(1)->orderid, shortHand.LastOrder().orderid);
    const std::vector<testpeer::PeerPacket> sent = NewOrders();
    ASSERT_EQ(sent.size(), 2u);
}


// A line reaches the basket by the entry dialog, a file or a caller's own record; whichever
// made it, Submit and Submit All check its prices by the entry dialog's rule, with its
// texts, keep a refused line for editing and send nothing of it.
TEST_F(BasketOrderTest, SubmitChecksEachLinesPricesAsTheEntryDialogDoes)
{
    viewBasketOrder& view = OpenBasket();
    Quote("LSTD", 10.00, 10.05);
    order->Flow().SetAutoFill(false);
    // A buy of LSTD with these prices and these type bits besides the limit's.
    const auto priced = [](double limit, double stop, uint32_t type = 0) {
        itemOrder line = Line("LSTD", "B", 100, 10);
        line.status |= type;
        line.price = limit;
        line.stopprice = stop;
        return line;
    };
    const uint32_t stopMarket = itemOrder::kStop | itemOrder::kMarket;
    // The rows follow the grid, so `cases[0]` is row 1. The first five lines are refused and the
    // last three are sent. The last passes with a limit of 0 because it is a market order whose
    // stop price of 0.025 means 2.5 percent.
    const struct
    {
        itemOrder line;
        std::string refusal; // empty: sent
    } cases[] = {
        {priced(0, 0), "LSTD: Price can not be zero for limited orders!"},
        {priced(0, 9.5, itemOrder::kStop), "LSTD: Price can not be zero for limited orders!"},
        {priced(10, 0, itemOrder::kStop), "LSTD: Please input stop price!"},
        {priced(0, 0, stopMarket), "LSTD: Please input stop price!"},
        {priced(0, 0, stopMarket | itemOrder::kTrailing),
         "LSTD: Trailing (%) is invalid, should be between 0.01 to 99.99"},
        {priced(10, 0), ""},
        {priced(10, 9.5, itemOrder::kStop), ""},
        {priced(0, 0.025, stopMarket | itemOrder::kTrailing), ""},
    };
    for (const auto& c : cases)
        view.AddLine(c.line);
    size_t sent = 0;
    for (int row = 1; row <= static_cast<int>(std::size(cases)); ++row) {
        const auto& c = cases[row - 1];
        SCOPED_TRACE(row);
        view.Grid()->SetFocusCell(row, 3);
        notify.Clear();
        view.OnCommand(viewBasketOrder::kSubmitButton);
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
        // A refused line must still be in editing and an accepted one must have left it, so one
        // comparison covers both outcomes.
        EXPECT_EQ(view.State(row) == viewBasketOrder::kEdit, !c.refusal.empty());
        sent += c.refusal.empty() ? 1 : 0;
        // For a refused row the count is already reached and this returns at once. It cannot
        // notice an order too many, which is why the total is compared exactly after Submit All.
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrders().size() >= sent; }, kTestWaitMs));
    }
    // Submit All meets each refused line again, with its text.
    notify.Clear();
    view.OnCommand(viewBasketOrder::kSubmitAllButton);
    QApplication::processEvents();
    std::vector<std::string> refusals;
    for (const auto& c : cases)
        if (!c.refusal.empty())
            refusals.push_back(c.refusal);
    // Messages must come in row order, one for each of the five refused lines. The three lines
    // already sent add neither a message nor another order.
    EXPECT_EQ(notify.Texts(), refusals);
    EXPECT_EQ(NewOrders().size(), sent);
    // Reads back what actually went over the wire: an order without a positive price must carry
    // the market bit.
    for (const testpeer::PeerPacket& packet : NewOrders()) {
        orderflow::Order wire;
        ASSERT_TRUE(orderflow::ReadNewOrder(testpeer::PacketReader(packet.bytes, 4), wire));
        EXPECT_TRUE(wire.price > 0 || (wire.status & itemOrder::kMarket)) << wire.price;
    }
}

// The quantity's arrow stops at the most shares a basket line carries, as its file does.
TEST_F(BasketOrderTest, TheQuantityArrowStopsAtTheBasketsMostShares)
{
    OpenBasket();
    dlgBasketEnter dialog(QStringLiteral("Add Order"), nullptr, nullptr);
    auto* qty = Control<QLineEdit>(dialog, dlgBasketEnter::kQty);
    // The spin control's two arrows are separate buttons, named by its id followed by "up" or
    // "down".
    auto* up = dialog.findChild<QToolButton*>(QStringLiteral("%1up").arg(dlgBasketEnter::kQtySpin));
    auto* down = dialog.findChild<QToolButton*>(QStringLiteral("%1down").arg(dlgBasketEnter::kQtySpin));
    ASSERT_TRUE(up && down);
    // A click moves the quantity by 100, or not at all if the result would be above 100000000. It
    // does not settle on the limit: 99999950 would become 100000050 and so stays as it is. The
    // same holds downwards, where 100000100 reaches 100000000 but 2147483647 less 100 is still too
    // large and is left unchanged.
    const struct
    {
        const char* before;
        QToolButton* arrow;
        const char* after;
    } cases[] = {
        {"99999900", up, "100000000"}, {"100000000", up, "100000000"}, {"99999950", up, "99999950"},
        {"100000000", down, "99999900"}, {"100000100", down, "100000000"}, {"2147483647", down, "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + (c.arrow == up ? " up" : " down"));
        // Text set from code can exceed the limit, which is how the cases start from values the
        // arrow itself would not reach.
        qty->setText(QString::fromLatin1(c.before));
        QTest::mouseClick(c.arrow, Qt::LeftButton);
        EXPECT_EQ(qty->text().toStdString(), c.after);
    }
}

} // namespace
