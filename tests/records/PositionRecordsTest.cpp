// Positions: the store routine under duplicate account keys, the texts, the P&L rules
// and the loss limits.
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/itemPosition.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/records/PnLSwitchesSetting.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using testpeer::PacketWriter;

// The stored positions and the P&L switches outlive a single test, so TearDown resets both;
// otherwise one test would see what another left.
class PositionRecords : public ::testing::Test
{
protected:
    void SetUp() override { InstallRecordLayer(); }
    void TearDown() override
    {
        SetPnLSwitches({});
        DeleteAllPositions();
        UninstallRecordLayer();
    }
};

TEST_F(PositionRecords, StoreByAccountSymbolAndType)
{
    // The mask tells which fields follow, lowest bit first: bits 0 to 2 are account, symbol and
    // type, 3 the branch, 6 the shares and 7 the average cost. 0x00CF sets these six; 0x0047
    // leaves out branch and cost.
    Process(PacketWriter::Order(1002).U16(0x00CF).U32(1001).Str("IBM").U8(2).U32(1).I32(100).F64(10).Done());
    Process(PacketWriter::Order(1002).U16(0x0047).U32(1001).Str("IBM").U8(3).I32(50).Done());
    // Same key as the first packet, so it updates that record. It brings shares and the extra word
    // (bit 15) but no cost or branch, which therefore keep 10 and 1.
    Process(PacketWriter::Order(1002).U16(0x8047).U32(1001).Str("IBM").U8(2).I32(300).U32(7).Done());
    Process(PacketWriter::Order(1002).U16(0x0006).Str("X").U8(1).Done()); // no account: ignored
    EXPECT_EQ(GetPositionCount(), 2);
    const itemPosition* margin = FindPosition(1001, "IBM", 2);
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->shares, 300);
    EXPECT_EQ(margin->avgCost, 10);
    EXPECT_EQ(margin->extraWord, 7u);
    EXPECT_EQ(margin->brid, 1u);
    ASSERT_NE(FindPosition(1001, "IBM", 3), nullptr);
    EXPECT_EQ(FindPosition(1001, "IBM", 3)->shares, 50);
    // No position of type 0 is stored; a lookup with type 0 still finds one of the account and
    // symbol.
    EXPECT_NE(FindPosition(1001, "IBM", 0), nullptr);
    EXPECT_EQ(FindPosition(1001, "IBM", 1), nullptr);
    EXPECT_EQ(FindPosition(1002, "IBM", 0), nullptr);

    FindPosition(1001, "IBM", 2)->SetFlatOutSent();
    Process(PacketWriter::Order(1002).U16(0x0047).U32(1001).Str("IBM").U8(2).I32(0).Done());
    EXPECT_FALSE(FindPosition(1001, "IBM", 2)->IsFlatOutSent()) << "every update clears it";
    EXPECT_EQ(GetPositionCount(), 2) << "a flat position stays";
}

TEST_F(PositionRecords, LoadFromListCopiesTheStoredValuesOfTheKey)
{
    // Margin IBM of 1001 with every field; short IBM of 1001; margin IBM of 1002.
    Process(PacketWriter::Order(1002).U16(0x0FFF).U32(1001).Str("IBM").U8(2).U32(7).I32(200).F64(9.5).I32(300)
                .F64(10.25).F64(12.5).F64(-4).U32(1772700000).U32(1772710000).Done());
    // 0x00CF carries no opening shares, opening price, P&L or times, so the table below expects 0
    // for them.
    Process(PacketWriter::Order(1002).U16(0x00CF).U32(1001).Str("IBM").U8(3).U32(7).I32(50).F64(11).Done());
    Process(PacketWriter::Order(1002).U16(0x00CF).U32(1002).Str("IBM").U8(2).U32(7).I32(80).F64(20).Done());
    const struct
    {
        uint32_t accid;
        const char* symbol;
        uint8_t type;
        int found;
        int32_t initShares, shares;
        double initPrice, avgCost, serverPnL, realized;
        uint32_t createTime, modifyTime;
    } cases[] = {
        {1001, "IBM", 2, 1, 200, 300, 9.5, 10.25, 12.5, -4, 1772700000, 1772710000},
        {1001, "IBM", 3, 1, 0, 50, 0, 11, 0, 0, 0, 0},
        {1002, "IBM", 2, 1, 0, 80, 0, 20, 0, 0, 0, 0},
        {1001, "IBM", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // no cash position
        {1001, "MSFT", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // no such symbol
        {1003, "IBM", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // no such account
    };
    for (const auto& c : cases) {
        // The trading window's record, holding the values of whatever it showed before.
        itemPosition p;
        p.accid = c.accid;
        std::strcpy(p.secsym, c.symbol);
        p.type = c.type;
        // The stored branch is 7, so a 99 that survives shows that the load leaves this field
        // alone.
        p.brid = 99;
        // The value 1 differs from the expected ones, so a field left untouched shows up. For a
        // key that is not found, the values must be cleared to 0 and not kept from the position
        // shown before.
        p.initShares = p.shares = 1;
        p.initPrice = p.avgCost = p.serverPnL = p.realized = 1;
        p.createTime = p.modifyTime = 1;
        const std::string key = std::to_string(c.accid) + " " + c.symbol + " " + std::to_string(c.type);
        EXPECT_EQ(p.LoadFromList(), c.found) << key;
        EXPECT_EQ(p.accid, c.accid) << key;
        EXPECT_STREQ(p.secsym, c.symbol) << key;
        EXPECT_EQ(p.type, c.type) << key;
        EXPECT_EQ(p.brid, 99u) << key << ": the branch is not a value of the list";
        EXPECT_EQ(p.initShares, c.initShares) << key;
        EXPECT_EQ(p.shares, c.shares) << key;
        EXPECT_EQ(p.initPrice, c.initPrice) << key;
        EXPECT_EQ(p.avgCost, c.avgCost) << key;
        EXPECT_EQ(p.serverPnL, c.serverPnL) << key;
        EXPECT_EQ(p.realized, c.realized) << key;
        EXPECT_EQ(p.createTime, c.createTime) << key;
        EXPECT_EQ(p.modifyTime, c.modifyTime) << key;
    }
}

TEST_F(PositionRecords, TypeTexts)
{
    // Types 0 and 4 both read "Error", which parses back to 0, so the round trip holds for 1 to 3
    // alone.
    const char* texts[] = {"Error", "Cash", "Margin", "Short", "Error"};
    for (uint8_t type = 0; type < 5; ++type) {
        itemPosition p;
        p.type = type;
        EXPECT_STREQ(p.GetTypeText(), texts[type]);
        EXPECT_EQ(ParsePositionType(texts[type]), type >= 1 && type <= 3 ? type : 0);
    }
}

TEST_F(PositionRecords, EquityPnL)
{
    // A long gains price minus reference, a short the reverse, times 100 shares. Unrealized is
    // measured from avgCost, at the last price when the fourth switch is on. Basis is measured
    // from initPrice with the first switch, (9 - 10.5) x 100 = -150, and from the previous close
    // with the second, (9 - 9.8) x 100 = -80. With neither it stays at bid or ask against avgCost,
    // even if the last price is on. The closed rule takes the last price for both: (9.5 - 10) x
    // 100 = -50.
    const struct
    {
        uint8_t type;
        double avgCost, initPrice;
        PnLSwitches switches;
        bool closedRule;
        double unrealized, basis;
    } cases[] = {
        // Long 100 at 10 against bid 9, ask 11, last 9.5, previous close 9.8.
        {2, 10, 10.5, {}, false, -100, -100},
        {2, 10, 10.5, {false, false, false, true}, false, -50, -100},
        {2, 10, 10.5, {}, true, -50, -50},
        {2, 10, 10.5, {true, false, true, false}, false, -100, -150},
        {1, 10, 10.5, {true, false, false, true}, false, -50, -100},
        {2, 10, 10.5, {false, true, true, false}, false, -100, -80},
        {2, 10, 10.5, {false, true, false, true}, false, -50, -30},
        // Short 100 at 10: a rise of the price is a loss. Against an init price of 10.50
        // with the ask at 11 the short has lost 50: basis -50. The long form of the rule,
        // (ask - init price) x S, would read +50, a gain the short never made.
        {3, 10, 10.5, {true, false, true, false}, false, -100, -50},
        {3, 10, 10.5, {}, false, -100, -100},
        {3, 10, 10.5, {false, false, false, true}, false, 50, -100},
        {3, 10, 10.5, {}, true, 50, 50},
        {3, 10, 10.5, {false, true, false, true}, false, 50, 30},
        {0, 10, 10.5, {}, false, 0, 0},
    };
    const itemPosition::Quote quote{9, 11, 9.5, 9.8};
    for (const auto& c : cases) {
        itemPosition p;
        p.type = c.type;
        p.shares = 100;
        p.avgCost = c.avgCost;
        p.initPrice = c.initPrice;
        // CalcEquityPnL is not passed the switches, so they must be in the global configuration
        // before the call.
        SetPnLSwitches(c.switches);
        // Starting at 1 makes the type 0 case prove that zeros are written.
        double unrealized = 1, basis = 1;
        p.CalcEquityPnL(quote, c.closedRule, unrealized, basis);
        EXPECT_NEAR(unrealized, c.unrealized, 1e-9) << "type " << int(c.type);
        EXPECT_NEAR(basis, c.basis, 1e-9) << "type " << int(c.type);
        EXPECT_NEAR(p.unrealized, c.unrealized, 1e-9);
    }
}

TEST_F(PositionRecords, LossLimits)
{
    // The loss counts in percent of the average cost and must exceed the limit: a long falling
    // from 10 to 8.99 has lost 10.1 % and hits, a short at 11 has lost exactly 10 % and does not,
    // at 11.5 it has lost 15 % and does. An average cost of 0 hits nothing.
    const struct
    {
        uint8_t type;
        double avgCost, price;
        bool shortHit, longHit;
    } cases[] = {
        {2, 10, 9, false, false},     // exactly 10 % down: not past the limit
        {2, 10, 8.99, false, true},
        {1, 0, 1, false, false},      // no average cost
        {3, 10, 11.5, true, false},   // short limit 10 %
        {3, 10, 11, false, false},
    };
    for (const auto& c : cases) {
        itemPosition p;
        p.type = c.type;
        p.avgCost = c.avgCost;
        // Both start true, so the call has to write false itself, also for the side the position
        // is not on.
        bool shortHit = true, longHit = true;
        p.CheckLossLimits(10, 10, c.price, shortHit, longHit);
        EXPECT_EQ(shortHit, c.shortHit) << c.price;
        EXPECT_EQ(longHit, c.longHit) << c.price;
    }
}

} // namespace
