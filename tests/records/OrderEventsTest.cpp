// Order events: the wire form with and without the trailing fields, the texts, the
// windows' notifier and the order-activity journal of the user's own orders.
#include "core/DBLogHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrader.h"
#include "tests/support/JournalRecords.h"
#include "tests/support/TempProgramDir.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Returns the unfinished writer, so a test can append all, some or none of the trailing fields
// before calling Done. The low part of the flags holds the event code, and the side bits are ORed
// in.
PacketWriter Event(uint32_t flags, uint32_t orderid)
{
    return PacketWriter::Order(1023)
        .U8(1)
        .U8(0)
        .U32(101)
        .U32(1001)
        .U32(flags)
        .U32(orderid)
        .Str("IBM")
        .Str("ARCA")
        .F64(101.5)
        .U32(100)
        .U32(1772719623)
        .Str("filled");
}

// Feeds raw packets to the client and watches both results: the events told to listeners and the
// order ids written to the journal. The user is trader 101, and an event is journaled only when
// its trailing entrid is that id.
class OrderEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        CurrentTrader.id = 101;
        DBLogHelper::GetInstance().Open(dir.Path());
        listener = OrderEventReceived().Add([this](const itemOrderEvent& e) { events.push_back(e); });
    }
    void TearDown() override
    {
        // The callback holds this fixture, so it must not stay registered past the test.
        OrderEventReceived().Remove(listener);
        UninstallRecordLayer();
        CurrentTrader = itemTrader();
        // Writes what is pending now, while the clocks still live.
        DBLogHelper::GetInstance().Open(dir.Path());
    }

    static void Process(Bytes packet) { g_OrderServer.ProcessPackage(packet.data()); }

    // Reads the ids back from the journal itself, as numbers in the order they were written.
    static std::vector<int> JournaledOrderIds()
    {
        std::vector<int> ids;
        for (const std::string& id : JournalField(DBLogHelper::GetInstance(), "orderid"))
            ids.push_back(std::stoi(id));
        return ids;
    }

    TempProgramDir dir;
    std::vector<itemOrderEvent> events;
    int listener = 0;
};

TEST_F(OrderEvents, AnEventOfTheUsersOrderIsToldAndJournaled)
{
    // The journal is a singleton, so tests compare with the count at the start instead of
    // expecting it to be empty.
    const size_t before = JournaledOrderIds().size();
    // Code 9 with the buy bit gives "Execute Buy". The three appended values are entrid, origoid
    // and origtkn.
    Process(Event(9 | itemOrderEvent::kBuyBit, 70).U32(101).U32(0).U32(2).Done());
    ASSERT_EQ(events.size(), 1u);
    const itemOrderEvent& e = events[0];
    EXPECT_EQ(e.GetText(), "Execute Buy");
    EXPECT_STREQ(e.secsym, "IBM");
    EXPECT_EQ(e.price, 101.5);
    EXPECT_EQ(e.qty, 100u);
    EXPECT_STREQ(e.note, "filled");
    EXPECT_EQ(e.entrid, 101u);
    EXPECT_EQ(e.origtkn, 2u);
    const std::vector<int> ids = JournaledOrderIds();
    ASSERT_EQ(ids.size(), before + 1);
    EXPECT_EQ(ids.back(), 70);
}

TEST_F(OrderEvents, TrailingFieldsAreReadOnlyWhenAllOfThemCame)
{
    const size_t before = JournaledOrderIds().size();
    Process(Event(2, 71).Done());              // ends after the note
    // The three fields need 12 bytes. The 101 that did arrive is dropped with the rest, so this
    // event doesn't count as the user's own.
    Process(Event(2, 72).U32(101).U8(0).Done()); // 5 bytes: not all three
    ASSERT_EQ(events.size(), 2u);
    for (const itemOrderEvent& e : events) {
        EXPECT_EQ(e.entrid, 0u);
        EXPECT_EQ(e.origoid, 0u);
        EXPECT_EQ(e.origtkn, 0u);
    }
    EXPECT_EQ(JournaledOrderIds().size(), before) << "not the user's own: not journaled";

    // Another trader's event is told but not journaled; other sub-codes are ignored.
    Process(Event(5, 73).U32(555).U32(0).U32(0).Done());
    Process(PacketWriter::Order(1023).U8(2).U8(0).Done());
    // Three events in all: sub-code 2 told the listener nothing.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(JournaledOrderIds().size(), before);
}

TEST_F(OrderEvents, CodeAndSideTexts)
{
    // Codes without a text give "N/A", including the gaps at 15 and 16. The buy bit wins over the
    // short bit, and with neither set the side is a sell.
    const struct
    {
        uint32_t flags;
        const char* code;
        const char* side;
    } cases[] = {
        {1, "Sending", "Sell"},
        {3 | itemOrderEvent::kShortBit, "Send_Rej", "Shrt"},
        {9 | itemOrderEvent::kBuyBit | itemOrderEvent::kShortBit, "Execute", "Buy"},
        {12, "ConfirmRej", "Sell"},
        {14, "ModifyRej", "Sell"},
        {15, "N/A", "Sell"},
        {16, "N/A", "Sell"},
        {17, "CancelReplace", "Sell"},
        {19, "PartiallyExecuted", "Sell"},
        {24, "RangeModified", "Sell"},
        {25, "N/A", "Sell"},
        {0, "N/A", "Sell"},
    };
    for (const auto& c : cases) {
        itemOrderEvent e;
        e.flags = c.flags;
        EXPECT_STREQ(e.GetCodeText(), c.code) << c.flags;
        EXPECT_STREQ(e.GetSideText(), c.side) << c.flags;
    }
}

TEST_F(OrderEvents, WriteIsReadBack)
{
    itemOrderEvent e;
    e.trid = 1;
    e.flags = 9;
    std::snprintf(e.secsym, sizeof e.secsym, "%s", "MSFT");
    // 3.25 has an exact binary form, so the value read back can be compared with plain equality.
    e.price = 3.25;
    e.origtkn = 8;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    // The message type is written here because Write adds only what follows it. Read likewise
    // starts behind the four header bytes.
    writer.PutShort(1023);
    e.Write(writer);
    const uint8_t* packet = writer.Finish();
    ASSERT_NE(packet, nullptr);
    CPkgBuff reader;
    reader.Attach(packet, 4);
    itemOrderEvent back;
    back.Read(reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_STREQ(back.secsym, "MSFT");
    EXPECT_EQ(back.price, 3.25);
    EXPECT_EQ(back.origtkn, 8u);
}

} // namespace
