// Lines of the position files (North, CCLS-MS, CCLS-IQ, the saved file), the position
// import and the basket file, written as their writers write them from values the input
// chooses, then changed the way a hand or a spreadsheet changes such a line: a number
// grouped ("1,500"), a field added, a field left out (anywhere in a basket or import
// line; the last fields of a position line, which the layouts read as 0), or a basket
// line without its Open column whose count or price is grouped. Whatever a reader takes
// of the changed line must hold the numbers that were written, each read in its own
// place: no number is ever read from a shifted field.
#include "client/trading/basket/BasketFile.h"
#include "core/text/TypedNumber.h"
#include "fuzz/BasketFuzzFirm.h"
#include "fuzz/FuzzChecks.h"
#include "records/FileImports.h"
#include "records/backoffice/ClearingLineReaders.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The input as a stream of choices; past its end every choice is 0.
class Choices
{
public:
    Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A number from 0 to `most`.
    uint64_t Upto(uint64_t most)
    {
        uint64_t value = 0;
        for (int i = 0; i < 5; ++i)
            value = (value << 8) | Byte();
        return value % (most + 1);
    }
    // One to `most` capital letters.
    std::string Word(size_t most)
    {
        std::string word(1 + Byte() % most, 'A');
        for (char& c : word)
            c = static_cast<char>('A' + Byte() % 26);
        return word;
    }
    template <size_t N>
    const char* OneOf(const char* const (&texts)[N])
    {
        return texts[Byte() % N];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

std::string Joined(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + fields[i];
    return line;
}

// A price of whole cents, as the writers write it.
std::string PriceText(uint64_t cents)
{
    return DecimalText(static_cast<double>(cents) / 100);
}

// The number in `text` from `at` (a sign, digits, a fraction) with its whole part grouped
// in thousands; false when that part has fewer than four digits.
bool Grouped(std::string& text, size_t at = 0)
{
    if (at < text.size() && text[at] == '-')
        ++at;
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end - at < 4)
        return false;
    for (size_t comma = end; comma - at > 3;) {
        comma -= 3;
        text.insert(comma, ",");
    }
    return true;
}

// A field added at its place: a word, digits, a zero or nothing.
std::string AddedField(Choices& in)
{
    switch (in.Byte() % 4) {
    case 0: return in.Word(6);
    case 1: return std::to_string(in.Upto(99999));
    case 2: return "0";
    default: return "";
    }
}

// --- position lines ---

// What a position line's field holds.
enum class Holds { Text, Pos, Usd, Type, Count, Quantity, Price, Serial };

struct PositionLayout
{
    ClearingLayout layout; // with `import`, the position import's line instead
    bool import;
    std::vector<Holds> fields;
    // Where the layout reads the account, the symbol, the type, the quantity and the price.
    size_t account, symbol, type, quantity, price;
};

const PositionLayout kPositionLayouts[] = {
    {ClearingLayout::Comma, false, {Holds::Text, Holds::Text, Holds::Text, Holds::Type, Holds::Quantity, Holds::Price},
     0, 1, 3, 4, 5},
    {ClearingLayout::CommaWide, false,
     {Holds::Pos, Holds::Text, Holds::Type, Holds::Text, Holds::Text, Holds::Usd, Holds::Count, Holds::Quantity,
      Holds::Count, Holds::Count, Holds::Price},
     1, 4, 2, 7, 10},
    {ClearingLayout::CommaNarrow, false,
     {Holds::Pos, Holds::Text, Holds::Type, Holds::Text, Holds::Text, Holds::Count, Holds::Quantity, Holds::Count,
      Holds::Count, Holds::Price},
     1, 4, 2, 6, 9},
    {ClearingLayout::Saved, false,
     {Holds::Serial, Holds::Count, Holds::Text, Holds::Text, Holds::Type, Holds::Count, Holds::Count, Holds::Quantity,
      Holds::Price},
     2, 3, 4, 7, 8},
    {ClearingLayout::Saved, true,
     {Holds::Text, Holds::Text, Holds::Text, Holds::Type, Holds::Quantity, Holds::Text, Holds::Text, Holds::Price},
     1, 2, 3, 4, 7},
};

void FuzzPositionLine(Choices& in)
{
    const PositionLayout& layout = kPositionLayouts[in.Byte() % std::size(kPositionLayouts)];
    std::vector<std::string> fields;
    for (const Holds kind : layout.fields) {
        switch (kind) {
        // A saved line's account beginning "TR" is skipped: every text begins "A".
        case Holds::Text: fields.push_back("A" + in.Word(8)); break;
        case Holds::Pos: fields.push_back("POS"); break;
        case Holds::Usd: fields.push_back("USD"); break;
        case Holds::Type: fields.push_back(std::to_string(1 + in.Byte() % 3)); break;
        case Holds::Count: fields.push_back(std::to_string(in.Upto(2000000000))); break;
        case Holds::Serial: fields.push_back(std::to_string(1 + in.Upto(999999))); break;
        case Holds::Quantity: {
            const auto quantity = static_cast<int64_t>(in.Upto(2000000000));
            fields.push_back(std::to_string(in.Byte() % 2 ? -quantity : quantity));
            break;
        }
        case Holds::Price: fields.push_back(PriceText(in.Upto(100000000000))); break;
        }
    }
    const std::vector<std::string> written = fields;

    // The change; `kept` fields of the line as written remain when its end is cut.
    size_t kept = written.size();
    switch (in.Byte() % 3) {
    case 0: {
        const size_t at = in.Byte() % fields.size();
        const Holds kind = layout.fields[at];
        if (kind == Holds::Count || kind == Holds::Quantity || kind == Holds::Price || kind == Holds::Serial)
            Grouped(fields[at]);
        break;
    }
    case 1:
        fields.insert(fields.begin() + static_cast<long>(in.Byte() % (fields.size() + 1)), AddedField(in));
        break;
    default:
        kept = 1 + in.Byte() % written.size();
        fields.resize(kept);
        break;
    }
    const std::string line = Joined(fields);

    // What the line says in each place the layout reads, a field cut off read as empty.
    const auto said = [&](size_t at) { return at < kept ? written[at] : std::string(); };
    const std::string account = said(layout.account), symbol = said(layout.symbol);
    const int64_t type = PlainWhole(said(layout.type)).value_or(0);
    const int64_t quantity = PlainWhole(said(layout.quantity)).value_or(0);
    const double price = PlainDecimal(said(layout.price)).value_or(0);

    if (layout.import) {
        const PositionImportLine read = ReadPositionImportLine(line);
        if (read.why.empty())
            Check(read.account == account && read.symbol == symbol && read.type == type && read.shares == quantity &&
                  read.price == price);
        return;
    }
    ClearingReadContext context;
    context.accountKnown = [](std::string_view name) { return !name.empty(); };
    ClearingPosition out;
    if (ReadClearingLine(layout.layout, line, context, out) == kLinePosition)
        Check(out.account == account && out.symbol == symbol && out.type == type && out.quantity == quantity &&
              out.price == price);
}

// --- basket lines ---

// The fields of a basket line.
enum BasketField : size_t { kEdit = 1, kSymbol, kSide, kQty, kOpen, kPrice, kRoute, kType, kTif, kBroker, kAccount,
                            kTime, kToken, kHigh, kLow, kBasketFields };

void FuzzBasketLine(Choices& in)
{
    std::vector<std::string> fields(kBasketFields);
    fields[kEdit] = "EDIT";
    fields[kSymbol] = in.Word(9);
    fields[kSide] = in.OneOf({"B", "S", "SS"});
    fields[kQty] = std::to_string(1 + in.Upto(99999999));
    fields[kOpen] = in.Byte() % 2 ? "0" : "";
    // A limit or stop-limit line carries its price; a market or stop line none.
    const int type = in.Byte() % 4;
    const uint64_t cents = 1 + in.Upto(99999999999);
    fields[kPrice] = type < 2 ? PriceText(cents) : "";
    const std::string stopText = PriceText(1 + in.Upto(99999999999));
    fields[kType] = type == 0 ? "L" : type == 1 ? "SL:" + stopText : type == 2 ? "M" : "SM:" + stopText;
    fields[kRoute] = in.OneOf({"ARCA", "ISLD", "NSDQ", "EDGX"});
    fields[kTif] = in.OneOf({"DAY", "GTC", "IOC", ""});
    fields[kBroker] = in.OneOf({"", "POST", "AB"});
    fields[kAccount] = "ALC01";
    fields[kTime] = in.Byte() % 2 ? "09:30:00" : "";
    // No range, a range of 0 (as the writer writes none), or one whose high is above its low.
    switch (in.Byte() % 3) {
    case 0: break;
    case 1: fields[kHigh] = fields[kLow] = "0"; break;
    default: {
        const uint64_t low = 1 + in.Upto(99999999999);
        fields[kLow] = PriceText(low);
        fields[kHigh] = PriceText(low + 1 + in.Upto(99999999999));
        break;
    }
    }
    // A hand-made line may end after its account.
    if (in.Byte() % 2 && fields[kTime].empty() && fields[kHigh].empty())
        fields.resize(kAccount + 1);
    const std::vector<std::string> written = fields;

    // The change; the last field written is cut off when `cut` is set.
    bool cut = false;
    switch (in.Byte() % 4) {
    case 0: { // a number grouped: the count, the price, the stop or a bound of the range
        constexpr size_t kNumbers[] = {kQty, kPrice, kType, kHigh, kLow};
        const size_t field = kNumbers[in.Byte() % std::size(kNumbers)];
        if (field < fields.size())
            Grouped(fields[field], field == kType ? 3 : 0);
        break;
    }
    case 1:
        fields.insert(fields.begin() + static_cast<long>(in.Byte() % (fields.size() + 1)), AddedField(in));
        break;
    case 2: {
        const size_t at = in.Byte() % fields.size();
        cut = at + 1 == fields.size();
        fields.erase(fields.begin() + static_cast<long>(at));
        break;
    }
    default: // the Open column left out, the count or the price grouped
        Grouped(fields[in.Byte() % 2 ? kQty : kPrice]);
        fields.erase(fields.begin() + kOpen);
        break;
    }

    itemOrder order;
    std::string errors;
    if (!BasketFile::ParseLine(order, Joined(fields), errors))
        return;
    // What the line says in each place the reader reads, a field cut off read as empty.
    const auto said = [&](size_t at) {
        return at < written.size() && !(cut && at + 1 == written.size()) ? written[at] : std::string();
    };
    const double stop = type == 1 || type == 3 ? PlainDecimal(stopText).value_or(-1) : 0;
    Check(TextOf(order.secsym) == said(kSymbol) && order.GetSideCode() == said(kSide));
    Check(order.qty == PlainWhole(said(kQty)).value_or(-1));
    Check(order.price == PlainDecimal(said(kPrice)).value_or(0));
    Check(order.stopprice == stop);
    Check(order.highPrice == PlainDecimal(said(kHigh)).value_or(0) && order.lowPrice == PlainDecimal(said(kLow)).value_or(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify notify;
    SetUserNotify(&notify);
    MakeBasketFuzzFirm();
    Choices in(data, size);
    // Several lines an input.
    for (int line = 0; line < 8; ++line) {
        if (in.Byte() % 2)
            FuzzBasketLine(in);
        else
            FuzzPositionLine(in);
    }
    return 0;
}
