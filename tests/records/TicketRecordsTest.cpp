// Tickets: the wire form and its liquidity rule, the store routine with its symbol
// index, side codes, the fee split, the commission rate of the account's deal and the
// averages per side.
#include "net/order/CSocketOrderServer.h"
#include "records/itemDeal.h"
#include "records/RecordLayer.h"
#include "records/itemAcctLink.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "tests/records/OrderServerPacket.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Drives the ticket records through the messages that fill them and reads the results back through
// the lookup and averaging functions. TicketRecord builds a full message 1022, Process applies it
// to the ticket store, and shorter messages built in place update single fields. Deals, account
// links and trades are put into their stores directly, while side codes and the fee split need
// just a local itemTicket. The stores are shared by the whole process, so the fixture empties them
// after each test.
constexpr uint32_t kLiquidityBit = 1u << 28;

// A ticket record of message 1022: id, account, status, quantity, price, symbol,
// commission, ECN fee and liquidity.
Bytes TicketRecord(uint8_t subCode, uint32_t id, uint32_t accid, uint32_t status, int32_t qty, double price,
                   const char* symbol, int32_t liquidity)
{
    // One bit per field, and the fields follow the mask in ascending bit order. A bit added here
    // needs its value written at the matching place below, or the reader takes the following bytes
    // for the wrong field.
    const uint32_t mask = 1u << 0 | 1u << 2 | 1u << 9 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 16 | 1u << 19 |
                          1u << 20;
    return PacketWriter::Order(1022)
        .U8(subCode)
        .U32(mask)
        .U32(id)
        .U32(accid)
        .U32(status)
        .I32(qty)
        .F64(price)
        .Str(symbol)
        .F64(3.5)
        .F64(1.25)
        .I32(liquidity)
        .Done();
}

// The tests reuse ids such as ticket 7 and account 1001 and check total counts, so records left
// over from one test would change the results of the next.
class TicketRecords : public ::testing::Test
{
protected:
    void SetUp() override { InstallRecordLayer(); }
    void TearDown() override
    {
        DeleteAllTickets();
        DeleteAllTrades();
        DeleteAllAcctLinks();
        DeleteAllDeals();
        UninstallRecordLayer();
    }
};

TEST_F(TicketRecords, LiquidityIsKeptOnlyWhenTheStatusSaysSo)
{
    // The status lacks the liquidity bit, so the 500 sent with it is dropped and 0 is stored.
    Process(TicketRecord(1, 7, 1001, itemTicket::kBuy, 100, 10, "IBM", 500));
    Process(TicketRecord(1, 8, 1001, itemTicket::kBuy | kLiquidityBit, 100, 10, "IBM", -300));
    ASSERT_NE(FindTicket(7), nullptr);
    EXPECT_EQ(FindTicket(7)->liquidity, 0);
    EXPECT_EQ(FindTicket(8)->liquidity, -300);
    EXPECT_DOUBLE_EQ(FindTicket(8)->GetCommission(), 3.5);
    EXPECT_DOUBLE_EQ(FindTicket(8)->GetECNFee(), 1.25);

    // An update without the bit clears it even when only the liquidity came.
    Process(PacketWriter::Order(1022).U8(1).U32(1u << 0 | 1u << 9).U32(8).U32(itemTicket::kBuy).Done());
    // The message carried no liquidity field, yet the stored -300 is gone: the rule looks at the
    // record after the update, not at what was sent.
    EXPECT_EQ(FindTicket(8)->liquidity, 0);
    Process(PacketWriter::Order(1022).U8(1).U32(1u << 0 | 1u << 20).U32(8).I32(44).Done());
    // The reverse case: 44 arrives without a status, and the stored status still lacks the bit, so
    // the value is not kept.
    EXPECT_EQ(FindTicket(8)->liquidity, 0);

    // Indexed once by symbol, newest first; the reset empties both.
    std::vector<uint32_t> ids;
    ForEachTicketOfSymbol("IBM", [&](itemTicket& t) { ids.push_back(t.ticketid); });
    // Ticket 8 was updated twice since it was added and still appears once, so an update must not
    // add a second index entry.
    EXPECT_EQ(ids, (std::vector<uint32_t>{8, 7}));
    Process(PacketWriter::Order(1022).U8(1).U32(1u << 9).U32(0).Done());
    EXPECT_EQ(GetTicketCount(), 2) << "a ticket without its id is not stored";
    DeleteAllTicketsAndIndex();
    EXPECT_EQ(GetTicketCount(), 0);
    ids.clear();
    ForEachTicketOfSymbol("IBM", [&](itemTicket& t) { ids.push_back(t.ticketid); });
    EXPECT_TRUE(ids.empty());
}

TEST_F(TicketRecords, ATicketSentAgainWithAnotherSymbolIsListedAndCountedUnderThatOneOnly)
{
    const auto listOf = [](const char* symbol) {
        std::vector<uint32_t> ids;
        ForEachTicketOfSymbol(symbol, [&](itemTicket& t) { ids.push_back(t.ticketid); });
        return ids;
    };
    // Both bits are needed for the share counts below: type 1 averages take cash tickets, and
    // buyShares takes the buys among them.
    const uint32_t cashBuy = itemTicket::kBuy | itemTicket::kCash;
    Process(TicketRecord(1, 7, 1001, cashBuy, 100, 10, "IBM", 0));
    Process(TicketRecord(1, 8, 1001, cashBuy, 40, 12, "IBM", 0));
    // The steps build on one another, so their order matters. Ticket 7 takes its 100 shares to
    // MSF, is cut to 60 there, and returns to IBM, where 60 + 40 gives 100. On its return it is
    // listed ahead of ticket 8, as a newly added ticket would be.
    const struct
    {
        const char* what;
        Bytes message;
        std::vector<uint32_t> ibm, msf;
        int32_t ibmBought, msfBought;
    } steps[] = {
        {"the symbol alone changes", PacketWriter::Order(1022).U8(1).U32(1u << 0 | 1u << 13).U32(7).Str("MSF").Done(),
         {8}, {7}, 40, 100},
        {"an update without the symbol leaves it", PacketWriter::Order(1022).U8(1).U32(1u << 0 | 1u << 11).U32(7).I32(60).Done(),
         {8}, {7}, 40, 60},
        {"the same symbol again", TicketRecord(1, 7, 1001, cashBuy, 60, 10, "MSF", 0), {8}, {7}, 40, 60},
        {"back to the first", TicketRecord(1, 7, 1001, cashBuy, 60, 10, "IBM", 0), {7, 8}, {}, 100, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Process(step.message);
        EXPECT_EQ(listOf("IBM"), step.ibm);
        EXPECT_EQ(listOf("MSF"), step.msf);
        EXPECT_EQ(GetTicketAverages(1001, "IBM", 1).buyShares, step.ibmBought);
        EXPECT_EQ(GetTicketAverages(1001, "MSF", 1).buyShares, step.msfBought);
    }
    EXPECT_EQ(GetTicketCount(), 2);
}

TEST_F(TicketRecords, SideCodesAndFeeSplit)
{
    // Without the buy bit, the closing bit alone separates "S" from "SS"; a status of 0 is
    // therefore a short sale even though the short bit is missing.
    const struct
    {
        uint32_t status;
        const char* side;
    } sides[] = {
        {itemTicket::kBuy, "B"},
        {itemTicket::kBuy | itemTicket::kShort | itemTicket::kClosing, "BC"},
        {itemTicket::kShort, "SS"},
        {0, "SS"},
        {itemTicket::kClosing, "S"},
    };
    for (const auto& c : sides) {
        itemTicket t;
        t.status = c.status;
        EXPECT_STREQ(t.GetSideCode(), c.side) << c.status;
    }

    // The commission total includes the ECN fee, and the fee part is capped at that total: 1.0
    // with a fee of 2.5 splits into 0 and 1.0, never into a negative commission.
    const struct
    {
        double total, fee, pure, splitFee;
    } fees[] = {
        {1.0, 2.5, 0, 1.0},
        {5.0, 2.0, 3.0, 2.0},
        {2.0, 2.0, 0, 2.0},
        {0, 0, 0, 0},
    };
    for (const auto& c : fees) {
        itemTicket t;
        t.commission = c.total;
        t.ecnFee = c.fee;
        // Started at -1, which no case expects, so an output that SplitFees leaves unwritten fails
        // even where 0 is the right answer.
        double pure = -1, fee = -1;
        t.SplitFees(pure, fee);
        EXPECT_DOUBLE_EQ(pure, c.pure) << c.total << " " << c.fee;
        EXPECT_DOUBLE_EQ(fee, c.splitFee) << c.total << " " << c.fee;
    }
}

TEST_F(TicketRecords, CommissionRateComesFromTheLinksDealOrTheDefaultDeal)
{
    itemAcctLink link;
    link.traderId = 101;
    link.accountId = 1001;
    link.dealId = 7;
    CreateAcctLink(link);
    link.accountId = 1002;
    link.dealId = 8; // no such deal
    CreateAcctLink(link);
    // Finds or creates, so calling it again for deal 7 further down overwrites the adjustments of
    // the same deal.
    const auto deal = [](uint32_t id, double market, double limit) {
        itemDeal& d = *FindOrCreateDeal(id);
        d.marketAdjust = market;
        d.limitAdjust = limit;
    };
    deal(7, 0.5, 0.25);
    deal(0, 0.1, 0.05);
    const struct
    {
        uint32_t accid;
        bool market;
        double rate;
    } cases[] = {
        {1001, true, 0.5}, {1001, false, 0.25}, // the link's deal
        {1002, true, 0.1}, {1002, false, 0.05}, // its deal is gone: the default deal
        {1003, true, 0.1},                      // no link: deal 0
    };
    for (const auto& c : cases) {
        itemTicket t;
        t.trid = 101;
        t.accid = c.accid;
        // Any ticket without the market bit takes the limit adjustment, so 0 is enough for the
        // limit cases.
        t.status = c.market ? itemTicket::kMarket : 0;
        EXPECT_DOUBLE_EQ(t.GetCommissionRate(), c.rate) << c.accid << " " << c.market;
    }
    itemTicket t;
    t.trid = 101;
    t.accid = 1001;
    // Deal 0 still holds 0.1 at this point, so the expected 0 shows that an unset adjustment does
    // not fall back to the default deal.
    deal(7, kDealUnsetValue, 0.25);
    t.status = itemTicket::kMarket;
    EXPECT_DOUBLE_EQ(t.GetCommissionRate(), 0) << "an unset adjustment";
    DeleteAllDeals();
    EXPECT_DOUBLE_EQ(t.GetCommissionRate(), 0) << "no deal at all";
}

TEST_F(TicketRecords, AveragesPerSideFollowThePositionType)
{
    constexpr uint32_t B = itemTicket::kBuy, S = itemTicket::kShort, C = itemTicket::kCash,
                       X = itemTicket::kClosing;
    const struct
    {
        uint32_t accid, status;
        int32_t qty;
        double price;
    } tickets[] = {
        {1001, B | C, 100, 10},     {1001, B | C, 300, 12},  {1001, C, 200, 13},   // cash
        {1001, B, 50, 20},          {1001, 0, 25, 21},                             // margin
        {1001, S, 40, 30},          {1001, S | B | X, 10, 28}, {1001, B | X, 70, 1}, // short; a closing buy without the short bit
        {1002, B | C, 999, 99},                                                      // another account
    };
    // Each ticket needs an id of its own; a repeated one would update the earlier ticket instead
    // of adding to the sums.
    uint32_t id = 1;
    for (const auto& t : tickets)
        Process(TicketRecord(1, id++, t.accid, t.status, t.qty, t.price, "IBM", 0));
    // Same account and side as the cash buys but another symbol: if it were counted, the 400
    // shares would become 405.
    Process(TicketRecord(1, id++, 1001, B | C, 5, 5, "MSFT", 0));

    // Averages are weighted by quantity: cash buys give (1000 + 3600) / 400 = 11.5. The closing
    // buy of 70 at 1 has no short bit, so it counts as margin, not short. Types 4 and 0 match no
    // tickets and give zeros.
    const struct
    {
        int type;
        SideAverages expected;
    } cases[] = {
        {1, {400, 200, (100 * 10 + 300 * 12) / 400.0, 13}},
        {2, {50 + 70, 25, (50 * 20 + 70 * 1) / 120.0, 21}},
        {3, {10, 40, 28, 30}},
        {4, {0, 0, 0, 0}},
        {0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const SideAverages a = GetTicketAverages(1001, "IBM", c.type);
        EXPECT_EQ(a.buyShares, c.expected.buyShares) << c.type;
        EXPECT_EQ(a.sellShares, c.expected.sellShares) << c.type;
        EXPECT_DOUBLE_EQ(a.buyAverage, c.expected.buyAverage) << c.type;
        EXPECT_DOUBLE_EQ(a.sellAverage, c.expected.sellAverage) << c.type;
    }
}

TEST_F(TicketRecords, TradeAveragesTakeOpenTradesAndThePositionsSize)
{
    constexpr uint32_t O = itemTrade::kOpen, B = itemTrade::kBuy, S = itemTrade::kShort, C = itemTrade::kCash;
    const struct
    {
        uint32_t status;
        int32_t qty;
        double price;
    } trades[] = {
        {O | B | C, 100, 10}, {O | B | C, 100, 12}, {B | C, 500, 1}, // the last one canceled
        {O | C, 50, 13},      {O | S, 30, 20},      {O | S | B, 10, 19},
    };
    uint32_t id = 1;
    for (const auto& t : trades) {
        itemTrade trade;
        trade.tradeid = id++;
        trade.accid = 1001;
        trade.status = t.status;
        trade.qty = t.qty;
        trade.price = t.price;
        std::strcpy(trade.secsym, "IBM");
        UpdateTrade(trade, 0xFFFFFFFF);
    }
    // The size replaces the bought count but not the average, which still comes from the 200 open
    // shares: (1000 + 1200) / 200 = 11. Counting the trade without the open bit would pull it down
    // to 2700 / 700, about 3.86.
    SideAverages cash = GetTradeAverages(1001, "IBM", 1, 150);
    EXPECT_EQ(cash.buyShares, 150) << "forced to the position's size";
    EXPECT_DOUBLE_EQ(cash.buyAverage, 11);
    EXPECT_EQ(cash.sellShares, 50);
    EXPECT_DOUBLE_EQ(cash.sellAverage, 13);
    SideAverages shorts = GetTradeAverages(1001, "IBM", 3, 10);
    EXPECT_EQ(shorts.buyShares, 10);
    EXPECT_DOUBLE_EQ(shorts.buyAverage, 19);
    // The size passed was 10, yet the sold count stays at the 30 from the trades.
    EXPECT_EQ(shorts.sellShares, 30);
    EXPECT_EQ(GetTradeAverages(1001, "IBM", 2, 0).sellShares, 0);
    // A type that matches no position gives 0 even with a size of 70, so the size is not forced
    // onto it.
    EXPECT_EQ(GetTradeAverages(1001, "IBM", 9, 70).buyShares, 0);
}

} // namespace
