// The live market under load: quote streams framed from socket-sized reads, decoded by
// the quote connection's decoders and applied to the market records and depth books,
// beside the codec benchmark's floors over the same bytes (the length-prefix walk and a
// flat sum of every byte).
//
// Streams:
//   level 1  - 100,000 level-1 quotes over 5,000 symbols (time, bid, ask, sizes, volume,
//              last), the bulk of a consolidated feed;
//   depth    - order-book adds, size changes and deletes (messages 50 and 51) and
//              price-level adds and reductions (80 and 81) over 500 symbols kept near 30
//              orders and 15 levels a side; the stream ends with every book empty, so
//              each pass starts from the same state.
//
// Heap allocations are counted with a replaced global operator new: after one pass
// that creates the records and fills the pools, a pass must allocate nothing (a case
// that does is reported as failed).
#include "bench/Comparison.h"
#include "bench/SocketReads.h"
#include "net/codec/CPkgBuff.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/QuoteDecoders.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// Relaxed order is enough: only the count matters, and it orders no other memory.
std::atomic<uint64_t> g_allocations{0};

} // namespace

// Replaces the allocator for the whole program, so allocations of every thread and library using
// this operator are counted. The standard array form forwards here and counts too, while direct
// malloc calls do not. A request for 0 bytes asks for 1, because malloc(0) may return null and
// would then look like a failure.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Must stay paired with the malloc in operator new above.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kLevel1Symbols = 5000;
constexpr int kLevel1Messages = 100000;
constexpr int kDepthSymbols = 500;
constexpr int kDepthMessages = 100000;
constexpr int32_t kBaseTime = 1765700000;

struct Stream
{
    std::vector<uint8_t> bytes;
    int messages = 0;
    std::vector<std::string> symbols;
    // A 0 means the symbol was never quoted, and Level1Applied skips it.
    std::vector<double> finalBid; // level 1: the bid each symbol ends with
};

// Pads to four digits, so 42 gives S0042. Both streams name symbols this way, so the depth symbols
// are also the first 500 level-1 symbols and share their market records.
std::string SymbolName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "S%04d", i);
    return name;
}

// Copies the finished packet to the end of the stream, so the caller can reuse its buffer for the
// next one. Finish comes before GetLength so that the length is that of the completed packet.
void Append(Stream& stream, CPkgBuff& pkg)
{
    const uint8_t* packet = pkg.Finish();
    stream.bytes.insert(stream.bytes.end(), packet, packet + pkg.GetLength());
    ++stream.messages;
}

// Built once on first use from a fixed seed, so each case and each run gets the same bytes.
const Stream& Level1Stream()
{
    static const Stream stream = [] {
        Stream s;
        std::mt19937 random(20261214);
        std::vector<int> cents(kLevel1Symbols);
        for (int i = 0; i < kLevel1Symbols; ++i) {
            s.symbols.push_back(SymbolName(i));
            // Starting prices run from 10.00 to 209.99.
            cents[i] = 1000 + static_cast<int>(random() % 20000);
        }
        s.finalBid.assign(kLevel1Symbols, 0);
        uint8_t buffer[CPkgBuff::kMaxPacket];
        for (int n = 0; n < kLevel1Messages; ++n) {
            const int i = static_cast<int>(random() % kLevel1Symbols);
            // Each quote moves the price by -10 to +10 cents. The floor of 2 keeps the bid, one
            // cent lower, at 0.01 or more, so a quoted symbol can't end with the 0 that marks an
            // unquoted one.
            cents[i] = std::max(2, cents[i] + static_cast<int>(random() % 21) - 10);
            CPkgBuff pkg;
            pkg.Init(buffer, 0);
            // Starts again at 0 for each packet, so no packet's prices depend on an earlier
            // packet. With cents at 1500 the packet carries ask 15.01, bid 14.99 and last 15.00.
            double base = 0;
            pkg.PutByte(10);
            pkg.PutString(s.symbols[i].c_str());
            // Seven bits for the seven fields that follow; the puts below must keep the order of
            // the bits.
            pkg.PutShort(0x007F);
            // The time goes up by one every 100 messages: message 250 carries kBaseTime + 2.
            pkg.PutInt(kBaseTime + n / 100);
            pkg.PutRelPrice(base, (cents[i] + 1) / 100.0);
            pkg.PutCompactQty(100 * (1 + random() % 50));
            pkg.PutRelPrice(base, (cents[i] - 1) / 100.0);
            pkg.PutCompactQty(100 * (1 + random() % 50));
            pkg.PutCompactQty(static_cast<uint32_t>(n * 10));
            pkg.PutRelPrice(base, cents[i] / 100.0);
            s.finalBid[i] = (cents[i] - 1) / 100.0;
            Append(s, pkg);
        }
        return s;
    }();
    return stream;
}

// Simulates the books while encoding, so that deletes and reductions always name something added
// earlier. Like the level-1 stream, it is built once from a fixed seed.
const Stream& DepthStream()
{
    static const Stream stream = [] {
        Stream s;
        std::mt19937 random(7);
        struct Order
        {
            uint32_t id;
            char side;
            int cents;
        };
        struct Book
        {
            int mid;
            std::vector<Order> orders;
            // One entry per add, so the same side and price can appear twice, each entry standing
            // for its own 100.
            std::vector<std::pair<char, int>> levels; // (side, price in ten-thousandths) with size 100
        };
        std::vector<Book> books(kDepthSymbols);
        for (int i = 0; i < kDepthSymbols; ++i) {
            s.symbols.push_back(SymbolName(i));
            books[i].mid = 1000 + static_cast<int>(random() % 20000);
        }
        uint8_t buffer[CPkgBuff::kMaxPacket];
        uint32_t nextId = 1;
        const auto addOrder = [&](int i, Book& b) {
            CPkgBuff pkg;
            pkg.Init(buffer, 0);
            double base = 0;
            const char side = random() % 2 ? 'B' : 'S';
            const int away = static_cast<int>(random() % 30);
            // Ids are unique across all symbols. With mid at 1500, buys lie at 1471 to 1500 and
            // sells at 1501 to 1530, so the sides never cross.
            const Order order{nextId++, side, side == 'B' ? b.mid - away : b.mid + 1 + away};
            pkg.PutByte(50);
            pkg.PutString(s.symbols[i].c_str());
            pkg.PutByte(1);
            pkg.PutByte(static_cast<uint8_t>(side));
            pkg.PutInt(static_cast<int32_t>(order.id));
            pkg.PutRelPrice(base, order.cents / 100.0);
            pkg.PutCompactQty(100 * (1 + random() % 10));
            b.orders.push_back(order);
            Append(s, pkg);
        };
        // Picks a random live order, so the book must have at least one: the modulo by size would
        // otherwise divide by zero. A delete carries quantity 0 and drops the order from the
        // model, while an 'E' leaves it there.
        const auto changeOrder = [&](int i, Book& b, bool remove) {
            const size_t at = random() % b.orders.size();
            CPkgBuff pkg;
            pkg.Init(buffer, 0);
            pkg.PutByte(51);
            pkg.PutString(s.symbols[i].c_str());
            pkg.PutInt(static_cast<int32_t>(b.orders[at].id));
            pkg.PutByte(remove ? 'D' : 'E');
            pkg.PutCompactQty(remove ? 0 : 100 * (1 + random() % 5));
            pkg.PutByte(static_cast<uint8_t>(b.orders[at].side));
            if (remove)
                b.orders.erase(b.orders.begin() + static_cast<std::ptrdiff_t>(at));
            Append(s, pkg);
        };
        const auto addLevel = [&](int i, Book& b) {
            const char side = random() % 2 ? 'B' : 'S';
            // Cents times 100 gives ten-thousandths: 15.00 is 1500 cents and is sent as 150000.
            const int price = (side == 'B' ? b.mid - static_cast<int>(random() % 15) : b.mid + 1 + static_cast<int>(random() % 15)) * 100;
            CPkgBuff pkg;
            pkg.Init(buffer, 0);
            pkg.PutByte(80);
            pkg.PutString(s.symbols[i].c_str());
            pkg.PutByte(1);
            pkg.PutByte(static_cast<uint8_t>(side));
            pkg.PutInt(0x41524341);
            pkg.PutCompactQty(100);
            pkg.PutInt(price);
            pkg.PutInt(kBaseTime);
            b.levels.emplace_back(side, price);
            Append(s, pkg);
        };
        // Takes back exactly what one addLevel put on: same side, price and size. The levels must
        // not be empty, for the same modulo reason as in changeOrder.
        const auto reduceLevel = [&](int i, Book& b) {
            const size_t at = random() % b.levels.size();
            CPkgBuff pkg;
            pkg.Init(buffer, 0);
            pkg.PutByte(81);
            pkg.PutString(s.symbols[i].c_str());
            pkg.PutByte(static_cast<uint8_t>(b.levels[at].first));
            pkg.PutInt(0x41524341);
            pkg.PutByte('R');
            pkg.PutCompactQty(100);
            pkg.PutInt(b.levels[at].second);
            pkg.PutInt(0);
            b.levels.erase(b.levels.begin() + static_cast<std::ptrdiff_t>(at));
            Append(s, pkg);
        };
        // A turn can append two messages and the clean-up below appends more, so the stream ends
        // above kDepthMessages. Rates must use stream.messages, not the constant.
        while (s.messages < kDepthMessages) {
            const int i = static_cast<int>(random() % kDepthSymbols);
            Book& b = books[i];
            const int roll = static_cast<int>(random() % 10);
            if (roll < 7) {
                // Below 40 orders this always adds, from 40 to 59 it tosses a coin, and at 60 it
                // always deletes. The delete branch therefore never meets an empty book.
                if (b.orders.size() < 60 && (b.orders.size() < 40 || random() % 2))
                    addOrder(i, b);
                else
                    changeOrder(i, b, true);
                // Half the time a second message follows for the same symbol, and one in three of
                // these is a delete.
                if (!b.orders.empty() && random() % 2)
                    changeOrder(i, b, random() % 3 == 0);
            } else if (b.levels.size() < 30 && (b.levels.size() < 20 || random() % 2)) {
                // The same scheme with 20 and 30 as bounds, so a reduction here always finds at
                // least 20 levels.
                addLevel(i, b);
            } else {
                reduceLevel(i, b);
            }
        }
        // Empty every book, so the next pass starts where this one did.
        for (int i = 0; i < kDepthSymbols; ++i) {
            // These deletes also let the next pass use the same order ids again without meeting
            // live orders.
            while (!books[i].orders.empty())
                changeOrder(i, books[i], true);
            while (!books[i].levels.empty())
                reduceLevel(i, books[i]);
        }
        return s;
    }();
    return stream;
}

// Feeds the stream in socket-sized reads and dispatches every whole packet.
void ReceiveAndDispatch(PkgBlock* block, const std::vector<uint8_t>& stream)
{
    bench::FeedSocketReads(block, stream, [](uint8_t* packet) { g_QuoteServer.ProcessPackage(packet); });
}

// The static makes this run once per process, so all cases share one pool, one market and one set
// of decoders. The decoders go in before the time message, which takes the same dispatch path as
// the stream's packets.
void Prepare()
{
    static const bool ready = [] {
        InitPkgBlockPool(400);
        InitIssueInfoMap(16384);
        InstallQuoteDecoders();
        uint8_t buffer[16];
        CPkgBuff pkg;
        pkg.Init(buffer, sizeof buffer);
        pkg.PutByte(9);
        pkg.PutInt(kBaseTime);
        g_QuoteServer.ProcessPackage(const_cast<uint8_t*>(pkg.Finish()));
        return true;
    }();
    (void)ready;
}

// Compares only the final bid of each quoted symbol. The tolerance of 0.001 absorbs rounding yet
// still catches a price that is one cent off.
bool Level1Applied(const Stream& stream)
{
    for (size_t i = 0; i < stream.symbols.size(); ++i) {
        const IssueInfo* record = GetIssueInfo(stream.symbols[i], 0);
        if (stream.finalBid[i] != 0 && (!record || std::fabs(record->bid - stream.finalBid[i]) > 0.001))
            return false;
    }
    return true;
}

bool BooksEmpty(const Stream& stream)
{
    for (const std::string& symbol : stream.symbols) {
        const IssueInfo* record = GetIssueInfo(symbol, 0);
        // A missing record must fail, or a pass that applied nothing would pass for one that
        // emptied every book.
        if (!record)
            return false;
        for (int side = 0; side < 2; ++side) {
            if (record->orderBook[side].GetHead() || record->levelBook[side].GetHead())
                return false;
        }
    }
    return true;
}

// The stream is already built when it gets here, and the untimed first pass warms the records and
// pools. The count is read after the first check and again before the second, so allocations made
// by the checks stay out of it.
template <class Check>
void RunOurs(benchmark::State& state, const Stream& stream, Check check)
{
    Prepare();
    PkgBlock* block = AllocPkgBlock();
    ReceiveAndDispatch(block, stream.bytes); // creates the records, fills the pools
    bool correct = check(stream);
    const uint64_t before = g_allocations.load();
    for (auto _ : state)
        ReceiveAndDispatch(block, stream.bytes);
    const uint64_t allocations = g_allocations.load() - before;
    correct = correct && check(stream);
    FreePkgBlock(block);
    // Three iterations over 100,000 messages make 300,000, so a single allocation per pass shows
    // as 0.00001 per message.
    const double messages = static_cast<double>(state.iterations()) * stream.messages;
    state.counters["heap_allocs_per_msg"] = static_cast<double>(allocations) / messages;
    state.counters["bytes/msg"] = static_cast<double>(stream.bytes.size()) / stream.messages;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
    bench::SetUnits(state, stream.messages);
    if (!correct)
        state.SkipWithError("the records do not hold what the stream says");
    else if (allocations != 0)
        state.SkipWithError("heap allocations while applying the stream");
}

// The framing floor: from one length prefix to the next over the whole stream in place.
void LengthWalk(benchmark::State& state, const Stream& stream)
{
    const std::vector<uint8_t>& bytes = stream.bytes;
    int packets = 0;
    for (auto _ : state) {
        packets = 0;
        uint64_t codes = 0;
        // A packet needs at least three bytes here: two of length and one of message code.
        for (size_t offset = 0; offset + 3 <= bytes.size();) {
            // The low byte comes first, so 0x2C 0x01 is 300. The length counts its own two bytes,
            // as the step to the next packet shows.
            const size_t length = bytes[offset] | size_t(bytes[offset + 1]) << 8;
            codes += bytes[offset + 2];
            ++packets;
            // The minimum of 2 keeps the walk moving on a length of 0 or 1, which would otherwise
            // loop forever or fall out of step.
            offset += std::max<size_t>(length, 2);
        }
        benchmark::DoNotOptimize(codes);
    }
    // Looks at the last pass only; each pass walks the same bytes.
    if (packets != stream.messages)
        state.SkipWithError("length walk miscounted");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    bench::SetUnits(state, stream.messages);
}

// The memory floor: every byte read once.
void ByteSum(benchmark::State& state, const Stream& stream)
{
    const std::vector<uint8_t>& bytes = stream.bytes;
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint8_t b : bytes)
            sum += b;
        // Without this the compiler could drop the unused sum and the loop with it.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    bench::SetUnits(state, stream.messages);
}

} // namespace

int main(int argc, char** argv)
{
    // Each lambda asks for its stream when it is run, so a stream is built by the first case that
    // needs it, before that case's timed loop starts.
    bench::Compare({"market/level1:5000_symbols", "stream", "message", {}},
                   {"PkgBlock framing + quote decoders + IssueInfo, socket-sized reads",
                    [](benchmark::State& state) { RunOurs(state, Level1Stream(), Level1Applied); }},
                   {{"length-prefix walk over the stream in place (framing floor)",
                     [](benchmark::State& state) { LengthWalk(state, Level1Stream()); }},
                    {"flat sum of every byte (memory floor)",
                     [](benchmark::State& state) { ByteSum(state, Level1Stream()); }}});
    bench::Compare({"market/depth:500_symbols", "stream", "message", {}},
                   {"PkgBlock framing + book decoders + CISLDQuote/CArcaQuote, socket-sized reads",
                    [](benchmark::State& state) { RunOurs(state, DepthStream(), BooksEmpty); }},
                   {{"length-prefix walk over the stream in place (framing floor)",
                     [](benchmark::State& state) { LengthWalk(state, DepthStream()); }},
                    {"flat sum of every byte (memory floor)",
                     [](benchmark::State& state) { ByteSum(state, DepthStream()); }}});
    return bench::RunAll(argc, argv);
}
