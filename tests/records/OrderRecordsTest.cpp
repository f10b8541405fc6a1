// The order record: the wire form, the store routine with its pending copies, the
// acknowledgement, the open-share sums and the working rule; and the order requests
// byte for byte on the wire of the test order server.
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTicket.h"
#include "records/itemTrader.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tests/records/OrderServerPacket.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::Hex;
using testpeer::PacketWriter;

// An order record of message 1020 sub-code 1 with the key fields, leaves and status.
Bytes OrderRecord(uint32_t orderid, uint32_t token, uint32_t accid, const char* symbol, int32_t leaves,
                  uint32_t status)
{
    // The values below must follow in the record's own field order (id, account, entered by,
    // token, status, leaves, symbol), the order the full record further down also uses. The mask
    // says which fields are present but carries no positions, so a swapped pair would be read into
    // the wrong fields.
    const uint32_t mask = itemOrder::kBitOrderId | itemOrder::kBitAccount | itemOrder::kBitEnteredBy |
                          itemOrder::kBitToken | itemOrder::kBitStatus | itemOrder::kBitLeaves |
                          itemOrder::kBitSymbol;
    return PacketWriter::Order(1020)
        .U8(1)
        .U32(mask)
        .U32(orderid)
        .U32(accid)
        .U32(101)
        .U32(token)
        .U32(status)
        .I32(leaves)
        .Str(symbol)
        .Done();
}

// A result of 0 refuses the new order and 1 accepts it. The token names the pending copy meant,
// and the order id is the number the accepted order gets, 0 in the refusal used here.
Bytes Ack(uint8_t result, uint32_t token, uint32_t orderid)
{
    return PacketWriter::Order(1024).U8(result).U32(token).U32(orderid).Done();
}

// Runs against the process-wide order store without a connection: server packets are handed
// straight to the order connection's packet handler, and the tests then look at the store, the
// pending copies and the sums.
class OrderRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        g_OrderServer.ClearDownloadComplete(); // an earlier logon in this process may have completed one
    }
    void TearDown() override
    {
        // The store outlives the fixture, and the tests compare absolute counts and sums, such as
        // one order or 300 shares. Orders left behind would add to the figures of the next test.
        DeleteAllOrders();
        UninstallRecordLayer();
    }

    // A pending copy as SendNew leaves it.
    static void AddPending(uint32_t token, uint32_t accid, const char* symbol, int32_t leaves, bool buy)
    {
        itemOrder order;
        order.origtkn = token;
        order.accid = accid;
        order.entrid = 101;
        std::strcpy(order.secsym, symbol);
        // The leaves are what the open-share sums add up, so the copy needs them as well as the
        // quantity. Its order id stays 0 until an acknowledgement brings one.
        order.qty = order.lvsqty = leaves;
        // Without the open bit the sums would pass the copy over. There is no sell bit: an order
        // without the buy bit counts as a sell.
        order.status = itemOrder::kOpen | (buy ? itemOrder::kBuy : 0);
        AddPendingOrder(order);
    }
};

// Pins the byte layout of a full record. The inner mask 13 has three bits set (1 + 4 + 8), and
// three values follow it: the range kind, the high price and the low price. The range status and
// the covered quantity are set here to show that they stay off the wire.
TEST_F(OrderRecords, WriteWithAllBitsPutsEveryFieldThenTheRangeBlockWithInnerMask13)
{
    itemOrder order;
    order.orderid = 1;
    order.origtkn = 5;
    std::strcpy(order.route, "ARCA");
    order.tmforce = -3;
    order.rangeKind = 1;
    order.rangeStatus = 3; // server fields: never written
    order.highPrice = 12.5;
    order.lowPrice = 11;
    order.coverQty = 7;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1020);
    // Write puts the mask itself in front of the fields, and Read takes it from there and returns
    // it.
    order.Write(writer, 0xFFFFFFFF);
    const uint8_t* packet = writer.Finish();
    ASSERT_NE(packet, nullptr);
    // The expected bytes are built by the test server's own writer, not by the class under test.
    // The time in force goes out as 16 bits, so -3 appears as 0xFFFD.
    const Bytes expected = PacketWriter::Order(1020)
                               .U32(0xFFFFFFFF)
                               .U32(1).U32(0).U32(0).U32(0).U32(0).U32(5).U32(0)
                               .Str("ARCA").Str("").U32(0).U8(0).Str("").Str("")
                               .I32(0).I32(0).I32(0).Str("").U8(0)
                               .F64(0).F64(0).F64(0).F64(0).F64(0)
                               .Str("").U16(0xFFFD).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0)
                               .U32(13).U32(1).F64(12.5).F64(11)
                               .Done();
    // The packet's first two bytes hold its whole length, low byte first, which gives the end of
    // the range to compare.
    EXPECT_EQ(Hex(Bytes(packet, packet + (packet[0] | packet[1] << 8))), Hex(expected));

    // Read back: the same record, range block included.
    CPkgBuff reader;
    // Reading starts at offset 4, behind two bytes of length and two of message type, where the
    // mask begins.
    reader.Attach(packet, 4);
    itemOrder back;
    EXPECT_EQ(back.Read(reader), 0xFFFFFFFFu);
    EXPECT_FALSE(reader.Failed());
    // Compare returns the bits of the fields that differ. The two server fields did not travel, so
    // they are zeroed in a copy to get a result of 0. Against the untouched order, status 3
    // against 0 and covered 7 against 0 both fall under the one range bit.
    itemOrder sent = order;
    sent.rangeStatus = 0;
    sent.coverQty = 0;
    EXPECT_EQ(back.Compare(sent), 0u);
    EXPECT_EQ(back.Compare(order), itemOrder::kBitRange);
}

// The second record's mask names the id and the route, so symbol and leaves keep the values of the
// first. A text too long for its field is cut, not refused: the 12 letters of ROUTETOOLONG become
// the 9 of ROUTETOOL.
TEST_F(OrderRecords, AnUpdateChangesOnlyTheFieldsThatCameAndLongTextsAreCut)
{
    Process(OrderRecord(70, 0, 1001, "IBM", 100, itemOrder::kOpen));
    Process(PacketWriter::Order(1020).U8(1).U32(itemOrder::kBitOrderId | itemOrder::kBitRoute).U32(70).Str("ROUTETOOLONG").Done());
    const itemOrder* order = FindOrder(70);
    ASSERT_NE(order, nullptr);
    EXPECT_STREQ(order->route, "ROUTETOOL");
    EXPECT_STREQ(order->secsym, "IBM");
    EXPECT_EQ(order->lvsqty, 100);
    EXPECT_EQ(GetOrderCount(), 1);
    // With no id bit in the mask there is no key to store the record under, so the count stays at
    // 1.
    Process(PacketWriter::Order(1020).U8(1).U32(itemOrder::kBitRoute).Str("X").Done());
    EXPECT_EQ(GetOrderCount(), 1) << "an order without its id is not stored";
}

// SetUp cleared the download-complete mark, so this record counts as part of the download: it is
// stored, but the listeners are not called.
TEST_F(OrderRecords, NothingIsNotifiedDuringTheDownload)
{
    int calls = 0;
    const int id = OrderChanged().Add([&](const itemOrder&, uint32_t) { ++calls; });
    Process(OrderRecord(70, 0, 1001, "IBM", 100, itemOrder::kOpen));
    // The callback holds a reference to the local counter, so it has to be removed before the test
    // returns; a later call would write to a dead variable.
    OrderChanged().Remove(id);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(FindOrder(70), nullptr);
}

// The refusal finds the copy by token 9 and removes it, which takes its 300 shares out of the sell
// sum. A copy left behind would go on tying up shares for an order that does not exist.
TEST_F(OrderRecords, ARefusedNewOrderLeavesTheSumsAtOnce)
{
    AddPending(9, 1001, "IBM", 300, false);
    EXPECT_EQ(GetOpenSellShares(1001, "IBM"), 300);
    Process(Ack(0, 9, 0));
    EXPECT_EQ(FindPendingOrder(9), nullptr);
    EXPECT_EQ(GetOpenSellShares(1001, "IBM"), 0);
}

TEST_F(OrderRecords, TheRecordDropsThePendingCopySoTheOrderIsCountedOnce)
{
    // After the acknowledgement.
    AddPending(9, 1001, "IBM", 300, false);
    // Acceptance keeps the copy and gives it id 70, so the shares stay counted until the record
    // arrives. The record then replaces the copy; with both present the sum would be 600 instead
    // of 300.
    Process(Ack(1, 9, 70));
    EXPECT_EQ(FindPendingOrder(9)->orderid, 70u);
    Process(OrderRecord(70, 9, 1001, "IBM", 300, itemOrder::kOpen));
    EXPECT_EQ(FindPendingOrder(9), nullptr);
    EXPECT_EQ(GetOpenSellShares(1001, "IBM"), 300);

    // Before it, or with the acknowledgement lost.
    AddPending(10, 1001, "IBM", 200, false);
    // Here the copy has no order id yet, so it has to be matched through its token. The sum
    // becomes 300 + 200 = 500.
    Process(OrderRecord(71, 10, 1001, "IBM", 200, itemOrder::kOpen));
    EXPECT_EQ(FindPendingOrder(10), nullptr);
    EXPECT_EQ(GetOpenSellShares(1001, "IBM"), 500);
    Process(Ack(1, 10, 71)); // late: nothing left to match
    EXPECT_EQ(GetPendingOrderCount(), 0);

    // Another client's order that happens to carry the same token.
    AddPending(11, 1001, "IBM", 50, false);
    // A matching token is not enough to drop a copy. This record differs in both account and
    // symbol, so the copy with token 11 must stay.
    Process(OrderRecord(72, 11, 1002, "MSFT", 10, itemOrder::kOpen));
    EXPECT_NE(FindPendingOrder(11), nullptr);
}

// The sell sum is 100 + 11 (short) + 3 (pending) = 114 and the buy sum 40 + 5 = 45. Left out are
// the canceled order's 25, the 9 of the other account and the 7 of IBMX, which shows that the
// symbol must match in full and not by its beginning.
TEST_F(OrderRecords, OpenShareSumsCountOpenOrdersOfTheAccountSymbolAndSide)
{
    Process(OrderRecord(1, 0, 1001, "IBM", 100, itemOrder::kOpen));
    Process(OrderRecord(2, 0, 1001, "IBM", 40, itemOrder::kOpen | itemOrder::kBuy));
    Process(OrderRecord(3, 0, 1001, "IBM", 25, itemOrder::kCanceledBit)); // not open
    Process(OrderRecord(4, 0, 1001, "IBMX", 7, itemOrder::kOpen));
    Process(OrderRecord(5, 0, 1002, "IBM", 9, itemOrder::kOpen));
    Process(OrderRecord(6, 0, 1001, "IBM", 11, itemOrder::kOpen | itemOrder::kShort));
    AddPending(20, 1001, "IBM", 5, true);
    AddPending(21, 1001, "IBM", 3, false);
    EXPECT_EQ(GetOpenSellShares(1001, "IBM"), 100 + 11 + 3);
    EXPECT_EQ(GetOpenBuyShares(1001, "IBM"), 40 + 5);
    // Leaving out order 1 gives 11, not 114 - 100 = 14: the pending copy's 3 shares are not part
    // of this sum.
    EXPECT_EQ(GetOpenSellSharesExcept(1001, "IBM", FindOrder(1)), 11);
}

TEST_F(OrderRecords, WorkingRule)
{
    // With range kind 0 the open order works and the executed one does not. With range kind 1 an
    // order can go on working after a cancel or a fill, as long as some of it is uncovered: 100
    // ordered less 30 canceled leaves 70, which works with 0 covered and stops at 70. A rejected
    // order, or one with no status bit, does not work even with a range.
    const struct
    {
        uint32_t status;
        uint32_t rangeKind;
        int32_t qty, cxlqty;
        uint32_t coverQty, rangeStatus;
        bool working;
    } cases[] = {
        {itemOrder::kOpen, 0, 100, 0, 0, 0, true},
        {itemOrder::kExecuted, 0, 100, 0, 0, 0, false},
        {itemOrder::kRejected, 1, 100, 0, 0, 0, false},
        {itemOrder::kCanceledBit, 1, 100, 30, 0, 0, true},
        {itemOrder::kCanceledBit, 1, 100, 100, 0, 0, false},
        {itemOrder::kCanceledBit, 1, 100, 30, 70, 0, false}, // covers what remains
        {itemOrder::kExecuted, 1, 100, 0, 50, 1, true},
        {itemOrder::kExecuted, 1, 100, 0, 100, 3, false},
        {0, 1, 100, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        itemOrder order;
        order.status = c.status;
        order.rangeKind = c.rangeKind;
        order.qty = c.qty;
        order.cxlqty = c.cxlqty;
        order.coverQty = c.coverQty;
        order.rangeStatus = c.rangeStatus;
        EXPECT_EQ(order.IsWorking(), c.working) << "status " << c.status << " cxl " << c.cxlqty;
    }
}

// A request that cannot go out returns 0 and leaves the order as it was: no token, no leaves and
// no pending copy that would count towards the open shares.
TEST_F(OrderRecords, RequestsWhileNotLoggedOnSendNothingAndChangeNothing)
{
    itemOrder order;
    order.accid = 1001;
    order.qty = 100;
    EXPECT_EQ(order.SendNew(), 0);
    EXPECT_EQ(order.origtkn, 0u);
    EXPECT_EQ(order.lvsqty, 0);
    EXPECT_EQ(GetPendingOrderCount(), 0);
    EXPECT_EQ(order.SendCancel(0), 0);
    EXPECT_EQ(order.SendCancelReplace(1, 1), 0);
}

// Logged on as the seed's plain trader.
class OrderRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // Both servers must listen before the settings are written, because the settings and the
        // order server's quote address need the ports they got.
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        order.SetServerTime(kServerTime);
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()),
                          0);
        env.StartLogon("alice", "alice1", order.Port());
        // The logon goes on after StartLogon returns. The tests need its downloaded accounts and
        // traders, so SetUp waits until the shell has been told of the finish.
        ASSERT_TRUE(WaitUntil([&] { return !env.shell.finishes.empty(); }));
    }

    void TearDown() override
    {
        // The next test logs on afresh in the same process, and one of them expects no pending
        // copies at all, so this session's data must not carry over.
        GetClientConfig().ResetSessionData();
        UninstallRecordLayer();
    }

    // Runs a request and gives the one packet it sent.
    template <class Build>
    std::string Sent(Build&& build)
    {
        // The logon and earlier requests have packets in this list already. The count taken first
        // tells the new packet from those, and as the last one is returned, the request must send
        // exactly one.
        const size_t before = order.Peer().Packets().size();
        EXPECT_EQ(build(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        // On a timeout the text returned cannot equal a hex dump, so the caller's comparison fails
        // with a readable reason.
        if (!WaitUntil([&] { return order.Peer().Packets().size() > before; }))
            return "nothing sent";
        return Hex(order.Peer().Packets().back().bytes);
    }

    // Holds what a caller fills in before SendNew. The open bit, the leaves and the token are left
    // unset on purpose, since SendNew has to supply them.
    static itemOrder NewOrder()
    {
        itemOrder o;
        o.trid = o.entrid = 101;
        o.accid = 1001;
        o.brid = 1;
        std::strcpy(o.route, "ARCA");
        std::strcpy(o.secsym, "IBM");
        o.status = itemOrder::kBuy;
        o.qty = 200;
        o.price = 101.25;
        o.tmforce = -1;
        return o;
    }

    LogonEnvironment env;
    // In this fixture the name order means the test server, which is why the tests call their own
    // order o.
    testserver::OrderTestServer order{ShippedSeed()};
    testserver::QuoteTestServer quote{ShippedSeed()};
};

// SendNew gives the order a token, copies the quantity to the leaves and sets the open bit before
// it writes the packet, so all three show up both in the object and in the expected bytes.
TEST_F(OrderRequests, NewOrderIsSentWithEveryFieldAndKeptAsPendingCopy)
{
    itemOrder o = NewOrder();
    const std::string sent = Sent([&] { return o.SendNew(); });
    ASSERT_GT(o.origtkn, 1u);
    EXPECT_EQ(o.lvsqty, 200);
    EXPECT_TRUE(o.IsActive());
    // Sub-code 3 is followed by a full record. The time in force -1 goes out as 0xFFFF, and the
    // range block is written even though its values are zero. The last double is not part of the
    // record and is 0 because the account has no short position.
    const Bytes expected = PacketWriter::Order(1020)
                               .U8(3)
                               .U32(0xFFFFFFFF)
                               .U32(0).U32(101).U32(1001).U32(101).U32(0).U32(o.origtkn).U32(1)
                               .Str("ARCA").Str("").U32(itemOrder::kBuy | itemOrder::kOpen).U8(0).Str("").Str("")
                               .I32(200).I32(200).I32(0).Str("IBM").U8(0)
                               .F64(101.25).F64(0).F64(0).F64(0).F64(0)
                               .Str("").U16(0xFFFF).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0)
                               .U32(13).U32(0).F64(0).F64(0)
                               .F64(0) // the account's short requirement
                               .Done();
    EXPECT_EQ(sent, Hex(expected));
    ASSERT_NE(FindPendingOrder(o.origtkn), nullptr);
    // The pending copy already counts, so a second order entered straight afterwards sees these
    // 200 shares as taken.
    EXPECT_EQ(GetOpenBuyShares(1001, "IBM"), 200);

    // The next one takes the next token; a token set by the caller stays.
    itemOrder next = NewOrder();
    Sent([&] { return next.SendNew(); });
    EXPECT_EQ(next.origtkn, o.origtkn + 1);
    itemOrder own = NewOrder();
    own.origtkn = 900;
    Sent([&] { return own.SendNew(); });
    EXPECT_EQ(own.origtkn, 900u);
}

// The short position is in SHRTQ while the order is for IBM: the figure sent belongs to the
// account as a whole, not to the symbol ordered.
TEST_F(OrderRequests, NewOrderCarriesTheAccountsShortRequirement)
{
    itemAccount* account = FindAccount(1001);
    ASSERT_NE(account, nullptr);
    GetIssueInfo("SHRTQ", 1)->last = 12.5;
    itemPosition shortPosition;
    shortPosition.accid = 1001;
    std::strcpy(shortPosition.secsym, "SHRTQ");
    shortPosition.type = itemPosition::kShortType;
    shortPosition.shares = 300;
    UpdatePosition(shortPosition, 0xFFFF);
    // The double after the order: 1.5 x shares x last, 2 x with the margin flag.
    const auto requirementSent = [&] {
        itemOrder o = NewOrder();
        Sent([&] { return o.SendNew(); });
        const Bytes& packet = order.Peer().Packets().back().bytes;
        uint64_t bits = 0;
        // Puts the packet's last eight bytes together, low byte first, and reads the result as a
        // double. This relies on the requirement being the last value in the packet.
        for (size_t i = 0; i < 8; ++i)
            bits |= uint64_t(packet[packet.size() - 8 + i]) << (8 * i);
        return std::bit_cast<double>(bits);
    };
    // 1.5 x 300 x 12.5 = 5625; with the flag set below, 2 x 300 x 12.5 = 7500. It is worked out
    // anew for each order, so the change of flag shows in the very next one.
    EXPECT_DOUBLE_EQ(requirementSent(), 1.5 * 300 * 12.5);
    EXPECT_DOUBLE_EQ(requirementSent(), account->GetShortRequirement());
    account->SetFlagBit25(true);
    EXPECT_DOUBLE_EQ(requirementSent(), 2 * 300 * 12.5);
    account->SetFlagBit25(false);
    DeleteAllPositions();
}

// SendNew is called directly, because Sent expects a return of 1 and would wait for a packet that
// does not come. The refused order gets no token and leaves no pending copy.
TEST_F(OrderRequests, ANewOrderWithoutAKnownAccountIsRefused)
{
    itemOrder o = NewOrder();
    o.accid = 4242;
    EXPECT_EQ(o.SendNew(), 0);
    EXPECT_EQ(o.origtkn, 0u);
    EXPECT_EQ(GetPendingOrderCount(), 0);
}

TEST_F(OrderRequests, CancelAndCancelReplace)
{
    itemOrder o = NewOrder();
    // Four different bytes, so an id written in the wrong byte order would show.
    o.orderid = 0x01020304;
    // A negative quantity goes out as 0, not as a huge unsigned number; 30 goes out unchanged.
    EXPECT_EQ(Sent([&] { return o.SendCancel(-5); }),
              Hex(PacketWriter::Order(1020).U8(4).U32(0x01020304).U32(0).Done()));
    EXPECT_EQ(Sent([&] { return o.SendCancel(30); }),
              Hex(PacketWriter::Order(1020).U8(4).U32(0x01020304).U32(30).Done()));
    EXPECT_EQ(Sent([&] { return o.SendCancelReplace(99.5, 150); }),
              Hex(PacketWriter::Order(1020).U8(14).U32(0x01020304).F64(99.5).U32(150).Done()));
}

TEST_F(OrderRequests, RangeConfirmRouteCloseAndHistory)
{
    itemOrder o = NewOrder();
    o.orderid = 77;
    // The start these requests share: the sub-code, then the order id. Each expectation adds what
    // its own request carries, which for some is nothing.
    const auto packet = [](uint8_t sub) { return PacketWriter::Order(1020).U8(sub).U32(77); };
    EXPECT_EQ(Sent([&] { return o.SendModifyRange(12.5, 10.25); }), Hex(packet(16).F64(12.5).F64(10.25).Done()));
    EXPECT_EQ(Sent([&] { return o.SendCancelRange(); }), Hex(packet(17).Done()));
    EXPECT_EQ(Sent([&] { return o.SendManualClose(); }), Hex(packet(9).U32(0).Done()));

    EXPECT_EQ(o.SendConfirm(), 0) << "not waiting for confirmation";
    EXPECT_EQ(o.SendChangeRoute(), 0);
    // Confirming and changing the route are both refused until this bit is set; after that, the
    // same two calls each send a packet.
    o.status |= itemOrder::kConfirming;
    EXPECT_EQ(Sent([&] { return o.SendConfirm(); }), Hex(packet(10).Done()));
    o.SetRoute("NSDQ");
    EXPECT_EQ(Sent([&] { return o.SendChangeRoute(); }), Hex(packet(1).Str("NSDQ").Done()));

    // The account is the first argument but goes last on the wire, behind the two times and the
    // two zeros.
    EXPECT_EQ(Sent([] { return RequestOrderHistory(1001, 1000, 2000, 0, 0); }),
              Hex(PacketWriter::Order(1020).U8(15).U32(1000).U32(2000).U32(0).U32(0).U32(1001).Done()));
}

TEST_F(OrderRequests, AccountAndBranchTexts)
{
    // A result of 0 does not mean that nothing was set: with an unknown login the account is still
    // 1002. Callers must go by the result and not by the account number.
    const struct
    {
        const char* text;
        int result;
        uint32_t accid, trid;
    } cases[] = {
        {"ALC01", 1, 1001, 101},       // the default trader
        {"alice:ALC02", 1, 1002, 101}, // the trader by login
        {"nobody:ALC02", 0, 1002, 5},  // an unknown login leaves the trader, who has no link
        {"ALC03", 0, 0, 5},            // closed
        {"BOB01", 0, 0, 5},            // not downloaded for this trader
    };
    for (const auto& c : cases) {
        itemOrder o;
        // Starting from trader 5 shows whether the call changed the trader: the accepted texts
        // make it 101, the refused ones leave 5.
        o.trid = 5;
        EXPECT_EQ(o.SetAccountText(101, c.text), c.result) << c.text;
        EXPECT_EQ(o.accid, c.accid) << c.text;
        EXPECT_EQ(o.trid, c.trid) << c.text;
    }
    // The flag chooses between the short name and the branch's full text. A branch that is not
    // known is shown by its number, and 0 gives an empty text.
    EXPECT_EQ(GetBranchText(1, true), "NY");
    EXPECT_EQ(GetBranchText(1, false), FindBranch(1)->GetText());
    EXPECT_EQ(GetBranchText(77, true), "77");
    EXPECT_EQ(GetBranchText(0, true), "");
}

// Account and branch queries share sub-code 2 and differ in the byte after it, 1 or 2. The history
// query has sub-code 3 and, like the order history, puts the account last.
TEST_F(OrderRequests, TicketQueries)
{
    EXPECT_EQ(Sent([] { return RequestAccountTickets(1001); }),
              Hex(PacketWriter::Order(1022).U8(2).U8(1).U32(0).U32(1001).Done()));
    EXPECT_EQ(Sent([] { return RequestBranchTickets(1); }),
              Hex(PacketWriter::Order(1022).U8(2).U8(2).U32(0).U32(1).Done()));
    EXPECT_EQ(Sent([] { return RequestTicketHistory(1001, 1000, 2000, 3, 4); }),
              Hex(PacketWriter::Order(1022).U8(3).U32(1000).U32(2000).U32(3).U32(4).U32(1001).Done()));
}

TEST_F(OrderRequests, ImportedPositionGoesAsAnUpdateWithTheKey)
{
    // An unknown account and the position type 4 are each refused with 0 before anything is sent.
    EXPECT_EQ(ImportPosition("NOPE", "IBM", 2, 10, 1), 0);
    EXPECT_EQ(ImportPosition("ALC01", "IBM", 4, 10, 1), 0);
    // The symbol is trimmed and put in upper case, and -200 shares go out as 200, with the type
    // byte beside them. The mask 0xFF has eight bits, and eight values follow it.
    EXPECT_EQ(Sent([] { return ImportPosition("ALC01", " ibm ", 2, -200, 5.5); }),
              Hex(PacketWriter::Order(1102).U8(2).U16(0xFF).U32(1001).Str("IBM").U8(2).U32(1)
                      .I32(200).F64(5.5).I32(0).F64(0).Done()));
}

} // namespace
