/*
 * Checks how RecordLayout ties the bits of a mask to the members of a record, using packets built
 * by hand with PacketWriter. One static layout over Sample serves reading, writing, comparing and
 * copying, and the mask decides which members take part. ReadSample starts from a record the test
 * supplies, so a test can also see which members a message leaves alone.
 */
#include "records/RecordFields.h"

#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// A record in the shape the record classes have: an id, a text, numbers of each width.
struct Sample
{
    uint32_t id = 0;
    char name[6] = {};
    uint16_t kind = 0;
    double price = 0;
    uint8_t flag = 0;
};

const RecordLayout<Sample>& Layout()
{
    // Listed out of bit order on purpose: the wire order is the bit order.
    static const RecordLayout<Sample> layout(MaskWidth::Bits16, {
                                                                    Field(0x10, &Sample::flag),
                                                                    Field(0x01, &Sample::id),
                                                                    Field(0x02, &Sample::name),
                                                                    Field(0x04, &Sample::kind),
                                                                    Field(0x08, &Sample::price),
                                                                });
    return layout;
}

Sample ReadSample(const Bytes& packet, uint32_t& mask, Sample record = {})
{
    CPkgBuff reader;
    // Starting at byte 4 passes over the length and message number, so the mask is the first thing
    // Read takes.
    reader.Attach(packet.data(), 4);
    mask = Layout().Read(reader, record);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetRemaining(), 0);
    return record;
}

TEST(RecordLayout, ReadsTheFlaggedFieldsInBitOrderAndCutsLongTexts)
{
    uint32_t mask = 0;
    // 0x1B is 0x01 + 0x02 + 0x08 + 0x10, so id, name, price and flag follow and kind (0x04) has no
    // bytes. name[6] holds five letters and the terminator; the price still reads correctly, so
    // the cut letters are consumed too.
    const Sample s = ReadSample(PacketWriter::Order(1000).U16(0x1B).U32(7).Str("ABCDEFGH").F64(2.5).U8(9).Done(), mask);
    EXPECT_EQ(mask, 0x1Bu);
    EXPECT_EQ(s.id, 7u);
    EXPECT_STREQ(s.name, "ABCDE");
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.price, 2.5);
    EXPECT_EQ(s.flag, 9);
}

TEST(RecordLayout, FieldsWhoseBitsAreClearKeepTheirValuesAndUnknownBitsAreSkipped)
{
    Sample before;
    before.kind = 4;
    before.flag = 1;
    uint32_t mask = 0;
    // Bit 0x8000 belongs to no field and has no bytes here, yet it stays in the returned mask.
    const Sample s = ReadSample(PacketWriter::Order(1000).U16(0x8001).U32(3).Done(), mask, before);
    EXPECT_EQ(mask, 0x8001u);
    EXPECT_EQ(s.id, 3u);
    EXPECT_EQ(s.kind, 4);
    EXPECT_EQ(s.flag, 1);
}

TEST(RecordLayout, WritesWhatItReads)
{
    Sample s;
    s.id = 0x01020304;
    std::strcpy(s.name, "XY");
    s.kind = 0x0506;
    s.price = 1.0;
    s.flag = 0xAA;
    uint8_t buffer[64];
    CPkgBuff writer;
    writer.Init(buffer, sizeof buffer);
    writer.PutShort(1000);
    // price and flag are set, but their bits 0x08 and 0x10 lie outside 0x07, so neither may reach
    // the packet.
    Layout().Write(writer, s, 0x07);
    const uint8_t* packet = writer.Finish();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(Bytes(packet, packet + writer.GetLength()),
              PacketWriter::Order(1000).U16(0x07).U32(0x01020304).Str("XY").U16(0x0506).Done());
}

TEST(RecordLayout, CopiesAndComparesByMask)
{
    Sample a;
    a.id = 1;
    std::strcpy(a.name, "A");
    a.price = 1.5;
    Sample b = a;
    std::strcpy(b.name, "B");
    b.price = 2.5;
    b.flag = 3;
    // name (0x02), price (0x08) and flag (0x10) differ, which makes 0x1A; once name is copied,
    // 0x18 is left.
    EXPECT_EQ(Layout().Compare(a, b), 0x1Au);
    Layout().Copy(a, b, 0x02);
    EXPECT_STREQ(a.name, "B");
    EXPECT_EQ(a.price, 1.5);
    EXPECT_EQ(Layout().Compare(a, b), 0x18u);
}

TEST(RecordLayout, ACutShortRecordLeavesTheReaderFailed)
{
    const Bytes packet = PacketWriter::Order(1000).U16(0x09).U32(7).Done(); // the price is missing
    CPkgBuff reader;
    reader.Attach(packet.data(), 4);
    Sample s;
    Layout().Read(reader, s);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(s.price, 0.0);
}

} // namespace
