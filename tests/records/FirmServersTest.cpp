// The test servers as a firm's servers: several programs logged on at once, each as its
// own user, against one run of the order and quote test servers.
#include "net/CSocketServer.h"
#include "net/codec/CEncrypt.h"
#include "net/codec/CPkgBuff.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tests/records/NewOrderRequest.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"
#include "tools/testserver/TraderDesk.h"
#include "tools/testserver/WireRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;
using testpeer::Protocol;
using testserver::WireRecord;

// One program's connection to a test server: it keeps every packet it receives.
class FirmConnection final : public CSocketServer
{
public:
    // The number matches where a packet's body begins: an order packet has two length bytes and a
    // two-byte code, a quote packet two length bytes and a one-byte code. The tests' readers start
    // at the same offsets.
    explicit FirmConnection(Protocol protocol)
        : CSocketServer(protocol == Protocol::Order ? "order" : "quote", protocol == Protocol::Order ? 4 : 3),
          m_protocol(protocol)
    {
    }

    // A result of 0 from Connect doesn't yet mean a connection, so the state is awaited as well. A
    // non-zero result returns false without the wait.
    bool Open(uint16_t port)
    {
        return Connect("127.0.0.1", port) == 0 && WaitUntil([&] { return GetState() == SocketState::Connected; });
    }

    // Only the pointer is handed on, so the length has to come from the packet's own first two
    // bytes, which Done() must have filled in.
    void Send(const Bytes& packet) { SendPackage(packet.data()); }

    // The order code is little-endian: 1020 travels as FC 03, and 0xFC | 0x03 << 8 gives 1020
    // back.
    int CodeOf(const Bytes& packet) const
    {
        return m_protocol == Protocol::Order ? packet[2] | packet[3] << 8 : packet[2];
    }

    // The packets received with the code (and, for an order packet, the first body byte).
    std::vector<Bytes> WithCode(int code, int sub = -1) const
    {
        // The result holds copies in order of arrival, so back() is the latest packet and size()
        // the number so far. The sub filter looks at byte 4, the first body byte of an order
        // packet only; quote callers leave it at -1.
        std::vector<Bytes> found;
        for (const Bytes& packet : packets)
            if (CodeOf(packet) == code && (sub < 0 || (packet.size() > 4 && packet[4] == sub)))
                found.push_back(packet);
        return found;
    }

    // Grows for the life of the connection and is never trimmed. Tests that care about a later
    // stretch remember a size first and compare against it.
    std::vector<Bytes> packets;

protected:
    int ProcessPackage(uint8_t* packet) override
    {
        // The first two bytes give the length of the whole packet, header included. The bytes are
        // copied, so the tests don't depend on the receive buffer.
        packets.emplace_back(packet, packet + (packet[0] | packet[1] << 8));
        return 0;
    }

private:
    Protocol m_protocol;
};

// An order event (1023): its code, order id and note.
struct Event
{
    int code = 0;
    uint32_t order = 0;
    uint32_t account = 0;
    std::string note;
};

// Fields of an event have no offsets of their own because strings vary in length, so each one is
// read in turn even where its value is dropped. Reading starts at 6, two bytes into the body.
Event ReadEvent(const Bytes& packet)
{
    PacketReader body(packet, 6);
    Event event;
    body.U32();
    event.account = body.U32();
    // Only the low byte is the event code, the number the tests compare: 5 for Canceled, 6 for
    // CancelRej, 9 for Execute.
    event.code = static_cast<int>(body.U32() & 0xFF);
    event.order = body.U32();
    body.Str();
    body.Str();
    body.F64();
    body.I32();
    body.U32();
    event.note = body.Str();
    return event;
}

// Keeps the order of arrival, so a test can wait for the n-th event of an order by size() and then
// read it with back().
std::vector<Event> EventsOf(const FirmConnection& connection, uint32_t order)
{
    std::vector<Event> events;
    for (const Bytes& packet : connection.WithCode(1023))
        if (ReadEvent(packet).order == order)
            events.push_back(ReadEvent(packet));
    return events;
}

// The order id of an order record (1020 sub-code 1).
uint32_t OrderIdOf(const Bytes& record)
{
    // Offset 9 is the four header bytes, the sub-code byte and one four-byte field before the id.
    return PacketReader(record, 9).U32();
}

// A mail (2010): sender, recipient and title.
struct Mail
{
    std::string from, to, title;
};

// The word between the recipient and the title is read only to step over it; what follows the
// title is left unread.
std::vector<Mail> MailsOf(const FirmConnection& connection)
{
    std::vector<Mail> mails;
    for (const Bytes& packet : connection.WithCode(2010)) {
        PacketReader body(packet, 4);
        Mail mail;
        mail.from = body.Str();
        mail.to = body.Str();
        body.U32();
        mail.title = body.Str();
        mails.push_back(mail);
    }
    return mails;
}

// A password scrambled by the installation's rule, as it travels.
std::string Scrambled(const std::string& password)
{
    // The zeroed buffer and the copy of at most size - 1 characters keep the password terminated,
    // however long it is.
    char plain[CEncrypt::kScrambledSize] = {};
    std::strncpy(plain, password.c_str(), sizeof plain - 1);
    char scrambled[CEncrypt::kScrambledSize];
    // The scrambling follows the installation's rule, so a LogonEnvironment must exist by the time
    // this is called; the fixture's `env` member provides it.
    EXPECT_TRUE(CEncrypt::ScramblePassword(plain, scrambled));
    // The scrambled text may fill the whole buffer without a terminator, so its length is bounded
    // by the buffer size.
    return std::string(scrambled, strnlen(scrambled, sizeof scrambled));
}

// The order logon of a demo user (password: the login and "1").
Bytes OrderLogon(const std::string& login)
{
    // For alice this sends the name DEMO.alice and the scrambled form of alice1.
    return PacketWriter::Order(1).Str("DEMO." + login).Str(Scrambled(login + "1")).Done();
}

// `trader` is whose order it is and `enteredBy` who typed it, so mark entering for alice passes
// 101 and 201. A `kind` of 0 with a price makes a limit order, kMarket with price 0 a market
// order.
itemOrder IbmOrder(uint32_t account, uint32_t trader, uint32_t enteredBy, uint32_t kind, double price)
{
    itemOrder o;
    o.trid = trader;
    o.entrid = enteredBy;
    o.accid = account;
    o.brid = 1;
    std::strcpy(o.route, "ARCA");
    std::strcpy(o.secsym, "IBM");
    // The kind is combined with the buy bit, so each order built here is a buy, of 200 shares.
    o.status = itemOrder::kBuy | kind;
    o.qty = 200;
    o.price = price;
    o.tmforce = -1;
    return o;
}

// The demo firm's servers with connections logged on as its users.
class FirmServers : public ::testing::Test
{
protected:
    // Both servers listen first, because the order server is then told the quote server's port.
    // Nobody is logged on yet; each test opens the connections it needs.
    void SetUp() override
    {
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        order.SetServerTime(kServerTime);
        // Joins the two servers: the order server works with the quote server's own price table
        // through this pointer, so `quote` has to stay in place while orders are handled.
        order.SetMarketPrices(&quote.Prices());
        // The quote server asks the order server whether a login is open each time, so a trader
        // added, closed or deleted over an order connection is let in or refused by both.
        quote.SetUsers([this](const std::string& login) { return order.OpenUser(login).has_value(); });
    }

    // Each call opens a new connection, also for a login that is already on, which is how the
    // tests get a user's second program. The list holds pointers, so the reference returned stays
    // valid when later logons make the list grow.
    FirmConnection& LogOn(const std::string& login)
    {
        auto& connection = *connections.emplace_back(std::make_unique<FirmConnection>(Protocol::Order));
        EXPECT_TRUE(connection.Open(order.Port()));
        connection.Send(OrderLogon(login));
        // Sub-code 1 is the accepted logon. A refusal would only run into the timeout, so tests
        // that expect one build the connection by hand.
        EXPECT_TRUE(WaitUntil([&] { return !connection.WithCode(2, 1).empty(); })) << login << " logs on";
        return connection;
    }

    // The quote logon carries the trader id and the name but no password.
    FirmConnection& QuoteLogOn(const std::string& login, uint32_t traderId)
    {
        auto& connection = *connections.emplace_back(std::make_unique<FirmConnection>(Protocol::Quote));
        EXPECT_TRUE(connection.Open(quote.Port()));
        connection.Send(PacketWriter::Quote(1).U8(0).U32(traderId).Str("DEMO." + login).Done());
        EXPECT_TRUE(WaitUntil([&] { return !connection.WithCode(9).empty(); })) << login << " logs on";
        return connection;
    }

    // Sends one symbol with 1 to subscribe or 2 to end it; kind 0 is level 1 and kind 1 the market
    // makers. It doesn't wait, so callers watch for the first packets or the server's subscriber
    // count.
    static void Subscribe(FirmConnection& connection, const std::string& symbol, int kind, bool on = true)
    {
        connection.Send(PacketWriter::Quote(20).U8(0).U8(1).U8(on ? 1 : 2).U8(static_cast<uint8_t>(kind)).Str(symbol).Done());
    }

    // Everything the order server sent the connection before now has come: the echo of
    // a heartbeat follows it.
    void Sync(FirmConnection& connection)
    {
        // The counter is shared by all connections of the test and rises with each call, so an
        // echo of an earlier heartbeat can't end this wait.
        const uint32_t beat = ++beats;
        connection.Send(PacketWriter::Order(7).U32(beat).Done());
        // Needed before each check that something did not arrive. It covers one connection: to
        // rule out an effect on somebody else, sync the sender first, so that the request has been
        // handled, and then the receiver. An ASSERT here leaves only this helper, not the test.
        ASSERT_TRUE(WaitUntil([&] {
            for (const Bytes& echo : connection.WithCode(8))
                if (PacketReader(echo, 4).U32() == beat)
                    return true;
            return false;
        }));
    }

    // The level-1 messages of the symbol the connection received: their field masks.
    static std::vector<uint16_t> Level1Masks(const FirmConnection& connection, const std::string& symbol)
    {
        // A level-1 body starts at offset 3 with the symbol, followed by the 16-bit mask of the
        // fields it carries. Messages of other symbols are passed over.
        std::vector<uint16_t> masks;
        for (const Bytes& packet : connection.WithCode(10)) {
            PacketReader body(packet, 3);
            if (body.Str() == symbol)
                masks.push_back(body.U16());
        }
        return masks;
    }

    LogonEnvironment env; // the installation's password rule
    testserver::OrderTestServer order{ShippedSeed()};
    testserver::QuoteTestServer quote{ShippedSeed()};
    // Declared after the servers and so destroyed before them: the clients go first.
    std::vector<std::unique_ptr<FirmConnection>> connections;
    uint32_t beats = 0;
};

// Follows one order through both programs. The expected number of events per order grows step by
// step, so the steps can't be reordered without changing the counts.
TEST_F(FirmServers, AManagersCancelAndFillReachTheTradersConnectionAndNoOneElse)
{
    FirmConnection& alice = LogOn("alice");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& zed = LogOn("zed"); // a manager of another branch, logged on last

    // alice's limit far below the market rests; her branch's manager sees it come.
    alice.Send(NewOrderRequest(IbmOrder(1001, 101, 101, 0, 1.00)));
    // The id is taken from mark's copy of the record, which also proves that the manager was sent
    // it.
    ASSERT_TRUE(WaitUntil([&] { return !mark.WithCode(1020, 1).empty(); }));
    const uint32_t id = OrderIdOf(mark.WithCode(1020, 1).back());
    ASSERT_TRUE(WaitUntil([&] { return EventsOf(alice, id).size() == 1; }));
    EXPECT_TRUE(mark.WithCode(1024).empty()) << "the acknowledgement is alice's alone";

    // mark cancels it: alice's connection is told, as if she had cancelled it herself.
    mark.Send(PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done());
    // The acknowledgement was alice's first event for this order, the cancel is the second.
    ASSERT_TRUE(WaitUntil([&] { return EventsOf(alice, id).size() == 2; }));
    EXPECT_EQ(EventsOf(alice, id).back().code, 5); // Canceled
    // The record comes once when the order is placed and once more when it is cancelled.
    ASSERT_TRUE(WaitUntil([&] { return alice.WithCode(1020, 1).size() == 2; }));
    EXPECT_EQ(OrderIdOf(alice.WithCode(1020, 1).back()), id);
    EXPECT_EQ(EventsOf(mark, id).back().code, 5);

    // Her own cancel afterwards is answered as for a cancelled order, to her only.
    alice.Send(PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done());
    ASSERT_TRUE(WaitUntil([&] { return EventsOf(alice, id).size() == 3; }));
    EXPECT_EQ(EventsOf(alice, id).back().code, 6); // CancelRej
    EXPECT_EQ(EventsOf(alice, id).back().note, "Order not open");

    // mark's market order on alice's account fills: the execution, the trade, the
    // position and the account reach alice too.
    const size_t trades = alice.WithCode(1021, 1).size();
    mark.Send(NewOrderRequest(IbmOrder(1001, 101, 201, itemOrder::kMarket, 0)));
    ASSERT_TRUE(WaitUntil([&] { return alice.WithCode(1021, 1).size() == trades + 1 && !alice.WithCode(1001).empty(); }));
    // Checked without a wait of its own, so the position has to come no later than the trade and
    // the account awaited above.
    EXPECT_FALSE(alice.WithCode(1002).empty());
    const uint32_t filled = OrderIdOf(mark.WithCode(1020, 1).back());
    EXPECT_EQ(EventsOf(alice, filled).back().code, 9); // Execute
    // One 1024 answers his own market order; alice's limit order gave him none, as checked
    // earlier.
    EXPECT_EQ(mark.WithCode(1024).size(), 1u);

    // Without this sync a late third event could still be on its way when the count is taken.
    Sync(mark);
    EXPECT_EQ(EventsOf(mark, id).size(), 2u) << "alice's refused cancel is not mark's";
    Sync(zed);
    EXPECT_TRUE(zed.WithCode(1023).empty());
    EXPECT_TRUE(zed.WithCode(1020).empty());
    EXPECT_TRUE(zed.WithCode(1021).empty());
}

TEST_F(FirmServers, AMailGoesToItsRecipientsConnectionsWithTheWritersName)
{
    FirmConnection& alice = LogOn("alice");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& zed = LogOn("zed");
    // `claimed` is the writer's name as the program gives it and may differ from the user logged
    // on; the tests for `from` rely on that difference.
    const auto write = [](FirmConnection& from, const std::string& claimed, const std::string& to, const std::string& title) {
        from.Send(PacketWriter::Order(2011).Str(claimed).Str(to).U32(0).Str(title).U32(0).U8(0).Str("hello").Str("").Str("").Str("").U32(0).Done());
    };

    // The server names the writer, whatever the program claims.
    write(alice, "zed", "mark", "to mark");
    ASSERT_TRUE(WaitUntil([&] { return MailsOf(mark).size() == 1; }));
    EXPECT_EQ(MailsOf(mark)[0].from, "alice");
    EXPECT_EQ(MailsOf(mark)[0].to, "mark");
    EXPECT_EQ(MailsOf(mark)[0].title, "to mark");

    // The recipient is written in capitals and still reaches zed, so logins are matched without
    // regard to case.
    write(alice, "alice", "ZED", "to zed");
    ASSERT_TRUE(WaitUntil([&] { return MailsOf(zed).size() == 1; }));
    EXPECT_EQ(MailsOf(zed)[0].from, "alice");
    EXPECT_EQ(MailsOf(zed)[0].title, "to zed");

    // mark's second program gets what came after its logon; the first one keeps going.
    FirmConnection& markAgain = LogOn("mark");
    write(zed, "zed", "mark", "to both of mark's");
    // mark's first program holds two mails by now, the second one only the last: the mail sent
    // before its logon is not repeated to it.
    ASSERT_TRUE(WaitUntil([&] { return MailsOf(mark).size() == 2 && MailsOf(markAgain).size() == 1; }));
    EXPECT_EQ(MailsOf(markAgain)[0].from, "zed");

    Sync(alice);
    EXPECT_TRUE(MailsOf(alice).empty());
    Sync(zed);
    // One mail, the one alice wrote; his own mail to mark did not come back to him.
    EXPECT_EQ(MailsOf(zed).size(), 1u);

    // A branch's group goes by the short name the administration gave it last.
    FirmConnection& ann = LogOn("ann");
    // The mask 0x0001 | 0x0002 announces the branch id and the short name, in that order.
    ann.Send(PacketWriter::Order(1104).U8(2).U16(0x0001 | 0x0002).U32(1).Str("NYC").Done());
    // The rename and the mails travel on different connections, so their order is certain only
    // once a member of the branch has been told of the new name.
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(1004).empty(); }));
    write(zed, "zed", "ALL:NY", "to the old name");
    write(zed, "zed", "ALL:NYC", "to the branch");
    ASSERT_TRUE(WaitUntil([&] { return !MailsOf(alice).empty(); }));
    // zed's echo shows that both of his mails have been handled, and alice's echo that everything
    // sent to her has come. Only then does a count of one prove that the old name reached nobody
    // in the branch.
    Sync(zed);
    Sync(alice);
    ASSERT_EQ(MailsOf(alice).size(), 1u);
    EXPECT_EQ(MailsOf(alice)[0].title, "to the branch");
}

TEST_F(FirmServers, ABroadcastReachesEveryoneButItsWriter)
{
    FirmConnection& ann = LogOn("ann");
    FirmConnection& alice = LogOn("alice");
    FirmConnection& mark = LogOn("mark");
    ann.Send(PacketWriter::Order(2011).Str("ann").Str("ALL").U32(0).Str("to all").U32(0).U8(0).Str("hello").Str("").Str("").Str("").U32(0).Done());
    ASSERT_TRUE(WaitUntil([&] { return MailsOf(alice).size() == 1 && MailsOf(mark).size() == 1; }));
    EXPECT_EQ(MailsOf(alice)[0].from, "ann");
    EXPECT_EQ(MailsOf(mark)[0].title, "to all");
    Sync(ann);
    EXPECT_TRUE(MailsOf(ann).empty());
    // Nor when she asks for her mail again.
    ann.Send(PacketWriter::Order(2012).U8(0).U32(0).U32(0).Done());
    // 2012 asks for the stored mails; the broadcast must be left out there as well as in the live
    // delivery.
    Sync(ann);
    EXPECT_TRUE(MailsOf(ann).empty());
}

TEST_F(FirmServers, QuotesAndFundamentalsStreamToEveryConnectionThatSubscribed)
{
    // Set before anyone subscribes, because the first subscription is what brings the
    // fundamentals.
    quote.Reference().fundamentals["DEMO"].company = "Demo Corporation";
    quote.StartStream(1, {"DEMO"});
    FirmConnection& alice = QuoteLogOn("alice", 101);
    FirmConnection& mark = QuoteLogOn("mark", 201);
    FirmConnection& ann = QuoteLogOn("ann", 301);

    // Each first subscription gets the fundamentals and the whole level 1 (high, low,
    // open, previous close and market), whoever subscribed before.
    Subscribe(alice, "DEMO", 0);
    // Packet 13 carries the fundamentals and packet 10 the level 1 that Level1Masks reads.
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(13).empty() && !Level1Masks(alice, "DEMO").empty(); }));
    Subscribe(mark, "DEMO", 0);
    ASSERT_TRUE(WaitUntil([&] { return !mark.WithCode(13).empty() && !Level1Masks(mark, "DEMO").empty(); }));
    // All twelve low bits are set, so the first message is complete. mark's must be too, though
    // the symbol was already streaming to alice when he joined.
    EXPECT_EQ(Level1Masks(alice, "DEMO").front(), 0x0FFF);
    EXPECT_EQ(Level1Masks(mark, "DEMO").front(), 0x0FFF);
    Subscribe(ann, "DEMO", 1);
    ASSERT_TRUE(WaitUntil([&] { return quote.Subscribers("DEMO", 1) == 1; }));
    // Subscribers are counted per kind: alice and mark for level 1, ann alone for market makers.
    EXPECT_EQ(quote.Subscribers("DEMO", 0), 2);

    // The generated market goes to both; market makers to ann alone.
    const size_t aliceBefore = Level1Masks(alice, "DEMO").size(), markBefore = Level1Masks(mark, "DEMO").size();
    EXPECT_EQ(quote.SendGenerated(20), 20);
    ASSERT_TRUE(WaitUntil([&] {
        return Level1Masks(alice, "DEMO").size() >= aliceBefore + 10 && Level1Masks(mark, "DEMO").size() >= markBefore + 10 &&
               ann.WithCode(11).size() >= 10;
    }));
    EXPECT_TRUE(Level1Masks(ann, "DEMO").empty());
    EXPECT_TRUE(alice.WithCode(11).empty());

    // mark's program goes: alice's level 1 streams on.
    const size_t aliceNow = Level1Masks(alice, "DEMO").size();
    mark.Disconnect();
    // The server notices a closed connection some time after Disconnect returns. Sending before
    // that would not test the case of one subscriber left.
    ASSERT_TRUE(WaitUntil([&] { return quote.Subscribers("DEMO", 0) == 1; }));
    EXPECT_TRUE(quote.SendLevel1("DEMO", 10.00, 10.02, 10.01, 9.50));
    ASSERT_TRUE(WaitUntil([&] { return Level1Masks(alice, "DEMO").size() == aliceNow + 1; }));
}

// Decodes the raw market-maker packets with the client's own reader instead of the record layer,
// so it checks the size as it travels.
TEST_F(FirmServers, MarketMakerSizesGoInRoundLots)
{
    quote.SetDemoBookSymbols({"DEMO"});
    quote.StartStream(1, {"DEMO"});
    FirmConnection& alice = QuoteLogOn("alice", 101);
    Subscribe(alice, "DEMO", 1);
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(11).empty(); }));
    quote.SendGenerated(30);
    ASSERT_TRUE(WaitUntil([&] { return alice.WithCode(11).size() >= 20; }));
    // Each quote: id, flags, price, size in lots (a shares figure would be 100 or more).
    int quotes = 0;
    for (const Bytes& packet : alice.WithCode(11)) {
        CPkgBuff reader;
        reader.Attach(packet.data(), 3);
        char symbol[16];
        reader.GetStringBuf(symbol, sizeof symbol);
        const int count = reader.GetByte();
        // Prices are coded relative to the one before, so this value runs on through the quotes of
        // a packet and starts again at 0 for the next packet. Moving it into the inner loop would
        // misread the second quote on.
        double price = 0;
        for (int i = 0; i < count; ++i) {
            // Every field has to be read, used or not, because the next one starts where it ends.
            reader.GetInt();
            reader.GetByte();
            reader.GetRelPrice(price);
            const uint32_t lots = reader.GetCompactQty();
            reader.GetByte();
            reader.GetRelInt(0);
            EXPECT_LE(lots, 20u) << "quote " << i << " of " << symbol;
            ++quotes;
        }
        // Reports a read beyond the packet, which would mean that the layout above no longer fits
        // and the sizes checked were not sizes.
        ASSERT_FALSE(reader.Failed());
    }
    // Keeps the test from passing with hardly a quote checked.
    EXPECT_GT(quotes, 20);
}

TEST_F(FirmServers, AnAdministratorsBranchAndAccountChangesReachTheOthersAndTheNextLogons)
{
    FirmConnection& ann = LogOn("ann");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& alice = LogOn("alice");
    FirmConnection& zed = LogOn("zed");

    // ann renames branch NY and changes ALC02's rrno and slippage.
    ann.Send(PacketWriter::Order(1104).U8(2).U16(0x0001 | 0x0004).U32(1).Str("New York HQ").Done());
    // After the sub-code comes a byte for the part of the account that follows, then that part's
    // mask. Here 0x0001, 0x0010 and 0x0200 stand for account 1002, R7 and 5.
    ann.Send(PacketWriter::Order(1101).U8(2).U8(0x01).U16(0x0001 | 0x0010 | 0x0200).U32(1002).Str("R7").U32(5).Done());
    // And alice's trader flags, and the firm-wide flat-out switch.
    ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0010).U32(101).U32(0x5).Done());
    ann.Send(PacketWriter::Order(21).U8(6).U8(1).Done());
    // ann is in the list too: the one who makes the change is told of it like the others.
    for (FirmConnection* seeing : {&ann, &mark, &alice})
        ASSERT_TRUE(WaitUntil([&] {
            return !seeing->WithCode(1004).empty() && !seeing->WithCode(1001).empty() && !seeing->WithCode(1000).empty() &&
                   !seeing->WithCode(21, 6).empty();
        }));
    ASSERT_TRUE(WaitUntil([&] { return !zed.WithCode(21, 6).empty(); })) << "the whole firm's switch";
    Sync(zed);
    EXPECT_TRUE(zed.WithCode(1004).empty()) << "another branch";
    EXPECT_TRUE(zed.WithCode(1001).empty());
    EXPECT_TRUE(zed.WithCode(1000).empty());

    // The next logon's download carries both, after the records they change.
    const auto branchName = [](const FirmConnection& c) {
        std::string name;
        for (const Bytes& packet : c.WithCode(1004)) {
            PacketReader body(packet, 4);
            WireRecord branch(WireRecord::Branch());
            if (branch.Read(body) && branch.U32(0x1) == 1 && (branch.Mask() & 0x4))
                name = branch.Text(0x4);
        }
        return name;
    };
    // Merges the partial records in order of arrival. The seed's record comes with its fields
    // first and the change then replaces only rrno and slippage, which is why ALC02 can still be
    // read at the end.
    const auto account1002 = [](const FirmConnection& c) {
        WireRecord kept(WireRecord::AccountMain());
        for (const Bytes& packet : c.WithCode(1001)) {
            PacketReader body(packet, 4);
            WireRecord main(WireRecord::AccountMain());
            if ((body.U8() & 0x01) && main.Read(body) && main.U32(0x1) == 1002)
                kept.Merge(main);
        }
        return kept;
    };
    // The loop variable is a std::string, so the comparison with "mark" below compares text and
    // not pointers.
    for (const std::string login : {"mark", "ann"}) {
        FirmConnection& again = LogOn(login);
        const uint32_t branch = login == "mark" ? 1 : 0;
        // mark asks for the one branch 1 (scope 1), ann for all of them (scope 2 with id 0).
        again.Send(PacketWriter::Order(1104).U8(1).U8(branch ? 1 : 2).U32(branch).Done());
        again.Send(PacketWriter::Order(1101).U8(1).U8(2).U32(0).U32(branch).Done());
        // Each download query ends with two 5000 packets, so two queries give four.
        ASSERT_TRUE(WaitUntil([&] { return again.WithCode(5000).size() >= 4; })) << login;
        EXPECT_EQ(branchName(again), "New York HQ") << login;
        const WireRecord changed = account1002(again);
        EXPECT_EQ(changed.Text(0x10), "R7") << login;
        EXPECT_EQ(changed.U32(0x200), 5u) << login;
        EXPECT_EQ(changed.Text(0x2), "ALC02") << login << ": the seed's fields stay";
    }
}

TEST_F(FirmServers, AnAdministratorsTraderAndExtensionChangesReachTheNextLogons)
{
    FirmConnection& ann = LogOn("ann");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& zed = LogOn("zed");

    // ann sets alice's quote feed (extension bit 0x20) and adds a trader to branch NY.
    ann.Send(PacketWriter::Order(2033).U8(2).U8(0).U32(0x1 | 0x20).U32(101).U32(2).Done());
    // An id of 0 asks for a new trader; the server gives nina the first free id, kFirstTraderId,
    // which the checks below look up.
    ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0002 | 0x0008).U32(0).Str("nina").U32(1).Done());
    ASSERT_TRUE(WaitUntil([&] { return !mark.WithCode(2033).empty() && mark.WithCode(1000).size() >= 2; }));
    Sync(zed);
    EXPECT_TRUE(zed.WithCode(2033).empty()) << "another branch";
    EXPECT_TRUE(zed.WithCode(1000).empty());

    // The quote feed of the trader's last extension message, and the logins of the
    // trader messages, as a download left them.
    const auto quoteFeed = [](const FirmConnection& c, uint32_t trader) {
        int32_t feed = -1;
        for (const Bytes& packet : c.WithCode(2033)) {
            PacketReader body(packet, 4);
            const uint32_t mask = body.U32();
            uint32_t words[6] = {};
            // A word is present only for a set bit. With the mask 0x21, words[0] gets the trader
            // and words[5] the feed, while the words between stay 0.
            for (int bit = 0; bit < 6; ++bit)
                if (mask & 1u << bit)
                    words[bit] = body.U32();
            // Ok() rejects a packet that ended before the words its mask announced.
            if (body.Ok() && words[0] == trader && (mask & 0x20))
                feed = static_cast<int32_t>(words[5]);
        }
        return feed;
    };
    // Collects the logins by trader id; records without the login bit, such as a change of flags,
    // are left out.
    const auto logins = [](const FirmConnection& c) {
        std::map<uint32_t, std::string> found;
        for (const Bytes& packet : c.WithCode(1000)) {
            PacketReader body(packet, 4);
            WireRecord trader(testserver::TraderDesk::TraderLayout());
            if (trader.Read(body) && (trader.Mask() & 0x2))
                found[trader.U32(0x1)] = trader.Text(0x2);
        }
        return found;
    };
    struct Case
    {
        const char* login;
        uint8_t scope;
        uint32_t id;
    };
    // alice's own trader, mark's branch, ann's whole firm.
    for (const Case& next : {Case{"alice", 1, 101}, Case{"mark", 2, 1}, Case{"ann", 2, 0}}) {
        FirmConnection& again = LogOn(next.login);
        again.Send(PacketWriter::Order(1100).U8(1).U8(next.scope).U32(0).U32(next.id).Done());
        ASSERT_TRUE(WaitUntil([&] { return again.WithCode(5000).size() >= 2; })) << next.login;
        EXPECT_EQ(quoteFeed(again, 101), 2) << next.login << ": the change after the seed's";
        const std::map<uint32_t, std::string> found = logins(again);
        const auto added = found.find(testserver::TraderDesk::kFirstTraderId);
        // A query for one trader (scope 1) must not show the new colleague; both wider queries
        // must.
        EXPECT_EQ(added == found.end() ? "" : added->second, next.scope == 2 ? "nina" : "") << next.login;
    }
}

TEST_F(FirmServers, ThePersonsOfAnAdministratorsChangesAreInTheNextDownloads)
{
    FirmConnection& ann = LogOn("ann");
    // ALC01's owner (person 13) renamed; a new trader of branch NY with a new person.
    ann.Send(PacketWriter::Order(1101).U8(2).U8(0x01 | 0x02).U16(0x0001 | 0x0080).U32(1001).U32(13).U16(0x0001 | 0x0020).U32(13).Str("Alicia").Done());
    // Bit 0x0800 of the trader mask says that a person record follows. Its id is 0, so a person is
    // created along with the trader.
    ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0002 | 0x0008 | 0x0800).U32(0).Str("nina").U32(1)
                 .U16(0x0001 | 0x0002 | 0x0020).U32(0).U32(1).Str("Nina").Done());
    ASSERT_TRUE(WaitUntil([&] { return ann.WithCode(1010).size() == 2; }));

    // The first names of the persons a download left, by id.
    const auto firstNames = [](const FirmConnection& c) {
        std::map<uint32_t, std::string> names;
        for (const Bytes& packet : c.WithCode(1010)) {
            PacketReader body(packet, 4);
            WireRecord person(WireRecord::Person());
            if (person.Read(body) && (person.Mask() & 0x20))
                names[person.U32(0x1)] = person.Text(0x20);
        }
        return names;
    };
    const uint32_t nina = testserver::TraderDesk::kFirstPersonId;
    struct Case
    {
        const char* login;
        uint32_t branch;
        std::map<uint32_t, std::string> expected;
    };
    // mark gets the persons of branch 1, ann also those of other branches, such as Larry. zed's
    // branch 4 is expected to bring none, neither old nor new.
    const Case cases[] = {
        {"mark", 1, {{11, "Nora"}, {13, "Alicia"}, {nina, "Nina"}}},
        {"ann", 0, {{11, "Nora"}, {12, "Larry"}, {13, "Alicia"}, {nina, "Nina"}}},
        {"zed", 4, {}},
    };
    for (const Case& next : cases) {
        FirmConnection& again = LogOn(next.login);
        again.Send(PacketWriter::Order(1110).U8(1).U8(2).U32(0).U32(next.branch).Done());
        ASSERT_TRUE(WaitUntil([&] { return again.WithCode(5000).size() >= 2; })) << next.login;
        EXPECT_EQ(firstNames(again), next.expected) << next.login;
    }
}

// The deal is compared byte for byte with what ann sent, so the server has to pass it on
// unchanged, also back to her.
TEST_F(FirmServers, ADealsCommitAndDeletionReachTheBackOfficeOnly)
{
    FirmConnection& ann = LogOn("ann");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& alice = LogOn("alice");
    const Bytes deal = PacketWriter::Order(1031).U8(1).U16(0x0003).U32(21).Str("NEW").Done();
    ann.Send(deal);
    ann.Send(PacketWriter::Order(1031).U8(3).U32(21).Done());
    for (FirmConnection* keeping : {&ann, &mark}) {
        // The wait for two packets covers both requests; the indexes then check that the commit
        // comes before the deletion.
        ASSERT_TRUE(WaitUntil([&] { return keeping->WithCode(1031).size() == 2; }));
        EXPECT_EQ(keeping->WithCode(1031)[0], deal);
        EXPECT_EQ(keeping->WithCode(1031)[1], PacketWriter::Order(1031).U8(3).U32(21).Done());
    }
    Sync(alice);
    EXPECT_TRUE(alice.WithCode(1031).empty()) << "a plain trader keeps no deals";
}

TEST_F(FirmServers, ABranchAdministratorChangesTheFirmsAndHisBranchsDealsOnly)
{
    FirmConnection& ann = LogOn("ann");
    // ann makes mark an administrator of his branch NY (1) and commits LA's (2) deal 21.
    ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0010).U32(201).U32(0x1 | 0x20).Done());
    // A branch of 0 makes it the firm's deal, which is neither branch's own.
    const auto deal = [](uint32_t id, const std::string& name, uint32_t branch) {
        return PacketWriter::Order(1031).U8(1).U16(0x0003 | 0x4000).U32(id).Str(name).U32(branch).Done();
    };
    const Bytes la = deal(21, "LA", 2);
    ann.Send(la);
    ASSERT_TRUE(WaitUntil([&] { return !ann.WithCode(1031).empty(); }));
    FirmConnection& mark = LogOn("mark");

    // The deal the server keeps under the id, as ann's query answers it (empty: none).
    const auto kept = [&](uint32_t id) {
        const size_t before = ann.WithCode(1031, 1).size();
        ann.Send(PacketWriter::Order(1031).U8(2).U32(id).Done());
        Sync(ann);
        const std::vector<Bytes> answers = ann.WithCode(1031, 1);
        return answers.size() > before ? answers.back() : Bytes{};
    };
    // Deal 1 must exist already, so that the last case below is a change and not a new deal.
    ASSERT_FALSE(kept(1).empty()) << "the seed's deal 1, the firm's";
    struct Case
    {
        const char* what;
        Bytes request;
        uint32_t id;
        Bytes keptAfter;
    };
    const Bytes ny = deal(22, "NY", 1), firm = deal(1, "Firm", 0);
    // The cases run in turn against one server. Deal 21 is named twice and must still be LA's
    // after both attempts.
    const Case cases[] = {
        {"another branch's deal changed", deal(21, "NY", 1), 21, la},
        {"another branch's deal deleted", PacketWriter::Order(1031).U8(3).U32(21).Done(), 21, la},
        {"a new deal of another branch", deal(23, "LA2", 2), 23, {}},
        {"a new deal of his branch", ny, 22, ny},
        {"the firm's deal changed", firm, 1, firm},
    };
    for (const Case& c : cases) {
        mark.Send(c.request);
        // mark's echo shows that his request has been handled before ann's query goes out on
        // another connection.
        Sync(mark);
        EXPECT_EQ(kept(c.id), c.keptAfter) << c.what;
    }
}

TEST_F(FirmServers, AnAccountTheAdministratorAddsTradesAsTheSeedsDo)
{
    FirmConnection& ann = LogOn("ann");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& alice = LogOn("alice");
    FirmConnection& zed = LogOn("zed");

    // ann opens a margin account in branch NY and links alice to it for trading.
    ann.Send(PacketWriter::Order(1101).U8(2).U8(0x01).U16(0x0001 | 0x0002 | 0x0004 | 0x0008).U32(0).Str("ALC09").U32(1).U32(0x11).Done());
    const uint32_t added = testserver::AccountDesk::kFirstAccountId;
    // Also makes certain that the account exists before the link to it is sent.
    ASSERT_TRUE(WaitUntil([&] { return !mark.WithCode(1001).empty(); })) << "a manager of the branch sees it come";
    ann.Send(PacketWriter::Order(1003).U8(2).U32(101).U32(added).U32(0x1 | 0x8).U32(0).U32(0).Done());
    // Reads only packets that carry the main part (0x01) and looks for both the new id and the
    // name, so an update without the name doesn't count.
    const auto hasAccount = [&](const FirmConnection& c) {
        for (const Bytes& packet : c.WithCode(1001)) {
            PacketReader body(packet, 4);
            WireRecord main(WireRecord::AccountMain());
            if ((body.U8() & 0x01) && main.Read(body) && main.U32(0x1) == added && main.Text(0x2) == "ALC09")
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(1003).empty() && hasAccount(alice); }))
        << "alice gets the link and then the account it names";

    // alice's market order on it fills; her branch's manager sees it too.
    alice.Send(NewOrderRequest(IbmOrder(added, 101, 101, itemOrder::kMarket, 0)));
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(1024).empty() && !alice.WithCode(1021, 1).empty(); }));
    // The first body byte of the 1024 is the result; 0 would be a refusal.
    EXPECT_NE(alice.WithCode(1024).back()[4], 0) << "accepted";
    const uint32_t id = OrderIdOf(alice.WithCode(1020, 1).back());
    ASSERT_TRUE(WaitUntil([&] { return !EventsOf(mark, id).empty() && EventsOf(mark, id).back().code == 9; }));
    EXPECT_EQ(EventsOf(alice, id).back().code, 9); // Execute
    EXPECT_EQ(EventsOf(alice, id).back().account, added);
    EXPECT_FALSE(alice.WithCode(1002).empty());
    Sync(zed);
    EXPECT_TRUE(zed.WithCode(1023).empty()) << "another branch";
    EXPECT_FALSE(hasAccount(zed));

    // alice's next logon downloads the account, its order limits, its link and its order.
    FirmConnection& again = LogOn("alice");
    // Orders are queried with sub-code 2, the other three with 1. Scope 3 with 101 asks by trader.
    for (const int request : {1101, 1105, 1003, 1020})
        again.Send(PacketWriter::Order(static_cast<uint16_t>(request)).U8(request == 1020 ? 2 : 1).U8(3).U32(0).U32(101).Done());
    // Four queries with two 5000 packets each.
    ASSERT_TRUE(WaitUntil([&] { return again.WithCode(5000).size() >= 8; }));
    EXPECT_TRUE(hasAccount(again));
    const std::vector<Bytes> limits = again.WithCode(1005);
    EXPECT_EQ(std::count_if(limits.begin(), limits.end(), [&](const Bytes& packet) { return PacketReader(packet, 9).U32() == added; }), 1);
    bool linked = false;
    for (const Bytes& packet : again.WithCode(1003)) {
        PacketReader body(packet, 4);
        // One packet can list several links, each led by a byte 2 and made of five words; another
        // byte ends the list. The last two words are read so that the next link starts at the
        // right place.
        while (body.U8() == 2) {
            const uint32_t trader = body.U32(), account = body.U32(), flags = body.U32();
            body.U32();
            body.U32();
            // The words were read into variables first, so the short cut of || after a match can't
            // upset the reading.
            linked = linked || (trader == 101 && account == added && flags == (0x1 | 0x8));
        }
    }
    EXPECT_TRUE(linked);
    const std::vector<Bytes> orders = again.WithCode(1020, 1);
    EXPECT_TRUE(std::any_of(orders.begin(), orders.end(), [&](const Bytes& record) { return OrderIdOf(record) == id; }));
}

// bob knows the order's id and the account's number, so it is the server's check of what he may
// see that is tested, not his lack of knowledge.
TEST_F(FirmServers, AnOrderOfAnAccountTheUserMayNotSeeIsNeitherChangedNorShown)
{
    FirmConnection& alice = LogOn("alice");
    FirmConnection& bob = LogOn("bob"); // a trader of branch LA
    alice.Send(NewOrderRequest(IbmOrder(1001, 101, 101, 0, 1.00)));
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(1020, 1).empty(); }));
    const uint32_t id = OrderIdOf(alice.WithCode(1020, 1).back());

    // bob names her order by its id: a cancel, a replace and a range change.
    bob.Send(PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done());
    bob.Send(PacketWriter::Order(1020).U8(14).U32(id).F64(2.00).I32(300).Done());
    bob.Send(PacketWriter::Order(1020).U8(17).U32(id).Done());
    // And an order on her account, a manual close and a trade booked on it.
    bob.Send(NewOrderRequest(IbmOrder(1001, 101, 102, itemOrder::kMarket, 0)));
    bob.Send(PacketWriter::Order(1020).U8(9).U32(id).U32(0).Done());
    // Bits 2, 16, 17 and 18 stand for the four fields sent: the account, the quantity, the price
    // and the symbol.
    bob.Send(PacketWriter::Order(1021).U8(1).U32(1u << 2 | 1u << 16 | 1u << 17 | 1u << 18).U32(1001).I32(300).F64(100.91).Str("MSFT").Done());
    // The six requests bring four events. The first two answer the cancel and the replace, the
    // last one the new order.
    ASSERT_TRUE(WaitUntil([&] { return bob.WithCode(1023).size() == 4; }));
    const std::vector<Bytes> events = bob.WithCode(1023);
    EXPECT_EQ(ReadEvent(events[0]).code, 6); // CancelRej
    EXPECT_EQ(ReadEvent(events[1]).code, 18); // CancelReplace_Rej
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ReadEvent(events[i]).order, id);
        // Only the id that he sent himself comes back; the account field is 0 instead of 1001.
        EXPECT_EQ(ReadEvent(events[i]).account, 0u) << "nothing of her order is told";
    }
    EXPECT_EQ(ReadEvent(events[3]).code, 3); // Send_Rej
    EXPECT_EQ(ReadEvent(events[3]).note, "Can't Trade cumstomer's Account!");
    Sync(bob);
    EXPECT_TRUE(bob.WithCode(1020, 1).empty());
    EXPECT_TRUE(bob.WithCode(1021).empty());
    EXPECT_TRUE(bob.WithCode(1002).empty());

    // Her order stands as it was, and nothing reached her.
    ASSERT_NE(order.Flow().FindOrder(id), nullptr);
    EXPECT_TRUE(order.Flow().FindOrder(id)->IsOpen());
    EXPECT_EQ(order.Flow().FindOrder(id)->leaves, 200);
    EXPECT_EQ(order.Flow().FindOrder(id)->price, 1.00);
    Sync(alice);
    EXPECT_EQ(alice.WithCode(1020, 1).size(), 1u);
    EXPECT_TRUE(alice.WithCode(1021).empty());

    // Her branch's manager may cancel it.
    FirmConnection& mark = LogOn("mark");
    mark.Send(PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done());
    // Two events in all, the acknowledgement and this cancel, so bob's attempts have added none
    // for alice.
    ASSERT_TRUE(WaitUntil([&] { return EventsOf(alice, id).size() == 2; }));
    EXPECT_EQ(EventsOf(alice, id).back().code, 5); // Canceled
}

// A download answers only the accounts the asker sees, and nothing before a logon.
TEST_F(FirmServers, ADownloadAnswersOnlyWhatTheAskerSees)
{
    FirmConnection& alice = LogOn("alice");
    alice.Send(NewOrderRequest(IbmOrder(1001, 101, 101, 0, 1.00)));
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(1020, 1).empty(); }));
    const uint32_t id = OrderIdOf(alice.WithCode(1020, 1).back());
    // A query and the code of its records.
    const auto query = [](int code, uint8_t scope, uint32_t of) {
        const uint8_t sub = code == 1020 || code == 1021 ? 2 : 1;
        return PacketWriter::Order(static_cast<uint16_t>(code)).U8(sub).U8(scope).U32(0).U32(of).Done();
    };
    const int kinds[] = {1101, 1020, 1021, 1102, 1105, 1106, 1003, 1110, 1111};
    // Most requests 11xx are answered by the 10xx code of the same ending, while 1020, 1021 and
    // 1003 answer under their own code.
    const std::map<int, int> answers = {{1101, 1001}, {1020, 1020}, {1021, 1021}, {1102, 1002}, {1105, 1005},
                                        {1106, 1006}, {1003, 1003}, {1110, 1010}, {1111, 1011}};
    const auto records = [&](const FirmConnection& connection, int kind) {
        const int answer = answers.at(kind);
        // For orders and trades only sub-code 1 is a record; without the filter other messages of
        // the same code would be counted.
        return connection.WithCode(answer, answer == 1020 || answer == 1021 ? 1 : -1);
    };

    // bob (a trader of branch LA) asks for her account and for the whole firm.
    FirmConnection& bob = LogOn("bob");
    FirmConnection& ann = LogOn("ann");
    for (int kind : kinds) {
        bob.Send(query(kind, 1, 1001));
        ann.Send(query(kind, 1, 1001));
    }
    bob.Send(query(1020, 2, 0));
    Sync(bob);
    Sync(ann);
    for (int kind : {1101, 1020})
        EXPECT_FALSE(records(ann, kind).empty()) << kind << ": the administrator sees her account";
    // Orders (1020) are left out here, since the whole-firm query may bring bob his own; the loop
    // below checks those one by one.
    for (int kind : {1101, 1021, 1102, 1105, 1106, 1003})
        EXPECT_TRUE(records(bob, kind).empty()) << kind << ": nothing of her account reaches bob";
    // His whole-firm query brings his own accounts' orders, none of hers.
    for (const Bytes& order : records(bob, 1020)) {
        EXPECT_NE(OrderIdOf(order), id);
        EXPECT_NE(PacketReader(order, 17).U32(), 1001u) << "the order's account";
    }
    // Her account's trade history: the end of the answer with no records for bob.
    const auto history = PacketWriter::Order(1021)
                             .U8(3)
                             .U32(static_cast<uint32_t>(kServerTime - 2 * 86400))
                             .U32(static_cast<uint32_t>(kServerTime - 86400))
                             .U32(0)
                             .U32(0)
                             .U32(1002)
                             .Done();
    bob.Send(history);
    ann.Send(history);
    // Sub-code 4 ends a history and carries the number of its records. -1 means that no end has
    // come yet, which keeps it apart from an answer of 0 records.
    const auto historyCount = [](const FirmConnection& connection) {
        const std::vector<Bytes> ends = connection.WithCode(1021, 4);
        return ends.empty() ? -1 : static_cast<int>(PacketReader(ends.back(), 5).U32());
    };
    ASSERT_TRUE(WaitUntil([&] { return historyCount(bob) >= 0 && historyCount(ann) >= 0; }));
    EXPECT_EQ(historyCount(bob), 0);
    EXPECT_GT(historyCount(ann), 0);
    EXPECT_TRUE(bob.WithCode(1021, 3).empty());

    // A connection with no logon gets no answer while others are logged on.
    auto& bare = *connections.emplace_back(std::make_unique<FirmConnection>(Protocol::Order));
    ASSERT_TRUE(bare.Open(order.Port()));
    for (int kind : kinds)
        bare.Send(query(kind, 2, 0));
    // Nor is an action-log line or an option's order data kept from it.
    const size_t logged = order.ActionLog().size(), optionData = order.OptionOrderData().size();
    bare.Send(PacketWriter::Order(2013).U8(1).U16(0x4).Str("forged").Done());
    bare.Send(PacketWriter::Order(1026).U8(1).Str("+DEMO").Done());
    Sync(bare);
    EXPECT_EQ(bare.packets.size(), bare.WithCode(8).size()) << "only the heartbeat's echo";
    EXPECT_EQ(order.ActionLog().size(), logged);
    EXPECT_EQ(order.OptionOrderData().size(), optionData);
}

// Back-office changes without the role the client asks for: a manager's or a trader's
// deal, bank account, firm switch, route upload or security change changes nothing, as
// the administrator's own queries show, and the administrator's does.
TEST_F(FirmServers, BackOfficeChangesNeedTheAdministratorsRole)
{
    FirmConnection& ann = LogOn("ann");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& alice = LogOn("alice");
    // The packets of `code` an administrator's query brings.
    const auto answer = [&](const Bytes& query, int code) {
        Sync(ann);
        const size_t before = ann.packets.size();
        ann.Send(query);
        Sync(ann);
        std::vector<Bytes> answered;
        for (size_t i = before; i < ann.packets.size(); ++i)
            if (ann.CodeOf(ann.packets[i]) == code)
                answered.push_back(ann.packets[i]);
        return answered;
    };
    const std::string routes = "ARCA,ARCA,a\nNITE,NITE,i\n";
    // Each case pairs a change with the administrator's query that would show it. A new case needs
    // a change that alters the answer, or the last check of the loop fails.
    const struct
    {
        const char* what;
        Bytes change;
        Bytes query;
        int code;
    } cases[] = {
        {"a deal", PacketWriter::Order(1031).U8(1).U16(1).U32(77).Done(), PacketWriter::Order(1031).U8(2).U32(77).Done(), 1031},
        {"a deal's deletion", PacketWriter::Order(1031).U8(3).U32(1).Done(), PacketWriter::Order(1031).U8(2).U32(1).Done(), 1031},
        {"a bank account", PacketWriter::Order(2014).U8(2).U32(0x1 | 0x2).U32(0).Str("99-1").Done(),
         PacketWriter::Order(2014).U8(1).Done(), 2014},
        {"the firm's flat out", PacketWriter::Order(21).U8(6).U8(1).Done(), PacketWriter::Order(21).U8(7).U8(0).Done(), 21},
        {"the firm's buying power", PacketWriter::Order(21).U8(2).F64(123456).Done(), PacketWriter::Order(21).U8(1).Done(), 21},
        {"a route upload",
         PacketWriter::Order(2018).U8(1).U8(1).U16(1).U16(static_cast<uint16_t>(routes.size()))
             .U16(static_cast<uint16_t>(routes.size())).Raw(routes).Done(),
         PacketWriter::Order(2018).U8(1).U8(3).Done(), 2018},
        {"a security", PacketWriter::Order(2004).Str("IBM").U32(0x4).I32(777).Done(),
         PacketWriter::Order(2030).U8(1).U8(0).Str("IBM").Done(), 2030},
        {"a security's record", PacketWriter::Order(2030).U8(2).U32(0x1 | 0x4).Str("MSFT").I32(555).Done(),
         PacketWriter::Order(2030).U8(1).U8(0).Str("MSFT").Done(), 2030},
        {"an untradable symbol", PacketWriter::Order(2005).U8(2).U8(1).Str("ZZZQ").Done(), PacketWriter::Order(2005).U8(1).Done(), 2005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Bytes> before = answer(c.query, c.code);
        for (FirmConnection* refused : {&mark, &alice}) {
            refused->Send(c.change);
            // The refused user's echo proves that the change was dealt with; otherwise ann's query
            // could overtake it and show the old state for the wrong reason.
            Sync(*refused);
            EXPECT_EQ(answer(c.query, c.code), before);
        }
        ann.Send(c.change);
        // Proves that the change itself is well formed, so the refusals above came from the role.
        EXPECT_NE(answer(c.query, c.code), before);
    }
}

TEST_F(FirmServers, AMovedTradersNextLogonCarriesHisNewBranch)
{
    FirmConnection& ann = LogOn("ann");
    // ann moves mark from NY to LA.
    ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0008).U32(201).U32(2).Done());
    // The move has to be done before mark logs on, as it is his logon reply that is examined.
    ASSERT_TRUE(WaitUntil([&] { return !ann.WithCode(1000).empty(); }));

    FirmConnection& mark = LogOn("mark");
    const Bytes logon = mark.WithCode(2, 1).front();
    // Starts at 5, behind the result byte. The trader id and the flag word are stepped over to
    // reach the branch.
    PacketReader reply(logon, 5);
    reply.U32();
    reply.U32();
    EXPECT_EQ(reply.U32(), 2u) << "the logon reply's branch";
    // LA's orders reach him, NY's no longer.
    FirmConnection& alice = LogOn("alice");
    FirmConnection& bob = LogOn("bob");
    alice.Send(NewOrderRequest(IbmOrder(1001, 101, 101, 0, 1.00)));
    bob.Send(NewOrderRequest(IbmOrder(2001, 102, 102, 0, 1.00)));
    ASSERT_TRUE(WaitUntil([&] { return !mark.WithCode(1020, 1).empty(); }));
    // alice's order was sent first but on another connection. Her echo shows it has been handled
    // and mark's echo that his copies are in, so one record means that NY's order was not sent to
    // him.
    Sync(alice);
    Sync(mark);
    ASSERT_EQ(mark.WithCode(1020, 1).size(), 1u);
    EXPECT_EQ(OrderIdOf(mark.WithCode(1020, 1).front()), OrderIdOf(bob.WithCode(1020, 1).front()));
}

TEST_F(FirmServers, ATraderTheAdministratorAddsLogsOnToBothServersUntilClosedOrDeleted)
{
    FirmConnection& ann = LogOn("ann");
    const uint32_t nina = testserver::TraderDesk::kFirstTraderId;
    // ann adds nina, an open plain trader of branch NY, with her password.
    ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010).U32(0).Str("nina")
                 .Str(Scrambled("nina1")).U32(1).U32(0x1).Done());
    ASSERT_TRUE(WaitUntil([&] { return !ann.WithCode(1000).empty(); }));

    // A logon to each server: the order server's reply (result, text when refused; trader,
    // flag word and branch when accepted) and the quote server's result byte.
    struct Logon
    {
        int result = -1;
        std::string text;
        uint32_t trader = 0, flags = 0, branch = 0;
        int quoteResult = -1;
    };
    // Opens two fresh connections per attempt and reads the first answer on each. The quote logon
    // is tried even after a refusal, as its server has to decide for itself.
    const auto logOn = [&](const std::string& password) {
        Logon logon;
        auto& orders = *connections.emplace_back(std::make_unique<FirmConnection>(Protocol::Order));
        EXPECT_TRUE(orders.Open(order.Port()));
        orders.Send(PacketWriter::Order(1).Str("DEMO.nina").Str(Scrambled(password)).Done());
        EXPECT_TRUE(WaitUntil([&] { return !orders.WithCode(2).empty(); }));
        const Bytes answer = orders.WithCode(2).front();
        PacketReader reply(answer, 4);
        logon.result = reply.U8();
        // The reply differs by its result: three words after a 1, a text otherwise. Reading the
        // wrong shape would give senseless values.
        if (logon.result == 1) {
            logon.trader = reply.U32();
            logon.flags = reply.U32();
            logon.branch = reply.U32();
        } else {
            logon.text = reply.Str();
        }
        auto& quotes = *connections.emplace_back(std::make_unique<FirmConnection>(Protocol::Quote));
        EXPECT_TRUE(quotes.Open(quote.Port()));
        quotes.Send(PacketWriter::Quote(1).U8(0).U32(nina).Str("DEMO.nina").Done());
        EXPECT_TRUE(WaitUntil([&] { return !quotes.WithCode(2).empty(); }));
        const Bytes quoteAnswer = quotes.WithCode(2).front();
        logon.quoteResult = PacketReader(quoteAnswer, 3).U8();
        return logon;
    };
    const std::string refused = "LoginErr: unknown user or wrong password";

    Logon open = logOn("nina1");
    EXPECT_EQ(open.result, 1);
    EXPECT_EQ(open.trader, nina);
    EXPECT_EQ(open.flags, 0x1u) << "the flag word as the administrator set it";
    EXPECT_EQ(open.branch, 1u);
    EXPECT_EQ(open.quoteResult, 1);
    // The same text is expected for a wrong password, a closed trader and a deleted one, so the
    // reply doesn't tell them apart.
    EXPECT_EQ(logOn("nina2").text, refused) << "a wrong password";

    struct Case
    {
        const char* what;
        uint32_t flags;
    };
    // 0x0 clears the open bit. 0x3 keeps it and adds 0x2, so the deleted bit must outweigh the
    // open one.
    for (const Case& c : {Case{"closed", 0x0}, Case{"deleted", 0x3}}) {
        ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0010).U32(nina).U32(c.flags).Done());
        Sync(ann);
        const Logon logon = logOn("nina1");
        EXPECT_EQ(logon.result, 0) << c.what;
        EXPECT_EQ(logon.text, refused) << c.what;
        EXPECT_EQ(logon.quoteResult, 0) << c.what;
    }
    // ann closes alice, a seed user: she is refused too.
    ann.Send(PacketWriter::Order(1100).U8(2).U16(0x0001 | 0x0010).U32(101).U32(0x0).Done());
    Sync(ann);
    // LogOn expects to be accepted, so the connection is built by hand; the reply is then compared
    // as a whole packet.
    auto& alice = *connections.emplace_back(std::make_unique<FirmConnection>(Protocol::Order));
    ASSERT_TRUE(alice.Open(order.Port()));
    alice.Send(OrderLogon("alice"));
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(2).empty(); }));
    EXPECT_EQ(alice.WithCode(2).front(), PacketWriter::Order(2).U8(0).Str(refused).Done());
}

TEST_F(FirmServers, AFlatOutTouchesTheOneAccountsOrdersAndPositionsOnly)
{
    FirmConnection& mark = LogOn("mark");
    FirmConnection& ann = LogOn("ann");
    // alice's order on ALC01 first: it stays open.
    ann.Send(NewOrderRequest(IbmOrder(1001, 101, 301, 0, 1.00)));
    ASSERT_TRUE(WaitUntil([&] { return !ann.WithCode(1020, 1).empty(); }));
    const uint32_t alices = OrderIdOf(ann.WithCode(1020, 1).front());
    Sync(mark);
    // Events of the resting order are in by now and stay outside the range examined.
    const size_t before = mark.WithCode(1023).size();

    mark.Send(PacketWriter::Order(1101).U8(5).U32(1004).U8(0).U32(0).U32(0).Done());
    std::set<uint32_t> accounts, canceled, closing;
    // Starts from empty sets at each poll and sorts the events after `before`: code 5 as a
    // cancelled order, code 2 as a new closing order. It returns the number of closing orders for
    // the wait.
    const auto collect = [&] {
        accounts.clear(), canceled.clear(), closing.clear();
        const std::vector<Bytes> events = mark.WithCode(1023);
        for (size_t i = before; i < events.size(); ++i) {
            const Event event = ReadEvent(events[i]);
            accounts.insert(event.account);
            if (event.code == 5)
                canceled.insert(event.order);
            else if (event.code == 2)
                closing.insert(event.order);
        }
        return closing.size();
    };
    ASSERT_TRUE(WaitUntil([&] { return collect() >= 4; }));
    // The wait ends at the fourth closing order. This sync and one more pass catch an extra one,
    // or an event of another account, that came later.
    Sync(mark);
    collect();
    EXPECT_EQ(accounts, std::set<uint32_t>{1004});
    EXPECT_EQ(canceled, (std::set<uint32_t>{3001, 3002, 3004, 3005, 3010})) << "DSK01's open orders";
    EXPECT_EQ(closing.size(), 4u) << "one market order for each of DSK01's positions: IBM long and short, MSFT, NOVA";
    EXPECT_FALSE(canceled.count(alices));
}

TEST_F(FirmServers, ACanceledDownloadedTradeKeepsItsFigures)
{
    // Set before ann asks for the trades, so that her download holds the sample trades.
    order.SetSampleDownload(3, 3, 3);
    FirmConnection& ann = LogOn("ann");
    ann.Send(PacketWriter::Order(1021).U8(2).U8(2).U32(0).U32(0).Done());
    ASSERT_TRUE(WaitUntil([&] { return ann.WithCode(5000).size() >= 2; }));
    // Builds the same trade as the server's sample, so its id and figures serve as the expected
    // values.
    const orderflow::Trade sample = orderflow::SampleTrade(1, 1001, 301, 1);
    const auto downloaded = [&] {
        std::vector<orderflow::Trade> trades;
        for (const Bytes& packet : ann.WithCode(1021, 1)) {
            orderflow::Trade trade;
            EXPECT_TRUE(orderflow::ReadTrade(PacketReader(packet, 4), trade));
            if (trade.id == sample.id)
                trades.push_back(trade);
        }
        return trades;
    };
    ASSERT_EQ(downloaded().size(), 1u);

    // Cancel Trades sends the id and the status without its open bit.
    ann.Send(PacketWriter::Order(1021).U8(1).U32(1u << 0 | 1u << 12).U32(sample.id).U32(sample.status & ~orderflow::kOpen).Done());
    // The first record is the download's, the second the one sent after the cancel.
    ASSERT_TRUE(WaitUntil([&] { return downloaded().size() == 2; }));
    const orderflow::Trade canceled = downloaded().back();
    EXPECT_FALSE(canceled.status & orderflow::kOpen);
    EXPECT_EQ(canceled.trader, sample.trader);
    EXPECT_EQ(canceled.account, sample.account);
    EXPECT_EQ(canceled.symbol, sample.symbol);
    EXPECT_EQ(canceled.qty, sample.qty);
    EXPECT_EQ(canceled.price, sample.price);
    EXPECT_EQ(canceled.executed, sample.executed);

    // The next download carries it canceled, once.
    FirmConnection& again = LogOn("ann");
    again.Send(PacketWriter::Order(1021).U8(2).U8(2).U32(0).U32(0).Done());
    ASSERT_TRUE(WaitUntil([&] { return again.WithCode(5000).size() >= 2; }));
    int found = 0;
    for (const Bytes& packet : again.WithCode(1021, 1)) {
        orderflow::Trade trade;
        ASSERT_TRUE(orderflow::ReadTrade(PacketReader(packet, 4), trade));
        if (trade.id == sample.id) {
            ++found;
            EXPECT_FALSE(trade.status & orderflow::kOpen);
            EXPECT_EQ(trade.symbol, sample.symbol);
        }
    }
    // A count of one rules out the open trade and its cancelled version both being in the new
    // download.
    EXPECT_EQ(found, 1);
}

TEST_F(FirmServers, ANewLinkBringsTheTraderWhatALogonWouldHave)
{
    FirmConnection& ann = LogOn("ann");
    FirmConnection& zed = LogOn("zed");
    FirmConnection& alice = LogOn("alice");
    zed.Send(NewOrderRequest(IbmOrder(4001, 401, 401, 0, 1.00)));
    ASSERT_TRUE(WaitUntil([&] { return !zed.WithCode(1020, 1).empty(); }));
    const uint32_t id = OrderIdOf(zed.WithCode(1020, 1).back());
    Sync(alice);
    // Shows that nothing of the account reached alice before the link, so the single order record
    // later on is due to it.
    ASSERT_TRUE(alice.WithCode(1020, 1).empty());

    // ann links alice to ZEB01 (SPY 1500 @ 95, order limits and loss control).
    ann.Send(PacketWriter::Order(1003).U8(2).U32(101).U32(4001).U32(0x1 | 0x8).U32(0).U32(0).Done());
    ASSERT_TRUE(WaitUntil([&] { return !alice.WithCode(1003).empty(); }));
    // The link comes first and the rest follows on the same connection, so one sync is enough for
    // all checks below.
    Sync(alice);
    // `at` is the offset of the account id: 7 behind a part byte and a 16-bit mask, 9 behind a
    // sub-code and a 32-bit mask.
    const auto ofAccount = [&](int code, int sub, size_t at) {
        const std::vector<Bytes> packets = alice.WithCode(code, sub);
        return std::count_if(packets.begin(), packets.end(), [&](const Bytes& p) { return PacketReader(p, at).U32() == 4001; });
    };
    EXPECT_GE(ofAccount(1001, -1, 7), 1) << "the account";
    EXPECT_EQ(ofAccount(1005, -1, 9), 1) << "its order limits";
    EXPECT_EQ(ofAccount(1006, -1, 9), 1) << "its loss control";
    bool spy = false;
    for (const Bytes& packet : alice.WithCode(1002)) {
        PacketReader body(packet, 4);
        body.U16();
        spy = spy || (body.U32() == 4001 && body.Str() == "SPY");
    }
    EXPECT_TRUE(spy) << "its position";
    ASSERT_EQ(alice.WithCode(1020, 1).size(), 1u);
    EXPECT_EQ(OrderIdOf(alice.WithCode(1020, 1).front()), id) << "its order";
}

// A manager changes the risk settings of the accounts he sees only: mark (NY) and zed
// (ZEB) change nothing of bob's BOB01 (LA), and neither of them nor bob is sent
// anything; mark on his branch's ALC01 and the administrator on BOB01 still do.
TEST_F(FirmServers, AManagerChangesTheRiskOfHisBranchsAccountsOnly)
{
    FirmConnection& bob = LogOn("bob");
    FirmConnection& alice = LogOn("alice");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& zed = LogOn("zed");
    FirmConnection& ann = LogOn("ann");
    const struct
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture; the account is
        // passed in. The same change is thus refused for 2001 and accepted for 1001.
        Bytes (*change)(uint32_t account);
        int answer;
        bool askerOnly; // a reset's text goes to the asker alone
    } cases[] = {
        {"order limits", [](uint32_t a) { return PacketWriter::Order(1105).U8(2).U32(0x1 | 0x2 | 0x8).U32(a).U32(0).U32(1).Done(); }, 1005, false},
        {"loss control", [](uint32_t a) { return PacketWriter::Order(1106).U8(2).U32(0x1 | 0x10).U32(a).F64(1.0).Done(); }, 1006, false},
        {"the flag word", [](uint32_t a) { return PacketWriter::Order(1101).U8(3).U8(0x01).U16(0x0009).U32(a).U32(0).U16(0).Done(); }, 1001, false},
        {"a loss-control reset", [](uint32_t a) { return PacketWriter::Order(1106).U8(3).U32(a).U8(0).Done(); }, 1006, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (FirmConnection* refused : {&mark, &zed}) {
            Sync(bob);
            // Whole packet counts are compared, so a message of any code would show. Each side
            // gets exactly one more, the echo of the sync that follows.
            const size_t bobHad = bob.packets.size(), askerHad = refused->packets.size();
            refused->Send(c.change(2001));
            Sync(*refused);
            Sync(bob);
            EXPECT_EQ(refused->packets.size(), askerHad + 1) << "only the heartbeat's echo";
            EXPECT_EQ(bob.packets.size(), bobHad + 1) << "only the heartbeat's echo";
        }
        // Most changes are seen by alice, who trades ALC01. The reset's answer goes to mark, so he
        // is watched for that case.
        FirmConnection& told = c.askerOnly ? mark : alice;
        const size_t had = told.WithCode(c.answer).size();
        mark.Send(c.change(1001));
        ASSERT_TRUE(WaitUntil([&] { return told.WithCode(c.answer).size() > had; }));
    }
    // The order side holds no entry for BOB01 until a change is accepted; the administrator's
    // change below creates it.
    EXPECT_EQ(order.Flow().Risk().Find(2001), nullptr) << "the order side checks BOB01 as before";
    // BOB01's download: the seed's order limits (1000 shares per order) alone.
    bob.Send(PacketWriter::Order(1105).U8(1).U8(1).U32(0).U32(2001).Done());
    Sync(bob);
    ASSERT_EQ(bob.WithCode(1005).size(), 1u);
    // Offset 17 is the sub-code, the mask, the account and one more word behind the header: 4 + 1
    // + 4 + 4 + 4.
    EXPECT_EQ(PacketReader(bob.WithCode(1005).front(), 17).U32(), 1000u);

    // The administrator's change of BOB01 is kept and reaches bob.
    ann.Send(cases[0].change(2001));
    // The download was the first 1005, this change is the second.
    ASSERT_TRUE(WaitUntil([&] { return bob.WithCode(1005).size() == 2; }));
    ASSERT_NE(order.Flow().Risk().Find(2001), nullptr);
    EXPECT_EQ(order.Flow().Risk().Find(2001)->sharesPerOrder, 1u);
}

// The tickets a query brings are those of the accounts the asker sees: bob (linked to
// BOB01) his own whatever scope he names, mark (NY) his branch's, the administrator all.
TEST_F(FirmServers, ATicketQueryAnswersOnlyTheAccountsTheAskerSees)
{
    FirmConnection& alice = LogOn("alice");
    FirmConnection& bob = LogOn("bob");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& ann = LogOn("ann");
    const auto query = [](uint8_t scope, uint32_t id) {
        return PacketWriter::Order(1022).U8(2).U8(scope).U32(0).U32(id).Done();
    };
    // The accounts of the ticket records the connection received.
    const auto accounts = [](const FirmConnection& connection) {
        std::set<uint32_t> found;
        for (const Bytes& ticket : connection.WithCode(1022, 1))
            found.insert(PacketReader(ticket, 17).U32());
        return found;
    };
    // Each asker names account 1001, branch 1 and the whole firm in turn. Only the results differ,
    // so the scope sent can narrow the answer but not widen it.
    for (FirmConnection* asker : {&bob, &mark, &ann})
        for (const auto& [scope, id] : std::vector<std::pair<uint8_t, uint32_t>>{{1, 1001}, {2, 1}, {2, 0}})
            asker->Send(query(scope, id));
    for (FirmConnection* asker : {&bob, &mark, &ann, &alice})
        Sync(*asker);
    EXPECT_EQ(accounts(bob), (std::set<uint32_t>{2001}));
    EXPECT_EQ(accounts(mark), (std::set<uint32_t>{1001, 1002, 1004, 1005, 1006}));
    EXPECT_EQ(accounts(ann), (std::set<uint32_t>{1001, 1002, 1004, 1005, 1006, 2001, 2003, 4001, 4002}));
    // Three queries with two 5000 packets each, also where a query had no ticket for bob.
    EXPECT_EQ(bob.WithCode(5000).size(), 6u) << "each query still ends";
    EXPECT_TRUE(alice.WithCode(1022).empty());
}

// Traders and branches go to those who see them: a trader gets himself and his branch,
// whatever scope he names; a manager his branch's; the administrator the whole firm's.
TEST_F(FirmServers, TradersAndBranchesGoToThoseWhoSeeThem)
{
    FirmConnection& bob = LogOn("bob");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& ann = LogOn("ann");
    // The ids of the records of `code` the connection received (trader and branch records
    // carry the id after a 16-bit mask).
    const auto ids = [](const FirmConnection& connection, int code) {
        std::set<uint32_t> found;
        for (const Bytes& record : connection.WithCode(code))
            found.insert(PacketReader(record, 6).U32());
        return found;
    };
    // The requests are the same for each asker, including branch 1 and trader 301, which bob may
    // not see.
    for (FirmConnection* asker : {&bob, &mark, &ann}) {
        // The client's own download: the user's branch and its traders, or himself.
        asker->Send(PacketWriter::Order(1104).U8(1).U8(2).U32(0).Done());
        asker->Send(PacketWriter::Order(1104).U8(1).U8(1).U32(1).Done());
        asker->Send(PacketWriter::Order(1100).U8(1).U8(2).U32(0).U32(0).Done());
        asker->Send(PacketWriter::Order(1100).U8(1).U8(1).U32(0).U32(301).Done());
        Sync(*asker);
    }
    // Sets drop repeats, so a record that several queries bring counts once.
    EXPECT_EQ(ids(bob, 1000), (std::set<uint32_t>{102}));
    EXPECT_EQ(ids(bob, 1004), (std::set<uint32_t>{2}));
    EXPECT_EQ(ids(mark, 1000), (std::set<uint32_t>{101, 201}));
    EXPECT_EQ(ids(mark, 1004), (std::set<uint32_t>{1}));
    EXPECT_EQ(ids(ann, 1000), (std::set<uint32_t>{101, 102, 201, 301, 401, 601}));
    EXPECT_EQ(ids(ann, 1004), (std::set<uint32_t>{1, 2, 3, 4}));

    // His own trader and branch, as his program asks at logon.
    FirmConnection& alice = LogOn("alice");
    alice.Send(PacketWriter::Order(1104).U8(1).U8(1).U32(1).Done());
    alice.Send(PacketWriter::Order(1100).U8(1).U8(1).U32(0).U32(101).Done());
    Sync(alice);
    EXPECT_EQ(ids(alice, 1000), (std::set<uint32_t>{101}));
    EXPECT_EQ(ids(alice, 1004), (std::set<uint32_t>{1}));
}

// The Ess list is read by anyone and changed by an administrator only; the firm's bank
// accounts are read by its administrators, as the account download gives them.
TEST_F(FirmServers, TheEssListAndTheBankAccountsAreTheAdministratorsToChange)
{
    order.EssList() = {"AAPL", "MSFT"};
    FirmConnection& bob = LogOn("bob");
    FirmConnection& mark = LogOn("mark");
    FirmConnection& ann = LogOn("ann");
    const Bytes read = PacketWriter::Order(2016).U8(1).Done();
    const Bytes both = PacketWriter::Order(2016).U8(2).U8(2).Str("AAPL").Str("MSFT").Done();
    // One request for each sub-code that isn't the read. The first adds a name, as the
    // administrator's use of it at the end shows.
    const Bytes changes[] = {
        PacketWriter::Order(2016).U8(2).U8(1).Str("EVIL").Done(),
        PacketWriter::Order(2016).U8(3).U8(1).Str("AAPL").Done(),
        PacketWriter::Order(2016).U8(4).Done(),
    };
    for (FirmConnection* refused : {&bob, &mark}) {
        for (const Bytes& change : changes)
            refused->Send(change);
        refused->Send(read);
        Sync(*refused);
        // One packet is the answer to the read; the three changes before it brought none.
        ASSERT_EQ(refused->WithCode(2016).size(), 1u) << "the list is read, not changed";
        EXPECT_EQ(refused->WithCode(2016).back(), both);
    }
    EXPECT_EQ(order.EssList(), (std::vector<std::string>{"AAPL", "MSFT"}));

    const Bytes banks = PacketWriter::Order(2014).U8(1).Done();
    bob.Send(banks);
    mark.Send(banks);
    ann.Send(banks);
    Sync(bob);
    Sync(mark);
    Sync(ann);
    EXPECT_TRUE(bob.WithCode(2014).empty());
    EXPECT_TRUE(mark.WithCode(2014).empty());
    EXPECT_FALSE(ann.WithCode(2014).empty());

    ann.Send(changes[0]);
    ann.Send(read);
    // Both requests go over one connection, so the list is read after the name was added.
    ASSERT_TRUE(WaitUntil([&] { return !ann.WithCode(2016).empty(); }));
    EXPECT_EQ(ann.WithCode(2016).back(), PacketWriter::Order(2016).U8(2).U8(3).Str("AAPL").Str("MSFT").Str("EVIL").Done());
}

// alice's own program (the record layer) and mark's connection at one run.
class FirmRecords : public LoggedOnOrderServer
{
protected:
    FirmConnection& LogOnMark()
    {
        // A second call would replace the connection and so close the first one.
        mark = std::make_unique<FirmConnection>(Protocol::Order);
        EXPECT_TRUE(mark->Open(order.Port()));
        mark->Send(OrderLogon("mark"));
        EXPECT_TRUE(WaitUntil([&] { return !mark->WithCode(2, 1).empty(); }));
        return *mark;
    }

    // A member of the derived fixture, so it is destroyed before the servers that the base class
    // holds.
    std::unique_ptr<FirmConnection> mark;
};

TEST_F(FirmRecords, AManagersCancelAndFillShowInTheTradersRecords)
{
    // Needed for the second half, where the market order has to fill.
    order.SetMarketPrices(&quote.Prices());
    FirmConnection& manager = LogOnMark();
    itemOrder o = IbmOrder(1001, 101, 101, 0, 1.00);
    ASSERT_EQ(o.SendNew(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !manager.WithCode(1020, 1).empty(); }));
    const uint32_t id = OrderIdOf(manager.WithCode(1020, 1).back());
    // The record reaches alice's program on its own connection, perhaps after mark's copy, so the
    // lookup is tested for null first.
    ASSERT_TRUE(WaitUntil([&] { return FindOrder(id) && FindOrder(id)->IsWorking(); }));

    manager.Send(PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done());
    ASSERT_TRUE(WaitUntil([&] { return !FindOrder(id)->IsWorking(); }));
    EXPECT_STREQ(FindOrder(id)->GetStatusText(), "Canceled");
    // The 200 shares counted as open buying while the order worked; the cancel must release them.
    EXPECT_EQ(GetOpenBuyShares(1001, "IBM"), 0);

    manager.Send(NewOrderRequest(IbmOrder(1001, 101, 201, itemOrder::kMarket, 0)));
    ASSERT_TRUE(WaitUntil([&] { return GetTradeCount() == 1 && FindPosition(1001, "IBM", itemPosition::kMargin); }));
    // The account held no such position before the wait, so the 200 shares are those of the filled
    // order.
    EXPECT_EQ(FindPosition(1001, "IBM", itemPosition::kMargin)->shares, 200);
}

} // namespace
