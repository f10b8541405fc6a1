// The test order server's trader desk on its own: what it answers to trader and
// trader-extension changes, byte for byte, and where it keeps passwords.
#include "tools/testserver/SeedPackets.h"
#include "tools/testserver/TraderDesk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace traderdesktest {
namespace {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;
using testpeer::PeerPacket;
using testserver::TraderDesk;

// The desk's clock in these tests. It is fixed so that the creation time in an answer can be
// compared byte for byte.
constexpr uint32_t kNow = 1700000000;

// Runs a desk on the fixture's own user list and password map, and collects what it sends. The
// tests compare the collected packets and look into the map directly.
class TraderDeskAnswers : public ::testing::Test
{
protected:
    TraderDeskAnswers()
    {
        // Members are initialised before this body runs, so the desk already exists when bob is
        // added to the users.
        testserver::SeedUser bob;
        bob.login = "bob";
        bob.role = "trader";
        bob.traderId = 102;
        bob.branchId = 2;
        users.push_back(bob);
    }

    // Hands a whole 1100 request (sub-code 2) to the desk.
    void TraderUpdate(const Bytes& request)
    {
        // Reading starts behind the four header bytes. The sub-code is then taken off, because
        // OnTraderUpdate expects the body to begin at the field mask.
        PacketReader body(request, 4);
        body.U8();
        desk.OnTraderUpdate(body);
    }

    std::vector<testserver::SeedUser> users;
    std::map<uint32_t, std::string> passwords;
    std::vector<Bytes> sent;
    // Declared last because it is built from the members above, and members are initialised in the
    // order of their declaration. The send callback drops its second argument.
    TraderDesk desk{users, passwords, [this](const Bytes& packet, uint32_t) { sent.push_back(packet); }, [] { return kNow; }};
};

TEST_F(TraderDeskAnswers, TraderChangesAreKeptAndAnsweredWithoutThePassword)
{
    struct Case
    {
        const char* what;
        Bytes request;
        std::vector<Bytes> answers;
    };
    // The first answer's mask follows from the request's: 0x1F without the password bit 0x04 is
    // 0x1B, and the creation time adds 0x100, giving 0x11B. In the third case bit 0x800 announces
    // the nested person; the answer drops it and carries the new person id 7401 under bit 0x20.
    const Case cases[] = {
        {"a new trader gets the next id and its creation time; the password stays here",
         PacketWriter::Order(1100).U8(2).U16(0x1F).U32(0).Str("newbie").Str("SCRAMBLED").U32(1).U32(0x70001).U8(0).Done(),
         {PacketWriter::Order(1000).U16(0x11B).U32(7301).Str("newbie").U32(1).U32(0x70001).U32(kNow).Done()}},
        {"a note of a seed trader",
         PacketWriter::Order(1100).U8(2).U16(0x401).U32(102).Str("hi").U8(0).Done(),
         {PacketWriter::Order(1000).U16(0x401).U32(102).Str("hi").Done()}},
        {"a new owner person comes back first with its id",
         PacketWriter::Order(1100).U8(2).U16(0x821).U32(102).U32(0).U16(0x23).U32(0).U32(2).Str("Pat").U8(0).Done(),
         {PacketWriter::Order(1010).U16(0x23).U32(7401).U32(2).Str("Pat").Done(),
          PacketWriter::Order(1000).U16(0x21).U32(102).U32(7401).Done()}},
        {"a route id brings a bare second address, which is not kept",
         PacketWriter::Order(1100).U8(2).U16(0x2001).U32(102).U32(5).U16(0x3).U32(0).U32(2).U8(0).Done(),
         {PacketWriter::Order(1000).U16(0x2001).U32(102).U32(5).Done()}},
    };
    // The cases share one desk, so what they change adds up. Just the sent packets are cleared,
    // and the checks after the loop see the note and the route id together on trader 102.
    for (const Case& c : cases) {
        sent.clear();
        TraderUpdate(c.request);
        EXPECT_EQ(sent, c.answers) << c.what;
    }
    EXPECT_EQ(passwords, (std::map<uint32_t, std::string>{{7301, "SCRAMBLED"}}));
    // Kept values are looked up by their mask bit: 0x400 is the note and 0x2000 the route id.
    EXPECT_EQ(desk.Traders().at(102).Text(0x400), "hi");
    EXPECT_EQ(desk.Traders().at(102).U32(0x2000), 5u);
}

TEST_F(TraderDeskAnswers, ACutRequestIsDropped)
{
    // The nested mask 0x23 promises an id, a number and a name, but the request ends after the id.
    // The desk must find this out before it keeps or answers anything.
    TraderUpdate(PacketWriter::Order(1100).U8(2).U16(0x821).U32(102).U32(0).U16(0x23).U32(0).Done());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(desk.Traders().empty());
}

TEST_F(TraderDeskAnswers, AnExtensionChangeIsAnsweredWithTheExtensionAndTheTrader)
{
    // Mask 0xE1 is 0x01, 0x20, 0x40 and 0x80: the trader id, two numbers and a text. The answer
    // repeats these without the sub-code and the bytes around them.
    const Bytes request =
        PacketWriter::Order(2033).U8(2).U8(0).U32(0xE1).U32(102).U32(2).U32(0).Str("").U8(0).Done();
    desk.OnExtUpdate(PeerPacket{testpeer::Protocol::Order, request});
    // The order counts: the extension goes out first, then the trader it belongs to.
    const std::vector<Bytes> expected = {PacketWriter::Order(2033).U32(0xE1).U32(102).U32(2).U32(0).Str("").Done(),
                                         testserver::seedpackets::Trader(users[0])};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(desk.Extensions().at(102).numbers.at(0x20), 2u);
    // An extension naming no trader is dropped.
    sent.clear();
    desk.OnExtUpdate(PeerPacket{testpeer::Protocol::Order,
                                PacketWriter::Order(2033).U8(2).U8(0).U32(0x21).U32(0).U32(2).U8(0).Done()});
    EXPECT_TRUE(sent.empty());
}

} // namespace
} // namespace traderdesktest
