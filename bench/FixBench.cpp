// FIX messages: parsing a New Order - Single (framing, body length and checksum
// checked, then the order's fields read) and building one (header, order fields,
// length and checksum), each beside a straightforward baseline doing the same work:
// - parse: every field into a std::map<int, std::string>, the same checks, the same
//   fields read from the map;
// - build: each field formatted by snprintf("%d=%s\x01") and appended to a std::string,
//   then BeginString, BodyLength and the checksum.
#include "bench/Comparison.h"
#include "net/fix/CFixFormat.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Both parse and build cases go through this many messages per timed pass and report the same
// number as the pass's units.
constexpr int kMessages = 1024;

struct OrderFields
{
    int clOrdId;
    std::string account;
    std::string symbol;
    char side;
    int quantity;
    double price;
};

// Depends on i alone, so the parse input, the build input and the expected bytes all describe the
// same orders. Order(100) gives clOrdId 100100, account ACC1003 (100 % 97 = 3), symbol T (100 % 8
// = 4), side '1', quantity 100 and price 11.00. Side is '2' when i is a multiple of 3.
OrderFields Order(int i)
{
    static const char* symbols[] = {"IBM", "MSFT", "AAPL", "GOOG", "T", "BRKB", "QQQ", "SPY"};
    return {100000 + i, "ACC" + std::to_string(1000 + i % 97), symbols[i % 8], i % 3 ? '1' : '2', 100 * (1 + i % 50),
            10.0 + (i % 1000) * 0.01};
}

// --- building ---

int OurBuild(char* out, int seq, const OrderFields& o)
{
    CFixFormat format;
    // The caller's buffer must hold at least kCapacity bytes.
    format.Init(out, CFixFormat::kCapacity);
    // Tags, their order and their constant values must match BaseBuild, because OurBuildCase
    // compares the two results byte for byte.
    format.AddChar(35, 'D');
    format.AddText(49, "BROKER");
    format.AddText(56, "VARENTA");
    format.AddInt(34, seq);
    format.AddText(52, "20260305-14:07:03");
    format.AddInt(11, o.clOrdId);
    format.AddText(1, o.account);
    format.AddChar(21, '1');
    format.AddText(55, o.symbol);
    format.AddChar(54, o.side);
    format.AddInt(38, o.quantity);
    format.AddChar(40, '2');
    format.AddReal(44, o.price);
    format.AddChar(59, '0');
    format.AddText(100, "ARCA");
    return format.Finish("FIX.4.0");
}

// Builds the body first because tag 9, which stands ahead of it, carries its length. The checksum
// comes last, as it sums everything before it, header included.
std::string BaseBuild(int seq, const OrderFields& o)
{
    std::string body;
    // Shared by each body field, the header and the trailer, so every use is copied into a string
    // before the next one overwrites it.
    char field[128];
    auto add = [&](int tag, const std::string& value) {
        std::snprintf(field, sizeof field, "%d=%s\x01", tag, value.c_str());
        body += field;
    };
    char number[32];
    add(35, "D");
    add(49, "BROKER");
    add(56, "VARENTA");
    add(34, std::to_string(seq));
    add(52, "20260305-14:07:03");
    add(11, std::to_string(o.clOrdId));
    add(1, o.account);
    add(21, "1");
    add(55, o.symbol);
    add(54, std::string(1, o.side));
    add(38, std::to_string(o.quantity));
    add(40, "2");
    // Six significant digits are enough for these prices (10.00 to 19.99) and drop trailing zeros
    // and binary rounding noise: 10.5 is written as "10.5", 10.0 as "10".
    std::snprintf(number, sizeof number, "%g", o.price);
    add(44, number);
    add(59, "0");
    add(100, "ARCA");
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // "\x019" would be one character, and the tag number 9 would be lost.
    std::snprintf(field, sizeof field, "8=FIX.4.0\x01" "9=%d\x01", static_cast<int>(body.size()));
    std::string message = field + body;
    unsigned sum = 0;
    // The cast keeps bytes above 127 positive where char is signed.
    for (char c : message)
        sum += static_cast<unsigned char>(c);
    // Always three digits: a sum of 261 leaves 5 and is written as "10=005".
    std::snprintf(field, sizeof field, "10=%03u\x01", sum % 256);
    return message + field;
}

// --- parsing ---

struct ParsedOrder
{
    int clOrdId = 0;
    int quantity = 0;
    double price = 0;
    size_t textBytes = 0; // account and symbol lengths, so their reads are not dropped
    char side = 0;
};

// Returns false, leaving o untouched, unless parsing succeeds and the message type is 'D'.
bool OurParse(const std::string& m, ParsedOrder& o)
{
    CFixFormat format;
    if (format.Parse(m.data(), static_cast<int>(m.size())) != CFixFormat::ParseResult::Ok || format.GetMsgType() != 'D')
        return false;
    o.clOrdId = format.GetInt(11);
    o.textBytes = format.GetText(1).size() + format.GetText(55).size();
    o.side = format.GetText(54)[0];
    o.quantity = format.GetInt(38);
    o.price = format.GetReal(44);
    return true;
}

// Splits the whole message into the map in one scan, noting where the body starts and where the
// checksum field starts, then checks and reads from the map. Absent tags read through operator[]
// become empty strings, so they fail a check or read as zero.
bool BaseParse(const std::string& m, ParsedOrder& o)
{
    std::map<int, std::string> fields;
    size_t pos = 0;
    size_t bodyStart = 0;
    size_t checksumAt = 0;
    while (pos < m.size()) {
        const size_t eq = m.find('=', pos);
        const size_t soh = m.find('\x01', pos);
        // An '=' found beyond the separator belongs to a later field, so the current one has none.
        if (eq == std::string::npos || soh == std::string::npos || eq > soh)
            return false;
        const int tag = std::atoi(m.substr(pos, eq - pos).c_str());
        // Start of the "10=" field: it ends both the counted body and the summed bytes.
        if (tag == 10)
            checksumAt = pos;
        // emplace keeps the first value when a tag repeats.
        fields.emplace(tag, m.substr(eq + 1, soh - eq - 1));
        pos = soh + 1;
        // The counted body begins just after tag 9's separator. With "8=FIX.4.0" and "9=123", each
        // followed by a separator, that is offset 16, so the checksum field must start at 139.
        if (tag == 9)
            bodyStart = pos;
    }
    // Zero means the tag was not seen; bodyStart is past a separator once set, so it cannot be
    // zero by accident.
    if (fields[8].empty() || bodyStart == 0 || checksumAt == 0)
        return false;
    if (static_cast<size_t>(std::atoi(fields[9].c_str())) != checksumAt - bodyStart)
        return false;
    unsigned sum = 0;
    // Starts at byte 0, unlike the body length, so the header fields count towards the checksum
    // too.
    for (size_t i = 0; i < checksumAt; ++i)
        sum += static_cast<unsigned char>(m[i]);
    if (static_cast<unsigned>(std::atoi(fields[10].c_str())) != sum % 256 || fields[35] != "D")
        return false;
    o.clOrdId = std::atoi(fields[11].c_str());
    o.textBytes = fields[1].size() + fields[55].size();
    o.side = fields[54][0];
    o.quantity = std::atoi(fields[38].c_str());
    o.price = std::strtod(fields[44].c_str(), nullptr);
    return true;
}

// Built once, on the first call, then shared by the parse cases as input and by OurBuildCase as
// the expected output. Message i has sequence number i + 1. Callers make the first call before
// their timed loop, which keeps the building out of the figures.
const std::vector<std::string>& Messages()
{
    static const std::vector<std::string> messages = [] {
        std::vector<std::string> m;
        for (int i = 0; i < kMessages; ++i)
            m.push_back(BaseBuild(i + 1, Order(i)));
        return m;
    }();
    return messages;
}

// The parser is a template argument, so both sides run an identical loop and the compiler knows
// the call's target.
template <bool (*Parse)(const std::string&, ParsedOrder&)>
void ParseCase(benchmark::State& state)
{
    const std::vector<std::string>& messages = Messages();
    for (auto _ : state) {
        for (const std::string& m : messages) {
            // A fresh result per message, so no value carries over from the one before.
            ParsedOrder o;
            if (!Parse(m, o)) {
                state.SkipWithError("a message did not parse");
                return;
            }
            // Makes the compiler treat the parsed fields as used; otherwise it could drop the
            // reads being measured.
            benchmark::DoNotOptimize(o);
        }
    }
    bench::SetUnits(state, kMessages);
}

// Prepared ahead of the timed loop so that making the account and symbol strings is not counted as
// building.
std::vector<OrderFields> Orders()
{
    std::vector<OrderFields> orders;
    for (int i = 0; i < kMessages; ++i)
        orders.push_back(Order(i));
    return orders;
}

// Checks every message against the baseline once, untimed, then times building the batch into one
// reused stack buffer.
void OurBuildCase(benchmark::State& state)
{
    const std::vector<OrderFields> orders = Orders();
    char out[CFixFormat::kCapacity];
    // The same bytes as the baseline, or the figure means nothing.
    for (int i = 0; i < kMessages; ++i) {
        const int length = OurBuild(out, i + 1, orders[static_cast<size_t>(i)]);
        if (std::string(out, static_cast<size_t>(length)) != Messages()[static_cast<size_t>(i)]) {
            state.SkipWithError("built message differs from the baseline's");
            return;
        }
    }
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            benchmark::DoNotOptimize(OurBuild(out, i + 1, orders[static_cast<size_t>(i)]));
            // The line above uses only the returned length; this makes the compiler assume the
            // bytes in the buffer are read too.
            benchmark::ClobberMemory();
        }
    }
    bench::SetUnits(state, kMessages);
}

// Each message is a new std::string, so its allocations and release are part of the baseline's
// time.
void BaseBuildCase(benchmark::State& state)
{
    const std::vector<OrderFields> orders = Orders();
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i)
            benchmark::DoNotOptimize(BaseBuild(i + 1, orders[static_cast<size_t>(i)]));
    }
    bench::SetUnits(state, kMessages);
}

} // namespace

int main(int argc, char** argv)
{
    // Both comparisons must be set up before RunAll, whose result becomes the exit status.
    bench::Compare({"fix/new_order_single/parse", "batch", "message", {}},
                   {"CFixFormat::Parse + field reads (length and checksum checked)", ParseCase<OurParse>},
                   {{"std::map<int, std::string> tag parser, same checks and reads", ParseCase<BaseParse>}});
    bench::Compare({"fix/new_order_single/build", "batch", "message", {}},
                   {"CFixFormat Add* + Finish", OurBuildCase},
                   {{"snprintf per field into std::string, then length and checksum", BaseBuildCase}});
    return bench::RunAll(argc, argv);
}
