// The Order Details dialog of the back-office order manager against the test servers:
// what it shows of a stored order, who may close it, what it refuses, and the bytes of
// the manual close and of the booked fill.
#include "client/backoffice/orders/dlgAdmOrderModify.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "ui/controls/TimeBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Drives the order dialog through its widgets, found by numeric object names, and checks what the
// boxes show, what the user is told and which packets reach the order server's peer. A test logs
// on, puts an itemOrder into the client's global order store and opens the dialog by order id, so
// the store must be filled first. Edits and clicks then end either in a recorded message or in
// packets that Closings() filters out of the peer's log. That log grows through a test, so
// expected counts are cumulative, and refusals are proved by a marker packet sent afterwards.
class AdmOrderDetails : public SeedLogonFixture
{
protected:
    // The id also stands as the text "880001" in FillTrade() and in several expectations, which
    // must change with it. Neighbouring ids are taken too: +1 and +2 for variants and the marker,
    // +9 for an order that is never stored.
    static constexpr uint32_t kOrderId = 880001;
    static constexpr uint32_t kOrderStatus = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kBuy;
    static constexpr const char* kQuestion =
        "Please check order status with market center first! Do you want to proceed with closing this order?";

    void TearDown() override
    {
        DeleteAllOrders();
        SeedLogonFixture::TearDown();
    }

    void LogOnAnn()
    {
        LogOn("ann", "ann1");
        ASSERT_TRUE(CurrentTrader.IsAdmin());
    }

    // 2026-06-02 09:31:05 on the server's clock.
    static std::time_t Created() { return GetMarketTimer().MakeTime(2026, 6, 2, 9, 31, 5); }

    // Alice's buy of 500 IBM at 12.5 for ALC01: 100 canceled, 400 open.
    static itemOrder Order(uint32_t id = kOrderId)
    {
        // Distinct values, such as 12.5, 12.6 and 12.4 for the three prices, make a field copied
        // to the wrong place show in the bytes of FillTrade(). Trader and entering trader are both
        // 101 here, while the booked fill must name 301, the user logged on.
        itemOrder o;
        o.orderid = id;
        o.trid = o.entrid = 101;
        o.accid = 1001;
        o.origoid = 7;
        o.brid = 1;
        CopyText(o.route, "ARCA");
        CopyText(o.bkrsym, "BK");
        o.status = kOrderStatus;
        CopyText(o.conftxt, "CONF");
        CopyText(o.token, "T-77");
        o.qty = 500;
        o.lvsqty = 400;
        o.cxlqty = 100;
        CopyText(o.secsym, "IBM");
        o.exchange = 'N';
        o.price = 12.5;
        o.askprice = 12.6;
        o.bidprice = 12.4;
        CopyText(o.rrno, "R1");
        o.c_date = static_cast<uint32_t>(Created());
        o.flags2 = itemOrder::kVWAP;
        return o;
    }

    static void Store(const itemOrder& o) { UpdateOrder(o, 0xFFFFFFFF); }

    // Looks a control up by Qt object name and by class. findChild also accepts a subclass, which
    // is why the time box "1675" can be reached as a QLineEdit too. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    template <class W>
    static W* Control(const dlgAdmOrderModify& dialog, const char* id)
    {
        auto* widget = dialog.findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    static QString Text(const dlgAdmOrderModify& dialog, const char* id)
    {
        return Control<QLineEdit>(dialog, id)->text();
    }
    static bool Enabled(const dlgAdmOrderModify& dialog, const char* id)
    {
        return Control<QPushButton>(dialog, id)->isEnabled();
    }
    static void Click(const dlgAdmOrderModify& dialog, const char* id)
    {
        QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
    }
    // A time box's text, as the user reads it.
    static QString Shown(const dlgAdmOrderModify& dialog, const char* id)
    {
        return Control<TimeBox>(dialog, id)->text();
    }
    static void Pick(const dlgAdmOrderModify& dialog, const char* id, QDate date, QTime time)
    {
        // Qt::UTC keeps the picked numbers free of the machine's time zone: 10:15:30 goes in as
        // 10:15:30, and the tests expect the market clock's time for those same digits in the
        // packet.
        Control<TimeBox>(dialog, id)->SetMoment(QDateTime(date, time, Qt::UTC));
    }
    // Keys typed into the Fill Time box as a user types them, the caret first put at
    // `caret` (9: the hour of "06/02/26 09:31:05").
    static void TypeFillTime(const dlgAdmOrderModify& dialog, int caret, const char* keys)
    {
        // In "06/02/26 09:31:05" the day ends at caret 5, the hour at 11, the minute at 14 and the
        // second at 17. A digit typed at a field's end starts the field over and the next keys are
        // appended, so "10" at 11 turns 09 into 10. A letter typed first is inserted beside the
        // old digits, as "O6" at 14 gives 31O6.
        TimeBox* box = Control<TimeBox>(dialog, "1675");
        box->setFocus();
        box->setCursorPosition(caret);
        QTest::keyClicks(box, QString::fromLatin1(keys));
    }

    static Bytes ManualClose(uint32_t id) { return PacketWriter::Order(1020).U8(9).U32(id).U32(0).Done(); }

    // The fill booked for Order() with an empty token: every field, in mask-bit order.
    static Bytes FillTrade(uint32_t status, int32_t shares, double price, uint32_t filled)
    {
        // The packets are compared whole, so one field missing, added or out of place fails the
        // test. The token is written as "880001" because an empty order token is replaced by the
        // order id; an order that keeps its own token cannot be compared with this. The share
        // count goes in twice, signed as the quantity and unsigned as the originally executed
        // shares, and the fill time twice, as execution and modification time.
        return PacketWriter::Order(1021)
            .U8(1)
            .U32(0xFFFFFFFF)
            .U32(0)      // trade id: a new trade
            .U32(101)    // trader
            .U32(1001)   // account
            .U32(301)    // entering trader: ann
            .U32(1001)   // originating account
            .U32(101)    // originating trader
            .U32(7)      // origin order
            .U32(kOrderId)
            .U32(1)      // branch
            .Str("ARCA")
            .Str("BK")
            .U8('O')
            .U32(status)
            .U8(0)       // execution number
            .Str("CONF")
            .Str("880001")
            .I32(shares)
            .F64(price)
            .Str("IBM")
            .U8('N')
            .F64(12.6)
            .F64(12.4)
            .Str("R1")
            .F64(-1)     // commission not set
            .U32(filled) // execution time
            .U32(static_cast<uint32_t>(Created()))
            .U32(filled) // modification time
            .U32(static_cast<uint32_t>(shares)) // original executed shares
            .F64(0)
            .F64(0)
            .Str("")
            .U32(itemOrder::kVWAP)
            .Done();
    }

    // The manual closes (1020 sub-code 9) and trade updates (1021 sub-code 1) the server
    // received, in order.
    std::vector<Bytes> Closings() const
    {
        // Rebuilt from the peer's whole log on each call, so packets of earlier steps of the same
        // test stay in the result.
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().Packets()) {
            const int code = packet.Code();
            // The sub-code is the byte at index 4. A packet of four bytes or fewer has none and
            // gets -1, which matches neither kind.
            const int sub = packet.bytes.size() > 4 ? packet.bytes[4] : -1;
            if ((code == 1020 && sub == 9) || (code == 1021 && sub == 1))
                found.push_back(packet.bytes);
        }
        return found;
    }

    std::vector<Bytes> WaitForClosings(size_t count) const
    {
        // Waits for at least `count`, then returns whatever is there: a surplus packet already
        // received makes the caller's exact comparison fail, and after a timeout the short list is
        // returned with the failure recorded.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Closings().size() >= count; }, kTestWaitMs));
        return Closings();
    }

    // Nothing went out before the manual close of another order that is sent now.
    void ExpectNothingBeforeAMarker()
    {
        // Packets on one connection arrive in the order sent. Once the close of 880002 is there, a
        // close or fill of 880001 sent before it would stand ahead of it in the list, so no fixed
        // delay is needed to prove that nothing was sent. It holds only in a test that has sent no
        // closing so far.
        itemOrder marker = Order(kOrderId + 1);
        ASSERT_EQ(marker.SendManualClose(), 1);
        EXPECT_EQ(WaitForClosings(1), std::vector<Bytes>{ManualClose(kOrderId + 1)});
    }
};

TEST_F(AdmOrderDetails, ShowsTheOrderAndOffersItsOpenQuantityAsTheFill)
{
    LogOnAnn();
    Store(Order());
    dlgAdmOrderModify dialog(kOrderId);
    EXPECT_EQ(dialog.windowTitle(), "Order Details");
    // Only the last two rows, the price and quantity of the fill, are editable. The quantity
    // offered is the 400 still open, not the 500 ordered.
    const struct
    {
        const char* id;
        const char* text;
        bool enabled;
    } boxes[] = {
        {"1539", "IBM", false},    {"1496", "ARCA L", false},   {"1497", "B", false},    {"1673", "880001", false},
        {"1674", "T-77", false},   {"1682", "Accepted", false}, {"1680", "12.5", false}, {"1679", "500", false},
        {"1681", "400", false},    {"1677", "12.5", true},      {"1676", "400", true},
    };
    for (const auto& box : boxes) {
        EXPECT_EQ(Text(dialog, box.id), box.text) << box.id;
        EXPECT_EQ(Control<QLineEdit>(dialog, box.id)->isEnabled(), box.enabled) << box.id;
    }
    EXPECT_EQ(Shown(dialog, "1198"), "06/02/26 09:31:05");
    EXPECT_EQ(Shown(dialog, "1675"), "06/02/26 09:31:05");
    EXPECT_FALSE(Control<TimeBox>(dialog, "1198")->isEnabled());
    EXPECT_TRUE(Control<TimeBox>(dialog, "1675")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(dialog, "1678")->isChecked());
    EXPECT_EQ(Control<QCheckBox>(dialog, "1678")->text(), "+Liquidity");
    const struct
    {
        const char* id;
        const char* text;
    } buttons[] = {{"1672", "Just Close"}, {"1019", "Close/Add Trade"}, {"2165", "Show Trades"}, {"2", "Cancel"}};
    for (const auto& button : buttons) {
        EXPECT_EQ(Control<QPushButton>(dialog, button.id)->text(), button.text);
        EXPECT_TRUE(Enabled(dialog, button.id)) << button.id;
    }
}

TEST_F(AdmOrderDetails, TheCloseButtonsOpenEnabledOnlyForAnActiveStoredOrder)
{
    LogOnAnn();
    // Each variant breaks one condition alone: the first loses its open bit but still has 400 open
    // shares, the second keeps the bit with 0 shares open. Either is enough to disable both close
    // buttons.
    itemOrder closed = Order();
    closed.status &= ~itemOrder::kOpen;
    itemOrder filled = Order();
    filled.lvsqty = 0;
    const struct
    {
        const char* name;
        uint32_t id;
        bool mayClose;
        const char* symbol; // empty: nothing filled
    } cases[] = {
        {"active", kOrderId, true, "IBM"},
        {"closed by the server", kOrderId + 1, false, "IBM"},
        {"no leaves", kOrderId + 2, false, "IBM"},
        {"no order", 0, false, ""},
        {"not in the store", kOrderId + 9, false, ""},
    };
    Store(Order());
    closed.orderid = kOrderId + 1;
    Store(closed);
    filled.orderid = kOrderId + 2;
    Store(filled);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlgAdmOrderModify dialog(c.id);
        EXPECT_EQ(Enabled(dialog, "1672"), c.mayClose);
        EXPECT_EQ(Enabled(dialog, "1019"), c.mayClose);
        // Show Trades stays enabled even without an order; a missing order is refused at the
        // click, with a message.
        EXPECT_TRUE(Enabled(dialog, "2165"));
        EXPECT_EQ(Text(dialog, "1539"), c.symbol);
        EXPECT_EQ(Text(dialog, "1676").isEmpty(), !*c.symbol);
    }
}

TEST_F(AdmOrderDetails, AManagerMayNotCloseButShowTradesOpensTheTradeManager)
{
    LogOn("mark", "mark1");
    ASSERT_FALSE(CurrentTrader.IsAdmin());
    Store(Order());
    dlgAdmOrderModify dialog(kOrderId);
    dialog.show();
    EXPECT_FALSE(Enabled(dialog, "1672"));
    EXPECT_FALSE(Enabled(dialog, "1019"));
    EXPECT_EQ(Text(dialog, "1539"), "IBM");

    // The buttons' own checks refuse as well.
    notify.Clear();
    // The slots are called directly since a disabled button emits no click. Two calls must give
    // the same refusal twice and leave the dialog open.
    dialog.OnJustClose();
    dialog.OnCloseAddTrade();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>(2, "Only Admin can close Trade!"));
    EXPECT_TRUE(dialog.isVisible());

    const ScreenDef& trades = *FindScreenByClass("frmAdmTrades");
    ASSERT_EQ(theApp.Screens()->Single(trades), nullptr);
    Click(dialog, "2165");
    ScreenFrame* frame = theApp.Screens()->Single(trades);
    ASSERT_NE(frame, nullptr);
    // The trade manager filters by the order.
    auto* orderId = frame->findChild<QLineEdit*>(QStringLiteral("1495"));
    ASSERT_NE(orderId, nullptr);
    EXPECT_EQ(orderId->text(), "880001");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ExpectNothingBeforeAMarker();
}

TEST_F(AdmOrderDetails, RefusalsAndNoSendNothingAndKeepTheDialogOpen)
{
    LogOnAnn();
    // Makes a step that stores a changed order under the dialog's id after the dialog has opened,
    // as a server update would. The close must judge the stored order of that moment, not the one
    // the dialog was filled from.
    const auto change = [](auto edit) {
        return [edit](dlgAdmOrderModify&) {
            itemOrder o = Order();
            edit(o);
            Store(o);
        };
    };
    const auto type = [](const char* id, const char* text) {
        return [id, text](dlgAdmOrderModify& dialog) { Control<QLineEdit>(dialog, id)->setText(text); };
    };
    const auto typeTime = [](int caret, const char* keys) {
        return [caret, keys](dlgAdmOrderModify& dialog) { TypeFillTime(dialog, caret, keys); };
    };
    const std::string wrongTime = "Fill Time must be a date and time written MM/dd/yy HH:mm:ss.";
    const auto closedMeanwhile = change([](itemOrder& o) { o.status &= ~itemOrder::kOpen; });
    const auto filledMeanwhile = change([](itemOrder& o) { o.lvsqty = 0; });
    const auto gone = [](dlgAdmOrderModify&) { DeleteAllOrders(); };
    const auto nothing = [](dlgAdmOrderModify&) {};
    const std::string notActive = "this order is not active!";
    const std::string notFound = "Can't find this order!";
    // Each row expects exactly one message. Rows ending in kQuestion passed the checks and were
    // stopped by the answer No, and they mark the limits: 400 of 400 open shares and a price of
    // 9999999999 pass, 401 shares and 99999999999 do not. In "1O" and "2O" the second character is
    // the letter O, so the number must be read whole.
    const struct
    {
        const char* name;
        std::function<void(dlgAdmOrderModify&)> before;
        const char* button;
        std::string message;
    } cases[] = {
        {"Just Close, closed meanwhile", closedMeanwhile, "1672", notActive},
        {"Close/Add Trade, closed meanwhile", closedMeanwhile, "1019", notActive},
        {"Close/Add Trade, filled meanwhile", filledMeanwhile, "1019", notActive},
        {"Just Close, gone from the store", gone, "1672", notFound},
        {"Close/Add Trade, gone from the store", gone, "1019", notFound},
        {"Show Trades, gone from the store", gone, "2165", notFound},
        {"Just Close, answered No", nothing, "1672", kQuestion},
        {"Close/Add Trade, answered No", nothing, "1019", kQuestion},
        {"Fill QTY 0", type("1676", "0"), "1019", "Invalid Fill QTY!"},
        {"Fill QTY empty", type("1676", ""), "1019", "Invalid Fill QTY!"},
        {"Fill QTY abc", type("1676", "abc"), "1019", "Invalid Fill QTY!"},
        {"Fill QTY 1O", type("1676", "1O"), "1019", "Invalid Fill QTY!"},
        // 500 ordered, 100 canceled: 400 are open, and a fill books no more.
        {"Fill QTY past the open quantity", type("1676", "401"), "1019", "Invalid Fill QTY! The order has 400 shares open."},
        {"Fill QTY past the order", type("1676", "501"), "1019", "Invalid Fill QTY! The order has 400 shares open."},
        {"Fill QTY all that is open, answered No", type("1676", "400"), "1019", kQuestion},
        {"Fill Price 0", type("1677", "0"), "1019", "Invalid Fill Price!"},
        {"Fill Price x", type("1677", "x"), "1019", "Invalid Fill Price!"},
        // The price of a booked fill has the trading window's one rule.
        {"Fill Price 99999999999", type("1677", "99999999999"), "1019", "Invalid Fill Price!"},
        {"Fill Price -1", type("1677", "-1"), "1019", "Invalid Fill Price!"},
        {"Fill Price 1e3", type("1677", "1e3"), "1019", "Invalid Fill Price!"},
        {"Fill Price nan", type("1677", "nan"), "1019", "Invalid Fill Price!"},
        {"Fill Price 2O", type("1677", "2O"), "1019", "Invalid Fill Price!"},
        {"Fill Price 0,500", type("1677", "0,500"), "1019", "Invalid Fill Price!"},
        {"Fill Price after a no-break space", type("1677", "\u00a010"), "1019", "Invalid Fill Price!"},
        {"Fill Price 9999999999, answered No", type("1677", "9999999999"), "1019", kQuestion},
        {"Fill QTY 2147483648", type("1676", "2147483648"), "1019", "Invalid Fill QTY!"},
        // Every key typed into the Fill Time stays: a letter is no digit of the hour.
        {"Fill Time 1O in the hour", typeTime(11, "1O"), "1019", wrongTime},
        {"Fill Time O6 in the minute", typeTime(14, "O6"), "1019", wrongTime},
        {"Fill Time 2x in the second", typeTime(17, "2x"), "1019", wrongTime},
        {"Fill Time June 31", typeTime(5, "31"), "1019", wrongTime},
        {"Fill Time hour 24", typeTime(11, "24"), "1019", wrongTime},
        {"Fill Time emptied", type("1675", ""), "1019", wrongTime},
        {"Fill Time 06/02/26 alone", type("1675", "06/02/26"), "1019", wrongTime},
        {"Fill Time 9:31 with nothing after it", type("1675", "06/02/26 9:31"), "1019", wrongTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteAllOrders();
        Store(Order());
        dlgAdmOrderModify dialog(kOrderId);
        dialog.show();
        // Runs between opening and clicking, which leaves the dialog's buttons enabled as they
        // were for the active order.
        c.before(dialog);
        notify.Clear();
        // No is scripted for refused rows too; there the single recorded message shows that the
        // question was not reached.
        notify.Script({PromptAnswer::No});
        Click(dialog, c.button);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(dialog.isVisible());
        notify.Clear();
    }
    ExpectNothingBeforeAMarker();
}

TEST_F(AdmOrderDetails, JustCloseAsksThenSendsTheManualCloseAndCloses)
{
    LogOnAnn();
    Store(Order());
    dlgAdmOrderModify dialog(kOrderId);
    dialog.show();
    notify.Clear();
    notify.Script({PromptAnswer::Yes});
    Click(dialog, "1672");
    ASSERT_EQ(notify.Messages().size(), 1u);
    EXPECT_EQ(notify.Messages()[0].text, kQuestion);
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(WaitForClosings(1), std::vector<Bytes>{ManualClose(kOrderId)});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AdmOrderDetails, CloseAddTradeSendsTheManualCloseThenTheFillAsANewTrade)
{
    LogOnAnn();
    itemOrder o = Order();
    CopyText(o.token, "");
    Store(o);
    dlgAdmOrderModify dialog(kOrderId);
    dialog.show();
    // The values set here differ from the ones proposed (400, 12.5, unchecked, 09:31:05), so the
    // packet proves that the boxes are read at the click.
    Control<QLineEdit>(dialog, "1676")->setText("300");
    Control<QLineEdit>(dialog, "1677")->setText("12.75");
    Control<QCheckBox>(dialog, "1678")->setChecked(true);
    Pick(dialog, "1675", QDate(2026, 6, 2), QTime(10, 15, 30));
    notify.Clear();
    notify.Script({PromptAnswer::Yes});
    Click(dialog, "1019");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{kQuestion});
    const auto filled = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 2, 10, 15, 30));
    // Shift binds tighter than |, so this adds 0x20000 (bit 17) and the liquidity bit to the
    // order's own status.
    const uint32_t status = kOrderStatus | 2u << 16 | itemTrade::kAddsLiquidity;
    EXPECT_EQ(WaitForClosings(2), (std::vector<Bytes>{ManualClose(kOrderId), FillTrade(status, 300, 12.75, filled)}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AdmOrderDetails, TheFillTradeTakesTheMarksFromTheDialogNotFromTheOrder)
{
    LogOnAnn();
    // In the last row the order carries bits 16 and 17 (0x30000) and kConfirming; the trade must
    // come out with bit 17 alone of these (0x20000). The old bits have to be cleared before the
    // trade's marks are added, since adding alone would leave bit 16 standing.
    const struct
    {
        const char* name;
        const char* token;
        uint32_t orderBits; // order status bits where the trade keeps its capacity and liquidity
        bool liquidity;
        const char* tradeToken;
        uint32_t tradeBits;
    } cases[] = {
        {"token kept", "T-77", 0, false, "T-77", 2u << 16},
        {"empty token: the order id", "", 0, true, "880001", 2u << 16 | itemTrade::kAddsLiquidity},
        {"the order's bits 16, 17 and 20 give way", "T-77", 3u << 16 | itemOrder::kConfirming, false, "T-77", 2u << 16},
    };
    const auto picked = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 3, 15, 59, 58));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        itemOrder o = Order();
        CopyText(o.token, c.token);
        o.status |= c.orderBits;
        Store(o);
        dlgAdmOrderModify dialog(kOrderId);
        Control<QLineEdit>(dialog, "1676")->setText("250");
        Control<QLineEdit>(dialog, "1677")->setText("9.75");
        Control<QCheckBox>(dialog, "1678")->setChecked(c.liquidity);
        Pick(dialog, "1675", QDate(2026, 6, 3), QTime(15, 59, 58));
        // Builds the trade without sending it, so there are no packets to wait for. The order
        // comes from the store, the quantity, price, time and liquidity from the boxes.
        const itemTrade trade = dialog.BuildFillTrade(*FindOrder(kOrderId));
        EXPECT_EQ(trade.tradeid, 0u);
        EXPECT_EQ(trade.entrid, 301u);
        EXPECT_EQ(trade.trid, 101u);
        EXPECT_EQ(trade.orderid, kOrderId);
        EXPECT_EQ(TextOf(trade.token), c.tradeToken);
        EXPECT_EQ(trade.status, kOrderStatus | c.tradeBits);
        EXPECT_EQ(trade.qty, 250);
        EXPECT_EQ(trade.origExecQty, 250u);
        EXPECT_DOUBLE_EQ(trade.price, 9.75);
        EXPECT_DOUBLE_EQ(trade.commision, -1);
        EXPECT_EQ(trade.e_date, picked);
        EXPECT_EQ(trade.m_date, picked);
        EXPECT_EQ(trade.c_date, static_cast<uint32_t>(Created()));
    }
}

// Keys typed into the Fill Time box are all kept, a letter too: the text typed stays in
// the box after its refusal; the digits typed over a field are the fill's time.
TEST_F(AdmOrderDetails, TheFillTimeKeepsEveryKeyAndBooksTheTimeTyped)
{
    LogOnAnn();
    // Refused rows keep hour -1. The accepted ones show that a single digit is enough for a field:
    // "6" over the minute leaves 09:6:05 and books 09:06:05.
    const struct
    {
        int caret;
        const char* keys;
        const char* shown;
        int hour, minute, second; // of the fill booked; -1: refused
    } cases[] = {
        {11, "1O", "06/02/26 1O:31:05", -1, 0, 0},
        {11, "109", "06/02/26 109:31:05", -1, 0, 0},
        {9, "l0", "06/02/26 l009:31:05", -1, 0, 0},
        {14, "O6", "06/02/26 09:31O6:05", -1, 0, 0},
        {17, "5s", "06/02/26 09:31:5s", -1, 0, 0},
        {11, "10", "06/02/26 10:31:05", 10, 31, 5},
        {14, "6", "06/02/26 09:6:05", 9, 6, 5},
        {17, "9", "06/02/26 09:31:9", 9, 31, 9},
    };
    // Packets expected so far in the whole test: each booked row adds two, the close and the fill,
    // and a refused row none. A packet from a refused row would break the exact size check of the
    // next booked one.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        itemOrder o = Order();
        CopyText(o.token, "");
        Store(o);
        dlgAdmOrderModify dialog(kOrderId);
        dialog.show();
        TypeFillTime(dialog, c.caret, c.keys);
        EXPECT_EQ(Shown(dialog, "1675"), c.shown);
        notify.Clear();
        notify.Script({PromptAnswer::Yes});
        Click(dialog, "1019");
        if (c.hour < 0) {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Fill Time must be a date and time written MM/dd/yy HH:mm:ss."});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(Shown(dialog, "1675"), c.shown);
            continue;
        }
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{kQuestion});
        sent += 2;
        const std::vector<Bytes> closings = WaitForClosings(sent);
        ASSERT_EQ(closings.size(), sent);
        const auto filled = static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 6, 2, c.hour, c.minute, c.second));
        EXPECT_EQ(closings.back(), FillTrade(kOrderStatus | 2u << 16, 400, 12.5, filled));
    }
}

// The Fill Price box shows the order's price with all its decimals, so a fill booked
// without touching it carries exactly that price, from a millionth up to millions.
TEST_F(AdmOrderDetails, AFillAtThePreFilledPriceBooksTheOrdersPriceExactly)
{
    LogOnAnn();
    // Values that a shorter format would spoil: with six significant digits 12345.67 would become
    // 12345.7, and 0.00005 in exponent form would be 5e-05, a notation the price check refuses, as
    // it does 1e3.
    const double prices[] = {100.1234, 12345.67, 1234567, 1234567.5, 0.00005};
    size_t sent = 0;
    for (const double price : prices) {
        SCOPED_TRACE(price);
        itemOrder o = Order();
        CopyText(o.token, "");
        o.price = price;
        Store(o);
        dlgAdmOrderModify dialog(kOrderId);
        dialog.show();
        notify.Clear();
        notify.Script({PromptAnswer::Yes});
        Click(dialog, "1019");
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{kQuestion});
        sent += 2;
        const std::vector<Bytes> closings = WaitForClosings(sent);
        ASSERT_EQ(closings.size(), sent);
        // The price is compared as the bytes of a double, so the text in the box has to convert
        // back to the very same value.
        EXPECT_EQ(closings.back(), FillTrade(kOrderStatus | 2u << 16, 400, price, static_cast<uint32_t>(Created())));
    }
}

} // namespace
