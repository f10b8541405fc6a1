/*
 * Checks both directions of the file transfer that runs over order packets. Upload tests give a
 * file to the send functions through a connection that records each packet, then decode the
 * packets and compare numbers, totals and sizes. Receive tests go the other way: they frame server
 * blocks by hand and feed them to the shared CFileHelper instance, whose Reset sets the announced
 * length before block 1 arrives. That instance outlives a test, so each receive test begins with
 * its own Reset.
 */
#include "net/CFileHelper.h"

#include "net/codec/CPkgBuff.h"
#include "net/CSocketServer.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/net/TodaysLog.h"
#include "tools/testserver/PeerPacket.h"

#include <QBuffer>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;

// An order connection that keeps what it is asked to send.
class CapturingConnection final : public CSocketServer
{
public:
    CapturingConnection() : CSocketServer("order", 4) {}
    int SendPackage(const uint8_t* packet) override
    {
        // The size comes from the packet's own first two bytes, low byte first: 15, 0 copies 15
        // bytes. The copy lets a test inspect packets after the send call has returned.
        sent.emplace_back(packet, packet + (packet[0] | packet[1] << 8));
        return 0;
    }
    std::vector<Bytes> sent;
};

Bytes FileOf(int length)
{
    Bytes bytes(static_cast<size_t>(length));
    // The cast keeps the low eight bits, so index 37 gives 259, stored as 3.
    for (int i = 0; i < length; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    return bytes;
}

struct UploadBlock
{
    int number;
    int total;
    Bytes bytes;
};

// Reads uploaded blocks: code, the head bytes, block number, total, block length, bytes.
std::vector<UploadBlock> Blocks(const std::vector<Bytes>& packets, uint16_t code, const Bytes& head)
{
    std::vector<UploadBlock> blocks;
    for (const Bytes& packet : packets) {
        // Offset 2 skips the packet's own length field.
        PacketReader r(packet, 2);
        EXPECT_EQ(r.U16(), code);
        for (uint8_t h : head)
            EXPECT_EQ(r.U8(), h);
        UploadBlock block;
        block.number = r.U16();
        block.total = r.U16();
        // The declared block length decides how much is read. If it is too large the Ok check
        // fails, and if it is too small bytes remain.
        block.bytes = r.Raw(r.U16());
        EXPECT_TRUE(r.Ok());
        EXPECT_EQ(r.Remaining(), 0u);
        blocks.push_back(block);
    }
    return blocks;
}

// A file length and the block sizes it must be cut into.
struct SplitCase
{
    int length;
    std::vector<size_t> blockSizes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the parameter with it
// when a case fails.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.length << " bytes";
}

class CFileHelperUpload : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(CFileHelperUpload, ARouteConfigurationGoesOutInNumberedBlocks)
{
    const SplitCase& c = GetParam();
    const Bytes file = FileOf(c.length);
    CapturingConnection connection;
    EXPECT_EQ(SendRouteConfig(connection, file.data(), c.length, 2), 1);

    // The first head byte is the last argument of the call, here 2; the second is 1.
    const std::vector<UploadBlock> blocks = Blocks(connection.sent, 2018, {2, 1});
    ASSERT_EQ(blocks.size(), c.blockSizes.size());
    Bytes joined;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].number, static_cast<int>(i + 1));
        // The total field counts the file's bytes, not its blocks: all three blocks of the 2500
        // byte file carry 2500.
        EXPECT_EQ(blocks[i].total, c.length);
        EXPECT_EQ(blocks[i].bytes.size(), c.blockSizes[i]);
        joined.insert(joined.end(), blocks[i].bytes.begin(), blocks[i].bytes.end());
    }
    EXPECT_EQ(joined, file);
}

// A block holds at most 1024 bytes and the last one is always shorter than that. So 1024 bytes
// need a second, empty block, an empty file still sends one, and 2500 bytes end with 2500 - 2048 =
// 452.
INSTANTIATE_TEST_SUITE_P(Lengths, CFileHelperUpload,
                         ::testing::Values(SplitCase{0, {0}}, SplitCase{1000, {1000}}, SplitCase{1024, {1024, 0}},
                                           SplitCase{2500, {1024, 1024, 452}}));

TEST(CFileHelper, TheFirstUploadBlockIsLaidOutByteForByte)
{
    CapturingConnection connection;
    const Bytes file{'A', 'B', 'C'};
    SendRouteConfig(connection, file.data(), 3, 1);
    ASSERT_EQ(connection.sent.size(), 1u);
    // Twelve bytes precede the data: packet length 15, code 0x07E2 = 2018, two head bytes, block
    // number 1, file length 3 and block length 3. The 16-bit values go out low byte first.
    EXPECT_EQ(connection.sent[0], (Bytes{15, 0, 0xE2, 0x07, 1, 1, 1, 0, 3, 0, 3, 0, 'A', 'B', 'C'}));
}

TEST(CFileHelper, TheHotKeyFileGoesOutAs2019Blocks)
{
    const Bytes file = FileOf(1500);
    QByteArray data(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer device(&data);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    CapturingConnection connection;
    EXPECT_EQ(SendHotKeyFile(connection, device), 1);
    // A hot key block has one head byte where a route block has two.
    const std::vector<UploadBlock> blocks = Blocks(connection.sent, 2019, {1});
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].bytes.size(), 1024u);
    EXPECT_EQ(blocks[1].bytes.size(), 476u);
    EXPECT_EQ(blocks[1].total, 1500);
}

TEST(CFileHelper, AFileTheU16FieldsCannotDescribeIsNotSent)
{
    TempProgramDir dir;
    const Bytes file = FileOf(65536);
    CapturingConnection connection;
    // 65536 is one more than a 16-bit field holds, and the refusal must come before any packet
    // leaves. 65535 bytes go out as 63 full blocks (64512 bytes) plus one of 1023.
    EXPECT_EQ(SendRouteConfig(connection, file.data(), 65536, 1), 0);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(SendRouteConfig(connection, file.data(), 65535, 1), 1);
    EXPECT_EQ(connection.sent.size(), 64u);
}

TEST(CFileHelper, RequestsAreOnePacketEach)
{
    CapturingConnection connection;
    RequestRouteConfigFile(connection);
    RequestRouteConfigBlocks(connection);
    RequestCfdRouteConfigFile(connection);
    RequestCfdRouteConfigBlocks(connection);
    RequestHotKeyFile(connection);
    // Comparing the whole list also fixes the packet order. The five calls yield six packets, so
    // at least one of them sends more than one.
    EXPECT_EQ(connection.sent, (std::vector<Bytes>{
                                   {6, 0, 0xE2, 0x07, 1, 3},
                                   {6, 0, 0xE2, 0x07, 1, 2},
                                   {6, 0, 0xE2, 0x07, 1, 5},
                                   {6, 0, 0xE2, 0x07, 2, 3},
                                   {6, 0, 0xE2, 0x07, 2, 2},
                                   {5, 0, 0xE3, 0x07, 3},
                               }));
}

// --- receiving ---

class CFileHelperReceive : public ::testing::Test
{
protected:
    void SetUp() override { GetActionLog().Open(dir.Path()); }
    // Runs before the fixture's members are destroyed, so the log is closed while its directory
    // object still exists.
    void TearDown() override { GetActionLog().Close(); }

    // A server block of the route configuration: 2018, kind 1, byte 2, block number,
    // block length, bytes. `claimed` overrides the block length field.
    int Append(int number, const Bytes& bytes, int claimed = -1)
    {
        const Bytes packet = PacketWriter::Order(2018)
                                 .U8(1)
                                 .U8(2)
                                 .U16(static_cast<uint16_t>(number))
                                 .U16(static_cast<uint16_t>(claimed < 0 ? bytes.size() : claimed))
                                 .Raw(bytes)
                                 .Done();
        CPkgBuff reader;
        // Offset 6 skips length, code and the two single bytes (2 + 2 + 1 + 1), which leaves the
        // reader at the block number.
        reader.Attach(packet.data(), 6);
        return receiver.AppendBlock(reader);
    }

    Bytes Received() const
    {
        // The buffer is null after Reset(0), and a range must not be built from it.
        const uint8_t* buffer = receiver.GetBuffer();
        return buffer ? Bytes(buffer, buffer + receiver.GetReceived()) : Bytes();
    }

    TempProgramDir dir;
    RecordingUserNotify notify;
    CFileHelper& receiver = CFileHelper::Instance();
};

TEST_F(CFileHelperReceive, BlocksInSequenceCompleteTheFile)
{
    const Bytes file = FileOf(2500);
    receiver.Reset(2500);
    EXPECT_EQ(receiver.GetFileLength(), 2500);
    EXPECT_EQ(Append(1, Bytes(file.begin(), file.begin() + 1024)), 1);
    EXPECT_EQ(Append(2, Bytes(file.begin() + 1024, file.begin() + 2048)), 1);
    EXPECT_FALSE(receiver.IsComplete());
    EXPECT_EQ(Append(3, Bytes(file.begin() + 2048, file.end())), 1);
    EXPECT_TRUE(receiver.IsComplete());
    EXPECT_EQ(Received(), file);
}

TEST_F(CFileHelperReceive, ARepeatedBlockIsRefusedAndALaterRightOneStillCounts)
{
    const Bytes file = FileOf(2500);
    receiver.Reset(2500);
    Append(1, Bytes(file.begin(), file.begin() + 1024));
    Append(2, Bytes(file.begin() + 1024, file.begin() + 2048));
    EXPECT_EQ(Append(2, Bytes(file.begin() + 1024, file.begin() + 2048)), 0);
    EXPECT_TRUE(notify.Texts().empty()); // not inside the handler
    QCoreApplication::processEvents();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"receive file error."});
    // The refused block changed neither the count nor the expected number, which is why block 3 is
    // accepted next.
    EXPECT_EQ(receiver.GetReceived(), 2048);
    EXPECT_FALSE(receiver.IsComplete());

    EXPECT_EQ(Append(3, Bytes(file.begin() + 2048, file.end())), 1);
    EXPECT_TRUE(receiver.IsComplete());
    EXPECT_EQ(Received(), file);
}

TEST_F(CFileHelperReceive, ABlockAheadOfItsTurnIsRefused)
{
    receiver.Reset(2048);
    EXPECT_EQ(Append(2, FileOf(1024)), 0);
    EXPECT_EQ(receiver.GetReceived(), 0);
    EXPECT_EQ(Append(1, FileOf(1024)), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(notify.Texts().size(), 1u);
}

TEST_F(CFileHelperReceive, AnEmptyFileHasNoBufferAndNeverCompletes)
{
    receiver.Reset(0);
    EXPECT_EQ(receiver.GetBuffer(), nullptr);
    // Block 1 with no bytes is in turn and fits, yet it completes nothing. Block 2 is in turn as
    // well, but its 3 bytes exceed the announced 0.
    EXPECT_EQ(Append(1, {}), 1);
    EXPECT_FALSE(receiver.IsComplete());
    EXPECT_EQ(Append(2, {1, 2, 3}), 0);
}

TEST_F(CFileHelperReceive, ABlockRunningPastTheAnnouncedLengthIsRefused)
{
    receiver.Reset(1500);
    Append(1, FileOf(1024));
    // In turn, but 1024 + 1000 = 2024 bytes would overrun the 1500 announced.
    EXPECT_EQ(Append(2, FileOf(1000)), 0);
    EXPECT_EQ(receiver.GetReceived(), 1024);
    EXPECT_NE(TodaysLog(dir).find("file transfer: block 2 of 1000 bytes runs past the file's 1500 bytes (1024 received), ignored"),
              std::string::npos);
}

TEST_F(CFileHelperReceive, ABlockLongerThanItsPacketIsRefused)
{
    receiver.Reset(1000);
    // The block claims 600 bytes and carries 10. As 600 would fit the file's 1000, only the check
    // against the packet's end can refuse it.
    EXPECT_EQ(Append(1, FileOf(10), 600), 0);
    EXPECT_EQ(receiver.GetReceived(), 0);
    EXPECT_EQ(Append(1, FileOf(10)), 1);
}

TEST_F(CFileHelperReceive, ResetForgetsThePreviousFile)
{
    receiver.Reset(10);
    Append(1, FileOf(10));
    ASSERT_TRUE(receiver.IsComplete());
    receiver.Reset(20);
    EXPECT_FALSE(receiver.IsComplete());
    EXPECT_EQ(receiver.GetReceived(), 0);
    // Block numbering starts again at 1 after a Reset.
    EXPECT_EQ(Append(1, FileOf(20)), 1);
}

} // namespace
