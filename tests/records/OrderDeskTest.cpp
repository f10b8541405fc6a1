// The test order server's back-office desk: manual closes and trades booked by hand,
// answered in the order records and trades the client decodes; and the seed's orders,
// downloaded at logon as the kinds the seed names.
#include "net/codec/CPkgBuff.h"
#include "records/RecordLayer.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tools/testserver/OrderDesk.h"
#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using testpeer::PeerPacket;

// Wraps built bytes as a request of the order protocol, so the desk can be called directly,
// without a connection.
PeerPacket Request(Bytes bytes)
{
    return PeerPacket{testpeer::Protocol::Order, std::move(bytes), 1};
}

// Sub-code 9 of message 1020, followed by the order id and a 32-bit zero.
PeerPacket ManualClose(uint32_t orderid)
{
    return Request(PacketWriter::Order(1020).U8(9).U32(orderid).U32(0).Done());
}

// 1021 sub-code 1 as the client's trade writes it.
PeerPacket TradeUpdate(const itemTrade& trade, uint32_t mask)
{
    // Local to this function, so the finished packet is copied into Bytes before returning.
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1021);
    writer.PutByte(1);
    trade.Write(writer, mask);
    const uint8_t* packet = writer.Finish();
    EXPECT_NE(packet, nullptr);
    // The first two bytes hold the packet's length, low byte first, and it counts the header too:
    // 0x2C 0x01 means 300 bytes from the start of the packet. If the writer fails, the expectation
    // above records it and an empty request avoids reading through null.
    return Request(packet ? Bytes(packet, packet + (packet[0] | packet[1] << 8)) : Bytes());
}

// A record message read with the client's own record, behind its sub-code byte.
template <class Record>
Record Decoded(const Bytes& packet)
{
    // Skips the four header bytes, two of length and two of message type, so the next byte is the
    // sub-code.
    CPkgBuff reader;
    reader.Attach(packet.data(), 4);
    EXPECT_EQ(reader.GetByte(), 1);
    Record record;
    record.Read(reader);
    // Together the two checks pin the layout: a record sent too short fails the reader, and one
    // sent too long leaves bytes over.
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetRemaining(), 0);
    return record;
}

// The trade the order details dialog books for a fill the server missed.
itemTrade FillOf(const itemOrder& order)
{
    itemTrade trade;
    // Brings in what the trade shares with its order, such as the order id and account that the
    // tests expect back. The lines below set what differs from the order.
    trade.InitFromOrder(order);
    trade.entrid = 301;
    trade.price = 10.25;
    trade.qty = 150;
    trade.e_date = trade.m_date = 1772719623;
    std::strcpy(trade.token, "3001");
    // Bits 16 and 17 of the status carry a small number, here 2, which the test reads back with a
    // shift by 16 and a mask of 3.
    trade.status |= 2u << 16 | itemTrade::kAddsLiquidity;
    trade.commision = -1;
    trade.origExecQty = 150; // as the dialog books it
    return trade;
}

// An order filled in part: of 300 shares 100 are executed and 200 are left. The fixture gives the
// server the same order, so trades made from this one refer to an id it knows.
itemOrder OpenOrder()
{
    itemOrder order;
    order.orderid = 3001;
    order.trid = 201;
    order.accid = 1004;
    order.entrid = 201;
    order.brid = 1;
    std::strcpy(order.route, "ARCA");
    std::strcpy(order.secsym, "NOVA");
    order.status = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kExecuted | itemOrder::kBuy;
    order.qty = 300;
    order.lvsqty = 200;
    order.price = 10.5;
    order.c_date = 1772719000;
    return order;
}

// Drives the desk without a network. The desk works on the orders and trades held by the flow, and
// the flow hands each outgoing packet to the callback, which stores it in sent. Tests can
// therefore check the order of messages in the flow's log, the decoded content in sent, and the
// server's own state in the flow.
class OrderDeskRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server keeps orders in a type of its own, so the client's order is carried over
        // field by field to make both sides describe the same one.
        const itemOrder client = OpenOrder();
        orderflow::Order order;
        order.id = client.orderid;
        order.trader = order.enteredBy = client.trid;
        order.account = client.accid;
        order.branch = client.brid;
        order.route = client.route;
        order.symbol = client.secsym;
        order.status = client.status;
        order.qty = client.qty;
        order.leaves = client.lvsqty;
        order.price = client.price;
        order.created = order.modified = client.c_date;
        flow.AddOrder(order);
    }

    // The last trade sent (its position and account follow it).
    itemTrade LastTrade() const
    {
        // Searches from the end because other messages follow the trade. The type sits in bytes 2
        // and 3, low byte first, so 1021 arrives as 0xFD 0x03.
        const auto trade = std::find_if(sent.rbegin(), sent.rend(),
                                         [](const Bytes& packet) { return (packet[2] | packet[3] << 8) == 1021; });
        EXPECT_NE(trade, sent.rend());
        // EXPECT_NE does not stop the function, so a missing trade returns an empty record instead
        // of dereferencing the end.
        return trade == sent.rend() ? itemTrade{} : Decoded<itemTrade>(*trade);
    }

    // Declared before the flow, whose callback appends to it, and the flow before the desk that is
    // built on it. Members are constructed in this order and destroyed in reverse.
    std::vector<Bytes> sent;
    testserver::OrderFlow flow{[this](const Bytes& packet, uint32_t) { sent.push_back(packet); }};
    testserver::OrderDesk desk{flow};
};

TEST_F(OrderDeskRequests, AManualCloseSendsTheOrderBackClosedByHand)
{
    desk.OnManualClose(ManualClose(3001));
    // The event goes out before the changed order, so the last packet is the order record.
    EXPECT_EQ(flow.SentLog(), (std::vector<std::string>{"1023/7", "1020/1"}));
    ASSERT_EQ(sent.size(), 2u);
    const itemOrder closed = Decoded<itemOrder>(sent.back());
    EXPECT_EQ(closed.orderid, 3001u);
    EXPECT_STREQ(closed.GetStatusText(), "Manual Closed");
    EXPECT_FALSE(closed.IsActive());
    EXPECT_EQ(closed.lvsqty, 0);
    // The 200 shares left move to the canceled quantity. With the 100 already executed they still
    // make up the ordered 300.
    EXPECT_EQ(closed.cxlqty, 200);
    EXPECT_EQ(closed.qty, 300);
    EXPECT_EQ(closed.flags2, itemOrder::kManualClosed);
    EXPECT_EQ(flow.FindOrder(3001)->leaves, 0);

    // Nothing answers a close of an unknown or finished order, or a request cut short.
    const PeerPacket unanswered[] = {
        ManualClose(4242),
        ManualClose(3001),
        Request(PacketWriter::Order(1020).U8(9).U16(3001).Done()),
    };
    for (const PeerPacket& request : unanswered)
        desk.OnManualClose(request);
    // Still the two packets of the first close. By now order 3001 is finished, and the third
    // request carries only 16 bits of the order id.
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(OrderDeskRequests, ATradeWithoutIdGetsTheNextIdAndOneWithItsIdChangesIt)
{
    constexpr uint32_t kStamp = 1772719700, kBitModified = 1u << 26;
    // A fixed clock makes the server's modification time predictable.
    flow.SetClock([] { return kStamp; });
    itemTrade fill = FillOf(OpenOrder());
    // The trade id is still 0, which asks the server to book a new trade.
    desk.OnTradeUpdate(TradeUpdate(fill, 0xFFFFFFFF));
    ASSERT_EQ(flow.SentLog(), (std::vector<std::string>{"1021/1", "1002", "1001"})) << "the trade books its position";
    const itemTrade booked = LastTrade();
    EXPECT_EQ(booked.tradeid, 9001u);
    // Compare returns the bits of the fields that differ, so this equality also proves that no
    // other field changed on the way.
    EXPECT_EQ(booked.Compare(fill), itemTrade::kBitTradeId | kBitModified)
        << "every other field comes back as it was sent";
    EXPECT_EQ(booked.m_date, kStamp) << "the server's modification time";
    // The client's copy takes over the server's time, so the later comparisons can expect no
    // difference at all.
    fill.m_date = kStamp;
    EXPECT_EQ(booked.status >> 16 & 3, 2u);
    EXPECT_TRUE(booked.AddsLiquidity());
    EXPECT_EQ(booked.orderid, 3001u);
    EXPECT_EQ(booked.accid, 1004u);
    EXPECT_EQ(booked.qty, 150);
    EXPECT_DOUBLE_EQ(booked.price, 10.25);

    // The same trade again, changed: it replaces the booked one.
    fill.tradeid = booked.tradeid;
    fill.qty = 120;
    fill.price = 10.5;
    desk.OnTradeUpdate(TradeUpdate(fill, 0xFFFFFFFF));
    EXPECT_EQ(LastTrade().Compare(fill), 0u);

    // A cancel names the id and the status alone: the rest stays as booked.
    fill.SetOpen(false);
    // Only the fields named in the mask are written into the packet. That the comparison still
    // finds 120 shares at 10.5 shows that the server merges the change and doesn't replace the
    // whole trade.
    desk.OnTradeUpdate(TradeUpdate(fill, itemTrade::kBitTradeId | itemTrade::kBitStatus));
    EXPECT_EQ(LastTrade().Compare(fill), 0u);

    // Both later updates changed the booked trade; neither added a second one.
    ASSERT_EQ(flow.Trades().size(), 1u);
    EXPECT_EQ(flow.Trades()[0].qty, 120);
    const std::vector<Bytes> download = flow.TradesOf({1004});
    ASSERT_EQ(download.size(), 1u);
    EXPECT_EQ(Decoded<itemTrade>(download[0]).Compare(fill), 0u) << "the next download carries the trade";
}

// The original executed shares: a trade saved without them takes its shares there, and
// a later change of its shares keeps them; a fill of the flow carries its own shares.
TEST_F(OrderDeskRequests, ATradeKeepsTheSharesItWasFirstSavedWith)
{
    constexpr uint32_t kBitQty = 1u << 16, kBitOriginalShares = 1u << 27;
    itemTrade fill = FillOf(OpenOrder());
    // Zero stands for not given, so the server takes the 150 shares of the trade.
    fill.origExecQty = 0;
    desk.OnTradeUpdate(TradeUpdate(fill, 0xFFFFFFFF));
    const itemTrade booked = LastTrade();
    EXPECT_EQ(booked.origExecQty, 150u);

    // Trade Modify sends the fields it changed: the shares.
    fill.tradeid = booked.tradeid;
    fill.qty = 120;
    // The client's copy still holds an original of 0, but the mask leaves that field out, so the
    // server's 150 must survive.
    desk.OnTradeUpdate(TradeUpdate(fill, itemTrade::kBitTradeId | kBitQty));
    const itemTrade changed = LastTrade();
    EXPECT_EQ(changed.qty, 120);
    EXPECT_EQ(changed.origExecQty, 150u);
    EXPECT_EQ(Decoded<itemTrade>(flow.TradesOf({1004}).at(0)).origExecQty, 150u) << "and the next download";

    // Given outright, the original is taken as given.
    fill.origExecQty = 175;
    desk.OnTradeUpdate(TradeUpdate(fill, itemTrade::kBitTradeId | kBitOriginalShares));
    EXPECT_EQ(LastTrade().origExecQty, 175u);

    // The order has 200 shares left, so a fill of 50 fits.
    ASSERT_TRUE(flow.Fill(3001, 50));
    const itemTrade executed = LastTrade();
    EXPECT_EQ(executed.qty, 50);
    EXPECT_EQ(executed.origExecQty, 50u);
}

// Logged on as the seed's administrator ann, who sees the whole firm.
class OrderDeskEndToEnd : public LoggedOnOrderServer
{
protected:
    // Set in the constructor because the base class logs on in its SetUp, which needs the user and
    // password by then.
    OrderDeskEndToEnd()
    {
        user = "ann";
        password = "ann1";
    }

    void SetUp() override
    {
        LoggedOnOrderServer::SetUp();
        // A fatal failure in SetUp skips the test body, so no test reads records from an
        // unfinished download.
        ASSERT_TRUE(g_OrderServer.IsDownloadComplete());
    }
};

TEST_F(OrderDeskEndToEnd, TheSeedsOrdersAreDownloadedAsTheirKinds)
{
    const struct
    {
        uint32_t id;
        const char* status;
        const char* tif;
        const char* type; // with its prices
        uint32_t bits;    // training, hedged
        uint32_t rangeKind, rangeStatus;
        double high, low;
        int32_t leaves;
    } cases[] = {
        {3001, "Accepted", "DAY", "L", 0, 0, 0, 0, 0, 100},
        {3002, "Accepted", "GTC", "L", 0, 0, 0, 0, 0, 200},
        {3003, "Accepted", "DAY", "L", itemOrder::kCFD, 0, 0, 0, 0, 50},
        {3004, "Accepted", "DAY", "SL:11", 0, 0, 0, 0, 0, 100},
        {3005, "Accepted", "DAY", "SM:26", 0, 0, 0, 0, 0, 100},
        {3006, "Accepted", "DAY", "S%:2.5", 0, 0, 0, 0, 0, 100},
        {3007, "Accepted", "DAY", "S$:0.5", 0, 0, 0, 0, 0, 100},
        {3008, "Executed", "DAY", "L", 0, itemOrder::kRangeImplement, 1, 11, 9, 0},
        {3009, "Executed", "DAY", "L", 0, itemOrder::kRangeCover, 0, 0, 0, 0},
        {3010, "Accepted", "DAY", "SM:9", 0, itemOrder::kRangeCover | itemOrder::kRangeLossSide, 0, 0, 0, 100},
        {3011, "Accepted", "DAY", "L", itemOrder::kCFDHedge, 0, 0, 0, 0, 50},
        {3012, "P/Executed", "DAY", "L", 0, 0, 0, 0, 0, 250},
        {3013, "Canceled", "DAY", "L", 0, 0, 0, 0, 0, 0},
        {3014, "Executed", "DAY", "L", 0, 0, 0, 0, 0, 0},
        {3015, "Accepted", "GTC", "L", 0, 0, 0, 0, 0, 500},
        {3016, "Confirming", "DAY", "L", 0, 0, 0, 0, 0, 300},
        {3017, "Executed", "DAY", "L", 0, 0, 0, 0, 0, 0},
        {3201, "Executed", "DAY", "M", 0, 0, 0, 0, 0, 0},
        {3202, "Canceled", "DAY", "L", 0, 0, 0, 0, 0, 0},
        {3203, "Accepted", "DAY", "L", 0, 0, 0, 0, 0, 200},
        {3204, "Accepted", "DAY", "L", 0, 0, 0, 0, 0, 500},
        {3205, "Canceled", "IOC", "L", 0, 0, 0, 0, 0, 0},
        {3206, "Accepted", "30 M", "L", 0, 0, 0, 0, 0, 100},
        {3207, "Accepted", "DAY", "L", itemOrder::kCFD, 0, 0, 0, 0, 100},
        {3208, "Accepted", "DAY", "L", 0, 0, 0, 0, 0, 100},
        {3209, "Accepted", "DAY", "L", 0, 0, 0, 0, 0, 100},
        {3210, "Accepted", "DAY", "L", 0, 0, 0, 0, 0, 500},
        {3211, "Accepted", "DAY", "L", 0, 0, 0, 0, 0, 1000},
        {3212, "Accepted", "GTC", "L", 0, 0, 0, 0, 0, 200},
        {3213, "Canceled", "GTC", "L", 0, 0, 0, 0, 0, 0},
    };
    // Catches an order the table doesn't list; the lookups in the loop catch one that is missing.
    EXPECT_EQ(GetOrderCount(), static_cast<int>(std::size(cases)));
    for (const auto& c : cases) {
        const itemOrder* o = FindOrder(c.id);
        ASSERT_NE(o, nullptr) << c.id;
        EXPECT_STREQ(o->GetStatusText(), c.status) << c.id;
        EXPECT_EQ(o->GetTIFText(), c.tif) << c.id;
        // Compared both ways: a GTC order has a time in force of -3, and an order of another kind
        // must not have it.
        EXPECT_EQ(o->tmforce == -3, std::string(c.tif) == "GTC") << c.id;
        EXPECT_EQ(o->GetTypeCode(true), c.type) << c.id;
        // Masked to these two bits, since the status also holds the side and state, which differ
        // between the rows.
        EXPECT_EQ(o->status & (itemOrder::kCFD | itemOrder::kCFDHedge), c.bits) << c.id;
        EXPECT_EQ(o->rangeKind, c.rangeKind) << c.id;
        EXPECT_EQ(o->rangeStatus, c.rangeStatus) << c.id;
        EXPECT_DOUBLE_EQ(o->highPrice, c.high) << c.id;
        EXPECT_DOUBLE_EQ(o->lowPrice, c.low) << c.id;
        EXPECT_EQ(o->lvsqty, c.leaves) << c.id;
    }
    EXPECT_TRUE(FindOrder(3008)->IsWorking()) << "an executed range order not yet covered in full";
    EXPECT_EQ(FindOrder(3012)->brid, 2u);
}

TEST_F(OrderDeskEndToEnd, TheSeedsFillsCarryTheirOriginalExecutedShares)
{
    // The list holds pairs of an unsigned id and a signed share count. The original shares are
    // unsigned in the record, hence the cast in their comparison.
    for (const auto& [tradeid, shares] : {std::pair{7001u, 50}, {7006u, 300}, {7008u, 300}}) {
        const itemTrade* trade = FindTrade(tradeid);
        ASSERT_NE(trade, nullptr) << tradeid;
        EXPECT_EQ(trade->qty, shares) << tradeid;
        EXPECT_EQ(trade->origExecQty, static_cast<uint32_t>(shares)) << tradeid;
    }
}

TEST_F(OrderDeskEndToEnd, AManualCloseChangesTheOrderRowAndABookedFillReachesTheTrades)
{
    std::vector<std::string> told;
    const int listener = OrderChanged().Add([&](const itemOrder& o, uint32_t mask) {
        // Changes that leave the status alone are skipped, so the list shows exactly one status
        // change for the close.
        if (mask & itemOrder::kBitStatus)
            told.push_back(std::to_string(o.orderid) + " " + o.GetStatusText());
    });
    // Points at the client's own record, which the answer updates in place. That is why the shares
    // left can be read through it after the wait.
    const itemOrder* open = FindOrder(3001);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->SendManualClose(), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    // The answer arrives asynchronously, so the test waits for the listener to report it before it
    // looks at the record.
    ASSERT_TRUE(WaitUntil([&] { return !told.empty(); }));
    // The listener refers to a local list, so it has to be gone before this function ends.
    OrderChanged().Remove(listener);
    EXPECT_EQ(told, (std::vector<std::string>{"3001 Manual Closed"}));
    EXPECT_EQ(open->lvsqty, 0);

    const itemTrade fill = FillOf(*open);
    ASSERT_EQ(fill.SendUpdate(0xFFFFFFFF), 1);
    g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    // Booked after the seed's fills that the download brought.
    ASSERT_TRUE(WaitUntil([] { return FindTrade(9001) != nullptr; }));
    const itemTrade* booked = FindTrade(9001);
    ASSERT_NE(booked, nullptr);
    EXPECT_EQ(booked->Compare(fill), itemTrade::kBitTradeId);
}

} // namespace
