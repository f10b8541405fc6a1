/*
 * Tests CFixFormat as a builder, a parser and a cutter of byte streams. Building runs Init on a
 * caller's buffer, then the Add calls, then Finish, which frames the body and returns the message
 * length, or 0 if something did not fit or could not be written. Results are compared with a
 * separate plain builder, and hand-framed messages reach the parser with faults that a builder
 * would not produce. Parse indexes the fields that the Get calls then look up by tag, and both
 * Parse and Init discard what an earlier Parse found.
 */
#include "net/fix/CFixFormat.h"

#include "core/text/TypedNumber.h"
#include "tools/testserver/FixTestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using testpeer::FixTestPeer;
using testpeer::ParseFixMessage;

// Fixed so that tag 52 is identical in both builders' messages, which are compared byte for byte.
constexpr const char* kTime = "20260305-14:07:03";

// Builds with CFixFormat: the header of a message from VARENTA to BROKER, then `fields`.
std::string Build(char type, int seq, const FixTestPeer::Fields& fields)
{
    char out[CFixFormat::kCapacity];
    CFixFormat format;
    format.Init(out, sizeof out);
    format.AddChar(35, type);
    format.AddText(49, "VARENTA");
    format.AddText(56, "BROKER");
    format.AddInt(34, seq);
    format.AddText(52, kTime);
    for (const auto& [tag, value] : fields)
        format.AddText(tag, value);
    // Tags 8, 9 and 10 are not added above: Finish supplies them, since length and checksum are
    // known only once the body is complete.
    const int length = format.Finish("FIX.4.0");
    return std::string(out, static_cast<size_t>(length));
}

// The same message from the test peer's plain builder.
std::string PeerBuild(char type, int seq, const FixTestPeer::Fields& fields)
{
    FixTestPeer peer("VARENTA", "BROKER");
    peer.SetSendingTime(kTime);
    return peer.Build(std::string(1, type), fields, seq).toStdString();
}

// A body framed by hand: begin string, its length, and its checksum.
std::string Wrap(const std::string& body)
{
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, so
    // an unsplit "\x019=" would be read as the single character 0x19. The same split recurs
    // throughout these tests.
    std::string message = "8=FIX.4.0\x01" "9=" + std::to_string(body.size()) + "\x01" + body;
    unsigned sum = 0;
    // The sum covers every byte before "10=", including the begin string and the length field. The
    // cast keeps bytes above 127 from counting as negative where char is signed.
    for (char c : message)
        sum += static_cast<unsigned char>(c);
    char trailer[16];
    std::snprintf(trailer, sizeof trailer, "10=%03u\x01", sum % 256);
    return message + trailer;
}

TEST(CFixFormat, BuildsTheMessageAPlainBuilderBuildsWithLengthAndChecksum)
{
    const std::vector<FixTestPeer::Fields> bodies = {
        {},
        {{112, "TEST 1"}},
        {{11, "1001"}, {1, "ACC1"}, {55, "IBM"}, {54, "1"}, {38, "100"}, {40, "2"}, {44, "25.5"}},
    };
    for (const auto& fields : bodies) {
        const std::string built = Build('0', 7, fields);
        EXPECT_EQ(built, PeerBuild('0', 7, fields));
        const FixTestPeer::Message parsed = ParseFixMessage(QByteArray::fromStdString(built));
        EXPECT_TRUE(parsed.bodyLengthOk);
        EXPECT_TRUE(parsed.checksumOk);
        EXPECT_EQ(parsed.Get(10).size(), 3u);
    }
    // The length 52 is the sum of the five header fields with their separators: 5 + 11 + 10 + 5 +
    // 21. Only the checksum is taken from the peer's message.
    EXPECT_EQ(Build('0', 1, {}),
              "8=FIX.4.0\x01" "9=52\x01" "35=0\x01" "49=VARENTA\x01" "56=BROKER\x01" "34=1\x01"
              "52=20260305-14:07:03\x01" "10=" + ParseFixMessage(QByteArray::fromStdString(PeerBuild('0', 1, {}))).Get(10) + "\x01");
}

TEST(CFixFormat, ChecksumKeepsItsLeadingZeros)
{
    // Find a text that brings the byte sum to below 10 modulo 256.
    for (int c = 0; c < 256; ++c) {
        // Within a run of 26 the letter rises by one, and the byte sum with it, while the length
        // stays the same; each new run appends another 'z'. For example, 27 gives "Bz".
        const std::string text = std::string(1, static_cast<char>('A' + c % 26)) + std::string(static_cast<size_t>(c / 26), 'z');
        const std::string built = Build('1', 3, {{112, text}});
        // The message ends in three checksum digits and a separator, so the digits start four
        // bytes from the end.
        const std::string checksum = built.substr(built.size() - 4, 3);
        if (checksum[0] == '0' && checksum[1] == '0') {
            EXPECT_EQ(built, PeerBuild('1', 3, {{112, text}}));
            EXPECT_EQ(built.substr(built.size() - 7), "10=" + checksum + "\x01");
            return;
        }
    }
    GTEST_SKIP() << "no text with a one-digit checksum among the candidates";
}

// Each case adds one field to an empty message and names the bytes expected for it. A separator
// inside a value must become a space, or it would end the field early. INT64_MIN is included
// because its magnitude does not fit in an int64_t, and 10.049999999999999 shows that reals are
// rounded to a limited number of digits.
TEST(CFixFormat, FormatsValues)
{
    struct Case
    {
        void (*add)(CFixFormat&);
        const char* field;
    };
    const Case cases[] = {
        {[](CFixFormat& f) { f.AddInt(38, -250); }, "38=-250\x01"},
        {[](CFixFormat& f) { f.AddReal(44, 25.5); }, "44=25.5\x01"},
        {[](CFixFormat& f) { f.AddReal(44, 0.1); }, "44=0.1\x01"},
        {[](CFixFormat& f) { f.AddReal(44, 10000000.0); }, "44=10000000\x01"},
        {[](CFixFormat& f) { f.AddReal(44, 123456789.0); }, "44=123456789\x01"},
        {[](CFixFormat& f) { f.AddReal(44, 100.1234); }, "44=100.1234\x01"},
        {[](CFixFormat& f) { f.AddReal(6, 0.123456789); }, "6=0.123456789\x01"},
        {[](CFixFormat& f) { f.AddReal(31, 9999999999.99); }, "31=9999999999.99\x01"},
        {[](CFixFormat& f) { f.AddReal(6, 10.049999999999999); }, "6=10.05\x01"},
        {[](CFixFormat& f) { f.AddReal(44, 0); }, "44=0\x01"},
        {[](CFixFormat& f) { f.AddChar(54, '2'); }, "54=2\x01"},
        {[](CFixFormat& f) { f.AddChar(58, '\x01'); }, "58= \x01"},
        {[](CFixFormat& f) { f.AddInt(38, INT64_MIN); }, "38=-9223372036854775808\x01"},
        {[](CFixFormat& f) { f.AddInt(1000000000, 7); }, "1000000000=7\x01"},
        {[](CFixFormat& f) { f.AddText(58, std::string(150, 'x')); }, nullptr},
        {[](CFixFormat& f) { f.AddText(58, "a\x01" "b"); }, "58=a b\x01"},
    };
    for (const Case& c : cases) {
        char out[CFixFormat::kCapacity];
        CFixFormat format;
        format.Init(out, sizeof out);
        c.add(format);
        const int length = format.Finish("FIX.4.0");
        ASSERT_GT(length, 0);
        const std::string message(out, static_cast<size_t>(length));
        // A null field marks the 150 character text, which must be cut to 100.
        const std::string field = c.field ? c.field : "58=" + std::string(100, 'x') + "\x01";
        // The leading separator ties the match to the start of a field, so "44=" cannot be found
        // inside a longer tag such as 144. It is present even for the first body field, because
        // the length field ends with one.
        EXPECT_NE(message.find("\x01" + field), std::string::npos) << message;
        EXPECT_TRUE(ParseFixMessage(QByteArray::fromStdString(message)).checksumOk);
    }
}

// A real that has no whole decimal text within a field's room goes out in no message.
TEST(CFixFormat, DropsAMessageWithARealItCannotWriteWhole)
{
    // Infinity and NaN have no decimal digits, and 1e300 would need 301 of them. The valid
    // quantity added first does not save the message: Finish returns 0 for the whole of it, so no
    // order can leave without its price.
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::nan(""), 1e300}) {
        SCOPED_TRACE(value);
        char out[CFixFormat::kCapacity];
        CFixFormat format;
        format.Init(out, sizeof out);
        format.AddInt(38, 100);
        format.AddReal(44, value);
        EXPECT_EQ(format.Finish("FIX.4.0"), 0);
    }
}

TEST(CFixFormat, RefusesABodyOrMessageThatDoesNotFit)
{
    char out[CFixFormat::kCapacity];
    CFixFormat format;
    format.Init(out, sizeof out);
    for (int i = 0; i < 5; ++i)
        format.AddText(58, std::string(95, 'x')); // 5 × 99 bytes fit the 500
    EXPECT_GT(format.Finish("FIX.4.0"), 0);
    // Adding may go on after a successful Finish. The body grows from 495 to 505 bytes, and the
    // second Finish refuses it.
    format.AddText(58, "abcdef"); // 10 more do not
    EXPECT_EQ(format.Finish("FIX.4.0"), 0);

    char small[64];
    format.Init(small, sizeof small);
    // Here the limit is the size passed to Init: the field alone takes 60 + 4 = 64 bytes, which
    // leaves nothing for the begin string, length and checksum.
    format.AddText(58, std::string(60, 'x'));
    EXPECT_EQ(format.Finish("FIX.4.0"), 0);
}

// A real goes out whole, with the decimals it carries: the same text as "%g" wherever
// "%g" writes the value exactly (without an exponent), and every digit where "%g" cuts.
TEST(CFixFormat, WritesRealsWholeAsPrintfGWritesTheExactOnes)
{
    const double values[] = {
        0, -0.0, 1, -1, 25.5, 10.01, 19.99, 0.1, -0.25, 1.0 / 3, -2.0 / 3, 123.456, 1234.5678, 99999.95,
        123456, 123456.4, 123456.5, 123457.5, 999999, 999999.4, 999999.5, 1e6, -1234567, 1e7, 123456789, 100.1234,
        0.0001, 0.00012345678, 0.0000999999, 0.00009999995, 0.00001, 1e-10, 9.9999995, 9.9999994,
        0.30000000000000004, 2.0000005, 1.0000005, 100000.05, 65536.125, 4.35, 1e15, 9999999999.99,
    };
    for (double value : values) {
        SCOPED_TRACE(value);
        char out[CFixFormat::kCapacity];
        CFixFormat format;
        format.Init(out, sizeof out);
        format.AddReal(44, value);
        const int length = format.Finish("FIX.4.0");
        ASSERT_GT(length, 0);
        const std::string message(out, static_cast<size_t>(length));
        const std::string whole = DecimalText(value, kBoxDigits);
        EXPECT_NE(message.find("\x01" "44=" + whole + "\x01"), std::string::npos) << whole << " in " << message;
        char g[64];
        std::snprintf(g, sizeof g, "%g", value);
        // "%g" keeps six significant digits, so its text counts only if it reads back as the same
        // value. 0.1 qualifies; 123456.4 becomes "123456" and does not, and 1e6 becomes "1e+06"
        // and is left out for its exponent. Zero is excluded because "%g" writes -0.0 as "-0".
        const bool exact = std::strtod(g, nullptr) == value && !std::strchr(g, 'e') && value != 0;
        if (exact)
            EXPECT_EQ(whole, g);
        // It reads back as the value it writes.
        ASSERT_TRUE(format.Parse(out, length) == CFixFormat::ParseResult::Ok);
        // Compared with the written text rather than with the original value, because rounding to
        // the digit limit may have changed it.
        EXPECT_EQ(format.GetReal(44), std::stod(whole));
    }
}

// Reading takes the longest numeric prefix and ignores the rest, so "12x" gives 12 and "3.4.5"
// gives 3.4. With no such prefix the result is 0, and a leading plus sign or space counts as none.
// 9007199254740993 is 2^53 + 1, which a double cannot hold, so the even neighbour 9007199254740992
// is expected.
TEST(CFixFormat, ReadsRealsAsFromChars)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"25.5", 25.5}, {"-0.25", -0.25}, {"0012.50", 12.5}, {"10.01", 10.01}, {"0.1", 0.1}, {"7", 7},
        {"123456789012345", 123456789012345.0}, {"12345678901234.5", 12345678901234.5},
        {"1234567890123456", 1234567890123456.0}, {"9007199254740993", 9007199254740992.0},
        {"0.30000000000000004", 0.30000000000000004}, {"1e5", 1e5}, {"1.", 1}, {"12x", 12}, {"3.4.5", 3.4},
        {".5", 0.5}, {"+3", 0}, {" 4", 0}, {"-", 0}, {"abc", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        const std::string message = Wrap(std::string("35=D\x01" "44=") + c.text + "\x01");
        CFixFormat format;
        ASSERT_EQ(format.Parse(message.data(), static_cast<int>(message.size())), CFixFormat::ParseResult::Ok) << c.text;
        EXPECT_EQ(format.GetReal(44), c.value) << c.text;
    }
    const std::string negativeZero = Wrap("44=-0.0\x01");
    CFixFormat format;
    ASSERT_EQ(format.Parse(negativeZero.data(), static_cast<int>(negativeZero.size())), CFixFormat::ParseResult::Ok);
    // Checks the sign bit because -0.0 compares equal to 0, so an equality check would not notice
    // a lost sign.
    EXPECT_TRUE(std::signbit(format.GetReal(44)));
}

TEST(CFixFormat, KeepsAFieldThatFillsTheBodyExactly)
{
    // A text field of n bytes takes n + 4 ("58=", SOH); "38=12345<SOH>" takes 9.
    for (int room : {8, 9, 10}) {
        char out[CFixFormat::kCapacity];
        CFixFormat format;
        format.Init(out, sizeof out);
        // Fills the body until exactly `room` bytes are left. For room 8, 492 bytes are needed:
        // four fields of 100 + 4 bring that down to 76, and a last text of 72 ends at 0.
        int left = CFixFormat::kMaxBody - room;
        while (left > 0) {
            const int text = std::min(CFixFormat::kMaxValue, left - 4);
            format.AddText(58, std::string(static_cast<size_t>(text), 'x'));
            left -= text + 4;
        }
        ASSERT_EQ(left, 0) << room;
        format.AddInt(38, 12345);
        const int length = format.Finish("FIX.4.0");
        // With 8 bytes left the 9 byte field does not fit, and the whole message is refused rather
        // than sent without it.
        if (room < 9) {
            EXPECT_EQ(length, 0) << room;
            continue;
        }
        ASSERT_GT(length, 0) << room;
        const std::string message(out, static_cast<size_t>(length));
        // The trailer "10=nnn" with its separator takes 7 bytes, so the 9 byte field before it
        // starts 16 from the end.
        EXPECT_EQ(message.substr(message.size() - 16, 9), "38=12345\x01") << room;
        const FixTestPeer::Message parsed = ParseFixMessage(QByteArray::fromStdString(message));
        EXPECT_TRUE(parsed.bodyLengthOk && parsed.checksumOk) << room;
    }
}

// One object is reused throughout, so that index entries left over from an earlier message would
// show up as values in a later one.
TEST(CFixFormat, EachParseReadsOnlyItsOwnFields)
{
    CFixFormat format;
    const std::string first = Wrap("35=D\x01" "58=first\x01" "200=far\x01" "200=again\x01" "127=top\x01");
    ASSERT_EQ(format.Parse(first.data(), static_cast<int>(first.size())), CFixFormat::ParseResult::Ok);
    // The frame counts too: 8, 9 and 10 plus the five body fields, with both 200s included. A
    // lookup of a repeated tag returns its first occurrence.
    EXPECT_EQ(format.FieldCount(), 8);
    EXPECT_EQ(format.GetText(58), "first");
    EXPECT_EQ(format.GetText(200), "far");
    EXPECT_EQ(format.GetText(127), "top");

    // The second message lacks 58 and 200; its tag 64 sits at the start of the upper index.
    const std::string second = Wrap("35=8\x01" "64=x\x01");
    ASSERT_EQ(format.Parse(second.data(), static_cast<int>(second.size())), CFixFormat::ParseResult::Ok);
    EXPECT_EQ(format.GetText(58), "");
    EXPECT_EQ(format.GetText(200), "");
    EXPECT_EQ(format.GetText(127), "");
    EXPECT_EQ(format.GetText(64), "x");
    EXPECT_EQ(format.GetMsgType(), '8');

    // A fault midway keeps the fields before it readable, and none after.
    const std::string faulty = Wrap("35=D\x01" "300=before\x01" "x=1\x01" "58=after\x01");
    EXPECT_EQ(format.Parse(faulty.data(), static_cast<int>(faulty.size())), CFixFormat::ParseResult::Garbled);
    // The four are 8, 9, 35 and 300; parsing stops at the tag that is not a number.
    EXPECT_EQ(format.FieldCount(), 4);
    EXPECT_EQ(format.GetText(300), "before");
    EXPECT_EQ(format.GetText(58), "");
    EXPECT_EQ(format.GetText(64), "");

    // Building clears what was read.
    char out[CFixFormat::kCapacity];
    format.Init(out, sizeof out);
    EXPECT_EQ(format.FieldCount(), 0);
    EXPECT_EQ(format.GetText(35), "");
    EXPECT_EQ(format.GetText(300), "");
}

TEST(CFixFormat, ParseChecksFramingLengthAndChecksum)
{
    const std::string good = PeerBuild('D', 2, {{11, "1001"}, {55, "IBM"}, {44, "25.5"}, {38, "100"}});
    std::string badChecksum = good;
    // Changes the last checksum digit, the byte before the final separator. The choice between '9'
    // and '0' guarantees a digit that differs from the correct one.
    badChecksum[badChecksum.size() - 2] = badChecksum[badChecksum.size() - 2] == '9' ? '0' : '9';
    std::string longerBody = good;
    // Raises the declared length by one, from 82 to 83. Both have two digits, so replacing two
    // characters leaves the rest of the message in place.
    longerBody.replace(good.find("9=") + 2, 2, std::to_string(std::stoi(good.substr(good.find("9=") + 2)) + 1));
    std::string manyFields;
    {
        FixTestPeer::Fields fields;
        // 96 fields, five header fields and the three of the frame make 104. The peer builds this
        // one because its body of 52 + 480 = 532 bytes is more than CFixFormat accepts.
        for (int i = 0; i < 96; ++i)
            fields.push_back({58, "x"});
        manyFields = PeerBuild('D', 2, fields);
    }
    struct Case
    {
        const char* name;
        std::string bytes;
        CFixFormat::ParseResult result;
    };
    const Case cases[] = {
        {"good", good, CFixFormat::ParseResult::Ok},
        {"checksum wrong", badChecksum, CFixFormat::ParseResult::Garbled},
        {"body length wrong", longerBody, CFixFormat::ParseResult::Garbled},
        {"cut short", good.substr(0, good.size() - 3), CFixFormat::ParseResult::Garbled},
        {"no begin string", good.substr(10), CFixFormat::ParseResult::Garbled},
        {"empty", "", CFixFormat::ParseResult::Garbled},
        {"tag not a number", Wrap("35=0\x01x=1\x01"), CFixFormat::ParseResult::Garbled},
        {"field without =", Wrap("35=0\x01" "58\x01"), CFixFormat::ParseResult::Garbled},
        {"well formed by hand", Wrap("35=0\x01" "58=\x01"), CFixFormat::ParseResult::Ok},
        {"104 fields", manyFields, CFixFormat::ParseResult::TooManyFields},
    };
    for (const Case& c : cases) {
        CFixFormat format;
        EXPECT_EQ(format.Parse(c.bytes.data(), static_cast<int>(c.bytes.size())), c.result) << c.name;
    }
}

TEST(CFixFormat, ReadsFieldsInPlace)
{
    const std::string message = PeerBuild('D', 9, {{11, "1001"}, {1, "ACC1"}, {44, "25.5"}, {11, "second"}, {58, ""}});
    CFixFormat format;
    ASSERT_EQ(format.Parse(message.data(), static_cast<int>(message.size())), CFixFormat::ParseResult::Ok);
    // Three frame fields, five header fields and the five passed here.
    EXPECT_EQ(format.FieldCount(), 13);
    EXPECT_EQ(format.GetMsgType(), 'D');
    EXPECT_EQ(format.GetInt(34), 9);
    // Tag 11 occurs twice and the first value wins; "second" would not read as 1001.
    EXPECT_EQ(format.GetInt(11), 1001);
    EXPECT_DOUBLE_EQ(format.GetReal(44), 25.5);
    EXPECT_EQ(format.GetText(1), "ACC1");
    EXPECT_EQ(format.GetText(58), "");
    EXPECT_EQ(format.GetText(999), "");
    EXPECT_EQ(format.GetInt(999), 0);

    char destination[8] = "-------";
    int length = -1;
    // The value fills the room of 4 exactly and no terminator is written, so the dashes after it
    // must survive. Callers have to rely on the returned length.
    EXPECT_TRUE(format.GetValue(1, destination, 4, length));
    EXPECT_EQ(std::string(destination, 7), "ACC1---");
    EXPECT_EQ(length, 4);
    EXPECT_FALSE(format.GetValue(52, destination, 4, length)); // longer than the room
    EXPECT_FALSE(format.GetValue(999, destination, 4, length));
    // Neither refused call may leave part of a value behind.
    EXPECT_EQ(std::string(destination, 7), "ACC1---");
}

// A positive result is the size of the first whole message, 0 means that more bytes may still
// complete one, and -1 means that the bytes cannot become one. "9=12" without a separator gives 0
// because further digits could follow. A begin string that runs for 40 characters without ending
// gives -1, so a reader does not wait forever on such a stream.
TEST(CFixFormat, FrameLengthCutsAStream)
{
    const std::string one = PeerBuild('0', 1, {});
    const std::string two = one + PeerBuild('1', 2, {{112, "T"}});
    struct Case
    {
        const char* name;
        std::string bytes;
        int length;
    };
    const Case cases[] = {
        {"whole", one, static_cast<int>(one.size())},
        {"two joined: the first", two, static_cast<int>(one.size())},
        {"all but the last byte", one.substr(0, one.size() - 1), 0},
        {"only the begin string", "8=FIX.4.0\x01", 0},
        {"a length still coming", "8=FIX.4.0\x01" "9=12", 0},
        {"nothing", "", 0},
        {"not FIX", "GET / HTTP/1.1\r\n", -1},
        {"length not a number", "8=FIX.4.0\x01" "9=x\x01", -1},
        {"no end of the begin string", "8=" + std::string(40, 'F'), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFixFormat::FrameLength(c.bytes.data(), static_cast<int>(c.bytes.size())), c.length) << c.name;
}

} // namespace
