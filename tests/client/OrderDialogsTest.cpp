// The order dialogs: the preview's texts, the cancel/replace dialog's checks and
// spins, the modify-range dialog, and the Ess list editor's requests on the wire.
#include "client/trading/dialogs/DlgCxlReplaceOrder.h"
#include "client/trading/dialogs/dlgEssListEditor.h"
#include "client/trading/dialogs/dlgOrderConfirmation.h"
#include "client/trading/dialogs/dlgOrderModifyRange.h"
#include "core/IUserNotify.h"
#include "tests/client/ControlCuts.h"
#include "records/IssueLists.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TestWait.h"
#include "ui/controls/CSpinButton.h"
#include "ui/grid/CGridCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the order dialogs without a user: orders are built in memory, boxes are found by control
// number and filled, and the handlers are called directly. Setters come before OnInitDialog(),
// which writes the values into the controls; accept() then checks the boxes and either closes the
// dialog or reports one message to the recording prompt service. The preview and range summary are
// also tested as plain functions from an order to texts. The Ess list tests log on to a test
// server and compare the packets it received.
itemOrder MakeOrder(const char* symbol, uint32_t status, int32_t qty, double price)
{
    itemOrder o;
    o.orderid = 7001;
    o.accid = 999999; // no such account: the preview leaves the account alone
    std::strcpy(o.secsym, symbol);
    std::strcpy(o.route, "ARCA");
    o.status = status;
    o.qty = qty;
    o.price = price;
    return o;
}

// The status is a set of bits. Without kBuy the order is a sale, without kMarket it has a limit,
// and on an option kBuy with kShort means buying to close.
constexpr uint32_t kBuy = itemOrder::kBuy, kShort = itemOrder::kShort, kMarket = itemOrder::kMarket,
                   kStop = itemOrder::kStop, kTrailing = itemOrder::kTrailing, kRange = itemOrder::kStopRange;

TEST(OrderPreview, TextsFollowTheOrderKind)
{
    struct Case
    {
        const char* name;
        itemOrder order;
        // The last price as text; a market order has no price of its own, so its amount is worked
        // out from this.
        const char* last;
        const char* side;
        const char* type;
        const char* firstLabel;
        const char* firstPrice;
        const char* secondLabel;
        const char* secondPrice;
        const char* amount;
    };
    // Takes the order by value and returns the changed copy, so a table row can set further fields
    // in place.
    auto with = [](itemOrder o, auto change) {
        change(o);
        return o;
    };
    // Amount is quantity x price, times 100 for an option: 2 x 1.5 x 100 = 300. A market order
    // reads "12 1/2" as 12.5, giving 1,250 for 100 shares, and shows nothing without a last text.
    // A stop limit counts its limit, 100 x 11, and a plain stop its stop price, 10 x 20. Trailing
    // and range orders show N/A. Unused labels are three spaces, not empty, and the comparison is
    // exact.
    const Case cases[] = {
        {"option limit buy", MakeOrder("+IBMAB", kBuy, 2, 1.5), "", "BUY TO OPEN", "LIMIT", "Limit", "1.5", "   ", "",
         "300"},
        {"option sell to open", MakeOrder("+IBMAB", kShort, 1, 2), "", "SELL TO OPEN", "LIMIT", "Limit", "2", "   ", "",
         "200"},
        {"option buy to close", MakeOrder("+IBMAB", kBuy | kShort, 1, 2), "", "BUY TO CLOSE", "LIMIT", "Limit", "2",
         "   ", "", "200"},
        {"option sell to close", MakeOrder("+IBMAB", 0, 1, 2), "", "SELL TO CLOSE", "LIMIT", "Limit", "2", "   ", "",
         "200"},
        {"grouped thousands", MakeOrder("IBM", kBuy, 1000, 12.5), "", "BUY", "LIMIT", "Limit", "12.5", "   ", "",
         "12,500"},
        {"market from the last text", MakeOrder("IBM", kMarket, 100, 0), "12 1/2", "SELL", "MARKET", "   ", "", "   ",
         "", "1,250"},
        {"market without a last text", MakeOrder("IBM", kMarket | kBuy, 100, 0), "", "BUY", "MARKET", "   ", "", "   ",
         "", ""},
        {"short sale", MakeOrder("IBM", kShort, 100, 10), "", "SHORT", "LIMIT", "Limit", "10", "   ", "", "1,000"},
        {"stop limit", with(MakeOrder("IBM", kBuy | kStop, 100, 11), [](itemOrder& o) { o.stopprice = 10.5; }), "",
         "BUY", "STOP LIMIT", "Stop", "10.5", "Limit", "11", "1,100"},
        {"trailing percent",
         with(MakeOrder("IBM", kStop | kMarket | kTrailing, 100, 0), [](itemOrder& o) { o.stopprice = 0.02; }), "",
         "SELL", "STOP TRAILING(%)", "Trailing(%)", "2%", "   ", "", "N/A"},
        {"trailing dollars",
         with(MakeOrder("IBM", kStop | kMarket | kTrailing, 100, 0), [](itemOrder& o) { o.trailprice = 0.5; }), "",
         "SELL", "STOP TRAILING($)", "Trailing($)", "0.5", "   ", "   ", "N/A"},
        {"range buy", with(MakeOrder("IBM", kBuy | kStop | kMarket | kRange, 100, 0), [](itemOrder& o) {
             // On a buy the stop price holds the high bound and the trail price the low one.
             o.stopprice = 12;
             o.trailprice = 9;
         }),
         "", "BUY", "STOP RANGE", "Low", "9", "High", "12", "N/A"},
        {"range sell", with(MakeOrder("IBM", kStop | kMarket | kRange, 100, 0), [](itemOrder& o) {
             // On a sale the two fields swap roles, yet the preview still puts the low bound
             // first.
             o.stopprice = 9;
             o.trailprice = 12;
         }),
         "", "SELL", "STOP RANGE", "Low", "9", "High", "12", "N/A"},
        {"stop market", with(MakeOrder("IBM", kBuy | kStop | kMarket, 10, 0), [](itemOrder& o) { o.stopprice = 20; }),
         "", "BUY", "STOP", "Stop", "20", "   ", "", "200"},
        {"primary peg", with(MakeOrder("IBM", kBuy, 10, 5), [](itemOrder& o) { o.flags2 = 1; }), "", "BUY",
         "PRIMARY PEGGING", "Limit", "5", "   ", "", "50"},
        {"market peg", with(MakeOrder("IBM", kBuy, 10, 5), [](itemOrder& o) { o.flags2 = 2; }), "", "BUY",
         "MARKET PEGGING", "Limit", "5", "   ", "", "50"},
        {"mid point", with(MakeOrder("IBM", kBuy, 10, 5), [](itemOrder& o) { o.flags2 = 3; }), "", "BUY", "MID POINT",
         "Limit", "5", "   ", "", "50"},
        {"ALO", with(MakeOrder("IBM", kBuy, 10, 5), [](itemOrder& o) { o.flags2 = itemOrder::kALO; }), "", "BUY", "ALO",
         "Limit", "5", "   ", "", "50"},
        {"participation keeps its word",
         with(MakeOrder("IBM", kBuy, 10, 5), [](itemOrder& o) { o.flags2 = itemOrder::kVWAP | itemOrder::kTWAP; }), "",
         "BUY", "LIMIT", "Limit", "5", "   ", "", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = dlgOrderConfirmation::PreviewTexts(c.order, QString::fromLatin1(c.last), "DAY");
        EXPECT_EQ(t.side, c.side);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(t.firstPriceLabel, c.firstLabel);
        EXPECT_EQ(t.firstPrice, c.firstPrice);
        EXPECT_EQ(t.secondPriceLabel, c.secondLabel);
        EXPECT_EQ(t.secondPrice, c.secondPrice);
        EXPECT_EQ(t.amount, c.amount);
        EXPECT_FALSE(t.accountKnown);
    }
}

TEST(OrderPreview, TheDialogShowsTheTextsItWasGiven)
{
    itemOrder o = MakeOrder("IBM", kBuy, 100, 12.5);
    // This range belongs to a limit order and is kept in highPrice and lowPrice, apart from the
    // stop range above, which uses stopprice and trailprice.
    o.SetImplementRange(true);
    o.highPrice = 13;
    o.lowPrice = 12;
    dlgOrderConfirmation preview;
    preview.SetOrder(o);
    preview.SetLastText("12.49 and far too much more");
    preview.SetTimeForceText("DAY-LONG-TEXT");
    // Called directly, as the dialog is never shown here. It fills the labels from what the
    // setters stored, so it must follow them.
    preview.OnInitDialog();
    // A label's object name is its control number. An unknown number would give a null pointer
    // here.
    auto value = [&](int id) { return preview.findChild<QLabel*>(QString::number(id))->text(); };
    EXPECT_EQ(preview.windowTitle(), "Order Preview");
    EXPECT_EQ(value(1657), "IBM");
    EXPECT_EQ(value(1718), "12.49 and far too m"); // 19 characters
    // The time text is cut to 9 characters.
    EXPECT_EQ(value(1726), "DAY-LONG-");
    EXPECT_EQ(value(1724), "100");
    EXPECT_EQ(value(1667), "Range Order");
    EXPECT_EQ(value(1732), "13");
    EXPECT_EQ(value(1733), "12");
    // 100 x 12.5: the amount uses the limit price, not the bounds of the range.
    EXPECT_EQ(value(1730), "1,250");
}

// The values are written before the dialog takes its size: the widest of them shows whole.
TEST(OrderPreview, TheShownDialogHasRoomForItsValues)
{
    dlgOrderConfirmation preview;
    preview.SetOrder(MakeOrder("IBM", kBuy, 100, 12.5)); // "None Range Order"
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview, kTestWaitMs));
    // Carries out pending layout requests, so that the controls have their final sizes when they
    // are measured.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList faults = controlcuts::Faults(preview, preview.rect());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The prompt service recorded, for dialogs tested without a logon.
class PromptedDialog : public ::testing::Test
{
protected:
    // The service keeps a pointer to this fixture's member, so TearDown has to take it back before
    // the fixture is destroyed.
    void SetUp() override { SetUserNotify(&notify); }
    void TearDown() override { SetUserNotify(nullptr); }
    RecordingUserNotify notify;
};

using CxlReplaceDialog = PromptedDialog;

// Finds a line edit by its control number, which is its object name. Gives null when the dialog
// has no such box.
QLineEdit* Edit(QWidget& dialog, int id)
{
    return dialog.findChild<QLineEdit*>(QString::number(id));
}

TEST_F(CxlReplaceDialog, OkChecksTheBoxesAndKeepsTheDialogOpenOnEachRefusal)
{
    struct Case
    {
        const char* shares;
        const char* price;
        const char* message; // null: accepted
        int acceptedShares;
        double acceptedPrice;
    };
    // A text past any length a box would cut it at.
    const std::string longTail = "13" + std::string(100, ' ') + "x";
    // The order stands at 100 shares and 12.5, so a row must change one of them to be accepted.
    // The six-digit limit applies to the part before the decimal point: 123456.5 passes, 1234567
    // does not. Ten digits still read as a number and fail that limit, while eleven are no longer
    // read as a price at all. "2O" ends in a letter, and a no-break space is not trimmed like a
    // plain one. "1,000" is a proper thousands group, "0,500" is not.
    const Case cases[] = {
        {"100", "12 1/8", nullptr, 100, 12.125},
        {"300", "12.5", nullptr, 300, 12.5},
        {"100", "12.5", "Please change the Price or the Quantity! \nBefore sending the replace Order.", 0, 0},
        {"100", "1234567", "Invalid Price! \nPrice is limited to 6 digits.", 0, 0},
        {"100", "123456.5", nullptr, 100, 123456.5},
        {"0", "13", "Error:Invalid Shares!", 0, 0},
        {"-5", "13", "Error:Invalid Shares!", 0, 0},
        {"100", "1x", "Price format is wrong.", 0, 0},
        {"100", "0", "Invalid Price! \nPrice Must Be Greater Than 0.", 0, 0},
        {"100", "0.00000001", nullptr, 100, 0.00000001},
        {"100", "999999", nullptr, 100, 999999},
        {"100", "9999999999", "Invalid Price! \nPrice is limited to 6 digits.", 0, 0},
        {"100", "99999999999", "Price format is wrong.", 0, 0},
        {"100", "1e3", "Price format is wrong.", 0, 0},
        {"100", "nan", "Price format is wrong.", 0, 0},
        {"100", "2O", "Price format is wrong.", 0, 0},
        {"100", "0,500", "Price format is wrong.", 0, 0},
        {"100", "-1", "Price format is wrong.", 0, 0},
        {"100", "12\u00a0", "Price format is wrong.", 0, 0},
        {"100", longTail.c_str(), "Price format is wrong.", 0, 0},
        {"1,000", "13", nullptr, 1000, 13},
        {"2O", "13", "Error:Invalid Shares!", 0, 0},
        {"1e3", "13", "Error:Invalid Shares!", 0, 0},
        {"99999999999", "13", "Error:Too many shares! An order carries at most 2147483647.", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shares) + " at " + c.price);
        // The recorder is shared by the cases, so old messages go first; the dialog is new for
        // each case.
        notify.Clear();
        DlgCxlReplaceOrder dialog;
        dialog.SetOrderId(5001);
        dialog.SetSymbol("IBM");
        dialog.SetOrderType("Limit");
        dialog.SetShares(100);
        dialog.SetPrice(12.5);
        dialog.OnInitDialog();
        EXPECT_EQ(Edit(dialog, 1864)->text(), "5001");
        EXPECT_EQ(Edit(dialog, 1868)->text(), "12.5");
        Edit(dialog, 1867)->setText(c.shares);
        Edit(dialog, 1868)->setText(c.price);
        // Stands for pressing OK: the checks run inside accept().
        dialog.accept();
        if (!c.message) {
            EXPECT_TRUE(notify.Texts().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.GetShares(), c.acceptedShares);
            EXPECT_DOUBLE_EQ(dialog.GetPrice(), c.acceptedPrice);
        } else {
            // Compares the whole list, so a second message for the same refusal would fail too.
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // A refused text must not reach the stored quantity: after "0" or "-5" it is still
            // 100.
            EXPECT_EQ(dialog.GetShares(), 100);
        }
    }
}

TEST_F(CxlReplaceDialog, SpinsStepSharesByHundredsAndPricesByTheirOwnSteps)
{
    DlgCxlReplaceOrder dialog;
    dialog.SetShares(50);
    dialog.SetPrice(12.5);
    dialog.SetOrderType("Limit");
    dialog.OnInitDialog();
    QLineEdit* shares = Edit(dialog, 1867);
    QLineEdit* price = Edit(dialog, 1868);
    dialog.OnSpin(DlgCxlReplaceOrder::kShareSpin, CSpinButton::kStepDown);
    // 50 less 100 stops at 0 rather than going negative.
    EXPECT_EQ(shares->text(), "0");
    dialog.OnSpin(DlgCxlReplaceOrder::kShareSpin, CSpinButton::kStepUp);
    EXPECT_EQ(shares->text(), "100");

    // The form of the text picks the step. A fraction moves by 1/8 or, on the fine spin, 1/32:
    // 12.125 + 0.03125 = 12.15625. A decimal moves by 0.1 or 0.01. The result is written as a
    // decimal in both cases, and 0.05 less 0.1 stops at 0.
    const struct
    {
        const char* text;
        int spin;
        int step;
        const char* after;
    } steps[] = {
        {"12 1/8", DlgCxlReplaceOrder::kFineSpin, CSpinButton::kStepUp, "12.15625"},
        {"12 1/8", DlgCxlReplaceOrder::kCoarseSpin, CSpinButton::kStepUp, "12.25"},
        {"12.5", DlgCxlReplaceOrder::kCoarseSpin, CSpinButton::kStepDown, "12.4"},
        {"12.5", DlgCxlReplaceOrder::kFineSpin, CSpinButton::kStepUp, "12.51"},
        {"0.05", DlgCxlReplaceOrder::kCoarseSpin, CSpinButton::kStepDown, "0"},
        {"12.5", DlgCxlReplaceOrder::kFineSpin, CSpinButton::kClear, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        price->setText(s.text);
        dialog.OnSpin(s.spin, s.step);
        EXPECT_EQ(price->text(), s.after);
    }
}

TEST_F(CxlReplaceDialog, AMarketOrderKeepsItsPriceBoxShutAndMayChangeItsQuantity)
{
    DlgCxlReplaceOrder dialog;
    dialog.SetOrderType("MARKET");
    dialog.SetShares(100);
    // A price of 0 would be refused on a limit order; here the shut price box is not checked, so
    // changing the quantity is enough.
    dialog.SetPrice(0);
    dialog.OnInitDialog();
    EXPECT_FALSE(Edit(dialog, 1868)->isEnabled());
    Edit(dialog, 1867)->setText("200");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetShares(), 200);
    EXPECT_EQ(dialog.GetPrice(), 0);
}

using ModifyRangeDialog = PromptedDialog;

TEST_F(ModifyRangeDialog, ShowsTheRangeAndRefusesAnUpsideDownOne)
{
    itemOrder o = MakeOrder("IBM", kBuy | kStop | kMarket | kRange, 100, 0);
    o.SetImplementRange(true);
    o.highPrice = 10;
    o.lowPrice = 9;
    // A buy, so the stop price carries the high bound and the trail price the low one; the summary
    // box shows them as 9/10.
    o.stopprice = 10;
    o.trailprice = 9;
    dlgOrderModifyRange dialog;
    dialog.SetOrder(&o);
    dialog.OnInitDialog();
    EXPECT_EQ(Edit(dialog, 1673)->text(), "7001");
    EXPECT_EQ(Edit(dialog, 2083)->text(), "RM:9/10");
    // Boxes 1032 and 1037 show the current bounds. 1029 and 1030 take the new ones and start out
    // with the same values.
    EXPECT_EQ(Edit(dialog, 1032)->text(), "10");
    EXPECT_EQ(Edit(dialog, 1037)->text(), "9");
    EXPECT_EQ(Edit(dialog, 1029)->text(), "10");
    EXPECT_EQ(Edit(dialog, 1030)->text(), "9");

    // Equal bounds are refused like reversed ones. In the row 10 and 0 the high is above the low,
    // so it is the zero check that refuses it. Exponents and trailing letters are not read as
    // numbers.
    const struct
    {
        const char* high;
        const char* low;
        const char* message;
    } cases[] = {
        {"9", "9", "High price should be more than low price"},
        {"8", "9", "High price should be more than low price"},
        {"10", "0", "Price should be more than 0"},
        {"x", "9", "Please enter a number."},
        {"1e3", "9", "Please enter a number."},
        {"10", "9abc", "Please enter a number."},
    };
    // The same dialog serves all rows: a refusal leaves it open and usable, and the valid range
    // after the loop is still accepted.
    for (const auto& c : cases) {
        notify.Clear();
        Edit(dialog, 1029)->setText(c.high);
        Edit(dialog, 1030)->setText(c.low);
        dialog.accept();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    Edit(dialog, 1029)->setText("11.5");
    Edit(dialog, 1030)->setText("9.25");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewHigh(), 11.5);
    EXPECT_EQ(dialog.NewLow(), 9.25);

    // With no order the dialog still answers: the order number and the new high are 0, while the
    // current high is 1.
    dlgOrderModifyRange empty;
    empty.SetOrder(nullptr);
    EXPECT_EQ(empty.OrderId(), 0);
    EXPECT_EQ(empty.CurrentHigh(), 1);
    EXPECT_EQ(empty.NewHigh(), 0);
}

TEST(ModifyRangeSummary, TypeTexts)
{
    // Builds an order from its status bits and its two stop fields, and returns the summary text.
    auto stop = [](uint32_t status, double stopPrice, double trail) {
        itemOrder o = MakeOrder("IBM", status, 1, 0);
        o.stopprice = stopPrice;
        o.trailprice = trail;
        return dlgOrderModifyRange::FormatTypeSummary(o);
    };
    EXPECT_EQ(stop(kMarket, 0, 0), "M");
    EXPECT_EQ(stop(0, 0, 0), "L");
    EXPECT_EQ(stop(kStop, 10.5, 0), "SL:10.5");
    // A trailing stop with a stop price is a percentage, 0.02 shown as 2%. With a stop price of 0
    // the trail price is taken instead, as dollars.
    EXPECT_EQ(stop(kStop | kMarket | kTrailing, 0.02, 0), "TM:2%");
    EXPECT_EQ(stop(kStop | kMarket | kTrailing, 0, 0.5), "TM:$0.5");
    EXPECT_EQ(stop(kStop | kMarket, 7, 0), "SM:7");
    EXPECT_EQ(stop(kStop | kMarket | kRange, 9, 12), "RM:9/12");
    // The buy stores its bounds the other way round from the sale above, but both read low/high.
    EXPECT_EQ(stop(kStop | kMarket | kRange | kBuy, 12, 9), "RM:9/12");
}

// The Ess list editor against the order test server (the editor itself does not ask
// for rights: its command does; the server keeps an administrator's changes only).
class EssListEditor : public SeedLogonFixture
{
protected:
    // Gives the requests of this kind received since the server started recording, not since the
    // last call, so tests index into them or count from a starting point.
    std::vector<testpeer::PeerPacket> EssRequests() const { return order->Peer().PacketsWithCode(2016); }

    std::vector<testpeer::PeerPacket> RemoveRequests() const
    {
        std::vector<testpeer::PeerPacket> found;
        // Byte 4 is the first byte of the body and tells the kind of request; 3 is a removal. The
        // size test keeps the index inside the packet.
        for (const testpeer::PeerPacket& packet : EssRequests())
            if (packet.bytes.size() > 4 && packet.bytes[4] == 3)
                found.push_back(packet);
        return found;
    }

    bool WaitForRequests(size_t count)
    {
        // Keeps the event loop running while it waits, which the client needs in order to send.
        // Gives false when the time is up.
        return QTest::qWaitFor([&] { return EssRequests().size() >= count; }, kTestWaitMs);
    }
};

TEST_F(EssListEditor, OpensWithTheServersListAndAddsARow)
{
    LogOn("ann", "ann1");
    dlgEssListEditor editor;
    // Row 0 is the header, so four rows mean that the three symbols have arrived from the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.Grid()->GetRowCount() == 4; }, kTestWaitMs));
    EXPECT_EQ(editor.Grid()->GetItemText(0, 1), "Ess Symbol");
    EXPECT_EQ(editor.Grid()->GetItemText(3, 1), "SPY");
    EXPECT_TRUE(GetIssueLists().IsEssSymbol("MSFT"));

    editor.OnRemoveAll();
    // The rows go at once, before any answer from the server; only the header is left.
    EXPECT_EQ(editor.Grid()->GetRowCount(), 1);
    Edit(editor, 1539)->setText("QQQ");
    editor.OnAdd();
    EXPECT_EQ(editor.Grid()->GetRowCount(), 2);
    EXPECT_EQ(editor.Grid()->GetItemText(1, 1), "QQQ");
    EXPECT_TRUE(Edit(editor, 1539)->text().isEmpty());
    // The requests are checked in the order sent: 1 on opening, 4 for removing all, then 2 for
    // adding, with a count of 1 and the symbol.
    ASSERT_TRUE(WaitForRequests(3));
    const auto requests = EssRequests();
    EXPECT_EQ(requests[0].bytes, testpeer::PacketWriter::Order(2016).U8(1).Done());
    EXPECT_EQ(requests[1].bytes, testpeer::PacketWriter::Order(2016).U8(4).Done());
    EXPECT_EQ(requests[2].bytes, testpeer::PacketWriter::Order(2016).U8(2).U8(1).Str("QQQ").Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->EssList() == std::vector<std::string>{"QQQ"}; }, kTestWaitMs));
    // Checked without a further wait: by the time the server holds the new list, the client's
    // shared lists must have changed as well.
    EXPECT_TRUE(GetIssueLists().IsEssSymbol("QQQ"));
    EXPECT_FALSE(GetIssueLists().IsEssSymbol("MSFT"));
}

TEST_F(EssListEditor, RemoveSendsTheSelectedSymbolsInPacketsThatFit)
{
    LogOn("alice", "alice1");
    struct Case
    {
        size_t symbolLength;
        // One number per click on Remove; together they make up the 250 rows.
        std::vector<int> perClick; // symbols in each request
    };
    // Two limits apply. Six-character symbols take 7 bytes each, so 201 of them fill only 1413
    // bytes and the cut comes from the number of symbols. With 19 characters the size decides: 102
    // x 20 + 6 = 2046, and one more would pass 2048.
    const Case cases[] = {
        {6, {201, 49}},
        {19, {102, 102, 46}}, // 20 bytes each: 2046 bytes with the 6-byte head
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbolLength);
        // Puts the server's list back to three symbols, so that the wait for four rows holds in
        // each case.
        order->EssList() = {"AAPL", "MSFT", "SPY"};
        dlgEssListEditor editor;
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.Grid()->GetRowCount() == 4; }, kTestWaitMs));
        editor.OnRemoveAll();
        for (int i = 0; i < 250; ++i) {
            // The numbers from 100000 up have six digits, so the symbols stay distinct after being
            // padded with X to the wanted length.
            std::string symbol = std::to_string(100000 + i);
            symbol.resize(c.symbolLength, 'X');
            editor.AddSymbolRow(symbol);
        }
        // Rows 1 to 250, leaving out the header in row 0.
        editor.Grid()->SetSelectedRange(1, 1, 250, 1);
        // The server still holds the removals of the previous case, so this case counts from here.
        const size_t before = RemoveRequests().size();
        size_t removed = 0;
        for (size_t click = 0; click < c.perClick.size(); ++click) {
            // Sends one packet and deletes the rows it names. The other rows stay selected, so the
            // next click carries on without a new selection.
            editor.OnRemove();
            ASSERT_TRUE(QTest::qWaitFor([&] { return RemoveRequests().size() >= before + click + 1; }, kTestWaitMs));
            const testpeer::PeerPacket request = RemoveRequests()[before + click];
            ASSERT_LE(request.bytes.size(), 2048u);
            testpeer::PacketReader body = request.Body();
            EXPECT_EQ(body.U8(), 3);
            const int count = body.U8();
            EXPECT_EQ(count, c.perClick[click]);
            for (int i = 0; i < count; ++i) {
                // The symbols must go out in row order, continuing where the previous packet
                // stopped.
                std::string expected = std::to_string(100000 + removed + static_cast<size_t>(i));
                expected.resize(c.symbolLength, 'X');
                EXPECT_EQ(body.Str(), expected);
            }
            // Fails if the count promised more symbols than the packet holds.
            EXPECT_TRUE(body.Ok());
            removed += static_cast<size_t>(count);
            EXPECT_EQ(editor.Grid()->GetRowCount(), static_cast<int>(1 + 250 - removed));
        }
        editor.OnRemove(); // nothing selected is left: nothing is sent
        QTest::qWait(0);
        EXPECT_EQ(RemoveRequests().size(), before + c.perClick.size());
    }
}

TEST_F(EssListEditor, OnlyAnAdministratorOpensItsCommand)
{
    LogOn("alice", "alice1");
    // Drops whatever the logon reported, so that the list below holds the command's message alone.
    notify.Clear();
    theApp.OnCommand(33312);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No authority!"});
    // The refusal comes before the dialog is made: no editor is left open.
    EXPECT_EQ(EssListDialogSlot, nullptr);
}

} // namespace
