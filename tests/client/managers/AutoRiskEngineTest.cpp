/*
 * Runs the engine's loss checks against accounts, positions, orders and quotes held in the global
 * record layer, and compares the requests it makes, recorded as text. Each check stands for one
 * profit and loss update of one account, so the number of calls matters: the flat-out cycle moves
 * on by calls and not by time. The switches must be set before the first check, and the clock must
 * lie inside the flat-out window for cancels and closing orders to appear. Records and default
 * routes are global, so every test starts by clearing the records and ends by undoing both.
 */
#include "client/managers/risk/AutoRiskEngine.h"
#include "core/ClientConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using testpeer::PacketWriter;

// Every request the engine makes, as text.
class RecordingRequests : public IAutoRiskRequests
{
public:
    bool OrderLinkUp() override { return linkUp; }
    // Puts mask and flags into the text, so a reset of account 4001 reads "1105 4001 mask 2 flags
    // 2". The send itself succeeds each time; a link that is down is played through linkUp
    // instead.
    bool SendRiskSetting(const RiskCtrlSetting& s, uint32_t mask) override
    {
        sent.push_back("1105 " + std::to_string(s.accountId) + " mask " + std::to_string(mask) + " flags " +
                       std::to_string(s.flags));
        return true;
    }
    void SendCancel(const itemOrder& order) override { sent.push_back("cancel " + std::to_string(order.orderid)); }
    // The words " market" and " day" appear only if the order has that type and a time in force of
    // -1, so an order of another kind fails the text comparison.
    void SendNew(itemOrder& order) override
    {
        sent.push_back(std::string("new ") + std::to_string(order.accid) + " " + order.secsym + " " +
                       (order.IsBuy() ? "buy " : "sell ") + std::to_string(order.qty) + " " + order.route +
                       (order.IsMarket() ? " market" : "") + (order.tmforce == -1 ? " day" : ""));
    }
    void Subscribe(const std::string& symbol) override { subscribed.push_back(symbol); }
    void Log(const std::string& line) override { logs.push_back(line); }
    void Notice(const std::string& text) override { notices.push_back(text); }

    // Empties the list by the swap, so each expectation sees only the requests made since the last
    // call. The logs, notices and subscriptions are not touched and go on growing.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(sent);
        return taken;
    }

    bool linkUp = true;
    std::vector<std::string> sent, subscribed, logs, notices;
};

// A market clock of New York: UTC moved by the zone of the date (-5 in winter, -4 in summer).
struct FakeMarketClock
{
    std::time_t utc = 0;
    int zoneHours = -5;
    // Shifts the UTC seconds first and then splits them with gmtime_r, so the result does not
    // depend on the time zone of the machine: 15:00 UTC with -5 gives 10:00.
    std::optional<std::tm> operator()() const
    {
        const std::time_t local = utc + zoneHours * 3600;
        std::tm tm{};
        gmtime_r(&local, &tm);
        return tm;
    }
};

// Takes the calendar month from 1 and the full year, where std::tm counts months from 0 and years
// from 1900. timegm reads the fields as UTC; mktime would apply the machine's own zone.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
}

constexpr uint32_t kZeb = 4, kNy = 1;
constexpr uint32_t kAccount = 4001, kOther = 4002, kTrader = 401;

class AutoRisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        ClearRecords(); // an earlier test's session may have left its records

        std::strcpy(FindOrCreateBranch(kZeb)->shortName, "ZEB");
        std::strcpy(FindOrCreateBranch(kNy)->shortName, "NY");
        GetClientConfig().defOrderListed.SetRoute("NITE");
        GetClientConfig().defOrderOther.SetRoute("NITE");
        // 10:00 lies inside the flat-out window, so tests that leave the clock alone can expect
        // cancels and closing orders.
        clock.utc = Utc(2026, 1, 14, 15, 0, 0); // 10:00 in New York, winter
        MakeAccount(kAccount, "ZEB01", kZeb, 1000);
    }

    // Goes from the dependent records to those they refer to: orders and positions, then links,
    // accounts and branches.
    static void ClearRecords()
    {
        DeleteAllOrders();
        DeleteAllPositions();
        DeleteAllAcctLinks();
        DeleteAllAccounts();
        DeleteAllBranches();
        FreeAllIssueInfos();
    }

    // The records go while the record layer is still installed. The routes belong to the shared
    // configuration and would otherwise reach later tests.
    void TearDown() override
    {
        ClearRecords();
        GetClientConfig().defOrderListed.SetRoute("");
        GetClientConfig().defOrderOther.SetRoute("");
        UninstallRecordLayer();
    }

    // The account is created by an order server packet, then its fields are filled in by hand in
    // the stored record. The link to the trader comes last, when the account exists. The reference
    // returned is to that record, not to a copy.
    itemAccount& MakeAccount(uint32_t id, const char* name, uint32_t branch, double alert)
    {
        g_OrderServer.ProcessPackage(PacketWriter::Order(1001).U8(0x01).U16(0x0001).U32(id).Done().data());
        itemAccount& account = *FindAccount(id);
        std::strcpy(account.main.name, name);
        account.main.branchId = branch;
        account.main.flags = 1 | 1u << 4; // open, margin
        account.main.lossAlert = alert;
        account.risk.accountId = id;
        // Three bits set, the state before a reset; a reset leaves only the bit of value 2.
        account.risk.flags = 7;
        g_OrderServer.ProcessPackage(
            PacketWriter::Order(1003).U8(2).U32(kTrader).U32(id).U32(0x1 | 0x8).U32(0).U32(0).U8(0).Done().data());
        return account;
    }

    // Writes into the shared issue record, so a second call for a symbol replaces its prices. A
    // price of 0 stands for a missing one.
    void Quote(const char* symbol, double bid, double ask, double last, char market = 'Q')
    {
        IssueInfo* info = GetIssueInfo(symbol, 1);
        info->bid = bid;
        info->ask = ask;
        info->last = last;
        info->marketCode = market;
    }

    // The share count is positive for a short position too: the type gives the direction, and 200
    // short shares are logged as -200 and closed by a buy.
    void Position(uint32_t account, const char* symbol, uint8_t type, int32_t shares)
    {
        itemPosition p;
        p.accid = account;
        std::strncpy(p.secsym, symbol, sizeof p.secsym - 1);
        p.type = type;
        p.shares = shares;
        p.avgCost = 10;
        UpdatePosition(p, 0xFFFF);
    }

    void WorkingOrder(uint32_t id, uint32_t account, bool active = true)
    {
        itemOrder o;
        o.orderid = id;
        o.accid = account;
        std::strcpy(o.secsym, "IBM");
        o.qty = 100;
        o.status = active ? itemOrder::kOpen : 0;
        UpdateOrder(o, 0xFFFFFFFF);
    }

    // Clears only the open bit in the stored order, which stays in the records. The order must
    // have been stored before, as the result of the lookup is used directly.
    void EndOrder(uint32_t id) { FindOrder(id)->status &= ~itemOrder::kOpen; }

    // One positive test of the account with a net loss of `loss`.
    void Test(uint32_t id = kAccount, double loss = 1500) { engine.CheckAutoRisk(*FindAccount(id), -loss, 0); }

    FakeMarketClock clock;
    RecordingRequests requests;
    // Declared after the clock and the requests because it uses both for as long as it lives. The
    // clock is read through the lambda at each call, so a test can move the time after
    // construction.
    AutoRiskEngine engine{[this] { return clock(); }, requests};
};

// The comparison is strict: with an alert of 1000 a loss of 1000 passes and 1000.01 acts. An alert
// of 0 does not switch the check off, since a loss of 0.01 then acts, and a loss of -50 is a gain.
TEST_F(AutoRisk, ALossOfExactlyTheAlertAmountDoesNothingAndOneCentMoreActs)
{
    engine.SetSwitches(true, false);
    const struct
    {
        double alert, loss;
        bool acts;
    } cases[] = {{1000, 1000, false}, {1000, 1000.01, true}, {0, 0.01, true}, {0, 0, false}, {1000, -50, false}};
    for (const auto& c : cases) {
        // The case before may have reset the account, and a reset account sends no second request,
        // so the flags start from 7 again.
        FindAccount(kAccount)->risk.flags = 7;
        FindAccount(kAccount)->main.lossAlert = c.alert;
        Test(kAccount, c.loss);
        EXPECT_EQ(!requests.Take().empty(), c.acts) << c.alert << " " << c.loss;
    }
}

TEST_F(AutoRisk, CfdAccountsAndOtherBranchesNeverAct)
{
    engine.SetSwitches(true, true);
    // An alert of 0 and a huge loss leave the branch as the only thing that can hold this account
    // back.
    MakeAccount(kOther, "NY01", kNy, 0);
    Test(kOther, 100000);
    FindAccount(kAccount)->SetCFD(true);
    Test(kAccount, 100000);
    EXPECT_TRUE(requests.Take().empty());
    // Both switches off: nothing either.
    FindAccount(kAccount)->SetCFD(false);
    // The account is an ordinary one again by now, so only the switches can keep the engine quiet.
    engine.SetSwitches(false, false);
    Test(kAccount, 100000);
    EXPECT_TRUE(requests.Take().empty());
}

TEST_F(AutoRisk, TheResetClearsBuyAndShortSellOnceAndLogsThePositions)
{
    engine.SetSwitches(true, false);
    Position(kAccount, "IBM", itemPosition::kShortType, 200);
    Quote("IBM", 11, 11.02, 11.01);
    Test();
    // Flags 7 become 2: the bits of value 1 and 4 are cleared. The record changes along with the
    // request.
    EXPECT_EQ(requests.Take(), std::vector<std::string>{"1105 4001 mask 2 flags 2"});
    EXPECT_EQ(FindAccount(kAccount)->risk.flags, 2u);
    ASSERT_EQ(requests.logs.size(), 2u);
    EXPECT_EQ(requests.logs[0],
              "Reset Triggered: Acct: ZEB01, unreal: 0.00, real: -1500.00,total p/l: -1500.00, Alert p/l: 1000.00");
    EXPECT_EQ(requests.logs[1], "Current Poisition for: Acct: ZEB01, Symbol: IBM, AvgCost: 10.00, Share: -200, "
                                "Bid: 11.00, Ask: 11.02, Last: 11.01");
    // The loss still exceeds the alert in these tests; the flags already at 2 keep the request
    // from being repeated.
    for (int i = 0; i < 6; ++i)
        Test();
    EXPECT_TRUE(requests.Take().empty()) << "reset more than once";
}

TEST_F(AutoRisk, AMissingPriceStopsTheTestWithoutAction)
{
    engine.SetSwitches(true, true);
    Position(kAccount, "IBM", itemPosition::kMargin, 100);
    // Only the ask is missing. Six tests would be enough for a reset and for a whole flat-out
    // cycle, so the silence comes from the price check.
    Quote("IBM", 11, 0, 11.01);
    for (int i = 0; i < 6; ++i)
        Test();
    EXPECT_TRUE(requests.Take().empty());
    EXPECT_EQ(FindAccount(kAccount)->risk.flags, 7u);
}

TEST_F(AutoRisk, AResetMadeWhileTheLinkIsDownIsSentAfterTheReconnection)
{
    engine.SetSwitches(true, false);
    requests.linkUp = false;
    Test();
    EXPECT_TRUE(requests.Take().empty());
    // Had the flags gone to 2 here, the next test would take the account as already reset and the
    // request would never be sent.
    EXPECT_EQ(FindAccount(kAccount)->risk.flags, 7u) << "changed without its request";
    requests.linkUp = true;
    Test();
    EXPECT_EQ(requests.Take(), std::vector<std::string>{"1105 4001 mask 2 flags 2"});
}

// The limits in market time are 9:30:00 and 16:00:59, both inside. In winter 14:30:00 UTC is
// 9:30:00, and 21:01:00 UTC is 16:01:00, the first second outside.
TEST_F(AutoRisk, TheFlatOutWindowIsTheMarketsNineThirtyToFourPastTheMinute)
{
    const struct
    {
        int month, day, hour, minute, second, zone;
        bool inside;
    } cases[] = {
        {1, 14, 13, 0, 0, -5, false},  {1, 14, 14, 29, 59, -5, false}, {1, 14, 14, 30, 0, -5, true},
        {1, 14, 21, 0, 59, -5, true},  {1, 14, 21, 1, 0, -5, false},
        // Summer: the same market times are an hour earlier in UTC.
        {7, 15, 13, 29, 59, -4, false}, {7, 15, 13, 30, 0, -4, true}, {7, 15, 20, 0, 59, -4, true},
        {7, 15, 20, 1, 0, -4, false},   {7, 15, 20, 30, 0, -4, false},
    };
    for (const auto& c : cases) {
        clock.utc = Utc(2026, c.month, c.day, c.hour, c.minute, c.second);
        clock.zoneHours = c.zone;
        EXPECT_EQ(engine.InFlatOutWindow(), c.inside) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    }
    // Outside the window a trigger flattens nothing.
    clock.utc = Utc(2026, 7, 15, 20, 30, 0);
    // The zone is still -4 from the last case, so 20:30 UTC is 16:30 and outside; with the winter
    // offset it would be 15:30 and the order below would be cancelled.
    engine.SetSwitches(false, true);
    WorkingOrder(77, kAccount);
    Test();
    EXPECT_TRUE(requests.Take().empty());
}

// The wait before closing starts anew from the end of the orders: two tests pass while they are
// active, three more after they ended stay quiet, and the fourth sends the closing orders.
TEST_F(AutoRisk, CancelsAtOnceAndClosesOnTheFourthTestAfterTheOrdersEnded)
{
    engine.SetSwitches(false, true);
    Position(kAccount, "IBM", itemPosition::kShortType, 200);
    Position(kAccount, "MSFT", itemPosition::kCash, 300);
    Quote("IBM", 11, 11.02, 11.01);
    Quote("MSFT", 20, 20.02, 20.01);
    WorkingOrder(77, kAccount);
    WorkingOrder(78, kAccount);
    Test();
    EXPECT_EQ(requests.Take(), (std::vector<std::string>{"cancel 77", "cancel 78"})) << "one cancel per order";
    Test();
    Test();
    EXPECT_TRUE(requests.Take().empty()) << "held while the orders are active";
    EndOrder(77);
    EndOrder(78);
    for (int i = 1; i <= 3; ++i) {
        Test();
        EXPECT_TRUE(requests.Take().empty()) << "test " << i << " after the orders ended";
    }
    Test();
    std::vector<std::string> closing = requests.Take();
    // Sorted because the order in which the positions are closed is not part of the rule.
    std::sort(closing.begin(), closing.end());
    EXPECT_EQ(closing, (std::vector<std::string>{"new 4001 IBM buy 200 NITE market day",
                                                 "new 4001 MSFT sell 300 NITE market day"}));
}

// The first test starts the cycle and the next three only count, so the fifth call closes. The
// count is then 1 again and not 0, which makes the following cycle one call shorter.
TEST_F(AutoRisk, WithoutOrdersTheCloseComesFourTestsAfterTheFirst)
{
    engine.SetSwitches(false, true);
    Position(kAccount, "IBM", itemPosition::kMargin, 100);
    Quote("IBM", 11, 11.02, 11.01);
    for (int i = 0; i < 4; ++i)
        Test();
    EXPECT_TRUE(requests.Take().empty());
    Test();
    EXPECT_EQ(requests.Take(), std::vector<std::string>{"new 4001 IBM sell 100 NITE market day"});
    EXPECT_EQ(engine.CycleCount(kAccount), 1);
}

// The cancels must not depend on the account having something to close.
TEST_F(AutoRisk, AnAccountWithoutPositionsGetsItsCancels)
{
    engine.SetSwitches(false, true);
    WorkingOrder(90, kAccount);
    Test();
    EXPECT_EQ(requests.Take(), std::vector<std::string>{"cancel 90"});
}

// Both accounts are tested in turn for five rounds. With a shared count the first account would
// close too early, or be held up by the other's active order; as it is, the cancel comes in round
// one and the sale in round five.
TEST_F(AutoRisk, TwoTriggeredAccountsRunTheirOwnCycles)
{
    engine.SetSwitches(false, true);
    MakeAccount(kOther, "ZEB02", kZeb, 0);
    Position(kAccount, "IBM", itemPosition::kMargin, 100);
    Position(kOther, "MSFT", itemPosition::kMargin, 50);
    Quote("IBM", 11, 11.02, 11.01);
    Quote("MSFT", 20, 20.02, 20.01);
    WorkingOrder(91, kOther); // stays active: the other account's cycle waits
    for (int i = 0; i < 5; ++i) {
        Test(kAccount);
        Test(kOther);
    }
    EXPECT_EQ(requests.Take(), (std::vector<std::string>{"cancel 91", "new 4001 IBM sell 100 NITE market day"}));
}

TEST_F(AutoRisk, RoutesFollowTheDefaultOrderRule)
{
    engine.SetSwitches(false, true);
    Position(kAccount, "IBM", itemPosition::kMargin, 100);
    // Market code 'N' makes the engine take the route from defOrderListed, the setting the cases
    // change.
    Quote("IBM", 11, 11.02, 11.01, 'N');
    const struct
    {
        const char* route;
        const char* sent;
    } cases[] = {{"NITE", "NITE"}, {"ARCAL", "ARCA"}, {"", "NITE"}, {"DOT", nullptr}};
    for (const auto& c : cases) {
        GetClientConfig().defOrderListed.SetRoute(c.route);
        requests.notices.clear();
        // Brings the cycle to the call just before the close, wherever the last case left it, so
        // that the single test after the loop is the one that sends.
        while (engine.CycleCount(kAccount) != 4)
            Test();
        Test();
        const std::vector<std::string> sent = requests.Take();
        if (c.sent) {
            EXPECT_EQ(sent, std::vector<std::string>{std::string("new 4001 IBM sell 100 ") + c.sent + " market day"})
                << c.route;
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(requests.notices,
                      std::vector<std::string>{"Setup on Global DefualtOrder is 'DOT', it doesn't have market order"});
        }
    }
}

// The position stays open, so the engine tries to close it at calls 5, 9 and 13 of the 15. Each
// try subscribes to the symbol again, but the notice comes only once.
TEST_F(AutoRisk, AMissingQuoteGivesOneNoticeAndASubscription)
{
    engine.SetSwitches(false, true);
    FindAccount(kAccount)->risk.flags = 2; // already reset: no price check on this path
    Position(kAccount, "ZZZZ", itemPosition::kMargin, 100);
    for (int i = 0; i < 15; ++i)
        Test();
    EXPECT_TRUE(requests.Take().empty());
    EXPECT_EQ(requests.notices, std::vector<std::string>{"Symbol ZZZZ has no data feed!"});
    EXPECT_EQ(requests.subscribed, (std::vector<std::string>{"ZZZZ", "ZZZZ", "ZZZZ"}));
}

} // namespace
