// The "Stop Order" dialog: its type list by route, the caution question, the price
// checks with their texts and the stop fields it writes; the records layer opens it.
#include "client/trading/orderroad/DlgStopOrder.h"
#include "client/trading/orderroad/TradeOrderRoad.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "records/IStopOrderDialog.h"
#include "records/StatusText.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/RecordingUserNotify.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

itemOrder StopOrder(const char* route, uint32_t sideBits, double price = 0)
{
    itemOrder order;
    CopyText(order.route, route);
    CopyText(order.secsym, "XYZ");
    order.qty = 100;
    // The side is given as bits beside kStop: 0 for neither, kShort, kBuy, or both together.
    order.status = itemOrder::kStop | sideBits;
    order.price = price;
    return order;
}

// Runs the dialog on `order`, with `act` in place of the user; the dialog's result.
bool RunStop(itemOrder& order, const std::function<void(DlgStopOrder&)>& act)
{
    // The runner is one shared function object, replaced here so that no modal loop starts: act
    // sets the controls and calls accept or reject, and result() reports which it was.
    TradeWnd::DialogRunner() = [&](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog is being run.
        auto& stop = dynamic_cast<DlgStopOrder&>(dialog);
        act(stop);
        return stop.result();
    };
    const bool ok = DlgStopOrder::Edit(order);
    // The replacement holds references to this call's locals, so it must not stay installed once
    // RunStop has returned.
    TradeWnd::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
    return ok;
}

void Choose(DlgStopOrder& dialog, const char* type)
{
    // OnTypeChange is called by hand after the text is set, so that the labels and edits are
    // certain to follow the new type.
    dialog.typeBox->setCurrentText(QString::fromLatin1(type));
    dialog.OnTypeChange();
}

} // namespace

TEST(DlgStopOrderTest, TheRouteDecidesTheTypesTheCautionAndTheQuestion)
{
    struct Case
    {
        const char* route;
        QStringList types;
        bool caution;
    } cases[] = {
        {"ARCAL", {"Market", "Limit"}, false},
        {"arca", {"Market", "Limit"}, false},
        {"ISLD", {"Market", "Limit"}, false},
        {"SMRT", {"Market", "Limit", "Trailing (%)", "Trailing ($)", "Range"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        RecordingUserNotify notify;
        // The scripted answer is there for the caution question; a route without one leaves it
        // unused, and the message count below tells the two apart.
        notify.Script({PromptAnswer::Ok});
        itemOrder order = StopOrder(c.route, itemOrder::kShort);
        QStringList shown;
        QString summary;
        EXPECT_TRUE(RunStop(order, [&](DlgStopOrder& dialog) {
            shown = ComboTexts(dialog.typeBox);
            summary = dialog.summary->text();
            // No type is chosen, so the dialog's first one, Market, is in force and needs only the
            // trigger price.
            dialog.triggerEdit->setText("9");
            dialog.accept();
        }));
        EXPECT_EQ(shown, c.types);
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Short XYZ 100 ") + c.route));
        EXPECT_EQ(summary.contains(QStringLiteral("Caution!")), c.caution);
        EXPECT_EQ(notify.Messages().size(), c.caution ? 1u : 0u);
        EXPECT_DOUBLE_EQ(order.stopprice, 9);
        EXPECT_TRUE(order.IsMarket());
    }
    // Cancel at the question: the dialog never shows and the order is not taken.
    RecordingUserNotify notify;
    notify.Script({PromptAnswer::Cancel});
    itemOrder order = StopOrder("SMRT", 0);
    bool shown = false;
    EXPECT_FALSE(RunStop(order, [&](DlgStopOrder&) { shown = true; }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{std::string(DlgStopOrder::CautionText()) +
                                                        "\r\n\r\nDo you want to continue?"}));
}

TEST(DlgStopOrderTest, PricesByTypeAndTheirRefusals)
{
    // The x after a hundred blanks makes the text no number; a reader that stopped early would
    // take it for 10.
    const std::string longTail = "10" + std::string(100, ' ') + "x";
    struct Case
    {
        const char* type;
        uint32_t side;
        const char* trigger;
        const char* limit;
        const char* trailing;
        const char* refusal; // empty: accepted
        // What an accepted order must hold. A trailing percentage is stored as a fraction, 2 as
        // 0.02, and the limits 0.01 and 99.99 are themselves allowed. A range goes into stop and
        // trail: low 10 and high 11 are stored as 10 and 11, but with the buy bit set, even beside
        // the short bit, as 11 and 10.
        double price, stop, trail;
    } cases[] = {
        {"Market", 0, "", "", "", "The stop price is invalid!", 0, 0, 0},
        // The whole text is read, past any length a box would cut it at.
        {"Market", 0, longTail.c_str(), "", "", "The stop price is invalid!", 0, 0, 0},
        {"Limit", 0, "", "12", "", "Stop price is invalid", 0, 0, 0},
        {"Limit", 0, "11", "", "", "The limit price is invalid!", 0, 0, 0},
        {"Limit", 0, "11", "12 1/2", "", "", 12.5, 11, 0},
        {"Trailing (%)", 0, "", "", "0.01", "", 0, 0.0001, 0},
        {"Trailing (%)", 0, "", "", "99.99", "", 0, 0.9999, 0},
        {"Trailing (%)", 0, "", "", "2", "", 0, 0.02, 0},
        {"Trailing (%)", 0, "", "", "0.009", "Trailing (%) is invalid,should be between 0.01 to 99.99", 0, 0, 0},
        {"Trailing (%)", 0, "", "", "99.991", "Trailing (%) is invalid,should be between 0.01 to 99.99", 0, 0, 0},
        {"Trailing ($)", 0, "", "", "0.25", "", 0, 0, 0.25},
        {"Trailing ($)", 0, "", "", "x", "Trailing ($) is invalid!", 0, 0, 0},
        {"Range", 0, "10", "10", "", "High Price should be more than Low price", 0, 0, 0},
        {"Range", 0, "", "11", "", "price is invalid", 0, 0, 0},
        {"Range", 0, "10", "11", "", "", 0, 10, 11},
        {"Range", itemOrder::kShort, "10", "11", "", "", 0, 10, 11},
        {"Range", itemOrder::kBuy, "10", "11", "", "", 0, 11, 10},
        {"Range", itemOrder::kBuy | itemOrder::kShort, "10", "11", "", "", 0, 11, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.trigger + "/" + c.limit + "/" + c.trailing);
        RecordingUserNotify notify;
        notify.Script({PromptAnswer::Ok});
        // The price starts at 7, so the 0 expected for trailing and range orders shows that the
        // old limit was cleared.
        const itemOrder before = StopOrder("ARCA", c.side, 7);
        itemOrder order = before;
        const bool ok = RunStop(order, [&](DlgStopOrder& dialog) {
            Choose(dialog, c.type);
            dialog.triggerEdit->setText(c.trigger);
            dialog.limitEdit->setText(c.limit);
            dialog.trailingEdit->setText(c.trailing);
            // With a bad price accept() shows the refusal and does not set the accepted result, so
            // RunStop returns false.
            dialog.accept();
            if (*c.refusal) {
                EXPECT_EQ(dialog.Order().Compare(before), 0u); // the copy is untouched
            }
        });
        const std::vector<std::string> texts = notify.Texts();
        if (*c.refusal) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(texts.size(), 2u); // the caution question, then the refusal
            EXPECT_EQ(texts[1], c.refusal);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(texts.size(), 1u);
        EXPECT_DOUBLE_EQ(order.price, c.price);
        EXPECT_DOUBLE_EQ(order.stopprice, c.stop);
        EXPECT_DOUBLE_EQ(order.trailprice, c.trail);
        EXPECT_EQ(order.IsRange(), std::string(c.type) == "Range");
        // Only Limit counts as something other than a market order; trailing and range orders both
        // answer true.
        EXPECT_EQ(order.IsMarket(), std::string(c.type) != "Limit");
        EXPECT_EQ(order.qty, 100);
        EXPECT_EQ(order.status & (itemOrder::kBuy | itemOrder::kShort), c.side);
    }
}

TEST(DlgStopOrderTest, OpensWithTheOrdersLimitAndTheLabelsOfTheType)
{
    // No answer is scripted for the ISLD orders, as that route asks no caution question; SMRT does
    // and gets its Ok further down.
    RecordingUserNotify notify;
    // A price of 0 means no limit and shows as an empty edit, not as 0.
    for (double price : {0.0, 12.5}) {
        itemOrder order = StopOrder("ISLD", itemOrder::kBuy, price);
        QString limit;
        RunStop(order, [&](DlgStopOrder& dialog) {
            limit = dialog.limitEdit->text();
            EXPECT_TRUE(dialog.triggerEdit->isEnabled());
            EXPECT_FALSE(dialog.limitEdit->isEnabled());
            dialog.reject();
        });
        EXPECT_EQ(limit, price == 0 ? "" : "12.5");
    }
    notify.Script({PromptAnswer::Ok});
    itemOrder order = StopOrder("SMRT", 0, 5);
    RunStop(order, [&](DlgStopOrder& dialog) {
        // For a range the trigger edit takes the low price and the limit edit the high one; the
        // same two edits serve the other types under other labels.
        Choose(dialog, "Range");
        EXPECT_EQ(dialog.triggerLabel->text(), "Low Price");
        EXPECT_EQ(dialog.limitLabel->text(), "High Price");
        Choose(dialog, "Trailing ($)");
        EXPECT_EQ(dialog.trailingLabel->text(), "Trailing ($)");
        EXPECT_FALSE(dialog.triggerEdit->isEnabled());
        // The label must return to its usual text after Range; otherwise it would still say Low
        // Price.
        EXPECT_EQ(dialog.triggerLabel->text(), "Trigger Price");
        // "Market" keeps the order's limit price.
        Choose(dialog, "Market");
        dialog.triggerEdit->setText("4");
        dialog.accept();
    });
    EXPECT_DOUBLE_EQ(order.price, 5);
    EXPECT_DOUBLE_EQ(order.stopprice, 4);
}

TEST(DlgStopOrderTest, TheRecordsLayerOpensTheSameDialog)
{
    // Install has to come first: it puts the client's dialog behind the StopOrderDialog()
    // interface of the records layer.
    TradeOrderRoad::Install();
    RecordingUserNotify notify;
    itemOrder order = StopOrder("ISLD", 0);
    bool opened = false;
    TradeWnd::DialogRunner() = [&](QDialog& dialog) {
        auto& stop = dynamic_cast<DlgStopOrder&>(dialog);
        opened = true;
        stop.triggerEdit->setText("3");
        stop.accept();
        return stop.result();
    };
    EXPECT_TRUE(StopOrderDialog().EditStopOrder(order));
    // The shared runner goes back before the test ends, as the replacement refers to the local
    // variable opened.
    TradeWnd::DialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
    EXPECT_TRUE(opened);
    EXPECT_DOUBLE_EQ(order.stopprice, 3);
}
