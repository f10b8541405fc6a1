// Decoding a quote stream: the bytes arrive in socket-sized reads, are cut into
// packets in a pooled block and read with the compact readers, the way the quote
// connection does it. Beside it two floors over the same bytes, so the decode's cost
// over framing is visible: a walk that only follows the length prefixes (framing and
// nothing else, no copying into blocks) and a flat sum of every byte. Our framing alone
// (the block pipeline without the field readers) is set beside the same length walk.
// Every pass checks what it read against what was encoded: a wrong total fails the case.
#include "bench/Comparison.h"
#include "bench/SocketReads.h"
#include "net/codec/CPkgBuff.h"
#include "net/codec/PkgBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPackets = 20000;
constexpr int32_t kBaseTime = 1709647620;

constexpr uint8_t kLevel1 = 10;
constexpr uint8_t kPrint = 15;

// What a pass reads. A wrongly read price is off by a cent at least, far more than the
// rounding of a sum of decoded prices, so sums compare to a tenth of a cent.
struct Totals
{
    double prices = 0;
    uint64_t quantities = 0;
    int64_t times = 0;
    int packets = 0;

    bool Matches(const Totals& other) const
    {
        return std::fabs(prices - other.prices) < 0.001 && quantities == other.quantities && times == other.times
            && packets == other.packets;
    }
};

// The encoded stream and the totals a correct decode of it gives.
struct Recording
{
    std::vector<uint8_t> bytes;
    Totals totals;
};

// Level-1 quotes and prints of 200 symbols walking around their prices: the mix a
// busy quote feed sends.
Recording RecordStream()
{
    std::mt19937 random(20240305);
    std::vector<std::string> symbols;
    std::vector<int> cents;
    for (int i = 0; i < 200; ++i) {
        symbols.push_back("SYM" + std::to_string(i));
        cents.push_back(1000 + static_cast<int>(random() % 20000));
    }
    Recording recording;
    Totals& expected = recording.totals;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    for (int n = 0; n < kPackets; ++n) {
        const size_t s = random() % symbols.size();
        cents[s] = std::max(1, cents[s] + static_cast<int>(random() % 21) - 10);
        CPkgBuff pkg;
        pkg.Init(buffer, 0);
        double base = 0;
        const int32_t time = kBaseTime + static_cast<int32_t>(n / 50);
        expected.times += time;
        ++expected.packets;
        if (random() % 4 != 0) {
            const uint32_t askSize = 100 * (1 + random() % 50);
            const uint32_t bidSize = 100 * (1 + random() % 50);
            const uint32_t volume = static_cast<uint32_t>(random() % 5000000);
            pkg.PutByte(kLevel1);
            pkg.PutString(symbols[s].c_str());
            pkg.PutShort(0x007F); // time, ask, ask size, bid, bid size, volume, last
            pkg.PutInt(time);
            pkg.PutRelPrice(base, (cents[s] + 1) / 100.0);
            pkg.PutCompactQty(askSize);
            pkg.PutRelPrice(base, (cents[s] - 1) / 100.0);
            pkg.PutCompactQty(bidSize);
            pkg.PutCompactQty(volume);
            pkg.PutRelPrice(base, cents[s] / 100.0);
            expected.prices += 3 * cents[s] / 100.0;
            expected.quantities += uint64_t(askSize) + bidSize + volume;
        } else {
            const uint32_t size = static_cast<uint32_t>(1 + random() % 1000);
            pkg.PutByte(kPrint);
            pkg.PutString(symbols[s].c_str());
            pkg.PutRelInt(kBaseTime, time);
            pkg.PutRelPrice(base, cents[s] / 100.0);
            pkg.PutCompactQty(size);
            expected.prices += cents[s] / 100.0;
            expected.quantities += size;
        }
        const uint8_t* packet = pkg.Finish();
        recording.bytes.insert(recording.bytes.end(), packet, packet + pkg.GetLength());
    }
    return recording;
}

const Recording& Stream()
{
    static const Recording recording = RecordStream();
    return recording;
}

void Decode(const uint8_t* packet, Totals& totals)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    char symbol[20];
    double base = 0;
    reader.GetStringBuf(symbol, sizeof symbol);
    ++totals.packets;
    if (packet[2] == kLevel1) {
        const uint16_t mask = reader.GetShort();
        if (mask & 0x01)
            totals.times += reader.GetInt();
        if (mask & 0x02)
            totals.prices += reader.GetRelPrice(base);
        if (mask & 0x04)
            totals.quantities += reader.GetCompactQty();
        if (mask & 0x08)
            totals.prices += reader.GetRelPrice(base);
        if (mask & 0x10)
            totals.quantities += reader.GetCompactQty();
        if (mask & 0x20)
            totals.quantities += reader.GetCompactQty();
        if (mask & 0x40)
            totals.prices += reader.GetRelPrice(base);
        return;
    }
    totals.times += reader.GetRelInt(kBaseTime);
    totals.prices += reader.GetRelPrice(base);
    totals.quantities += reader.GetCompactQty();
}

// Feeds the stream in socket-sized reads and hands every whole packet to `onPacket`.
template <class OnPacket>
void Receive(PkgBlock* block, const std::vector<uint8_t>& stream, OnPacket onPacket)
{
    bench::FeedSocketReads(block, stream, onPacket);
}

// Fails the case when a pass read wrong totals; sets the counters every case reports.
void Report(benchmark::State& state, bool correct)
{
    if (!correct)
        state.SkipWithError("read totals differ from the encoded ones");
    const size_t bytes = Stream().bytes.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes/packet"] = static_cast<double>(bytes) / kPackets;
    bench::SetUnits(state, kPackets);
}

void OurDecode(benchmark::State& state)
{
    InitPkgBlockPool(400);
    const Recording& stream = Stream();
    PkgBlock* block = AllocPkgBlock();
    bool correct = true;
    for (auto _ : state) {
        Totals totals;
        Receive(block, stream.bytes, [&totals](const uint8_t* packet) { Decode(packet, totals); });
        correct = correct && totals.Matches(stream.totals);
    }
    FreePkgBlock(block);
    Report(state, correct);
}

void OurFraming(benchmark::State& state)
{
    InitPkgBlockPool(400);
    const Recording& stream = Stream();
    PkgBlock* block = AllocPkgBlock();
    bool correct = true;
    for (auto _ : state) {
        int packets = 0;
        uint64_t codes = 0;
        Receive(block, stream.bytes, [&](const uint8_t* packet) {
            ++packets;
            codes += packet[2];
        });
        benchmark::DoNotOptimize(codes);
        correct = correct && packets == stream.totals.packets;
    }
    FreePkgBlock(block);
    Report(state, correct);
}

// The framing floor: from one length prefix to the next over the whole stream in place.
void LengthWalk(benchmark::State& state)
{
    const Recording& stream = Stream();
    const std::vector<uint8_t>& bytes = stream.bytes;
    bool correct = true;
    for (auto _ : state) {
        int packets = 0;
        uint64_t codes = 0;
        for (size_t offset = 0; offset + 3 <= bytes.size();) {
            const size_t length = bytes[offset] | size_t(bytes[offset + 1]) << 8;
            codes += bytes[offset + 2];
            ++packets;
            offset += std::max<size_t>(length, 2);
        }
        benchmark::DoNotOptimize(codes);
        correct = correct && packets == stream.totals.packets;
    }
    Report(state, correct);
}

// The memory floor: every byte read once.
void ByteSum(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Stream().bytes;
    uint64_t expected = 0;
    for (uint8_t b : bytes)
        expected += b;
    bool correct = true;
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint8_t b : bytes)
            sum += b;
        benchmark::DoNotOptimize(sum);
        correct = correct && sum == expected;
    }
    Report(state, correct);
}

} // namespace

int main(int argc, char** argv)
{
    const bench::Side lengthWalk{"length-prefix walk over the stream in place (framing floor)", LengthWalk};
    bench::Compare({"quote_stream/decode", "stream", "packet", {}},
                   {"PkgBlock::NextPacket + CPkgBuff readers, socket-sized reads", OurDecode},
                   {lengthWalk, {"flat sum of every byte (memory floor)", ByteSum}});
    bench::Compare({"quote_stream/framing", "stream", "packet", {}},
                   {"PkgBlock::NextPacket alone, socket-sized reads", OurFraming}, {lengthWalk});
    return bench::RunAll(argc, argv);
}
