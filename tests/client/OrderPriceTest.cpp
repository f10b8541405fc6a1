// The price and the typed numbers of an order: read alike on every road an order takes
// (trading window, short hand, cancel/replace, basket entry), from the whole text, so that
// what leaves is what was typed or nothing leaves; the range checked by one rule; a
// detached window sending what its boxes showed; the arrows stepping from the whole text.
#include "client/trading/OrderPrice.h"
#include "client/trading/basket/BasketFile.h"
#include "client/trading/dialogs/dlgOrderModifyRange.h"
#include "client/trading/window/frmTradeDtc.h"
#include "tests/client/OrderRoadsFixture.h"
#include "tests/support/TestWait.h"
#include "ui/controls/CSpinButton.h"

#include <QCheckBox>

#include <functional>
#include <limits>
#include <optional>

namespace order_price_test {

using namespace tradewnd;

namespace {

TEST(OrderPrice, ReadsTheWholePriceTextOrNothing)
{
    const struct
    {
        const char* text;
        std::optional<double> price;
    } cases[] = {
        {"10.5", 10.5},
        {" 10.5 ", 10.5},
        {"5.", 5.0},
        {"1,000.50", 1000.5},
        {"12 1/2", 12.5},
        {"0 3/8", 0.375},
        {"3/8", std::nullopt}, // a fraction needs its whole part
        {" 3/8 ", std::nullopt},
        {"1234567890", 1234567890.0},
        {"", 0.0},
        {"   ", 0.0},
        {"0", 0.0},
        // Past ten characters, or anything but digits first, is no price.
        {"99999999999", std::nullopt},
        {"12abc", std::nullopt},
        {"10.5x", std::nullopt},
        {"+10", std::nullopt},
        {"-10", std::nullopt},
        {".5", std::nullopt},
        {"1e3", std::nullopt},
        {"0,500", std::nullopt},
        {"1,00.5", std::nullopt},
        {"12 0/2", std::nullopt},
        {"12 1/0", std::nullopt},
        {"12 1/2x", std::nullopt},
        {"12  1/2", std::nullopt},
        {"1/2 3", std::nullopt},
        {"a 1/2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderPrice::Read(c.text), c.price) << '"' << c.text << '"';

    EXPECT_EQ(OrderPrice::RangeRefusal(11, 9), "");
    EXPECT_EQ(OrderPrice::RangeRefusal(0, 0), "Price should be more than 0");
    EXPECT_EQ(OrderPrice::RangeRefusal(11, 0), "Price should be more than 0");
    EXPECT_EQ(OrderPrice::RangeRefusal(9, 11), "High price should be more than low price");
    EXPECT_EQ(OrderPrice::RangeRefusal(11, 11), "High price should be more than low price");
}

class OrderPriceRoads : public OrderRoads
{
protected:
    // The new orders the server received since `before`, read back.
    std::vector<itemOrder> SentSince(size_t before)
    {
        std::vector<itemOrder> sent;
        const std::vector<testpeer::Bytes> packets = NewOrderPackets(*order);
        for (size_t i = before; i < packets.size(); ++i)
            sent.push_back(Decoded(packets[i]));
        return sent;
    }
};

// One typed limit on every road: the window and the short hand send it (read back from
// the server's side) or nothing; the replace and basket dialogs take it or refuse it.
TEST_F(OrderPriceRoads, EveryRoadReadsAPriceAsTheWindowDoes)
{
    OpenWindowOnLstd();
    const std::string format = "Price format is wrong!", replaceFormat = "Price format is wrong.";
    const std::string noMark = "Short hand:Wrong format,Should be {A ANY,O AON}";
    const std::string basketNumber = "Limit Price must be a number of at most 9999999999.";
    const struct
    {
        const char* typed;
        PriceOutcome window, shortHand, replace, basket;
    } cases[] = {
        {"10.5", {10.5, ""}, {10.5, ""}, {10.5, ""}, {10.5, ""}},
        {"1,000.50", {1000.5, ""}, {0, noMark}, {1000.5, ""}, {1000.5, ""}},
        {"12 1/2", {12.5, ""}, {0, noMark}, {12.5, ""}, {0, basketNumber}},
        // A fraction without its whole part is no price of an order.
        {"3/8", {0, format}, {0, noMark}, {0, replaceFormat}, {0, basketNumber}},
        // A decimal comma is no thousands group.
        {"0,500", {0, format}, {0, noMark}, {0, replaceFormat}, {0, basketNumber}},
        // One price rule: the short hand refuses what the window refuses.
        {"99999999999", {0, format}, {0, noMark}, {0, replaceFormat}, {0, basketNumber}},
        {"12abc", {0, format}, {0, noMark}, {0, replaceFormat}, {0, basketNumber}},
        {"0", {0, "Price can not be zero for limited orders!"}, {0, noMark},
         {0, "Invalid Price! \nPrice Must Be Greater Than 0."}, {0, "Price can not be zero for limited orders!"}},
        {"1234567.5", {1234567.5, ""}, {1234567.5, ""}, {0, "Invalid Price! \nPrice is limited to 6 digits."},
         {1234567.5, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = NewOrderPackets(*order).size();
        const PriceOutcome window = Price(WindowBuy("100", c.typed));
        EXPECT_EQ(window, c.window) << "trading window";
        const size_t afterWindow = before + (window.refusal.empty() ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= afterWindow; }, kTestWaitMs));
        const std::vector<itemOrder> fromWindow = SentSince(before);
        ASSERT_EQ(fromWindow.size(), afterWindow - before);
        if (!fromWindow.empty()) {
            EXPECT_EQ(fromWindow[0].price, c.window.price);
            EXPECT_EQ(fromWindow[0].qty, 100);
        }

        const Taken line = ShortHandSent("B 100 LSTD " + std::string(c.typed));
        EXPECT_EQ(Price(line), c.shortHand) << "short hand";
        const std::vector<itemOrder> fromShortHand = SentSince(afterWindow);
        ASSERT_EQ(fromShortHand.size(), line.refusal.empty() ? 1u : 0u);
        if (!fromShortHand.empty()) {
            EXPECT_EQ(fromShortHand[0].price, c.shortHand.price);
        }

        EXPECT_EQ(Price(Replace("400", c.typed)), c.replace) << "cancel/replace";
        EXPECT_EQ(Price(BasketLine("100", c.typed)), c.basket) << "basket entry";
    }
}

// A count with a decimal comma leaves from no road; a grouped one leaves whole.
TEST_F(OrderPriceRoads, ACountWithADecimalCommaLeavesFromNoRoad)
{
    OpenWindowOnLstd();
    const struct
    {
        const char* line;
        Outcome sent;
    } cases[] = {
        {"B 0,500 LSTD 10", {0, "Short hand:Wrong Share of format,Should be {number}"}},
        {"B 0,001 LSTD 10", {0, "Short hand:Wrong Share of format,Should be {number}"}},
        {"B 1,000 LSTD 10", {1000, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Shares(ShortHandSent(c.line)), c.sent);
    }
    // The window and the basket's quantity and limit boxes.
    const size_t before = NewOrderPackets(*order).size();
    EXPECT_EQ(Shares(WindowBuy("0,500", "10")), (Outcome{0, "Error:Invalid Shares!"}));
    EXPECT_EQ(Shares(BasketLine("0,500", "10")), (Outcome{0, "Please input Quantity!"}));
    EXPECT_EQ(Price(BasketLine("100", "0,500")), (PriceOutcome{0, "Limit Price must be a number of at most 9999999999."}));
    EXPECT_EQ(Shares(Replace("0,500", "12.5")), (Outcome{0, "Error:Invalid Shares!"}));
    QApplication::processEvents();
    EXPECT_EQ(NewOrderPackets(*order).size(), before);
}

// The window's Implement Range, the Modify Range dialog and the basket's range refuse the
// same ranges with the same texts; the window sends nothing for them.
TEST_F(OrderPriceRoads, ARangeIsCheckedByOneRuleOnEveryRoad)
{
    OpenWindowOnLstd();
    const std::string zero = "Price should be more than 0", higher = "High price should be more than low price";
    const struct
    {
        const char* high;
        const char* low;
        std::string refusal; // empty: taken
        double sentHigh = 0, sentLow = 0;
    } cases[] = {
        {"", "", zero},
        {"0", "9", zero},
        {"9", "11", higher},
        {"11", "11", higher},
        {"11", "9", "", 11, 9},
        {"1,011.5", "9 1/2", "", 1011.5, 9.5},
    };
    form->SetImplementRange(true);
    itemOrder ranged;
    ranged.orderid = 7001;
    CopyText(ranged.secsym, "LSTD");
    ranged.SetImplementRange(true);
    ranged.highPrice = 11;
    ranged.lowPrice = 9;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.high) + " / " + c.low);
        const size_t before = NewOrderPackets(*order).size();
        SetBox(kRangeHighBox, QString::fromLatin1(c.high));
        SetBox(kRangeLowBox, QString::fromLatin1(c.low));
        const Taken window = WindowBuy("100", "10");
        EXPECT_EQ(window.refusal, c.refusal) << "trading window";
        const size_t wanted = before + (c.refusal.empty() ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= wanted; }, kTestWaitMs));
        const std::vector<itemOrder> sent = SentSince(before);
        ASSERT_EQ(sent.size(), wanted - before);
        if (!sent.empty()) {
            EXPECT_TRUE(sent[0].IsImplementRange());
            EXPECT_EQ(sent[0].highPrice, c.sentHigh);
            EXPECT_EQ(sent[0].lowPrice, c.sentLow);
        }

        // The Modify Range dialog reads its boxes as numbers: an empty box or a fraction is
        // not one of its own.
        const bool numbers = *c.high && *c.low && std::string(c.low).find('/') == std::string::npos;
        if (numbers) {
            notify.Clear();
            dlgOrderModifyRange modify;
            modify.SetOrder(&ranged);
            modify.OnInitDialog();
            modify.findChild<QLineEdit*>("1029")->setText(QString::fromLatin1(c.high));
            modify.findChild<QLineEdit*>("1030")->setText(QString::fromLatin1(c.low));
            modify.accept();
            EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal})
                << "modify range";
        }

        const Taken basket = BasketLine("100", "10", c.high, c.low);
        EXPECT_EQ(basket.refusal, c.refusal) << "basket entry";
        if (basket.refusal.empty()) {
            EXPECT_EQ(basket.order.highPrice, c.sentHigh);
            EXPECT_EQ(basket.order.lowPrice, c.sentLow);
        }
    }
}

// A stop has one rule, the trading window's: its Stop box, a basket file's stop codes
// and the basket dialog's Stop box take the same stops and refuse the same ones, and
// nothing refused is sent.
TEST_F(OrderPriceRoads, AStopIsCheckedByOneRuleOnEveryRoad)
{
    OpenWindowOnLstd();
    const std::string windowRefusal = "The stop price is invalid!";
    const std::string boxNumber = "Stop Price must be a number of at most 9999999999.";
    const std::string boxZero = "Please input stop price!";
    // A text past any length a box would cut it at.
    const std::string longTail = "10.5" + std::string(100, ' ') + "x";
    const struct
    {
        const char* typed;
        double stop;           // 0: refused on every road
        std::string boxRefusal; // the basket dialog's text
    } cases[] = {
        {"10.5", 10.5, ""},
        {"9999999999", 9999999999, ""},
        {"0.000001", 0.000001, ""},
        {"99999999999", 0, boxNumber},
        {"0", 0, boxZero},
        {"-1", 0, boxZero},
        {"0.0000001", 0, boxZero},
        {"1e3", 0, boxNumber},
        {"nan", 0, boxNumber},
        {"2O", 0, boxNumber},
        {"0,500", 0, boxNumber},
        {"\u00a010", 0, boxNumber},
        {longTail.c_str(), 0, boxNumber},
    };
    form->SelectOrderType(QStringLiteral("STOP"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = NewOrderPackets(*order).size();
        SetBox(kStopBox, QString::fromUtf8(c.typed));
        notify.Clear();
        WindowBuy("100", "");
        EXPECT_EQ(notify.Texts(), c.stop ? std::vector<std::string>{} : std::vector<std::string>{windowRefusal})
            << "trading window";
        const size_t wanted = before + (c.stop ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= wanted; }, kTestWaitMs));
        const std::vector<itemOrder> sent = SentSince(before);
        ASSERT_EQ(sent.size(), wanted - before);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].stopprice, c.stop);
        }

        // A basket file's stop codes: a stop market, a stop limit and a range's high bound.
        for (const std::string& code : {std::string("SM:") + c.typed, std::string("SL:") + c.typed,
                                        std::string("SR:0.000001/") + c.typed}) {
            itemOrder line;
            std::string errors;
            const int read = BasketFile::ParseLine(line, "x,EDIT,LSTD,B,100,,10,ARCA," + code + ",DAY,,ALC01", errors);
            // A range's high must be above its low.
            const bool taken = c.stop > 0.000001 || (c.stop > 0 && code[1] != 'R');
            EXPECT_EQ(read, taken ? 1 : 0) << code << " " << errors;
            if (read) {
                EXPECT_EQ(line.stopprice, c.stop) << code;
            }
        }

        notify.Clear();
        dlgBasketEnter dialog(QStringLiteral("Basket Order"), nullptr, nullptr);
        dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kSymbol))->setText(QStringLiteral("LSTD"));
        auto select = [&](int id, const char* text) {
            auto* box = dialog.findChild<QComboBox*>(QString::number(id));
            box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
        };
        select(dlgBasketEnter::kSide, "BUY");
        select(dlgBasketEnter::kRoute, "ARCA");
        select(dlgBasketEnter::kType, "STOP");
        dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kQty))->setText(QStringLiteral("100"));
        dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kStop))->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.Validate(), c.boxRefusal.empty()) << "basket dialog";
        EXPECT_EQ(notify.Texts(), c.boxRefusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.boxRefusal});
        if (c.boxRefusal.empty()) {
            EXPECT_EQ(dialog.Order().stopprice, c.stop);
        }
    }
}

// A box that holds no number travels as it was typed: the detached window's BUY is
// refused with the box's message, not sent at the ask from an emptied limit box.
TEST_F(OrderPriceRoads, ADetachedWindowCarriesABoxThatHoldsNoNumberAsTyped)
{
    OpenWindowOnLstd();
    const struct
    {
        int box;
        const char* typed;
        const char* refusal;
    } cases[] = {
        {kLimitBox, "121.2x", "Price format is wrong!"},
        {kLimitBox, "3/8", "Price format is wrong!"},
        {kShareBox, "1e3", "Error:Invalid Shares!"},
        {kReserveBox, "0,500", "The reserve order share is not correct!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetBox(kShareBox, QStringLiteral("100"));
        SetBox(kLimitBox, QStringLiteral("10"));
        SetBox(kReserveBox, QString());
        SetBox(c.box, QString::fromLatin1(c.typed));
        tradeFrame->Detach();
        frmTradeDtc* twin = tradeFrame->Twin();
        ASSERT_TRUE(twin);
        auto& twinForm = dynamic_cast<TradeWnd&>(twin->GetTradeWnd());
        EXPECT_EQ(twinForm.ControlAs<QLineEdit>(c.box)->text(), c.typed);
        const size_t before = NewOrderPackets(*order).size();
        twinForm.StatusLine()->Clear(false);
        QTest::mouseClick(twinForm.ControlAs<QAbstractButton>(kBuyButton), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(twinForm.StatusLine()->History().contains(QString::fromLatin1(c.refusal)))
            << twinForm.StatusLine()->History().toStdString();
        EXPECT_EQ(NewOrderPackets(*order).size(), before);
        twin->AttachBack();
        QApplication::processEvents();
        EXPECT_EQ(form->ControlAs<QLineEdit>(c.box)->text(), c.typed);
    }
}

// Detach and attach carry what the boxes hold: the twin sends the typed count and price.
TEST_F(OrderPriceRoads, ADetachedWindowSendsWhatItsBoxesShowed)
{
    OpenWindowOnLstd();
    SetBox(kShareBox, QStringLiteral("1,000"));
    SetBox(kLimitBox, QStringLiteral("1,000.50"));
    SetBox(kRangeHighBox, QStringLiteral("1,011.25"));
    tradeFrame->Detach();
    frmTradeDtc* twin = tradeFrame->Twin();
    ASSERT_TRUE(twin);
    auto& twinForm = dynamic_cast<TradeWnd&>(twin->GetTradeWnd());
    EXPECT_EQ(twinForm.ControlAs<QLineEdit>(kShareBox)->text(), "1,000");
    EXPECT_EQ(twinForm.ControlAs<QLineEdit>(kLimitBox)->text(), "1,000.50");
    EXPECT_EQ(twinForm.ControlAs<QLineEdit>(kRangeHighBox)->text(), "1,011.25");

    size_t before = NewOrderPackets(*order).size();
    twinForm.StatusLine()->Clear(false);
    QTest::mouseClick(twinForm.ControlAs<QAbstractButton>(kBuyButton), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() > before; }, kTestWaitMs));
    std::vector<itemOrder> sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].qty, 1000);
    EXPECT_EQ(sent[0].price, 1000.5);

    twinForm.ControlAs<QLineEdit>(kShareBox)->setText(QStringLiteral("2,500"));
    twinForm.ControlAs<QLineEdit>(kLimitBox)->setText(QStringLiteral("12,345.6"));
    twin->AttachBack();
    QApplication::processEvents();
    EXPECT_EQ(form->ControlAs<QLineEdit>(kShareBox)->text(), "2,500");
    EXPECT_EQ(form->ControlAs<QLineEdit>(kLimitBox)->text(), "12,345.6");
    before = NewOrderPackets(*order).size();
    EXPECT_EQ(Shares(WindowBuy("2500", "12345.6")).refusal, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() > before; }, kTestWaitMs));
    sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].qty, 2500);
    EXPECT_EQ(sent[0].price, 12345.6);
}

// An arrow steps from the whole text, read as Send reads it; a text that is no number
// stays as typed.
TEST_F(OrderPriceRoads, ArrowsStepFromTheWholeText)
{
    OpenWindowOnLstd();
    const int up = CSpinButton::kStepUp;
    struct Case
    {
        const char* before;
        const char* after;
    };
    // The share box steps by the share unit (100), the reserve box by 100.
    const Case shares[] = {{"1,000", "1100"}, {"", "100"}, {"300-", "400"}, {"12abc", "12abc"},
                           {"0,500", "0,500"}, {"1e3", "1e3"}, {"99999999999", "99999999999"}};
    for (const Case& c : shares) {
        SCOPED_TRACE(c.before);
        SetBox(kShareBox, QString::fromLatin1(c.before));
        form->OnSpinButton(up, kShareSpin);
        EXPECT_EQ(form->ControlAs<QLineEdit>(kShareBox)->text(), c.after) << "share";
        SetBox(kReserveBox, QString::fromLatin1(c.before));
        form->OnSpinButton(up, kReserveSpin);
        EXPECT_EQ(form->ControlAs<QLineEdit>(kReserveBox)->text(), std::string(c.before) == "300-" ? "300-" : c.after)
            << "reserve";
    }
    const Case prices[] = {{"1,000.50", "1000.6"}, {"12 1/2", "12.625"}, {"12abc", "12abc"}, {"0,500", "0,500"}};
    for (const Case& c : prices) {
        SCOPED_TRACE(c.before);
        SetBox(kLimitBox, QString::fromLatin1(c.before));
        form->OnSpinButton(up, kLimitSpin);
        EXPECT_EQ(form->ControlAs<QLineEdit>(kLimitBox)->text(), c.after) << "limit";
    }
    // What the arrow wrote is what BUY sends.
    SetBox(kShareBox, QStringLiteral("1,000"));
    form->OnSpinButton(up, kShareSpin);
    SetBox(kReserveBox, QString());
    const size_t before = NewOrderPackets(*order).size();
    EXPECT_EQ(Shares(WindowBuy(form->ControlAs<QLineEdit>(kShareBox)->text().toStdString(), "10")), (Outcome{1100, ""}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() > before; }, kTestWaitMs));
    EXPECT_EQ(SentSince(before).at(0).qty, 1100);

    // The basket entry's quantity and price arrows.
    dlgBasketEnter basket(QStringLiteral("Basket Order"), nullptr, nullptr);
    auto* qty = basket.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kQty));
    const Case basketQty[] = {{"1,000", "1100"}, {"", "100"}, {"12abc", "12abc"}, {"0,500", "0,500"}};
    for (const Case& c : basketQty) {
        SCOPED_TRACE(c.before);
        qty->setText(QString::fromLatin1(c.before));
        basket.Step(dlgBasketEnter::kQtySpin, 1);
        EXPECT_EQ(qty->text(), c.after) << "basket quantity";
    }
    auto* limit = basket.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kLimit));
    const Case basketLimit[] = {{"1,000.5", "1000.60"}, {"", "0.10"}, {"12abc", "12abc"}, {"0,500", "0,500"}};
    for (const Case& c : basketLimit) {
        SCOPED_TRACE(c.before);
        limit->setText(QString::fromLatin1(c.before));
        basket.Step(dlgBasketEnter::kLimitSpin, 1);
        EXPECT_EQ(limit->text(), c.after) << "basket limit";
    }

    // Cancel/replace's Original Qty and Price arrows.
    DlgCxlReplaceOrder replace;
    replace.SetShares(3);
    replace.SetPrice(12.5);
    replace.OnInitDialog();
    auto* replaceShares = replace.findChild<QLineEdit*>("1867");
    const Case replaceQty[] = {{"1,500", "1600"}, {"12abc", "12abc"}, {"0,500", "0,500"}, {"", "100"}};
    for (const Case& c : replaceQty) {
        SCOPED_TRACE(c.before);
        replaceShares->setText(QString::fromLatin1(c.before));
        replace.OnSpin(DlgCxlReplaceOrder::kShareSpin, up);
        EXPECT_EQ(replaceShares->text(), c.after) << "replace quantity";
    }
    auto* replacePrice = replace.findChild<QLineEdit*>("1868");
    const Case replacePrices[] = {{"1,000.50", "1000.6"}, {"12 1/2", "12.625"}, {"12abc", "12abc"}};
    for (const Case& c : replacePrices) {
        SCOPED_TRACE(c.before);
        replacePrice->setText(QString::fromLatin1(c.before));
        replace.OnSpin(DlgCxlReplaceOrder::kCoarseSpin, up);
        EXPECT_EQ(replacePrice->text(), c.after) << "replace price";
    }
}

// A limit or stop-limit order without its price leaves from no road: the trading window
// (and a hot key, which fills it), the short hand (whose stop route code would make a
// stop limit without its stop), a basket file's line and the basket's entry dialog each
// refuse it with the rule's text, and the server receives nothing. An emptied limit box
// takes the quote, as the window always did.
TEST_F(OrderPriceRoads, AnOrderWithoutItsPriceLeavesFromNoRoad)
{
    OpenWindowOnLstd();
    const std::string zero = "Price can not be zero for limited orders!";
    const auto fileLine = [](const char* fields) {
        itemOrder line;
        std::string errors;
        if (BasketFile::ParseLine(line, std::string("x,EDIT,LSTD,B,100,") + fields + ",DAY,,ALC01", errors))
            return Taken{line, ""};
        return Taken{{}, errors};
    };
    const auto windowStopLimit = [this] {
        form->SelectOrderType(QStringLiteral("STOP LIMIT"));
        SetBox(kStopBox, QStringLiteral("9.5"));
        notify.Clear();
        WindowBuy("100", "0");
        form->SelectOrderType(QStringLiteral("LIMIT"));
        return Taken{{}, notify.Texts().empty() ? std::string() : notify.Texts().back()};
    };
    const auto hotKey = [this] {
        form->StatusLine()->Clear(false);
        TradeHotkeys::Instance().ExecuteCommand(QStringLiteral("SHARE=100;PRICE=0;BUY"), tradeFrame->slotIndex);
        QApplication::processEvents();
        return WindowTaken();
    };
    const auto shortHand = [] {
        Taken taken;
        if (!ShortHandParser::Parse("B 100 LSTD 10", "ALC01", "ARCAS", taken.order, taken.refusal))
            taken.order = itemOrder();
        return taken;
    };
    const struct
    {
        const char* road;
        std::function<Taken()> take;
        std::string refusal; // the start of the road's text; empty: sent at `price`
        double price = 0;
    } cases[] = {
        {"window, limit 0", [this] { return WindowBuy("100", "0"); }, zero},
        {"window, stop limit at 0", windowStopLimit, "Limit Price is invalid"},
        {"hot key, PRICE=0 empties the box: the ask", hotKey, "", 10.05},
        {"short hand, a stop route", shortHand, "Please input stop price!"},
        {"basket file, limit", [&] { return fileLine(",,ARCA,L"); }, "Price wrong! " + zero + ":"},
        {"basket file, limit 0", [&] { return fileLine(",0,ARCA,L"); }, "Price wrong! " + zero + ":"},
        {"basket file, stop limit", [&] { return fileLine(",,ARCA,SL:9.5"); }, "Price wrong! " + zero + ":"},
        {"basket dialog", [this] { return BasketLine("100", ""); }, zero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        const size_t before = NewOrderPackets(*order).size();
        const Taken taken = c.take();
        EXPECT_EQ(taken.refusal.rfind(c.refusal, 0), 0u) << taken.refusal;
        EXPECT_EQ(taken.refusal.empty(), c.refusal.empty()) << taken.refusal;
        const size_t wanted = before + (c.refusal.empty() ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= wanted; }, kTestWaitMs));
        QApplication::processEvents();
        const std::vector<itemOrder> sent = SentSince(before);
        ASSERT_EQ(sent.size(), wanted - before);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].price, c.price);
        }
    }
}

} // namespace

} // namespace order_price_test
