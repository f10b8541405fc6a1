// The pre-send check of a new order: each refusal with its text, the fields it fills,
// the side checks with their buying-power amounts, the reservation and the prompts.
#include "core/ClientConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IStopOrderDialog.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/support/RecordingUserNotify.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testpeer::PacketWriter;

// Arrange registers these ids afresh for each case. The ids 999, 555 and 556 used further down are
// not among them, so a lookup of one of those fails.
constexpr uint32_t kTrader = 71, kManager = 72, kCheckedAccount = 801, kBranch = 4;
// Bits of a trader's flags. Arrange sets the trader's flags to 1, so all three are off until a
// test ORs one in. A test that needs the SOES route or an enforced limit has to grant that right
// itself.
constexpr uint32_t kSoesRight = 1u << 9, kCheckPos = 1u << 17, kCheckBp = 1u << 18;

// Stands in for the stop dialog. It registers itself for its own lifetime, so it must be created
// before the check that should open it, and two must not overlap: the one destroyed first would
// unregister the other.
class RecordingStopOrderDialog final : public IStopOrderDialog
{
public:
    RecordingStopOrderDialog() { SetStopOrderDialog(this); }
    ~RecordingStopOrderDialog() override { SetStopOrderDialog(nullptr); }
    bool EditStopOrder(itemOrder& order) override
    {
        // Counted before the answer is looked at, so a canceled dialog counts as opened too.
        ++opened;
        // The price is written only on acceptance. A canceled order stays without a stop price,
        // which is why the next check of the same order opens the dialog again.
        if (answer)
            order.stopprice = 9.5;
        return answer;
    }
    bool answer = false;
    int opened = 0;
};

// Runs the check against the real global records and configuration. Arrange builds a state in
// which the order made by Order() passes, and each test then changes what it is about. Because
// that state is shared by the whole process, SetUp saves the settings it overwrites and TearDown
// puts them back.
class OrderCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // This refers to the live configuration, so the values have to be copied into saved before
        // Arrange overwrites them. The braces fill Saved in the order of its members.
        const ClientConfig& current = GetClientConfig();
        saved = {current.defOrderFlags, current.defOrderPcent, current.defOrderDollar, current.orderFeeAllowance,
                 current.bpMultiplier, current.valueFactor, current.priceThreshold};
        Arrange();
    }

    // A plain trader with a trading link to an open cash account, and a quote of IBM.
    void Arrange()
    {
        // Field mask 0x0001 and an id are enough to create a trader. The lines below dereference
        // FindTrader without a null check and rely on that.
        for (uint32_t id : {kTrader, kManager})
            Process(PacketWriter::Order(1000).U16(0x0001).U32(id).Done());
        FindTrader(kTrader)->branchId = kBranch;
        FindTrader(kTrader)->flags = 1;
        // The manager differs from the plain trader by 0x10 alone.
        FindTrader(kManager)->flags = 1 | 0x10;
        // The check takes the entering trader from here, and also the order's trader when the
        // order names none.
        CurrentTrader.id = kTrader;
        Process(PacketWriter::Order(1001).U8(0x01).U16(0x0001).U32(kCheckedAccount).Done());
        itemAccount* account = FindAccount(kCheckedAccount);
        account->main.flags = 1; // Open, cash
        std::strcpy(account->main.rrno, "RR12345");
        // The order made by Order() reserves 20010, which fits this limit. A case that wants a
        // refusal raises the held amount to 99990 instead of lowering the limit.
        account->equity.buyingPowerLimit = 100000;
        itemAcctLink link;
        link.traderId = kTrader;
        link.accountId = kCheckedAccount;
        link.flags = itemAcctLink::kEnable | itemAcctLink::kTrade;
        CreateAcctLink(link);
        IssueInfo* quote = GetIssueInfo("IBM", 1);
        // Bid and ask differ so that a test can tell which side a price came from. The price band
        // is also measured from them.
        quote->bid = 99.9;
        quote->ask = 100.1;
        quote->marketCode = 'N';
        ClientConfig& config = GetClientConfig();
        // Zero turns off both the confirmation prompt and the price band, so a check asks nothing
        // unless a test sets 0x001 or 0x100.
        config.defOrderFlags = 0;
        // These four settings make up the amount to reserve: P x shares + 10. P is 2 x price for a
        // cash order or a price below the threshold of 5, and 1.5 x price for a margin order above
        // it. At 100, a cash order of 100 shares gives 2 x 100 x 100 + 10 = 20010.
        config.orderFeeAllowance = 10;
        config.bpMultiplier = 2;
        config.valueFactor = 1.5;
        config.priceThreshold = 5;
    }
    void TearDown() override
    {
        ClientConfig& config = GetClientConfig();
        config.defOrderFlags = saved.defOrderFlags;
        config.defOrderPcent = saved.defOrderPcent;
        config.defOrderDollar = saved.defOrderDollar;
        config.orderFeeAllowance = saved.orderFeeAllowance;
        config.bpMultiplier = saved.bpMultiplier;
        config.valueFactor = saved.valueFactor;
        config.priceThreshold = saved.priceThreshold;
        // The records are emptied while the record layer is still installed.
        Clear();
        UninstallRecordLayer();
    }

    // Also called between the rows of the refusal table. Positions, orders and links, which refer
    // to accounts and traders by id, go before the accounts and traders themselves.
    static void Clear()
    {
        CurrentTrader = itemTrader();
        DeleteAllPositions();
        DeleteAllOrders();
        DeleteAllAcctLinks();
        DeleteAllAccounts();
        DeleteAllTraders();
        FreeAllIssueInfos();
    }

    // Leaves the trader, entering trader, branch and rrno unset, because the check is expected to
    // fill them. A side of 0 is a sell. The order is always a cash order, so a margin test has to
    // clear kCash afterwards.
    static itemOrder Order(uint32_t side, int32_t qty = 100, double price = 100)
    {
        itemOrder order;
        order.accid = kCheckedAccount;
        std::strcpy(order.secsym, "IBM");
        std::strcpy(order.route, "ARCA");
        order.status = side | itemOrder::kCash;
        order.qty = qty;
        order.price = price;
        return order;
    }

    // The type tells long from short, and the shares are positive for both. Positions of different
    // types in the same symbol exist side by side, which the side checks rely on.
    static void Position(uint8_t type, int32_t shares)
    {
        itemPosition p;
        p.accid = kCheckedAccount;
        std::strcpy(p.secsym, "IBM");
        p.type = type;
        p.shares = shares;
        UpdatePosition(p, 0xFFFF);
    }

    // Looks the account up on each call. A reference kept across Clear would dangle, since Arrange
    // then creates a new account.
    static itemAccount& Account() { return *FindAccount(kCheckedAccount); }

    struct Saved
    {
        // Takes the type of the configuration field itself, so the brace initialization in SetUp
        // can't narrow it.
        decltype(ClientConfig::defOrderFlags) defOrderFlags;
        double defOrderPcent, defOrderDollar, orderFeeAllowance;
        int32_t bpMultiplier;
        double valueFactor, priceThreshold;
    } saved{};
};

TEST_F(OrderCheck, EachRefusalEndsTheCheckWithItsText)
{
    struct Case
    {
        const char* text;
        // A plain function pointer, so the lambdas can't capture. They reach the records through
        // the static helpers Account and Position and through the global lookups.
        void (*arrange)(itemOrder&);
    };
    // Each row spoils one thing in an order that would otherwise pass. The rows about the entering
    // trader name the order's trader outright, since it would otherwise be taken from the changed
    // CurrentTrader and another check could refuse first. In the stop buy row 100 shares face a
    // short of 50, and in the last row an order of 20010 meets 100000 - 99990 = 10.
    const Case cases[] = {
        {"Error:Invalid Account!", [](itemOrder& o) { o.accid = 999; }},
        {"Error:Invalid Trader!", [](itemOrder& o) { o.trid = 555; }},
        {"Error:Account Closed", [](itemOrder&) { Account().main.flags = 0; }},
        {"Trader has no authority to this account!",
         [](itemOrder&) { FindAcctLink(kTrader, kCheckedAccount)->flags = 1; }},
        {"Trader has no authority to this account!", [](itemOrder&) { RemoveAcctLink(kTrader, kCheckedAccount); }},
        {"No permission to use SOES!", [](itemOrder& o) { std::strcpy(o.route, "SOES"); }},
        {"No permission to use MarketMaker Route!", [](itemOrder& o) { std::strcpy(o.route, "MMX"); }},
        {"Enter Trader Don't exist", [](itemOrder& o) { o.trid = kTrader, CurrentTrader.id = 556; }},
        {"Can't Trade cumstomer's Account!",
         [](itemOrder& o) { o.trid = kTrader, CurrentTrader.id = kManager, FindTrader(kManager)->SetMgrViewOnly(true); }},
        {"Invalid share!", [](itemOrder& o) { o.qty = 0; }},
        {"No Quote!", [](itemOrder& o) { std::strcpy(o.secsym, "NOQ"); }},
        {"Cash Account can't Short!", [](itemOrder& o) { o.status = itemOrder::kShort; }},
        {"Cash Account Cannot trade Margin!", [](itemOrder&) { Account().SetMargin(true); }},
        {"BBO Can't be margin!", [](itemOrder& o) { o.status &= ~itemOrder::kCash, GetIssueInfo("IBM", 0)->marketCode = 'U'; }},
        {"can't short with stop order!",
         [](itemOrder& o) { Account().SetMargin(true), o.status = itemOrder::kShort | itemOrder::kStop; }},
        {"Stop buy Order don't have enough short position to cover!",
         [](itemOrder& o) { o.status |= itemOrder::kStop, Position(itemPosition::kShortType, 50); }},
        {"No Position to sell!", [](itemOrder& o) { o.status = itemOrder::kCash, FindTrader(kTrader)->flags |= kCheckPos; }},
        {"Not enough buying power1!",
         [](itemOrder&) { FindTrader(kTrader)->flags |= kCheckBp, Account().equity.heldBuyingPower = 99990; }},
    };
    for (const Case& c : cases) {
        // The arrangers change global records, so each row starts from a rebuilt state. SetUp is
        // not run again, because it would save the test's own settings as the ones to restore.
        Clear();
        Arrange();
        itemOrder order = Order(itemOrder::kBuy);
        c.arrange(order);
        std::string message;
        EXPECT_EQ(order.CheckBeforeSend(message, 0), 0) << c.text;
        EXPECT_EQ(message, c.text);
        // Looks up the fixture's account, not the one named in the order, so the row with account
        // 999 is checked for a stray reservation as well.
        const itemAccount* account = FindAccount(kCheckedAccount);
        if (account) {
            // A refusal must reserve nothing. The buying-power row put 99990 there itself, and
            // exactly that has to remain.
            EXPECT_DOUBLE_EQ(account->equity.heldBuyingPower, std::string(c.text) == "Not enough buying power1!" ? 99990 : 0)
                << c.text;
        }
    }
}

TEST_F(OrderCheck, APassingBuyIsFilledAndReservesItsBuyingPower)
{
    // A price of 0 asks the check to take one from the quote.
    itemOrder order = Order(itemOrder::kBuy, 100, 0);
    // Neither setting is copied by the test: they have to show up in the order's status as
    // kNonProprietary and as training.
    Account().SetProprietary(false).SetCFD(true);
    // Starts with a text to show that a passing check empties the message.
    std::string message = "old";
    ASSERT_EQ(order.CheckBeforeSend(message, 0), 1) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(order.trid, kTrader);
    EXPECT_EQ(order.entrid, kTrader);
    // The branch comes from the trader, the rrno from the account and the exchange from the
    // quote's market code.
    EXPECT_EQ(order.brid, kBranch);
    EXPECT_STREQ(order.rrno, "RR12345");
    EXPECT_EQ(order.exchange, 'N');
    EXPECT_DOUBLE_EQ(order.price, 100.1) << "a buy takes the ask";
    EXPECT_DOUBLE_EQ(order.bidprice, 99.9);
    EXPECT_TRUE(order.status & itemOrder::kNonProprietary);
    EXPECT_TRUE(order.IsTraining());
    // A cash order: P = N1 x 100.1; no short position to cover.
    EXPECT_DOUBLE_EQ(Account().equity.heldBuyingPower, 2 * 100.1 * 100 + 10);

    // Without the buying-power right a buy beyond the limit is reserved all the same.
    Account().equity.heldBuyingPower = 99990;
    itemOrder big = Order(itemOrder::kBuy);
    ASSERT_EQ(big.CheckBeforeSend(message, 0), 1);
    // The total is 99990 + 20010 = 120000, above the limit of 100000. Only kCheckBp on the trader
    // turns that into a refusal.
    EXPECT_DOUBLE_EQ(Account().equity.heldBuyingPower, 99990 + 2 * 100 * 100 + 10);
}

TEST_F(OrderCheck, SideChecksAndTheirBuyingPowerAmounts)
{
    // A cash account refuses short and margin orders, so these rows need a margin account.
    Account().SetMargin(true);
    // A buy is set against the short of 300 and a short sale against the long 200. Only the shares
    // beyond them cost buying power: buying 500 leaves 200 x 150 + 10 = 30010, shorting 250 leaves
    // 50 x 150 + 10 = 7510, and buying 400 at 4 leaves 100 x 8 + 10 = 810. A fully covered order
    // costs 0, without the fee allowance.
    Position(itemPosition::kShortType, 300);
    Position(itemPosition::kMargin, 200);
    struct Case
    {
        const char* what;
        uint32_t side;
        int32_t qty;
        double price;
        double amount;
    };
    // Margin orders at 100 (above the threshold): P = 1.5 x 100.
    const Case cases[] = {
        {"buy to cover within the short", itemOrder::kBuy | itemOrder::kShort, 200, 100, 0},
        {"buy beyond the short", itemOrder::kBuy, 500, 100, 150.0 * 200 + 10},
        {"short within the long", itemOrder::kShort, 150, 100, 0},
        {"short beyond the long", itemOrder::kShort, 250, 100, 150.0 * 50 + 10},
        {"sell", 0, 1000, 100, 0},
        {"cheap margin buy: P = N1 x price", itemOrder::kBuy, 400, 4, 2.0 * 4 * 100 + 10},
    };
    for (const Case& c : cases) {
        itemOrder order = Order(c.side, c.qty, c.price);
        order.status &= ~itemOrder::kCash;
        std::string message;
        // Starts at -1, so that an expected 0 proves the check wrote the amount.
        double amount = -1;
        // The buy test comes first because a buy to cover carries both kBuy and kShort and belongs
        // to CheckBuy.
        const int passed = order.IsBuy() ? order.CheckBuy(message, amount)
                           : order.IsShort() ? order.CheckShort(message, amount)
                                             : order.CheckSell(message, 0, amount);
        EXPECT_EQ(passed, 1) << c.what << ": " << message;
        EXPECT_DOUBLE_EQ(amount, c.amount) << c.what;
    }

    // Position checks of a sell, with open sell orders counted.
    const struct
    {
        // A sell may use what is held less what open sells still have to sell. With 200 held and
        // 150 open, 50 are free and 100 is refused; with 100 open, exactly 100 are free and pass.
        // More than the whole holding is refused with a text of its own.
        int32_t held, openSell, qty;
        const char* text;
    } sells[] = {
        {0, 0, 100, "No Position to sell!"},
        {200, 0, 300, "Order exceeds position."},
        {200, 150, 100, "Check open orders."},
        {200, 100, 100, ""},
    };
    for (const auto& s : sells) {
        // Removes the short and margin positions of the first half, and then what the previous row
        // left.
        DeleteAllPositions();
        DeleteAllOrders();
        if (s.held)
            Position(itemPosition::kCash, s.held);
        if (s.openSell) {
            itemOrder open = Order(0, s.openSell);
            open.orderid = 900;
            open.lvsqty = s.openSell;
            open.status |= itemOrder::kOpen;
            UpdateOrder(open, 0xFFFFFFFF);
        }
        itemOrder order = Order(0, s.qty);
        std::string message;
        double amount = 0;
        // 0x10 asks for the position check in this call, although the trader lacks kCheckPos. An
        // empty text in the table means the sell passes.
        EXPECT_EQ(order.CheckSell(message, 0x10, amount), s.text[0] ? 0 : 1) << s.text;
        EXPECT_EQ(message, s.text);
        EXPECT_EQ(order.CheckSell(message, 0, amount), 1) << "without bit 4 the position is not checked";
    }
}

TEST_F(OrderCheck, HasBuyingPowerComparesWithTheUnheldBuyingPower)
{
    itemOrder order = Order(itemOrder::kBuy, 100, 100); // a cash order: P = 2 x 100
    // 20010 - 10 leaves 20000, exactly the 2 x 100 x 100 needed. Equality is enough, and the fee
    // allowance of 10 is not part of this comparison.
    Account().equity.currentBuyingPower = 20010;
    Account().equity.heldBuyingPower = 10;
    EXPECT_TRUE(order.HasBuyingPower());
    // One more held leaves 19999, which is 1 short for the cash order. The same order on margin
    // needs only 15000 and fits again.
    Account().equity.heldBuyingPower = 11;
    EXPECT_FALSE(order.HasBuyingPower());
    order.status &= ~itemOrder::kCash; // margin, above the threshold: P = 1.5 x 100
    EXPECT_TRUE(order.HasBuyingPower());
    // An unknown account counts as having no buying power.
    order.accid = 999;
    EXPECT_FALSE(order.HasBuyingPower());
}

TEST_F(OrderCheck, StopOrdersOpenTheStopDialog)
{
    RecordingStopOrderDialog dialog;
    // A stop buy needs a short position large enough to cover, or it is refused before the dialog
    // matters.
    Position(itemPosition::kShortType, 500);
    std::string message = "x";
    double amount = 0;
    itemOrder stopBuy = Order(itemOrder::kBuy | itemOrder::kStop);
    // Canceling refuses the order without a text, so the old message has to be cleared.
    EXPECT_EQ(stopBuy.CheckBuy(message, amount), 0);
    EXPECT_EQ(message, "") << "canceled";
    dialog.answer = true;
    EXPECT_EQ(stopBuy.CheckBuy(message, amount), 1);
    EXPECT_DOUBLE_EQ(stopBuy.stopprice, 9.5);
    EXPECT_EQ(stopBuy.CheckBuy(message, amount), 1) << "priced now: no dialog";
    // The canceled and the accepted check opened it once each; the third found a stop price of
    // 9.5.
    EXPECT_EQ(dialog.opened, 2);

    itemOrder stopSell = Order(itemOrder::kStop);
    dialog.answer = false;
    // Options of 0 leave the position unchecked, so the refusal comes from the canceled dialog.
    EXPECT_EQ(stopSell.CheckSell(message, 0, amount), 0);
    EXPECT_EQ(dialog.opened, 3);
}

TEST_F(OrderCheck, MarketOrderPricesAndThePriceBand)
{
    RecordingUserNotify notify;
    const struct
    {
        const char* what;
        uint32_t side;
        const char* route;
        // A value of 1 takes the opposite side of the quote: the bid for a buy, the ask for a
        // sell.
        int options;
        double price;
    } prices[] = {
        {"buy", itemOrder::kBuy, "ARCA", 0, 100.1},
        {"buy, other side", itemOrder::kBuy, "ARCA", 1, 99.9},
        {"sell", 0, "ARCA", 0, 99.9},
        {"sell, other side", 0, "ARCA", 1, 100.1},
        {"SOES buy ignores the option", itemOrder::kBuy, "SOES", 1, 100.1},
        {"SOES sell ignores the option", 0, "SOES", 1, 99.9},
    };
    // Without this right the SOES rows would be refused for their route before a price is chosen.
    FindTrader(kTrader)->flags |= kSoesRight;
    for (const auto& p : prices) {
        itemOrder order = Order(p.side, 10, 0);
        std::strcpy(order.route, p.route);
        std::string message;
        ASSERT_EQ(order.CheckBeforeSend(message, p.options), 1) << p.what << ": " << message;
        EXPECT_DOUBLE_EQ(order.price, p.price) << p.what;
    }

    ClientConfig& config = GetClientConfig();
    config.defOrderFlags = 0x100;
    // The band runs from the bid less 1% to the ask plus 1%: 99.9 x 0.99 = 98.901 and 100.1 x 1.01
    // = 101.101. So 101.0 passes silently, while 101.2 and 98.8 ask. The market order at 150 is
    // not asked about at all.
    config.defOrderPcent = 1;   // 98.901 .. 101.101
    config.defOrderDollar = -1; // off
    const struct
    {
        double price;
        bool market, asked;
    } band[] = {
        {101.0, false, false}, {101.2, false, true}, {98.8, false, true}, {150, true, false},
    };
    for (const auto& b : band) {
        // The recorder keeps the prompts of earlier rows, so only the difference belongs to this
        // one.
        const size_t before = notify.Messages().size();
        itemOrder order = Order(itemOrder::kBuy, 10, b.price);
        if (b.market)
            order.status |= itemOrder::kMarket;
        std::string message = "x";
        EXPECT_EQ(order.CheckBeforeSend(message, 0), b.asked ? 0 : 1) << b.price;
        EXPECT_EQ(notify.Messages().size() - before, b.asked ? 1u : 0u) << b.price;
        if (b.asked) {
            EXPECT_EQ(notify.Messages().back().text, "Price out of range!\nSend this BUY Order?");
            EXPECT_EQ(message, "") << "No (the unscripted answer) refuses without a text";
        }
    }
    config.defOrderPcent = -1;
    // The dollar band is 99.9 - 0.5 to 100.1 + 0.5, so 100.7 lies just outside and brings up the
    // prompt that the scripted Yes answers.
    config.defOrderDollar = 0.5; // 99.4 .. 100.6
    notify.Script({PromptAnswer::Yes});
    itemOrder order = Order(itemOrder::kBuy, 10, 100.7);
    std::string message;
    EXPECT_EQ(order.CheckBeforeSend(message, 0), 1) << "Yes sends it";
}

TEST_F(OrderCheck, ConfirmationNoGivesTheReservedAmountBack)
{
    RecordingUserNotify notify;
    // Turns on the confirmation alone. The price band stays off, so a price of 50.5 far from the
    // quote brings no second prompt to use up a scripted answer.
    GetClientConfig().defOrderFlags = 0x001;
    notify.Script({PromptAnswer::No, PromptAnswer::Yes});
    itemOrder order = Order(itemOrder::kBuy, 100, 50.5);
    std::string message = "x";
    EXPECT_EQ(order.CheckBeforeSend(message, 0), 0);
    EXPECT_EQ(message, "");
    // The amount is reserved before the user is asked, so a No has to release it again.
    EXPECT_DOUBLE_EQ(Account().equity.heldBuyingPower, 0);
    EXPECT_EQ(notify.Texts().back(), "Send ARCA BUY IBM 100 share at 50.5?");

    // The same order can be checked again after a No. It now keeps its reservation of 2 x 50.5 x
    // 100 + 10 = 10110.
    EXPECT_EQ(order.CheckBeforeSend(message, 0), 1);
    EXPECT_DOUBLE_EQ(Account().equity.heldBuyingPower, 2 * 50.5 * 100 + 10);

    Account().SetMargin(true);
    itemOrder cover = Order(itemOrder::kBuy | itemOrder::kShort, 5, 7);
    cover.status &= ~itemOrder::kCash;
    // The short of 5 covers the whole buy. The prompt names a buy that also carries kShort BTC
    // instead of BUY.
    Position(itemPosition::kShortType, 5);
    notify.Script({PromptAnswer::Yes});
    EXPECT_EQ(cover.CheckBeforeSend(message, 0), 1);
    EXPECT_EQ(notify.Texts().back(), "Send ARCA BTC IBM 5 share at 7?");
}

} // namespace
