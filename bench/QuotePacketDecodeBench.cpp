// Decoding a quote stream: the bytes arrive in socket-sized reads, are cut into
// packets in a pooled block and read with the compact readers, the way the quote
// connection does it. Beside it, a pass that only sums the same bytes: the floor.
#include "net/codec/CPkgBuff.h"
#include "net/codec/PkgBlock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kReadSize = 1460; // one Ethernet segment per socket read
constexpr int kPackets = 20000;

constexpr uint8_t kLevel1 = 10;
constexpr uint8_t kPrint = 15;

// Level-1 quotes and prints of 200 symbols walking around their prices: the mix a
// busy quote feed sends.
std::vector<uint8_t> RecordStream()
{
    std::mt19937 random(20240305);
    std::vector<std::string> symbols;
    std::vector<int> cents;
    for (int i = 0; i < 200; ++i) {
        symbols.push_back("SYM" + std::to_string(i));
        cents.push_back(1000 + static_cast<int>(random() % 20000));
    }
    const int32_t baseTime = 1709647620;
    std::vector<uint8_t> stream;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    for (int n = 0; n < kPackets; ++n) {
        const size_t s = random() % symbols.size();
        cents[s] = std::max(1, cents[s] + static_cast<int>(random() % 21) - 10);
        CPkgBuff pkg;
        pkg.Init(buffer, 0);
        double base = 0;
        const int32_t time = baseTime + static_cast<int32_t>(n / 50);
        if (random() % 4 != 0) {
            pkg.PutByte(kLevel1);
            pkg.PutString(symbols[s].c_str());
            pkg.PutShort(0x007F); // time, ask, ask size, bid, bid size, volume, last
            pkg.PutInt(time);
            pkg.PutRelPrice(base, (cents[s] + 1) / 100.0);
            pkg.PutCompactQty(100 * (1 + random() % 50));
            pkg.PutRelPrice(base, (cents[s] - 1) / 100.0);
            pkg.PutCompactQty(100 * (1 + random() % 50));
            pkg.PutCompactQty(static_cast<uint32_t>(random() % 5000000));
            pkg.PutRelPrice(base, cents[s] / 100.0);
        } else {
            pkg.PutByte(kPrint);
            pkg.PutString(symbols[s].c_str());
            pkg.PutRelInt(baseTime, time);
            pkg.PutRelPrice(base, cents[s] / 100.0);
            pkg.PutCompactQty(static_cast<uint32_t>(1 + random() % 1000));
        }
        const uint8_t* packet = pkg.Finish();
        stream.insert(stream.end(), packet, packet + pkg.GetLength());
    }
    return stream;
}

const std::vector<uint8_t>& Stream()
{
    static const std::vector<uint8_t> stream = RecordStream();
    return stream;
}

struct Totals
{
    double prices = 0;
    uint64_t quantities = 0;
    int64_t times = 0;
};

void Decode(const uint8_t* packet, Totals& totals)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    char symbol[20];
    double base = 0;
    reader.GetStringBuf(symbol, sizeof symbol);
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
    totals.times += reader.GetRelInt(1709647620);
    totals.prices += reader.GetRelPrice(base);
    totals.quantities += reader.GetCompactQty();
}

void BM_QuoteStreamDecode(benchmark::State& state)
{
    InitPkgBlockPool(400);
    const std::vector<uint8_t>& stream = Stream();
    PkgBlock* block = AllocPkgBlock();
    for (auto _ : state) {
        Totals totals;
        for (size_t offset = 0; offset < stream.size();) {
            const size_t count = std::min({kReadSize, stream.size() - offset,
                                           static_cast<size_t>(PkgBlock::kDataSize - block->writeOffset)});
            std::memcpy(block->data + block->writeOffset, stream.data() + offset, count);
            block->writeOffset = static_cast<uint16_t>(block->writeOffset + count);
            offset += count;
            while (const uint8_t* packet = block->NextPacket())
                Decode(packet, totals);
            block->Compact();
        }
        benchmark::DoNotOptimize(totals);
    }
    FreePkgBlock(block);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPackets);
    state.counters["bytes/packet"] = static_cast<double>(stream.size()) / kPackets;
}
BENCHMARK(BM_QuoteStreamDecode);

void BM_QuoteStreamSumFloor(benchmark::State& state)
{
    const std::vector<uint8_t>& stream = Stream();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint8_t b : stream)
            sum += b;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_QuoteStreamSumFloor);

} // namespace
