/*
 * Types a share count or a price into each place an order can be entered and boils the result down
 * to a small value that tests can compare. Each road's helper gives back a Taken, an order or a
 * refusal text, which Shares and Price flatten into Outcome and PriceOutcome. The window and hot
 * key work on the form that OpenWindowOnLstd finds, so it must run first; the two dialogs are
 * built afresh per call, and the short-hand screen is opened once and kept. Window and short-hand
 * screen refusals are read from status lines, dialog refusals from the notices collected in
 * notify.
 */
#pragma once

// The roads of a new or replaced order, driven as a user types into them: alice's
// trading window on LSTD, a hot key, the basket's entry dialog, the short hand (parsed,
// or sent from its screen) and the cancel/replace dialog.
#include "client/shell/ScreenManager.h"
#include "client/trading/basket/dlgBasketEnter.h"
#include "client/trading/dialogs/DlgCxlReplaceOrder.h"
#include "client/trading/hotkeys/TradeHotkeys.h"
#include "client/trading/shorthand/ShortHandParser.h"
#include "client/trading/shorthand/frmShortHand.h"
#include "client/trading/shorthand/viewShortHandNew.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "tests/client/BasketFixture.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/support/TestWait.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <ostream>
#include <string>

// What one road made of a typed count: the quantity it accepted, or its refusal text.
struct Outcome
{
    int32_t qty = 0;
    std::string refusal;
    bool operator==(const Outcome&) const = default;
};

// GoogleTest prints a failed comparison through this operator, as in {qty 100, ""}; without it the
// message would show only the object's bytes.
inline std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "{qty " << o.qty << ", \"" << o.refusal << "\"}";
}

// What one road made of a typed price: the price it accepted, or its refusal text.
struct PriceOutcome
{
    double price = 0;
    std::string refusal;
    // The doubles are compared exactly, with no tolerance, so an expected price must be the very
    // value the road yields.
    bool operator==(const PriceOutcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PriceOutcome& o)
{
    return out << "{price " << o.price << ", \"" << o.refusal << "\"}";
}

class OrderRoads : public BasketFixture
{
protected:
    // What a road took: the order, or the refusal it showed.
    struct Taken
    {
        // Meaningful only while refusal is empty; an empty refusal is what marks an order as
        // accepted.
        itemOrder order;
        std::string refusal;
    };

    // Alice's trading window on LSTD, ARCA limit orders for ALC01.
    void OpenWindowOnLstd()
    {
        LogOn("alice", "alice1",
              {{"<DEFORDN>\n        <Global></Global>", "<DEFORDN>\n        <Global>100,ARCA,NONE,DAY,1001, ,LIMIT</Global>"},
               {"<DEFORDQ>\n        <Global></Global>", "<DEFORDQ>\n        <Global>100,ARCA,NONE,DAY,1001, ,LIMIT</Global>"}});
        theApp.OnCommand(32778);
        QApplication::processEvents();
        tradeFrame = dynamic_cast<frmTrade*>(theApp.Screens()->Frames("frmTrade").front());
        form = &dynamic_cast<TradeWnd&>(tradeFrame->GetTradeWnd());
        QComboBox* box = form->ControlAs<QComboBox>(tradewnd::kSymbolBox);
        // With the old text selected, the typed symbol replaces it instead of being added to it;
        // Return then enters it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("LSTD"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // The quote goes out only once the subscription is seen, and the last wait holds until the
        // form shows 10.05, so no test types an order before the price is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("LSTD", 0); }, kTestWaitMs));
        ASSERT_TRUE(quote->SendLevel1("LSTD", 10.00, 10.05, 10.00, 10.00, 'N'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->GetQuotePrice(2) == 10.05; }, kTestWaitMs));
    }

    // setText skips the keystrokes and any validator, so text such as "12abc" reaches the form's
    // own check; a maximum length on the box would still cut it.
    void SetBox(int id, const QString& text) { form->ControlAs<QLineEdit>(id)->setText(text); }

    // The window's own last word: the server's accepts of earlier orders come in on the
    // same status line at any time and are passed over.
    Taken WindowTaken()
    {
        std::string status;
        // Takes the first line that is no accept, which is the latest word only as long as History
        // lists the newest line first.
        for (const QString& line : form->StatusLine()->History().split(QStringLiteral("\r\n")))
            if (!line.startsWith(QLatin1String("Accept "))) {
                status = line.toStdString();
                break;
            }
        // Only this exact text counts as taken; any other status is handed back as the refusal.
        if (status != "order send pending!")
            return {{}, status};
        return {form->LastOrder(), ""};
    }

    Taken WindowBuy(const std::string& shares, const std::string& limit)
    {
        SetBox(tradewnd::kShareBox, QString::fromStdString(shares));
        SetBox(tradewnd::kLimitBox, QString::fromStdString(limit));
        // Cleared after the boxes are filled and before the click, so that WindowTaken cannot pick
        // up the message of an earlier attempt.
        form->StatusLine()->Clear(false);
        QTest::mouseClick(form->ControlAs<QAbstractButton>(tradewnd::kBuyButton), Qt::LeftButton);
        return WindowTaken();
    }

    // A limit buy line of the basket's entry dialog; with `high`, its range too.
    Taken BasketLine(const std::string& qty, const std::string& limit, const char* high = nullptr, const char* low = "")
    {
        notify.Clear();
        dlgBasketEnter dialog(QStringLiteral("Basket Order"), nullptr, nullptr);
        dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kSymbol))->setText(QStringLiteral("LSTD"));
        // Controls are found by object name, the id in decimal. A text the list lacks gives index
        // -1, which leaves the box with nothing selected.
        auto select = [&](int id, const char* text) {
            auto* box = dialog.findChild<QComboBox*>(QString::number(id));
            box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
        };
        select(dlgBasketEnter::kSide, "BUY");
        select(dlgBasketEnter::kRoute, "ARCA");
        select(dlgBasketEnter::kType, "LIMIT");
        dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kQty))->setText(QString::fromStdString(qty));
        dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kLimit))->setText(QString::fromStdString(limit));
        // While high is null the range stays unticked and low is ignored.
        if (high) {
            dialog.findChild<QCheckBox*>(QString::number(dlgBasketEnter::kRange))->setChecked(true);
            dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kHigh))->setText(QString::fromLatin1(high));
            dialog.findChild<QLineEdit*>(QString::number(dlgBasketEnter::kLow))->setText(QString::fromLatin1(low));
        }
        if (dialog.Validate())
            return {dialog.Order(), ""};
        // The newest notice is the reason. The placeholder keeps a silent refusal from having an
        // empty text, which Shares would read as an accepted order.
        return {{}, notify.Texts().empty() ? std::string("(no text)") : notify.Texts().back()};
    }

    static Taken ShortHandLine(const std::string& line)
    {
        Taken taken;
        // The parser writes straight into taken.order, so a failed parse resets it and no
        // half-filled order gets out.
        if (!ShortHandParser::Parse(line, "ALC01", "ARCAL", taken.order, taken.refusal))
            taken.order = itemOrder();
        return taken;
    }

    // The line sent from the short-hand screen (without its confirmation): the order the
    // server received, or the status line's refusal with nothing received.
    Taken ShortHandSent(const std::string& line)
    {
        // Opened on the first call and reused for the rest of the test, with the route and the
        // switched-off confirmation set just once.
        if (!shortHand) {
            theApp.OnCommand(33188);
            QApplication::processEvents();
            shortHand = &dynamic_cast<frmShortHand*>(theApp.Screens()->Frames("frmShortHand").front())->View();
            shortHand->findChild<QComboBox*>(QString::number(viewShortHandNew::kRoute))->setEditText("ARCAL");
            shortHand->SetConfirm(false);
        }
        // Received packets pile up over a test, so a new order shows only as a count above this
        // one.
        const size_t before = NewOrderPackets(*order).size();
        notify.Clear();
        shortHand->CommandLine()->setText(QString::fromStdString(line));
        shortHand->OnSend();
        if (shortHand->StatusLine()->Text() != "Short hand: order send pending!") {
            QApplication::processEvents();
            // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value
            // and cannot stand in a function returning Taken.
            EXPECT_EQ(NewOrderPackets(*order).size(), before) << line;
            return {{}, shortHand->StatusLine()->Text().toStdString()};
        }
        if (!QTest::qWaitFor([&] { return NewOrderPackets(*order).size() > before; }, kTestWaitMs))
            return {{}, "(nothing received)"};
        // The order is decoded from the newest packet, so it shows what was sent and not what the
        // screen held.
        return {Decoded(NewOrderPackets(*order).back()), ""};
    }

    Taken Replace(const std::string& shares, const std::string& price)
    {
        notify.Clear();
        DlgCxlReplaceOrder dialog;
        dialog.SetOrderId(5001);
        dialog.SetSymbol("LSTD");
        dialog.SetOrderType("Limit");
        dialog.SetShares(3);
        dialog.SetPrice(12.5);
        // Called by hand because the dialog is never shown. The typed texts follow it, so they
        // stand over anything the initialisation puts in the boxes.
        dialog.OnInitDialog();
        dialog.findChild<QLineEdit*>(QString::number(1867))->setText(QString::fromStdString(shares));
        dialog.findChild<QLineEdit*>(QString::number(1868))->setText(QString::fromStdString(price));
        dialog.accept();
        Taken taken;
        // accept() is the dialog's own check: a new QDialog's result is Rejected and stays so
        // unless the dialog lets the acceptance through.
        if (dialog.result() == QDialog::Accepted) {
            // Only quantity and price are carried over; the other fields keep their defaults.
            taken.order.qty = dialog.GetShares();
            taken.order.price = dialog.GetPrice();
        } else {
            taken.refusal = notify.Texts().empty() ? std::string("(no text)") : notify.Texts().back();
        }
        return taken;
    }

    // A refusal forces the quantity to 0, so expected values read {0, text} whatever count the
    // order still holds.
    static Outcome Shares(const Taken& taken) { return {taken.refusal.empty() ? taken.order.qty : 0, taken.refusal}; }
    static PriceOutcome Price(const Taken& taken)
    {
        return {taken.refusal.empty() ? taken.order.price : 0, taken.refusal};
    }

    Outcome ByWindow(const std::string& typed) { return Shares(WindowBuy(typed, "10")); }
    Outcome ByHotKey(const std::string& typed)
    {
        // The share box is emptied so that the count can come only from the command, for example
        // "SHARE=100;BUY".
        SetBox(tradewnd::kShareBox, QString());
        SetBox(tradewnd::kLimitBox, QStringLiteral("10"));
        form->StatusLine()->Clear(false);
        TradeHotkeys::Instance().ExecuteCommand(QString::fromStdString("SHARE=" + typed + ";BUY"), tradeFrame->slotIndex);
        QApplication::processEvents();
        return Shares(WindowTaken());
    }
    Outcome ByBasket(const std::string& typed) { return Shares(BasketLine(typed, "10")); }
    static Outcome ByShortHand(const std::string& typed) { return Shares(ShortHandLine("B " + typed + " LSTD 10")); }
    // The price equals the one the dialog starts with, so only the count changes.
    Outcome ByReplace(const std::string& typed) { return Shares(Replace(typed, "12.5")); }

    // Null until OpenWindowOnLstd has run. GoogleTest builds a new fixture for each test, so no
    // test inherits another's window.
    frmTrade* tradeFrame = nullptr;
    TradeWnd* form = nullptr;
    viewShortHandNew* shortHand = nullptr;
};
