/*
 * Drives the order-colour, trade-alert and executions dialogs directly, with no tab view or server
 * behind them. The first two get their values through setters, InitDialog puts those into the
 * controls, and the getters show the result once accept or reject has run. The executions dialog
 * gets only an order id and reads the rest from the global order and trade stores, so its tests
 * prepare those stores first. Messages to the user are compared as whole lists, which also catches
 * an extra one.
 */
#include "client/managers/trade/DlgOrderConfigure.h"
#include "client/managers/trade/DlgSubtrades.h"
#include "client/managers/trade/DlgTradeAlertEdit.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/support/RecordingUserNotify.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The object names are control ids written as text, so a mistyped id fails here and not at compile
// time. EXPECT is used because ASSERT cannot stand in a function that returns a value; the failure
// therefore prints the id and the null pointer still goes back to the caller.
template <typename T>
T* Control(QWidget& dialog, const char* id)
{
    T* control = dialog.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

} // namespace

TEST(DlgOrderConfigure, SwatchesShowTheValuesAndOkTakesThemBack)
{
    DlgOrderConfigure dialog;
    // The swatch of each colour, in the dialog's colour order.
    const char* swatches[] = {"1363", "1364", "1396", "1397", "1398", "1399", "1365", "1366"};
    // A different value for each colour shows up a swatch tied to the wrong one: index 1 gets
    // 0x11, which must appear in 1364.
    for (int i = 0; i < DlgOrderConfigure::ColourCount; ++i)
        dialog.SetColour(DlgOrderConfigure::Colour(i), COLORREF(0x10 + i));
    // Starting from 0 means the 1 expected at the end can come only from ticking the box.
    dialog.SetDisplayFlags(0);
    dialog.InitDialog();
    for (int i = 0; i < DlgOrderConfigure::ColourCount; ++i)
        EXPECT_EQ(Control<CColorPickStatic>(dialog, swatches[i])->GetColor(), COLORREF(0x10 + i)) << swatches[i];
    // Only the second swatch changes, so SellText must take the new value while its neighbour
    // BuyText keeps 0x10.
    Control<CColorPickStatic>(dialog, "1364")->SetColor(0x123456);
    Control<QCheckBox>(dialog, "1489")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.GetColour(DlgOrderConfigure::SellText), COLORREF(0x123456));
    EXPECT_EQ(dialog.GetColour(DlgOrderConfigure::BuyText), COLORREF(0x10));
    EXPECT_EQ(dialog.GetDisplayFlags(), 1);
}

TEST(DlgOrderConfigure, TheLiquidityBoxChangesOnlyBitZero)
{
    struct Case { int flags; bool checked; int expected; };
    // Clearing the box turns 0x7 into 0x6, so bits 1 and 2 survive; ticking it turns 0x6 back into
    // 0x7. The last two cases leave the box as it was and must not toggle anything.
    const Case cases[] = {{0x7, false, 0x6}, {0x6, true, 0x7}, {0x1, true, 0x1}, {0x0, false, 0x0}};
    for (const Case& c : cases) {
        DlgOrderConfigure dialog;
        dialog.SetDisplayFlags(c.flags);
        dialog.InitDialog();
        EXPECT_EQ(Control<QCheckBox>(dialog, "1489")->isChecked(), bool(c.flags & 1));
        Control<QCheckBox>(dialog, "1489")->setChecked(c.checked);
        dialog.accept();
        EXPECT_EQ(dialog.GetDisplayFlags(), c.expected) << c.flags;
    }
}

TEST(DlgTradeAlertEdit, SwitchFileAndTheLengthRule)
{
    struct Case
    {
        int switchIn;
        const char* choose; // the radio button pressed, or null
        QString typed;      // the edit's text at OK
        int switchOut;
        bool warned;
    };
    const QString sixty(60, QLatin1Char('a'));
    // Fifty characters pass without a message and sixty bring one; the browse test below narrows
    // this with 51.
    const QString fifty(50, QLatin1Char('b'));
    const Case cases[] = {
        {1, nullptr, "NYSE.wav", 1, false},
        {1, "1023", "NYSE.wav", 0, false},
        {0, "1022", "", 1, false},
        {0, nullptr, fifty, 0, false},
        {1, nullptr, sixty, 1, true},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a warning from one case cannot be counted in the next.
        RecordingUserNotify notify;
        DlgTradeAlertEdit dialog;
        dialog.SetSwitch(c.switchIn);
        dialog.SetSoundFile("start.wav");
        dialog.InitDialog();
        EXPECT_EQ(Control<QRadioButton>(dialog, "1022")->isChecked(), c.switchIn != 0);
        EXPECT_EQ(Control<QRadioButton>(dialog, "1023")->isChecked(), c.switchIn == 0);
        EXPECT_EQ(Control<QLineEdit>(dialog, "1436")->text(), "start.wav");
        if (c.choose)
            Control<QRadioButton>(dialog, c.choose)->setChecked(true);
        Control<QLineEdit>(dialog, "1436")->setText(c.typed);
        dialog.accept();
        // The length warning does not hold the dialog open: OK still closes it as accepted.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetSwitch(), c.switchOut);
        EXPECT_EQ(dialog.GetSoundFile(), c.typed) << "taken even when too long";
        EXPECT_EQ(notify.Texts(), c.warned ? std::vector<std::string>{"Filename is too long!"} : std::vector<std::string>{});
    }
}

TEST(DlgTradeAlertEdit, BrowseRefusesALongPathAndCancelKeepsTheValues)
{
    RecordingUserNotify notify;
    DlgTradeAlertEdit dialog;
    dialog.SetSoundFile("old.wav");
    dialog.SetSwitch(1);
    dialog.InitDialog();
    QString asked;
    // One character more than the longest name that OK takes without a message.
    QString answer = QString(51, QLatin1Char('x'));
    // Stands in for the file picker. Both variables are captured by reference, so the second
    // Browse returns whatever answer holds by then.
    dialog.chooseFile = [&](const QString& start) {
        asked = start;
        return answer;
    };
    dialog.Browse();
    EXPECT_EQ(asked, "old.wav");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1436")->text(), "old.wav");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Filename is too long!"});
    answer = "/snd/new.wav";
    dialog.Browse();
    EXPECT_EQ(Control<QLineEdit>(dialog, "1436")->text(), "/snd/new.wav");
    Control<QRadioButton>(dialog, "1023")->setChecked(true);
    // The edit and the radio buttons now differ from the values set at the start; the getters must
    // still give the old ones, since reject copies nothing back.
    dialog.reject();
    EXPECT_EQ(dialog.GetSoundFile(), "old.wav");
    EXPECT_EQ(dialog.GetSwitch(), 1);
}

TEST(DlgSubtrades, AThreePartFillWithACancelledExecution)
{
    // The stores are global and outlive a test, so they are emptied here and again at the end.
    DeleteAllOrders();
    DeleteAllTrades();
    itemOrder order;
    order.orderid = 7001;
    order.accid = 0; // no account record: the Account cell stays empty
    order.status = itemOrder::kBuy;
    order.qty = 500;
    order.lvsqty = 0;
    order.price = 10.5;
    CopyText(order.secsym, "IBM");
    CopyText(order.route, "ARCA");
    ASSERT_NE(UpdateOrder(order, 0xFFFFFFFF), nullptr);
    // The three quantities add up to the order's 500. The second lacks the open bit, which is what
    // makes it the cancelled execution.
    const struct { uint32_t id; int32_t qty; double price; bool open; } fills[] = {
        {9101, 100, 10.25, true}, {9102, 150, 10.5, false}, {9103, 250, 10.4, true}};
    for (const auto& f : fills) {
        itemTrade trade;
        trade.tradeid = f.id;
        trade.orderid = 7001;
        trade.status = itemTrade::kBuy | (f.open ? itemTrade::kOpen : 0);
        trade.qty = f.qty;
        trade.price = f.price;
        CopyText(trade.secsym, "IBM");
        CopyText(trade.token, "T");
        ASSERT_NE(UpdateTrade(trade, 0xFFFFFFFF), nullptr);
    }
    // Belongs to another order; if the dialog did not filter by order id, the grid would have five
    // rows instead of four.
    itemTrade other;
    other.tradeid = 9200;
    other.orderid = 7002;
    UpdateTrade(other, 0xFFFFFFFF);

    DlgSubtrades dialog;
    dialog.SetOrderId(7001);
    ASSERT_TRUE(dialog.InitDialog());
    EXPECT_EQ(Control<QLabel>(dialog, "1601")->text(), "ID:7001");
    const CGridCtrl& head = *dialog.OrderGrid();
    ASSERT_EQ(head.GetRowCount(), 2);
    EXPECT_EQ(head.GetItemText(1, 0), "B");
    EXPECT_EQ(head.GetItemText(1, 1), "500");
    EXPECT_EQ(head.GetItemText(1, 3), "10.5");
    EXPECT_EQ(head.GetItemText(1, 5), "0");
    EXPECT_EQ(head.GetItemText(1, 6), "ARCAL");
    EXPECT_EQ(head.GetItemText(1, 9), "");
    const CGridCtrl& rows = *dialog.ExecutionsGrid();
    ASSERT_EQ(rows.GetRowCount(), 4) << "three executions, the cancelled one too";
    QStringList shares;
    for (int row = 1; row < rows.GetRowCount(); ++row)
        shares << rows.GetItemText(row, 1);
    // Sorting keeps the test free of the grid's row order. All three numbers have three digits, so
    // text order equals number order.
    shares.sort();
    EXPECT_EQ(shares, QStringList({"100", "150", "250"}));
    DeleteAllOrders();
    DeleteAllTrades();
}

TEST(DlgSubtrades, NoOrderNothingShown)
{
    RecordingUserNotify notify;
    DeleteAllOrders();
    // With no order id set the dialog refuses silently, while an id that is not in the store gives
    // a message.
    DlgSubtrades zero;
    EXPECT_FALSE(zero.InitDialog());
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(zero.exec(), QDialog::Rejected);
    DlgSubtrades missing;
    missing.SetOrderId(4242);
    EXPECT_EQ(missing.exec(), QDialog::Rejected);
    // One entry in all, so neither call on the dialog without an id added a message.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Invalid OrderID"});
}
