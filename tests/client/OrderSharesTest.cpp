// The share count of an order: read and checked alike on every road an order takes
// (trading window, hot key, basket entry, short hand, cancel/replace), so that no count
// the quantity field or the account cannot carry ever leaves.
#include "client/trading/OrderShares.h"
#include "client/trading/basket/BasketFile.h"
#include "client/trading/basket/dlgBasketEnter.h"
#include "client/trading/dialogs/DlgCxlReplaceOrder.h"
#include "client/trading/hotkeys/TradeHotkeys.h"
#include "client/trading/shorthand/ShortHandParser.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "tests/client/NewOrderPackets.h"
#include "tests/client/OrderRoadsFixture.h"
#include "tests/support/TestWait.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <limits>

// The tests name the order form's ids (tradewnd) unqualified, in this namespace only.
namespace order_shares_test {

using namespace tradewnd;

namespace {

const std::string kTooMany = "Error:Too many shares! An order carries at most 2147483647.";
const std::string kOverAccount = "Error:Too many shares! Account ALC01 allows at most 5000 per order.";

TEST(OrderShares, ReadsTheWholeTextAndRefusesWhatTheFieldCannotCarry)
{
    const struct
    {
        const char* text;
        int64_t read;
        std::string refusal;
    } cases[] = {
        {"0", 0, "missing"},
        {"1", 1, ""},
        {"2147483647", 2147483647, ""},
        {"2147483648", 2147483648LL, kTooMany},
        {"10000000000", 10000000000LL, kTooMany},
        {"12abc", 0, "missing"},
        {"1,000", 1000, ""},
        {" 12,345,678 ", 12345678, ""},
        {"2 000", 0, "missing"},
        {"1e3", 0, "missing"},
        {"1,00", 0, "missing"},
        {"0,500", 0, "missing"},
        {"0,001", 0, "missing"},
        {"1.5", 0, "missing"},
        {"300-", 300, ""},
        {" +7", 7, ""},
        {"-5", 0, "missing"},
        {"", 0, "missing"},
        {"99999999999999999999999", std::numeric_limits<int64_t>::max(), kTooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrderShares::Read(c.text), c.read);
        EXPECT_EQ(OrderShares::Refusal(c.read, 0, "missing"), c.refusal);
    }
}

// The roads of an order, typed into as a user would: the fixture's helpers.
class OrderSharesRoads : public OrderRoads
{
};

TEST_F(OrderSharesRoads, EveryRoadRefusesACountTheFieldOrTheAccountCannotCarry)
{
    OpenWindowOnLstd();
    Quote("LSTD", 10.00, 10.05, 10.00);
    const Outcome invalid{0, "Error:Invalid Shares!"}, tooMany{0, kTooMany}, overAccount{0, kOverAccount};
    // A basket line carries at most 100,000,000 shares, its file's range.
    const Outcome basketTooMany{0, "Error:Too many shares! An order carries at most 100000000."};
    const Outcome shortFormat{0, "Short hand:Wrong Share of format,Should be {number}"};
    const auto stopped = [](const char* typed) {
        return Outcome{0, std::string("Hot key stopped at SHARE=") + typed + ": Error:Invalid Shares!"};
    };
    struct Case
    {
        const char* typed;
        uint32_t accountLimit; // ALC01's shares per order (0: none)
        Outcome window, hotKey, basket, shortHand, replace;
        int32_t file; // the count a basket file's line reads; 0: the line is refused
    };
    const Case cases[] = {
        {"0", 0, invalid, invalid, {0, "Please input Quantity!"}, {0, "Short hand:QTY cann't be 0"}, invalid, 0},
        {"1", 0, {1, ""}, {1, ""}, {1, ""}, {1, ""}, {1, ""}, 1},
        // The basket's quantity box takes every character typed, as the other boxes do; a
        // basket line, from its box or its file, carries no more than 100,000,000.
        {"100000000", 0, {100000000, ""}, {100000000, ""}, {100000000, ""}, {100000000, ""}, {100000000, ""},
         100000000},
        {"100000001", 0, {100000001, ""}, {100000001, ""}, basketTooMany, {100000001, ""}, {100000001, ""}, 0},
        {"2147483647", 0, {2147483647, ""}, {2147483647, ""}, basketTooMany, shortFormat, {2147483647, ""}, 0},
        {"2147483648", 0, tooMany, {0, "Hot key stopped at SHARE=2147483648: " + kTooMany}, basketTooMany, shortFormat,
         tooMany, 0},
        {"10000000000", 0, tooMany, {0, "Hot key stopped at SHARE=10000000000: " + kTooMany}, basketTooMany,
         shortFormat, tooMany, 0},
        // The whole text is the count, thousands grouped or not, or there is no order; a
        // hot key's share expression is digits only, and any other stops its line. A
        // file's numbers are never grouped: in a comma file "1,000" is one field more.
        {"1,000", 0, {1000, ""}, stopped("1,000"), {1000, ""}, {1000, ""}, {1000, ""}, 0},
        {"2 000", 0, invalid, stopped("2 000"), {0, "Please input Quantity!"}, {0, "Short hand:Wrong Symbol of format"},
         invalid, 0},
        {"1e3", 0, invalid, stopped("1e3"), {0, "Please input Quantity!"}, {0, "Short hand:Wrong Symbol of format"},
         invalid, 0},
        {"12abc", 0, invalid, stopped("12abc"), {0, "Please input Quantity!"}, {0, "Short hand:Wrong Symbol of format"},
         invalid, 0},
        {"2O", 0, invalid, stopped("2O"), {0, "Please input Quantity!"},
         {0, "Short hand:Wrong format,Should be {A ANY,O AON}"}, invalid, 0},
        {"-1", 0, invalid, stopped("-1"), {0, "Please input Quantity!"}, shortFormat, invalid, 0},
        {"nan", 0, invalid, stopped("nan"), {0, "Please input Quantity!"}, shortFormat, invalid, 0},
        // A first group with a leading 0 is a decimal comma: one half is no count.
        {"0,500", 0, invalid, stopped("0,500"), {0, "Please input Quantity!"}, shortFormat, invalid, 0},
        {"01,000", 0, invalid, stopped("01,000"), {0, "Please input Quantity!"}, shortFormat, invalid, 0},
        // The account's own limit, where the records hold one; the replace dialog has none
        // to hand, and a file's line is checked when its order goes.
        {"5000", 5000, {5000, ""}, {5000, ""}, {5000, ""}, {5000, ""}, {5000, ""}, 5000},
        {"5001", 5000, overAccount, overAccount, overAccount, overAccount, {5001, ""}, 5001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FindAccount(kAlc01)->risk.sharesPerOrder = c.accountLimit;
        const size_t sentBefore = NewOrderPackets(*order).size();
        const Outcome window = ByWindow(c.typed);
        EXPECT_EQ(window, c.window) << "trading window";
        const Outcome hotKey = ByHotKey(c.typed);
        EXPECT_EQ(hotKey, c.hotKey) << "hot key";
        EXPECT_EQ(ByBasket(c.typed), c.basket) << "basket entry";
        EXPECT_EQ(ByShortHand(c.typed), c.shortHand) << "short hand";
        EXPECT_EQ(ByReplace(c.typed), c.replace) << "cancel/replace";
        itemOrder line;
        std::string errors;
        const int read = BasketFile::ParseLine(line, std::string("x,EDIT,LSTD,B,") + c.typed + ",,10,ARCA,L,DAY,,ALC01", errors);
        EXPECT_EQ(read ? line.qty : 0, c.file) << "basket file " << errors;
        // What the window and the hot key accepted went out as typed, and nothing else.
        const size_t wanted = sentBefore + (window.refusal.empty() ? 1 : 0) + (hotKey.refusal.empty() ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= wanted; }, kTestWaitMs));
        const std::vector<testpeer::Bytes> sent = NewOrderPackets(*order);
        ASSERT_EQ(sent.size(), wanted);
        for (size_t i = sentBefore; i < sent.size(); ++i)
            EXPECT_EQ(Decoded(sent[i]).qty, c.window.qty);
    }
}

// The window's other boxes that an order reads: a reserve that is not a whole count, or
// a symbol box edited and not entered (it shows another symbol than the one the order
// would take), stop the order and nothing leaves; a grouped reserve leaves whole.
TEST_F(OrderSharesRoads, TheWindowSendsOnlyWhatItsBoxesShow)
{
    OpenWindowOnLstd();
    Quote("LSTD", 10.00, 10.05, 10.00);
    const std::string reserveWrong = "The reserve order share is not correct!";
    const std::string symbolWrong = "Error:Security symbol is invalid!";
    const struct
    {
        const char* reserve;
        const char* symbol;
        std::string refusal; // empty: sent
        uint32_t reserveSent;
    } cases[] = {
        {"", "LSTD", "", 0},
        {"1,000", "LSTD", "", 1000},
        {"200", "LSTD", "", 200},
        {"12abc", "LSTD", reserveWrong, 0},
        {"1e3", "LSTD", reserveWrong, 0},
        {"2 000", "LSTD", reserveWrong, 0},
        {"-5", "LSTD", reserveWrong, 0},
        {"", "300", symbolWrong, 0},
        {"", "NOVA", symbolWrong, 0},
    };
    auto* symbolBox = form->ControlAs<QComboBox>(kSymbolBox);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reserve) + " / " + c.symbol);
        const size_t sentBefore = NewOrderPackets(*order).size();
        SetBox(kReserveBox, QString::fromLatin1(c.reserve));
        symbolBox->setEditText(QString::fromLatin1(c.symbol));
        const Outcome outcome = ByWindow("100");
        symbolBox->setEditText(QStringLiteral("LSTD"));
        EXPECT_EQ(outcome, (Outcome{c.refusal.empty() ? 100 : 0, c.refusal}));
        const size_t wanted = sentBefore + (c.refusal.empty() ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return NewOrderPackets(*order).size() >= wanted; }, kTestWaitMs));
        const std::vector<testpeer::Bytes> sent = NewOrderPackets(*order);
        ASSERT_EQ(sent.size(), wanted);
        if (!c.refusal.empty())
            continue;
        const itemOrder leaving = Decoded(sent.back());
        EXPECT_EQ(TextOf(leaving.secsym), "LSTD");
        EXPECT_EQ(leaving.qty, 100);
        EXPECT_EQ(leaving.serverWord2, c.reserveSent);
    }
}

} // namespace

} // namespace order_shares_test
