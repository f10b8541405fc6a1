/*
 * Pins the bytes that a packet builder writes and checks that a reader gets the same values back.
 * A packet starts with a two-byte length that counts itself; the builder fills it in at the end,
 * and the reader takes it as the limit of its reads. Running over either limit marks the object as
 * failed, which later calls cannot undo. The compact number forms show their width in the low bits
 * of the first byte, so the tables list exact bytes on both sides of the limits and run them
 * through writer and reader.
 */
#include "net/codec/CPkgBuff.h"

#include "tests/support/RecordingUserNotify.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a packet with `fill` and returns its bytes; empty when Finish refused it.
template<class Fill>
Bytes Build(Fill fill, uint16_t capacity = 0)
{
    // The 0xCC filling makes a byte that was counted but not written show up in the comparisons.
    std::vector<uint8_t> buffer(CPkgBuff::kMaxPacket + 16, 0xCC);
    CPkgBuff pkg;
    // A capacity of 0 selects the builder's default, under which packets of up to 2048 bytes pass.
    pkg.Init(buffer.data(), capacity);
    fill(pkg);
    const uint8_t* packet = pkg.Finish();
    if (!packet)
        return {};
    // The size is taken from the packet's own length field, low byte first, so a wrong length
    // makes the byte comparison fail as well.
    return Bytes(packet, packet + (packet[0] | packet[1] << 8));
}

// A packet around `body`, with the length field filled in.
Bytes Packet(const Bytes& body)
{
    Bytes packet{0, 0};
    packet.insert(packet.end(), body.begin(), body.end());
    // Two bytes are already in place here, so the length counts itself: a body of 3 gives 5.
    packet[0] = static_cast<uint8_t>(packet.size());
    packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    return packet;
}

// A reader over `body` (a packet around it, read from offset 2).
struct Reader
{
    // The packet is a member so that the bytes handed to Attach live as long as the reader over
    // them.
    explicit Reader(const Bytes& body) : packet(Packet(body)) { pkg.Attach(packet.data(), 2); }
    Bytes packet;
    CPkgBuff pkg;
};

Bytes Body(const Bytes& packet)
{
    // Needs a finished packet; the empty result of a refused build has no length field to skip.
    return Bytes(packet.begin() + 2, packet.end());
}

TEST(CPkgBuff, FieldsAreLittleEndianFixedWidthBehindTheLength)
{
    const Bytes packet = Build([](CPkgBuff& p) {
        p.PutShort(1102);
        p.PutByte(0xAB);
        p.PutInt(-2);
        p.PutLong(0x01020304);
        p.PutDouble(1.5);
        const char raw[] = {'X', 'Y'};
        p.PutBytes(raw, 2);
    });
    // The length is 2 + 2 + 1 + 4 + 4 + 8 + 2 = 23, or 0x17. PutLong takes four bytes, like
    // PutInt.
    EXPECT_EQ(packet, (Bytes{0x17, 0x00, 0x4E, 0x04, 0xAB, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, 'X', 'Y'}));
}

TEST(CPkgBuff, ReadingGivesBackEveryField)
{
    Reader r({0x4E, 0x04, 0xAB, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, 'X', 'Y'});
    EXPECT_EQ(r.pkg.GetShort(), 1102);
    EXPECT_EQ(r.pkg.GetByte(), 0xAB);
    EXPECT_EQ(r.pkg.GetInt(), -2);
    EXPECT_EQ(r.pkg.GetDouble(), 1.5);
    char raw[2];
    r.pkg.GetBytes(raw, 2);
    EXPECT_EQ(std::string(raw, 2), "XY");
    EXPECT_EQ(r.pkg.GetRemaining(), 0);
    EXPECT_FALSE(r.pkg.Failed());
}

TEST(CPkgBuff, AFreshBuilderFinishesAsATwoBytePacket)
{
    EXPECT_EQ(Build([](CPkgBuff&) {}), (Bytes{2, 0}));
}

TEST(CPkgBuff, ACountIsFilledInAfterItsItems)
{
    const Bytes packet = Build([](CPkgBuff& p) {
        p.PutShort(7);
        // SetPosition returns the position it leaves, so moving to the current end changes nothing
        // and tells where the count will go.
        const uint16_t countAt = p.SetPosition(p.GetLength());
        p.PutByte(0);
        for (uint8_t i = 1; i <= 3; ++i)
            p.PutShort(i);
        const uint16_t end = p.SetPosition(countAt);
        p.PutByte(3);
        // Goes back behind the three items, so that the length covers them again: 2 + 2 + 1 + 3 x
        // 2 = 11.
        p.SetPosition(end);
    });
    EXPECT_EQ(packet, (Bytes{11, 0, 7, 0, 3, 1, 0, 2, 0, 3, 0}));
}

struct StringCase
{
    size_t length;
    Bytes prefix;
    // Bytes of the text that reach the reader; smaller than the length once that passes 510.
    size_t carried;
};

// GoogleTest finds this overload by argument type and uses it to name the case when a check fails.
void PrintTo(const StringCase& c, std::ostream* os)
{
    *os << c.length << " bytes";
}

// 0 and 1..254 take one byte of length, 255..509 two (0xFF, n - 255), 510 and more
// are cut to 510 behind 0xFF 0xFF.
const StringCase kStrings[] = {
    {0, {0x00}, 0},          {1, {0x01}, 1},          {254, {0xFE}, 254},      {255, {0xFF, 0x00}, 255},
    {300, {0xFF, 0x2D}, 300}, {509, {0xFF, 0xFE}, 509}, {510, {0xFF, 0xFF}, 510}, {600, {0xFF, 0xFF}, 510},
};

class CPkgBuffStrings : public ::testing::TestWithParam<StringCase>
{
};

std::string Text(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

TEST_P(CPkgBuffStrings, WrittenWithTheirPrefixAndReadBack)
{
    const StringCase& c = GetParam();
    const std::string text = Text(c.length);
    const Bytes body = Body(Build([&](CPkgBuff& p) { p.PutString(text.c_str()); }));

    Bytes expected = c.prefix;
    expected.insert(expected.end(), text.begin(), text.begin() + static_cast<long>(c.carried));
    EXPECT_EQ(body, expected);

    RecordingUserNotify notify;
    Reader r(body);
    EXPECT_EQ(r.pkg.GetString(), text.substr(0, c.carried));
    EXPECT_EQ(r.pkg.GetRemaining(), 0);
    EXPECT_FALSE(r.pkg.Failed());
    // The notice is posted, not shown inside the read, so the event loop has to turn before it can
    // be seen.
    QCoreApplication::processEvents();
    // Exactly 510 counts as cut too, because its prefix 0xFF 0xFF is the same as for any longer
    // text.
    const bool cut = c.length >= 510;
    EXPECT_EQ(notify.Texts(), cut ? std::vector<std::string>{"RawStr is too long!"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Lengths, CPkgBuffStrings, ::testing::ValuesIn(kStrings));

TEST(CPkgBuff, TheTooLongMessageWaitsForTheEventLoop)
{
    RecordingUserNotify notify;
    Reader r(Body(Build([](CPkgBuff& p) { p.PutString(Text(520).c_str()); })));
    r.pkg.GetString();
    EXPECT_TRUE(notify.Texts().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(notify.Texts().size(), 1u);
}

TEST(CPkgBuff, AStringBufferKeepsWhatFitsAndSkipsTheRest)
{
    // Ten characters meet a buffer of five: four and the terminator are kept, yet the reader steps
    // over all ten, so that the next field is read from its proper place.
    Reader r({10, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0x2A});
    char text[5];
    EXPECT_EQ(r.pkg.GetStringBuf(text, sizeof text), text);
    EXPECT_STREQ(text, "0123");
    EXPECT_EQ(r.pkg.GetByte(), 0x2A);
    EXPECT_FALSE(r.pkg.Failed());
}

TEST(CPkgBuff, ARawStringOfGivenLengthMayHoldZeros)
{
    const char bytes[] = {'a', 0, 'b'};
    // The length is passed in, not found by looking for a terminator, so the zero in the middle
    // survives.
    EXPECT_EQ(Body(Build([&](CPkgBuff& p) { p.PutRawString(bytes, 3); })), (Bytes{3, 'a', 0, 'b'}));
}

// --- bounds ---

TEST(CPkgBuff, AReadPastTheEndYieldsZeroAndMarksTheReader)
{
    Reader r({0x01, 0x02, 0x03});
    EXPECT_EQ(r.pkg.GetShort(), 0x0201);
    // One byte is left where four are needed; no value is made up from the part that is there.
    EXPECT_EQ(r.pkg.GetInt(), 0);
    EXPECT_TRUE(r.pkg.Failed());
    EXPECT_EQ(r.pkg.GetByte(), 0); // stays failed, even where a byte was left
    EXPECT_EQ(r.pkg.GetRemaining(), 0);
}

TEST(CPkgBuff, AStringLongerThanThePacketReadsEmpty)
{
    // The prefix promises nine characters and three follow, so not even those three are handed
    // over.
    Reader r({9, 'a', 'b', 'c'});
    EXPECT_EQ(r.pkg.GetString(), "");
    EXPECT_TRUE(r.pkg.Failed());

    Reader s({9, 'a', 'b', 'c'});
    // Filled beforehand, so that the empty result shows that a failed read still terminates the
    // buffer.
    char text[8] = "xxxxxxx";
    s.pkg.GetStringBuf(text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(s.pkg.Failed());
}

TEST(CPkgBuff, ReadsStopAtTheLengthFieldNotAtTheBuffer)
{
    // A 5-byte packet followed by bytes of the next one.
    const Bytes stream{5, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    CPkgBuff pkg;
    pkg.Attach(stream.data(), 2);
    EXPECT_EQ(pkg.GetRemaining(), 3);
    // A read of zero bytes has nothing to store, so a null destination is allowed.
    pkg.GetBytes(nullptr, 0);
    // The nines show that the failed read clears the whole destination instead of leaving it as it
    // was.
    uint8_t out[4] = {9, 9, 9, 9};
    pkg.GetBytes(out, 4);
    EXPECT_TRUE(pkg.Failed());
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0, 0, 0, 0}));
}

TEST(CPkgBuff, APutThatDoesNotFitFailsTheWholePacket)
{
    EXPECT_TRUE(Build(
                    [](CPkgBuff& p) {
                        // The length field counts against the capacity: 2 + 4 + 4 fills the ten
                        // bytes exactly.
                        p.PutInt(1);
                        p.PutInt(2);
                        p.PutByte(3); // the 11th byte of a 10-byte buffer
                    },
                    10)
                    .empty());
    EXPECT_EQ(Build(
                  [](CPkgBuff& p) {
                      p.PutInt(1);
                      p.PutInt(2);
                  },
                  10)
                  .size(),
              10u);
}

TEST(CPkgBuff, ARequestOver2048BytesIsNeverFinished)
{
    const std::string text = Text(509);
    const Bytes fits = Build([&](CPkgBuff& p) {
        for (int i = 0; i < 4; ++i)
            p.PutString(text.c_str()); // 2 + 4 x 511 = 2046
        p.PutShort(0);
    });
    EXPECT_EQ(fits.size(), 2048u);
    const Bytes over = Build(
        [&](CPkgBuff& p) {
            for (int i = 0; i < 4; ++i)
                p.PutString(text.c_str());
            // 2046 + 4 = 2050 goes over the limit, whereas the two bytes put in the first build
            // land on 2048 and pass.
            p.PutInt(0);
        },
        4096); // a larger buffer does not make a larger packet
    EXPECT_TRUE(over.empty());
}

// --- compact numbers ---

TEST(CPkgBuff, RelativePriceFormsDecode)
{
    double base = 10.00;
    // A byte with its lowest bit clear is a step: 0x80 is n = 64 and 0x7E is n = 63, so +0 and
    // -0.01. 0x07 is the zero form. 0xA5 0x9C is 0x9CA5, whose upper 14 bits are 10025 cents. 0x03
    // leads a plain eight-byte double, and the last byte is a step with n = 1.
    Reader r({0x80, 0x7E, 0x07, 0xA5, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x69, 0x40, 0x02});
    EXPECT_DOUBLE_EQ(r.pkg.GetRelPrice(base), 10.00);
    EXPECT_DOUBLE_EQ(r.pkg.GetRelPrice(base), 9.99);
    EXPECT_DOUBLE_EQ(r.pkg.GetRelPrice(base), 0.0);
    EXPECT_DOUBLE_EQ(base, 9.99); // the zero form leaves the base
    EXPECT_DOUBLE_EQ(r.pkg.GetRelPrice(base), 100.25);
    EXPECT_DOUBLE_EQ(r.pkg.GetRelPrice(base), 200.5);
    EXPECT_DOUBLE_EQ(r.pkg.GetRelPrice(base), 199.87); // tag 2: (1 - 64) / 100 below 200.50
    EXPECT_FALSE(r.pkg.Failed());
}

// The one-byte form is base + (n - 64) / 100 to the last bit, for every n and base: a
// price compared for equality (a book's level, a tick test) sees no rounding of its own.
TEST(CPkgBuff, OneByteRelativePricesAreExact)
{
    for (const double start : {0.0, 0.01, 9.99, 123.45, 16383.99}) {
        for (int n = 0; n < 128; ++n) {
            double base = start;
            Reader r({static_cast<uint8_t>(n << 1)});
            const double price = r.pkg.GetRelPrice(base);
            ASSERT_FALSE(r.pkg.Failed());
            // Compared exactly on purpose, since ASSERT_DOUBLE_EQ would let a difference of a few
            // last bits pass.
            ASSERT_EQ(price, start + (n - 64) / 100.0) << "n " << n << " after " << start;
            ASSERT_EQ(base, price);
        }
    }
}

struct PriceCase
{
    double base;
    double price;
    Bytes bytes;
};

void PrintTo(const PriceCase& c, std::ostream* os)
{
    *os << c.price << " after " << c.base;
}

// 0xE4 is n = 114, so (114 - 64) / 100 = +0.50. A step reaches +0.63 at most, so 10.75 is written
// as cents: 1075 << 2 | 1 = 0x10CD. 200.5 is 20050 cents, too many for 14 bits, and a negative
// price has no cents form, so both go out as doubles.
const PriceCase kPrices[] = {
    {10.0, 10.0, {0x80}},
    {10.0, 10.5, {0xE4}},
    {10.0, 9.5, {0x1C}},
    {10.0, 10.63, {0xFE}},
    {0.0, 0.0, {0x07}},
    {5.0, 0.0000005, {0x07}},
    {5.0, 0.000001, {0x07}},  // the bounds of the zero form belong to it
    {5.0, -0.000001, {0x07}},
    {0.0, -1.25, {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0xBF}},
    {0.0, 100.25, {0xA5, 0x9C}},
    {10.0, 10.75, {0xCD, 0x10}},
    {0.0, 163.82, {0xF9, 0xFF}},
    {0.0, 200.5, {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x69, 0x40}},
};

class CPkgBuffPrices : public ::testing::TestWithParam<PriceCase>
{
};

TEST_P(CPkgBuffPrices, WrittenInTheSmallestFormAndReadBack)
{
    const PriceCase& c = GetParam();
    double writeBase = c.base;
    const Bytes body = Body(Build([&](CPkgBuff& p) { p.PutRelPrice(writeBase, c.price); }));
    EXPECT_EQ(body, c.bytes);

    double readBase = c.base;
    Reader r(body);
    // A tiny price written in the zero form comes back as 0.0, not as the value that was put in.
    EXPECT_NEAR(r.pkg.GetRelPrice(readBase), c.bytes == Bytes{0x07} ? 0.0 : c.price, 1e-9);
    // Both sides have to move their base in step, or the next relative price would be decoded from
    // the wrong start.
    EXPECT_DOUBLE_EQ(readBase, writeBase);
}

INSTANTIATE_TEST_SUITE_P(Forms, CPkgBuffPrices, ::testing::ValuesIn(kPrices));

struct QtyCase
{
    uint32_t quantity;
    Bytes bytes;
};

void PrintTo(const QtyCase& c, std::ostream* os)
{
    *os << c.quantity;
}

// In one byte the low bits 00 mean units and 01 hundreds: 63 is 63 << 2, 6300 is 63 << 2 | 1. Two
// bytes hold 13 bits above the tag 2, so they end at 8191. Four bytes hold 28 bits above 6 for
// units or 7 for hundreds, which is how 4294967200 still fits as 42949672 hundreds. 0x0E leads the
// full number.
const QtyCase kQuantities[] = {
    {0, {0x01}},
    {1, {0x04}},
    {100, {0x05}},
    {63, {0xFC}},
    {6300, {0xFD}},
    {64, {0x02, 0x02}},
    {8191, {0xFA, 0xFF}},
    {8192, {0x06, 0x00, 0x02, 0x00}},
    {268435455, {0xF6, 0xFF, 0xFF, 0xFF}},
    {268435456, {0x0E, 0x00, 0x00, 0x00, 0x10}},
    {4294967200u, {0x87, 0xC2, 0xF5, 0x28}},
    {4294967295u, {0x0E, 0xFF, 0xFF, 0xFF, 0xFF}},
};

class CPkgBuffQuantities : public ::testing::TestWithParam<QtyCase>
{
};

TEST_P(CPkgBuffQuantities, WrittenInTheSmallestFormAndReadBack)
{
    const QtyCase& c = GetParam();
    const Bytes body = Body(Build([&](CPkgBuff& p) { p.PutCompactQty(c.quantity); }));
    EXPECT_EQ(body, c.bytes);
    Reader r(body);
    EXPECT_EQ(r.pkg.GetCompactQty(), c.quantity);
    EXPECT_EQ(r.pkg.GetRemaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, CPkgBuffQuantities, ::testing::ValuesIn(kQuantities));

struct IntCase
{
    int32_t value;
    Bytes bytes;
};

void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << c.value;
}

// Against base 1000: one byte within 63, two bytes from -510 to 511, else the value.
const IntCase kRelInts[] = {
    {1000, {0x80}},
    {1063, {0xFE}},
    {937, {0x02}},
    {1064, {0xFD, 0x08}},
    {490, {0x05, 0x00}},
    {1511, {0xF9, 0x0F}},
    {1512, {0x03, 0xE8, 0x05, 0x00, 0x00}},
    {489, {0x03, 0xE9, 0x01, 0x00, 0x00}},
    {-5, {0x03, 0xFB, 0xFF, 0xFF, 0xFF}},
};

// Shares IntCase with the wide suite but needs a class of its own, because GoogleTest ties a table
// to a suite name.
class CPkgBuffRelInts : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(CPkgBuffRelInts, WrittenInTheSmallestFormAndReadBack)
{
    const IntCase& c = GetParam();
    // The two-byte form holds (difference + 511) << 2 | 1: for 1064 that is 575 << 2 | 1 = 0x08FD.
    // Outside its range 0x03 leads the value itself, not the difference: 1512 is 0x05E8.
    const Bytes body = Body(Build([&](CPkgBuff& p) { p.PutRelInt(1000, c.value); }));
    EXPECT_EQ(body, c.bytes);
    Reader r(body);
    EXPECT_EQ(r.pkg.GetRelInt(1000), c.value);
    EXPECT_EQ(r.pkg.GetRemaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, CPkgBuffRelInts, ::testing::ValuesIn(kRelInts));

// Against base 1000: one byte within 63, two within 8191, four within 2^28 - 1.
const IntCase kWideInts[] = {
    {1063, {0xFE}},
    {937, {0x02}},
    {1064, {0x01, 0x81}},
    {1000 + 8191, {0xFD, 0xFF}},
    {1000 - 8191, {0x05, 0x00}},
    {1000 + 8192, {0x03, 0x00, 0x01, 0x80}},
    {1000 - 8192, {0x03, 0x00, 0xFF, 0x7F}},
    {1000 + 268435455, {0xFB, 0xFF, 0xFF, 0xFF}},
    {1000 - 268435455, {0x0B, 0x00, 0x00, 0x00}},
    {1000 + 268435456, {0x07, 0xE8, 0x03, 0x00, 0x10}},
    {1000 - 268435456, {0x07, 0xE8, 0x03, 0x00, 0xF0}},
};

class CPkgBuffWideInts : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(CPkgBuffWideInts, WrittenInTheSmallestFormAndReadBack)
{
    const IntCase& c = GetParam();
    // Two bytes hold (difference + 8192) << 2 | 1, so 1064 gives 8256 << 2 | 1 = 0x8101. Four
    // bytes hold (difference + 2^28) << 3 | 3, so 9192 gives 0x80010003. Beyond that 0x07 leads
    // the value itself.
    const Bytes body = Body(Build([&](CPkgBuff& p) { p.PutRelIntWide(1000, c.value); }));
    EXPECT_EQ(body, c.bytes);
    Reader r(body);
    EXPECT_EQ(r.pkg.GetRelIntWide(1000), c.value);
    EXPECT_EQ(r.pkg.GetRemaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, CPkgBuffWideInts, ::testing::ValuesIn(kWideInts));

TEST(CPkgBuff, WideDifferencesRoundTrip)
{
    const int32_t base = 1700000000;
    // 0 and 45 fit one byte, the next two need four, and the last is one past the four-byte range.
    // The largest sum, 1968435456, still fits 32 signed bits.
    for (int64_t difference : {0LL, 45LL, 32750LL, 200654345LL, 268435456LL}) {
        for (int sign : {1, -1}) {
            const auto value = static_cast<int32_t>(base + sign * difference);
            const Bytes body = Body(Build([&](CPkgBuff& p) { p.PutRelIntWide(base, value); }));
            Reader r(body);
            EXPECT_EQ(r.pkg.GetRelIntWide(base), value) << "difference " << sign * difference;
        }
    }
}

TEST(CPkgBuff, ACompactFieldCutShortReadsZeroAndKeepsTheBase)
{
    double base = 4.5;
    // 0x03 announces eight bytes and two follow. The base must stay at 4.5, not move to a
    // half-read price.
    Reader price({0x03, 0x00, 0x00});
    EXPECT_EQ(price.pkg.GetRelPrice(base), 0.0);
    EXPECT_TRUE(price.pkg.Failed());
    EXPECT_EQ(base, 4.5);

    Reader qty({0x06, 0x00});
    EXPECT_EQ(qty.pkg.GetCompactQty(), 0u);
    EXPECT_TRUE(qty.pkg.Failed());

    Reader wide({0x07, 0x01});
    // The result is a plain 0, not the base 5.
    EXPECT_EQ(wide.pkg.GetRelIntWide(5), 0);
    EXPECT_TRUE(wide.pkg.Failed());
}

} // namespace
