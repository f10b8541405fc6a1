// Trades: the wire form with the server texts, the store routine with its symbol
// index, the side texts, the trade made from an order.
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/records/OrderServerPacket.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

class TradeRecords : public ::testing::Test
{
protected:
    // The record layer must be in place before a test feeds packets through Process or touches the
    // trade store.
    void SetUp() override { InstallRecordLayer(); }
    void TearDown() override
    {
        // The trades go while the record layer is still installed. The store outlives the fixture
        // object, so trades left in it would be counted by the next test.
        DeleteAllTrades();
        UninstallRecordLayer();
    }
};

// Gives the ids in the order the symbol's list yields them, so comparing with a vector checks the
// order as well as the members. A symbol without trades gives an empty vector.
std::vector<uint32_t> TradeIdsOf(std::string_view symbol)
{
    std::vector<uint32_t> ids;
    ForEachTradeOfSymbol(symbol, [&](itemTrade& t) { ids.push_back(t.tradeid); });
    return ids;
}

// Trade 5 moves from IBM to MSFT and back while trade 6 stays, which shows that a symbol change
// takes the trade out of one list and into the other.
TEST_F(TradeRecords, StoreIndexesNewTradesOnceAndReadsAllServerTexts)
{
    // Bits 0, 16, 17 and 18 bring the id, quantity, price and symbol. The last two bits together
    // bring three texts and the flag word, so six bits stand for eight values.
    const uint32_t mask = 1u << 0 | 1u << 16 | 1u << 17 | 1u << 18 | 1u << 30 | 1u << 31;
    Process(PacketWriter::Order(1021).U8(1).U32(mask).U32(5).I32(100).F64(9.5).Str("IBM").Str("AB").Str("second text")
                .Str("third text").U32(0x40).Done());
    Process(PacketWriter::Order(1021).U8(1).U32(mask).U32(6).I32(50).F64(9.6).Str("IBM").Str("CDE").Str("")
                .Str("").U32(0).Done());
    // The mask names just the id and the symbol. The quantity 100, the texts and the flags read
    // below must therefore survive from the first packet.
    Process(PacketWriter::Order(1021).U8(1).U32(1u | 1u << 18).U32(5).Str("MSFT").Done()); // symbol changes
    Process(PacketWriter::Order(1021).U8(3).U32(mask).Done());                              // history: not stored
    EXPECT_EQ(GetTradeCount(), 2);
    const itemTrade* t = FindTrade(5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->qty, 100);
    EXPECT_STREQ(t->secsym, "MSFT");
    EXPECT_STREQ(t->serverText1, "AB");
    EXPECT_STREQ(t->serverText2, "second text");
    EXPECT_STREQ(t->serverText3, "third text");
    EXPECT_EQ(t->orderFlags, 0x40u);
    // The packet carried "CDE"; two characters are kept.
    EXPECT_STREQ(FindTrade(6)->serverText1, "CD") << "cut to its buffer";
    EXPECT_EQ(TradeIdsOf("IBM"), (std::vector<uint32_t>{6})) << "indexed once, under its present symbol";
    EXPECT_EQ(TradeIdsOf("MSFT"), (std::vector<uint32_t>{5}));
    // Back to the first symbol: the newest of its list.
    Process(PacketWriter::Order(1021).U8(1).U32(1u | 1u << 18).U32(5).Str("IBM").Done());
    // Trade 5 is older than 6 yet comes first: the order follows the entry into the list, not the
    // id or the first arrival.
    EXPECT_EQ(TradeIdsOf("IBM"), (std::vector<uint32_t>{5, 6}));
    EXPECT_TRUE(TradeIdsOf("MSFT").empty());
}

TEST_F(TradeRecords, WriteSendsTheFirstServerTextOnly)
{
    itemTrade t;
    t.tradeid = 9;
    std::strcpy(t.serverText1, "AB");
    std::strcpy(t.serverText2, "never sent");
    t.orderFlags = 3;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1021);
    // Write puts the mask itself ahead of the fields, as the expected bytes show.
    t.Write(writer, 1u | 1u << 30 | 1u << 31);
    const uint8_t* packet = writer.Finish();
    ASSERT_NE(packet, nullptr);
    const Bytes expected = PacketWriter::Order(1021).U32(1u | 1u << 30 | 1u << 31).U32(9).Str("AB").U32(3).Done();
    EXPECT_EQ(Bytes(packet, packet + expected.size()), expected);
    itemTrade other = t;
    std::strcpy(other.serverText3, "differs");
    EXPECT_EQ(t.Compare(other), 0u) << "only the first server text is compared";
}

TEST_F(TradeRecords, SidesAndTheTradeOfAnOrder)
{
    // The buy bit is looked at before the short bit: with both set the trade is "B", and "SS"
    // needs short without buy. With neither set it is a plain sale.
    const struct
    {
        uint32_t status;
        const char* code;
        const char* text;
    } cases[] = {{itemTrade::kBuy, "B", "BUY"},
                 {itemTrade::kBuy | itemTrade::kShort, "B", "BUY"},
                 {itemTrade::kShort, "SS", "SHORT"},
                 {0, "S", "SELL"}};
    for (const auto& c : cases) {
        itemTrade t;
        t.status = c.status;
        EXPECT_STREQ(t.GetSideCode(), c.code);
        EXPECT_STREQ(t.GetSideText(), c.text);
    }

    itemOrder o;
    o.orderid = 70;
    o.trid = 101;
    o.accid = 1001;
    o.status = itemOrder::kBuy;
    o.flags2 = itemOrder::kALO;
    std::strcpy(o.secsym, "IBM");
    itemTrade t;
    // Set before the call, so the last check can tell that InitFromOrder left it alone.
    t.qty = 40;
    EXPECT_EQ(t.InitFromOrder(o), 1);
    EXPECT_EQ(t.orderid, 70u);
    EXPECT_EQ(t.origacc, 1001u);
    EXPECT_EQ(t.origtrid, 101u);
    EXPECT_EQ(t.trtype, 'O');
    // The order's side bit is taken over and the open bit is added to it.
    EXPECT_EQ(t.status, itemOrder::kBuy | itemTrade::kOpen);
    EXPECT_EQ(t.orderFlags, itemOrder::kALO);
    EXPECT_STREQ(t.secsym, "IBM");
    EXPECT_EQ(t.qty, 40) << "the execution's own fields stay";
}

} // namespace
