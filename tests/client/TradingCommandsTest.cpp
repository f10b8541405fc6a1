// The main frame's trading commands on the session's records, logged on as the demo
// trader (links to ALC01 1001 margin, ALC02 1002 cash, ALC03 1003), with what reaches
// the test order server's wire.
#include "client/shell/ITradingCommands.h"
#include "client/shell/RecordTradingCommands.h"
#include "core/ClientConfig.h"
#include "core/DefOrderCfg.h"
#include "records/DefOrderAccount.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "tools/testserver/SeedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Called once for each server, so both start from their own copy of the same seed. The check is
// EXPECT rather than ASSERT because ASSERT can only return from a void function; a failed load
// marks the test as failed and execution goes on with whatever the seed then holds.
testserver::Seed ShippedSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    // These cases script their own positions.
    seed.positions.clear();
    return seed;
}

// Hands the bytes straight to the client's handler, without a socket or a wait, so a case can feed
// records and run a command on the next line. The packet is taken by value to give the handler a
// buffer it may write to.
void ProcessOrderPacket(Bytes packet)
{
    g_OrderServer.ProcessPackage(packet.data());
}

void Order(uint32_t orderid, uint32_t accid, const char* symbol, uint32_t status)
{
    // The values written after the mask match its five bits one for one. Adding a bit here means
    // adding its value to the packet too. Leaves is fixed at 100 shares for each order.
    const uint32_t mask = itemOrder::kBitOrderId | itemOrder::kBitAccount | itemOrder::kBitStatus |
                          itemOrder::kBitLeaves | itemOrder::kBitSymbol;
    ProcessOrderPacket(
        PacketWriter::Order(1020).U8(1).U32(mask).U32(orderid).U32(accid).U32(status).I32(100).Str(symbol).Done());
}

void Position(uint32_t accid, const char* symbol, uint8_t type, int32_t shares)
{
    ProcessOrderPacket(PacketWriter::Order(1002).U16(0x0047).U32(accid).Str(symbol).U8(type).I32(shares).Done());
}

// Returns a reference to the session's own record, so what is set here is what the commands see.
// The bid and ask differ so that a mix-up shows, and both are exact in binary, which lets the
// cases compare them with plain equality.
IssueInfo& MarketRecord(const char* symbol, char marketCode)
{
    IssueInfo& info = *GetIssueInfo(symbol, 1);
    info.marketCode = marketCode;
    info.bid = 10.5;
    info.ask = 10.75;
    return info;
}

// The fixture shares its name with the global accessor TradingCommands(), so the cases must write
// the leading :: to reach the commands instead of naming this class.
class TradingCommands : public ::testing::Test
{
protected:
    // The order matters: both servers must listen before their ports can go into the settings, and
    // the order server must know the quote port before the logon starts. If an ASSERT fails here,
    // the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        InstallRecordLayer();
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()),
                          0);
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([&] { return !env.shell.finishes.empty(); }));
        ClientConfig& config = GetClientConfig();
        // The configuration outlives the fixture, so both default orders are cleared and each case
        // starts without a route left by an earlier one.
        config.defOrderListed.Reset();
        config.defOrderOther.Reset();
    }

    void TearDown() override
    {
        GetClientConfig().ResetSessionData();
        UninstallRecordLayer();
    }

    // Sends what the commands queued and gives the packets that reached the server.
    std::vector<testpeer::PeerPacket> SentAfter(size_t before)
    {
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        WaitUntil([&] { return order.Peer().Packets().size() > before; });
        LogonEnvironment::RunQueued();
        const auto& all = order.Peer().Packets();
        // The count taken beforehand is also the index of the first new packet: with 3 before and
        // 5 now, the last 2 are copied out.
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    // The pending copy with the highest client token.
    static const itemOrder* NewestPending()
    {
        const itemOrder* newest = nullptr;
        // Tokens are tried in rising order and each hit replaces the one before, so with 3 and 7
        // pending the result is 7. Null means nothing is pending.
        for (uint32_t token = 1; token < 10000; ++token)
            if (const itemOrder* pending = FindPendingOrder(token))
                newest = pending;
        return newest;
    }

    // Members are destroyed in reverse order, so both servers go before the environment.
    LogonEnvironment env;
    testserver::OrderTestServer order{ShippedSeed()};
    testserver::QuoteTestServer quote{ShippedSeed()};
};

TEST_F(TradingCommands, CancelAllCancelsTheActiveOrdersOfLinkedAccountsOnly)
{
    Order(5001, 1001, "IBM", itemOrder::kOpen);
    Order(5002, 1001, "IBM", itemOrder::kExecuted); // done: not cancelled
    Order(5003, 2001, "IBM", itemOrder::kOpen);     // another trader's account
    Order(5004, 1002, "MSFT", itemOrder::kOpen);
    // Counted just before the command, so that the logon's own packets are left out.
    const size_t before = order.Peer().Packets().size();
    ::TradingCommands().CancelAll();
    std::set<uint32_t> cancelled;
    for (const testpeer::PeerPacket& packet : SentAfter(before)) {
        if (packet.Code() != 1020)
            continue;
        // Each read moves the reader on, so the action, order id and share count must be taken in
        // this order.
        testpeer::PacketReader body = packet.Body();
        EXPECT_EQ(body.U8(), 4); // cancel
        cancelled.insert(body.U32());
        EXPECT_EQ(body.U32(), 0u) << "all shares";
    }
    EXPECT_EQ(cancelled, (std::set<uint32_t>{5001, 5004}));
}

TEST_F(TradingCommands, ClosingShortsBuysThemBackAtMarketOnTheListedDefaultRoute)
{
    GetClientConfig().defOrderListed.SetRoute("ARCAL");
    MarketRecord("IBM", 'N');
    Position(1001, "IBM", 3, 300);   // short in the margin account
    Position(1001, "MSFT", 2, 100);  // long: not taken for shorts
    Position(2001, "IBM", 3, 50);    // not linked to the user
    ::TradingCommands().CloseAllPositions(33256);
    // One pending order proves that the long and the unlinked short were passed over.
    ASSERT_EQ(GetPendingOrderCount(), 1);
    const itemOrder* sent = NewestPending();
    ASSERT_NE(sent, nullptr);
    EXPECT_STREQ(sent->secsym, "IBM");
    // The configured ARCAL goes out as the four letters ARCA.
    EXPECT_STREQ(sent->route, "ARCA");
    EXPECT_EQ(sent->qty, 300);
    EXPECT_EQ(sent->accid, 1001u);
    EXPECT_EQ(sent->trid, CurrentTrader.id);
    EXPECT_EQ(sent->entrid, CurrentTrader.id);
    EXPECT_EQ(sent->tmforce, -1);
    EXPECT_EQ(sent->askprice, 10.75);
    EXPECT_EQ(sent->bidprice, 10.5);
    EXPECT_EQ(sent->exchange, 'N');
    const uint32_t expected = itemOrder::kBuy | itemOrder::kMarket | itemOrder::kFlatOut | itemOrder::kOpen |
                              itemOrder::kNonProprietary; // margin account on NYSE: no cash bit
    // The CFD bit is masked out and may be either way; the other bits must match exactly, so a
    // stray cash bit would fail.
    EXPECT_EQ(sent->status & ~itemOrder::kCFD, expected);
    EXPECT_TRUE(env.notify.Texts().empty());
}

TEST_F(TradingCommands, FlatOutRouteRulesAndRefusals)
{
    struct Case
    {
        const char* otcRoute;
        const char* symbol;
        const char* route; // sent route, or null when nothing is sent
        const char* message;
    };
    const Case cases[] = {
        {"", "AAPL", "NITE", ""},         // none or short: NITEM
        {"NSDQM", "AAPL", "NSDQ", ""},    // already a market route
        {"EDGX", "AAPL", "EDGX", ""},     // four letters: market form added
        {"INETLX", "AAPL", nullptr, "Setup on Global DefualtOrder is 'INETLX', it doesn't have market order"},
        {"NSDQM", "ZZZZ", nullptr, "Symbol ZZZZ has no data feed!"},
    };
    // Market code Q makes the defOrderOther route apply, where the N of the case above used
    // defOrderListed. ZZZZ gets no record on purpose, so its row is refused even with a usable
    // route.
    MarketRecord("AAPL", 'Q');
    const itemAcctLink* link = FindAcctLink(CurrentTrader.id, 1002);
    const itemAccount* cash = FindAccount(1002);
    ASSERT_TRUE(link && cash);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otcRoute + std::string(" ") + c.symbol);
        GetClientConfig().defOrderOther.SetRoute(c.otcRoute);
        // Messages and pending orders pile up across the rows, so each row compares against its
        // own starting counts.
        const size_t shown = env.notify.Texts().size();
        itemPosition position;
        position.accid = 1002;
        std::strcpy(position.secsym, c.symbol);
        position.type = itemPosition::kCash;
        position.shares = 40;
        const int before = GetPendingOrderCount();
        RecordTradingCommands::FlatOutPosition(position, link, cash);
        if (c.route) {
            ASSERT_EQ(GetPendingOrderCount(), before + 1);
            const itemOrder* sent = NewestPending();
            ASSERT_NE(sent, nullptr);
            EXPECT_STREQ(sent->route, c.route);
            EXPECT_TRUE(sent->status & itemOrder::kCash) << "cash account";
            EXPECT_FALSE(sent->status & itemOrder::kBuy) << "a long is sold";
            EXPECT_EQ(env.notify.Texts().size(), shown);
        } else {
            EXPECT_EQ(GetPendingOrderCount(), before);
            ASSERT_EQ(env.notify.Texts().size(), shown + 1);
            EXPECT_EQ(env.notify.Texts().back(), c.message);
        }
    }
    // No link, no account or no shares: nothing at all.
    itemPosition empty;
    std::strcpy(empty.secsym, "AAPL");
    empty.type = itemPosition::kCash;
    const int before = GetPendingOrderCount();
    RecordTradingCommands::FlatOutPosition(empty, link, cash);
    // With shares now set, the next two calls can only be stopped by the null link and the null
    // account.
    empty.shares = 5;
    RecordTradingCommands::FlatOutPosition(empty, nullptr, cash);
    RecordTradingCommands::FlatOutPosition(empty, link, nullptr);
    EXPECT_EQ(GetPendingOrderCount(), before);
}

TEST_F(TradingCommands, CountsAndOvernightCheck)
{
    Position(1001, "IBM", 2, 10);
    Position(1002, "IBM", 1, 10);
    // The same symbol in two accounts counts as two positions.
    EXPECT_EQ(::TradingCommands().PositionCount(), 2);
    EXPECT_EQ(::TradingCommands().PendingOrderCount(), 0);
    EXPECT_FALSE(::TradingCommands().OvernightCheck()) << "no rule to check the accounts with";
}

TEST_F(TradingCommands, DefaultOrdersAdoptTheTradersAccount)
{
    struct Case
    {
        int32_t account;
        int32_t expectAccount;
        const char* expectRoute;
    };
    // With no account (-1) the trader's 1001 is filled in, and the linked 1002 is kept, both
    // leaving route ARCA alone. 2001 is not linked, so the settings fall back to the defaults with
    // route CFDR.
    for (const Case& c : {Case{-1, 1001, "ARCA"}, Case{1002, 1002, "ARCA"}, Case{2001, -1, "CFDR"}}) {
        SCOPED_TRACE(c.account);
        DefOrderCfg defaults;
        defaults.FromString("200,ARCA,,DAY," + std::to_string(c.account) + ",,LIMIT");
        AdoptTraderAccount(defaults);
        EXPECT_EQ(defaults.GetAccountId(), c.expectAccount);
        EXPECT_EQ(defaults.GetRoute(), c.expectRoute);
        if (c.expectAccount == -1) {
            // The whole string is compared to show that more than the account is replaced: 200
            // shares become 100 and LIMIT becomes MARKET.
            EXPECT_EQ(defaults.ToString(), "100,CFDR,,DAY,-1,,MARKET");
        }
    }
}

} // namespace
