/*
 * Checks how the client keeps what the order server sends it, namely mails, switch reports,
 * loss-control figures and the server text, and how it builds packets of its own. The plain tests
 * build a packet, pass it to Process and look for the result in global state, in listeners or in
 * the recorded screen calls. A mail lands in two places, the list in GetClientConfig and the
 * journal behind DBMailHelper, whose worker reads on its own, so Settle must run before a result
 * is used. The logon tests at the end of the mail part use live test servers and wait on
 * conditions instead.
 */
#include "core/DBMailHelper.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CPkgBuff.h"
#include "records/RecordLayer.h"
#include "records/ServerSwitches.h"
#include "records/itemMail.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/records/RecordingSessionScreens.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedPackets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Mail dates in these tests are seconds counted from this moment, which SetUp hands to TimeHelper
// as the start of the day.
constexpr std::time_t kTodayStart = 1772668800;

// Builds a whole 2010 mail packet addressed to alice. The date is the last field, which
// ACutShortMailIsDropped relies on when it takes bytes off the end. The id defaults to 9 rather
// than 0, because two mails without an id are never taken for the same one.
Bytes MailPacket(const char* from, uint32_t flag, uint8_t priority, uint32_t date, const std::string& text = "hi",
                 uint32_t id = 9)
{
    return PacketWriter::Order(2010)
        .Str(from)
        .Str("alice")
        .U32(id)
        .Str("Subject")
        .U32(flag)
        .U8(priority)
        .Str(text)
        .Str("")
        .Str("")
        .Str("")
        .U32(date)
        .Done();
}

// The day's mails as the journal reads them back.
std::vector<MailEntry> JournalMails()
{
    std::vector<MailEntry> mails;
    // The callback writes into a local by reference, so Settle has to finish the read before this
    // function returns. Without it the vector could be returned empty, and the callback could
    // write to a dead object.
    DBMailHelper::GetInstance().ReadMails(nullptr, [&mails](std::vector<MailEntry> read) { mails = std::move(read); });
    DBMailHelper::GetInstance().Settle();
    return mails;
}

// Lists the day's mails as after a logon, once the journal's worker has read them.
int LoadMails(uint32_t traderId)
{
    // The result is taken before the worker has finished, so it says nothing about how many mails
    // were listed: one test gets 1 here and then finds two mails. The list itself may be looked at
    // only after Settle.
    const int loaded = GetClientConfig().LoadMails(traderId);
    DBMailHelper::GetInstance().Settle();
    return loaded;
}

// Gives the dates from the head of the list to its end, so that a comparison checks the order as
// well as the content.
std::vector<uint32_t> MailDates()
{
    std::vector<uint32_t> dates;
    IntlistNode* node = nullptr;
    for (GetClientConfig().mailList.GetHead(node); node; Intlist::GetNext(node))
        dates.push_back(node->ValueAs<itemMail>()->date);
    return dates;
}

// Gives each mail test a journal in the environment's own directory, a fixed start of the day and
// an empty mail list.
class Mails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        DBMailHelper::GetInstance().Open(env.dir.Path());
        TimeHelper::GetInstance().SetTodayStart(kTodayStart);
        // The mail list belongs to the global client config and outlives a test, so mails left by
        // an earlier test would spoil the counts.
        GetClientConfig().FreeMails();
    }
    void TearDown() override
    {
        GetClientConfig().FreeMails();
        UninstallRecordLayer();
        // Writes what is pending now, so that nothing is left for the journal's own
        // save at exit, which would run after the market clock is gone.
        DBMailHelper::GetInstance().Open(env.dir.Path());
    }

    LogonEnvironment env;
    std::vector<std::string> calls;
    // Holds on to calls, so calls must be declared first: members are built in this order and
    // destroyed in reverse.
    RecordingSessionScreens screens{calls};
};

TEST_F(Mails, AReceivedMailJoinsTheListInDateOrderAndTheJournal)
{
    Process(MailPacket("bob", 0, 1, kTodayStart + 50));
    // Arrives second but carries the earlier date, so it has to be put in front of bob's mail. Its
    // flag 2 marks it unread, while bob's flag 0 does not, which gives the unread count of 1
    // below.
    Process(MailPacket("carl", 2, 0, kTodayStart + 10, std::string(300, 'x')));
    EXPECT_EQ(MailDates(), (std::vector<uint32_t>{kTodayStart + 10, kTodayStart + 50}));
    EXPECT_EQ(GetClientConfig().unreadMail, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"mail", "mail"}));

    const std::vector<MailEntry> journal = JournalMails();
    ASSERT_EQ(journal.size(), 2u);
    // The journal keeps the order of arrival and not that of the dates: carl is second here
    // although his mail is first in the list.
    EXPECT_EQ(journal[1].from, "carl");
    EXPECT_EQ(journal[1].texts[0], std::string(255, 'x')) << "cut to its field";
}

TEST_F(Mails, AddressesOfTwentyCharactersAreKeptWholeOnTheWireAndInTheJournal)
{
    // Twenty characters are the longest address tried here, and they must neither lose a character
    // nor run on into the field behind them. The address is checked in the list, in the journal
    // and after a round trip through Write and Read.
    const std::string sender(20, 'S');
    Process(PacketWriter::Order(2010)
                .Str(sender)
                .Str(std::string(20, 'R'))
                .U32(1)
                .Str("T")
                .U32(2)
                .U8(0)
                .Str("body")
                .Str("")
                .Str("")
                .Str("")
                .U32(kTodayStart + 5)
                .Done());
    IntlistNode* node = nullptr;
    GetClientConfig().mailList.GetHead(node);
    ASSERT_TRUE(node);
    const itemMail& mail = *node->ValueAs<itemMail>();
    // Read through From() and To() rather than from the raw arrays, as these are what must stop at
    // the end of a full field.
    EXPECT_EQ(mail.From(), sender);
    EXPECT_EQ(mail.To(), std::string(20, 'R'));
    EXPECT_EQ(JournalMails().at(0).from, sender) << "no bytes of the next field";

    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    // Write adds the mail's fields only, so the caller puts the packet code in front of them.
    writer.PutShort(2011);
    mail.Write(writer);
    const uint8_t* packet = writer.Finish();
    ASSERT_TRUE(packet);
    CPkgBuff reader;
    // Reading starts at offset 4, behind two bytes of length and two of code.
    reader.Attach(packet, 4);
    itemMail back;
    back.Read(reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(back.From(), sender);
    EXPECT_EQ(back.To(), std::string(20, 'R'));
    EXPECT_EQ(back.Body(), "body");
}

TEST_F(Mails, AMailEndingBeforeItsAddressesReadsThemEmpty)
{
    // The code bytes are 0xDB and 0x07, low byte first: 0x07DB is 2011, the code the test above
    // writes in front of a mail.
    const uint8_t packet[] = {4, 0, 0xDB, 0x07}; // length and code only
    CPkgBuff reader;
    reader.Attach(packet, 4);
    itemMail mail;
    // A leftover value shows that Read empties the address even when it fails; otherwise a reused
    // record would keep the sender of the mail before.
    std::strcpy(mail.from, "old");
    mail.Read(reader);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(mail.From(), "");
    EXPECT_EQ(mail.To(), "");
}

TEST_F(Mails, ACutShortMailIsDropped)
{
    Bytes packet = MailPacket("bob", 0, 1, kTodayStart + 50);
    // Takes the last two of the date's four bytes, so that every field but the date can still be
    // read.
    packet.resize(packet.size() - 2);
    // The length in front must match the shortened packet, so that the mail fails on its content
    // and not on its framing. The packet is far below 256 bytes, so setting the low byte is
    // enough.
    packet[0] = static_cast<uint8_t>(packet.size());
    Process(packet);
    EXPECT_TRUE(MailDates().empty());
    EXPECT_TRUE(JournalMails().empty());
}

TEST_F(Mails, LoadingKeepsTodaysMailsOnlyAndAsksForNewerOnes)
{
    itemMail mail;
    std::strcpy(mail.from, "bob");
    std::strcpy(mail.to, "alice");
    // The three dates sit around the limit: a mail dated exactly at the start of the day counts as
    // yesterday's, while one a second later is today's. The first is also the one with flag 2, so
    // leaving it out shows in the unread count.
    for (const auto& [date, priority, flag] : {std::tuple{kTodayStart, 1, 2}, std::tuple{kTodayStart + 1, 12, 0},
                                               std::tuple{kTodayStart + 60, 3, 0}}) {
        mail.date = static_cast<uint32_t>(date);
        mail.priority = static_cast<uint8_t>(priority);
        mail.flag = static_cast<uint32_t>(flag);
        GetClientConfig().AppendMail(mail);
    }
    // Set before loading, because the load also queues a request for newer mails, counted at the
    // end of this test.
    g_OrderServer.SetState(SocketState::LoggedOn);
    EXPECT_EQ(LoadMails(101), 1);
    EXPECT_EQ(MailDates(), (std::vector<uint32_t>{kTodayStart + 1, kTodayStart + 60}));
    IntlistNode* first = nullptr;
    GetClientConfig().mailList.GetHead(first);
    // A priority of 12 comes back unchanged, so the journal does not limit it to one digit.
    EXPECT_EQ(first->ValueAs<itemMail>()->priority, 12);
    EXPECT_EQ(GetClientConfig().unreadMail, 0) << "the unread mail of yesterday was not loaded";
    // Loading tells the screens once for the whole list, whereas each received mail is reported on
    // its own as "mail".
    EXPECT_EQ(calls, (std::vector<std::string>{"mail list"}));
    EXPECT_EQ(g_OrderServer.GetQueueCount(), 1); // 2012 with the newest date
}

// A server may deliver a mail again; the list and the journal keep it once. Mails that
// differ in id, sender or date are different mails, and so are two without an id.
TEST_F(Mails, AMailDeliveredAgainIsKeptOnce)
{
    // The first mail is the same in every case but the last, which has no id: from bob, id 9, 50
    // seconds into the day. Each row changes at most one thing in the second mail and says how
    // many of the two are kept.
    const struct
    {
        const char* what;
        uint32_t firstId, secondId;
        const char* secondFrom;
        uint32_t secondDate;
        size_t kept;
    } cases[] = {
        {"the same mail again", 9, 9, "bob", kTodayStart + 50, 1},
        {"another id", 9, 10, "bob", kTodayStart + 50, 2},
        {"another sender", 9, 9, "carl", kTodayStart + 50, 2},
        {"another date", 9, 9, "bob", kTodayStart + 51, 2},
        {"no id", 0, 0, "bob", kTodayStart + 50, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetClientConfig().FreeMails();
        // FreeMails empties the list but the journal grows from case to case, so only the increase
        // is compared. It also shows that copies are looked for in the list: the second case sends
        // bob's mail with id 9 again, which the journal already holds from the first, and still
        // expects two new entries.
        const size_t journalled = JournalMails().size();
        Process(MailPacket("bob", 2, 0, kTodayStart + 50, "hi", c.firstId));
        Process(MailPacket(c.secondFrom, 2, 0, c.secondDate, "hi", c.secondId));
        EXPECT_EQ(MailDates().size(), c.kept);
        EXPECT_EQ(JournalMails().size() - journalled, c.kept);
    }
}

// A journal that holds a mail twice (kept before copies were dropped) lists it once.
TEST_F(Mails, LoadingListsAMailTheJournalHoldsTwiceOnce)
{
    itemMail mail;
    std::strcpy(mail.from, "ann");
    std::strcpy(mail.to, "ALL");
    // The id matters here, since mails without one are kept apart even when all else is equal.
    mail.id = 1;
    mail.date = kTodayStart + 5;
    // AppendMail stores without looking for copies, unlike the path a received mail takes, so two
    // calls give a journal with the mail in it twice.
    GetClientConfig().AppendMail(mail);
    GetClientConfig().AppendMail(mail);
    EXPECT_EQ(LoadMails(101), 1);
    EXPECT_EQ(MailDates(), (std::vector<uint32_t>{kTodayStart + 5}));
}

TEST_F(Mails, MarkingSetsTheFlagOfEveryMatchingJournalMail)
{
    itemMail mail;
    std::strcpy(mail.from, "bob");
    std::strcpy(mail.to, "alice");
    mail.date = kTodayStart + 5;
    GetClientConfig().AppendMail(mail);
    GetClientConfig().AppendMail(mail);
    // Changed only after both copies were stored, so the mark has to find them by their other
    // fields, and the new flag must reach both.
    mail.flag = 2;
    GetClientConfig().MarkMailFlag(mail);
    for (const MailEntry& entry : JournalMails())
        EXPECT_EQ(entry.flag, 2);
}

// alice logged on at the test servers, then logged on again and again with the server's
// clock moving on: the seed's "Welcome" to ALL shows once in her list and her journal.
class MailsOverLogons : public LoggedOnOrderServer
{
protected:
    static size_t Welcomes(const std::vector<std::string>& titles)
    {
        return static_cast<size_t>(std::count(titles.begin(), titles.end(), "Welcome"));
    }
    static std::vector<std::string> ListedTitles()
    {
        std::vector<std::string> titles;
        IntlistNode* node = nullptr;
        for (GetClientConfig().mailList.GetHead(node); node; Intlist::GetNext(node))
            titles.emplace_back(node->ValueAs<itemMail>()->title);
        return titles;
    }
    static std::vector<std::string> JournalledTitles()
    {
        std::vector<std::string> titles;
        for (const MailEntry& entry : JournalMails())
            titles.push_back(entry.title);
        return titles;
    }
    // Counts all the 2012 requests the server has received so far. The number only grows, so a
    // caller notes it before a logon and waits for it to rise.
    size_t MailRequests()
    {
        const std::vector<testpeer::PeerPacket>& packets = order.Peer().Packets();
        return static_cast<size_t>(std::count_if(packets.begin(), packets.end(),
                                                 [](const testpeer::PeerPacket& p) { return p.Code() == 2012; }));
    }
    // Looks a mail up by its id, which lets a test wait for one certain marker.
    static bool Listed(uint32_t id)
    {
        IntlistNode* node = nullptr;
        for (GetClientConfig().mailList.GetHead(node); node; Intlist::GetNext(node))
            if (node->ValueAs<itemMail>()->id == id)
                return true;
        return false;
    }
};

TEST_F(MailsOverLogons, TheSeedsWelcomeShowsOnceAfterEveryLogon)
{
    DBMailHelper::GetInstance().Open(env.dir.Path());
    // Starts the day an hour before the server's time, so that the mails of all three rounds fall
    // within it.
    TimeHelper::GetInstance().SetTodayStart(kServerTime - 3600);
    for (uint32_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The finishes of earlier rounds stay in the list, so the wait has to be for one more than
        // before and not for a list that is not empty.
        const size_t finished = env.shell.finishes.size();
        const size_t requests = MailRequests();
        order.SetServerTime(kServerTime + 60 * round);
        env.StartLogon(user, password, order.Port());
        ASSERT_TRUE(WaitUntil([&] { return env.shell.finishes.size() > finished; }));
        ASSERT_TRUE(WaitUntil([&] { return MailRequests() > requests; }));
        // A mail sent behind the server's answer: once it is listed, so is all before it.
        testserver::SeedMail marker{"ann", "ALL", "Marker", "after the answer"};
        // The id differs in every round, 101 to 103, so Listed cannot be satisfied by the marker
        // of an earlier round.
        order.Peer().Send(testserver::seedpackets::Mail(marker, 100 + round, kServerTime + 60 * round));
        ASSERT_TRUE(WaitUntil([&] { return Listed(100 + round); }));
        EXPECT_EQ(Welcomes(ListedTitles()), 1u);
        EXPECT_EQ(Welcomes(JournalledTitles()), 1u);
    }
}

// The test servers started again the same day (a new run of the demo in the same
// program folder): the seed's "Welcome" comes with the date it had, so alice's list
// and journal still hold it once.
TEST_F(MailsOverLogons, TheSeedsWelcomeKeepsItsDateWhenTheServerStartsAgain)
{
    DBMailHelper::GetInstance().Open(env.dir.Path());
    for (uint32_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        testserver::OrderTestServer restarted{ShippedSeed()};
        // Listening comes first, as the settings and the logon below need the port of this new
        // server.
        ASSERT_TRUE(restarted.Listen());
        restarted.SetQuoteServerPort(quote.Port());
        restarted.SetServerTime(kServerTime + 3600 * round);
        env.WriteSettings("127.0.0.1|" + std::to_string(restarted.Port()) + "|0|127.0.0.1|" +
                              std::to_string(quote.Port()),
                          0);
        const size_t finished = env.shell.finishes.size();
        env.StartLogon(user, password, restarted.Port());
        ASSERT_TRUE(WaitUntil([&] { return env.shell.finishes.size() > finished; }));
        // The server is new in each round and its packet list starts empty, so one 2012 is enough
        // here and no earlier count is needed.
        ASSERT_TRUE(WaitUntil([&] { return !restarted.Peer().PacketsWithCode(2012).empty(); }));
        testserver::SeedMail marker{"ann", "ALL", "Marker", "after the answer"};
        restarted.Peer().Send(testserver::seedpackets::Mail(marker, 200 + round, kServerTime + 3600 * round));
        ASSERT_TRUE(WaitUntil([&] { return Listed(200 + round); }));
        EXPECT_EQ(Welcomes(ListedTitles()), 1u);
        EXPECT_EQ(Welcomes(JournalledTitles()), 1u);
    }
}

TEST(ServerSwitches, FlatOutAndStopOutFollowTheServersReports)
{
    LogonEnvironment env;
    InstallRecordLayer();
    std::vector<std::pair<int, int>> reports;
    // The listener writes to a local by reference, so it has to be removed before the test ends.
    const int id = ServerSwitchChanged().Add([&](int kind, int value) { reports.emplace_back(kind, value); });
    Process(PacketWriter::Order(21).U8(6).U8(1).Done());
    Process(PacketWriter::Order(21).U8(8).U8(1).Done());
    Process(PacketWriter::Order(21).U8(8).U8(0).Done());
    Process(PacketWriter::Order(21).U8(1).F64(5).F64(6).Done()); // for the loss-control window
    // Were this packet read as a switch value of 0, it would turn the flat-out switch off again;
    // the switch must stay at 1 and no fourth report may appear.
    Process(PacketWriter::Order(21).U8(6).Done());               // cut short
    EXPECT_EQ(g_FlatOutSwitch, 1);
    EXPECT_EQ(g_StopOutSwitch, 0);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{6, 1}, {8, 1}, {8, 0}}));
    ServerSwitchChanged().Remove(id);
    UninstallRecordLayer();
}

TEST(ServerSwitches, TheLossControlFiguresAndTheBuilders)
{
    LogonEnvironment env;
    InstallRecordLayer();
    std::vector<double> figures;
    std::vector<uint32_t> bases;
    const int bp = FirmBuyingPowerReported().Add([&](double max, double used) { figures = {max, used}; });
    const int basis = UnrealizedBasisReported().Add([&](uint32_t value) { bases.push_back(value); });
    Process(PacketWriter::Order(21).U8(1).F64(5e6).F64(1.5e6).Done());
    Process(PacketWriter::Order(21).U8(4).U32(1).Done());
    // Two bytes where four are needed: the value is also 1, so a packet wrongly accepted would
    // show as a second entry in bases.
    Process(PacketWriter::Order(21).U8(4).U16(1).Done()); // cut short
    Process(PacketWriter::Order(21).U8(3).U32(1).Done()); // unknown kind
    FirmBuyingPowerReported().Remove(bp);
    UnrealizedBasisReported().Remove(basis);
    EXPECT_EQ(figures, (std::vector<double>{5e6, 1.5e6}));
    EXPECT_EQ(bases, (std::vector<uint32_t>{1}));
    UninstallRecordLayer();

    // The length comes from the packet's first two bytes, low byte first, so the bytes 4 and 1
    // would mean 4 + 256 = 260. The result is a copy, which lets the next builder use the same
    // buffer.
    const auto bytes = [](const uint8_t* packet) { return Bytes(packet, packet + (packet[0] | packet[1] << 8)); };
    uint8_t buffer[CPkgBuff::kMaxPacket];
    // The builder takes the value first and the kind second, while the packet has them the other
    // way round: 2.5e6 and 2 become kind 2 followed by 2.5e6.
    EXPECT_EQ(bytes(BuildServerSwitch(buffer, 2.5e6, 2)), PacketWriter::Order(21).U8(2).F64(2.5e6).Done());
    EXPECT_EQ(bytes(BuildServerSwitchInt(buffer, 1, 4)), PacketWriter::Order(21).U8(4).U32(1).Done());
    EXPECT_EQ(bytes(BuildLossCtrlSwitch(buffer, 1001, 0)), PacketWriter::Order(1106).U8(3).U32(1001).U8(0).Done());
}

TEST(ServerText, IsKeptUntilTheSessionIsReset)
{
    LogonEnvironment env;
    InstallRecordLayer();
    // The length counts the terminating zero, so the five letters of "Hello" are sent with 6.
    Process(PacketWriter::Order(2021).U8(0).U32(6).Raw(std::string("Hello")).U8(0).Done());
    EXPECT_EQ(ServerText(), "Hello");
    Process(PacketWriter::Order(2021).U8(0).U32(60).Raw(std::string("short")).Done());
    EXPECT_EQ(ServerText(), "Hello") << "a text shorter than its length is dropped";
    // An empty text is a valid one and replaces "Hello", unlike the packet before it, which was
    // dropped and left the old text in place.
    Process(PacketWriter::Order(2021).U8(0).U32(1).Done()); // room for the terminating zero only
    EXPECT_EQ(ServerText(), "");
    // Sent again so that the reset has a text to clear.
    Process(PacketWriter::Order(2021).U8(0).U32(6).Raw(std::string("Hello")).U8(0).Done());
    GetClientConfig().ResetSessionData();
    EXPECT_EQ(ServerText(), "");
    UninstallRecordLayer();
}

} // namespace
