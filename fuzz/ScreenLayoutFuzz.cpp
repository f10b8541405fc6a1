// A screen-layout file as the layout reader walks it: every record and block is read
// within the stream, and what was read, written again, reads back the same. The
// records of the trading windows, the top list, the quote information window, the
// market clock, the ticker screens, the news list, time and sales, the option chain,
// the chart window, the trade manager and the back-office managers go through their
// own readers, which stay within the record and give back what they wrote.
#include "client/managers/trade/TradeManagerLayout.h"
#include "client/managers/grids/ManagerGridLayout.h"
#include "client/market/chart/ChartLayout.h"
#include "client/market/clock/MktClockOptions.h"
#include "client/market/news/NewsLayout.h"
#include "client/market/options/OptionLayout.h"
#include "client/market/quoteinfo/QuoteInfoLayout.h"
#include "client/market/tickers/TickerLayout.h"
#include "client/market/timesales/TimeSellLayout.h"
#include "client/market/toplist/TopListLayout.h"
#include "client/trading/window/TradeLayout.h"
#include "core/ScreenLayoutFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Splits a screen-layout stream into records, runs the window layout readers over their bytes and
// rewrites the whole stream to see that it reads back the same. Walk copies each record, with its
// block where the kind needs one, into a list that no longer depends on the reader. ReadScreenBlob
// then takes the records one at a time, picks a reader by kind and compares a written copy with
// what was first read. The entry point finally feeds the list to the writer and walks the result
// again. A broken expectation aborts, which the fuzzer reports as a crash, while input that a
// reader refuses just ends that check.
struct Item
{
    int kind;
    // Raw record bytes, built with an explicit length, so zero bytes inside the record are kept
    // and count in comparisons.
    std::string blob;
    // Set once the block was read; until then tag stays 0 and block stays empty, and the rewriting
    // step writes no block for the item.
    bool hasBlock;
    uint32_t tag;
    std::string block;
};

// Reads like the application's loader: a bar-positions or chart record must be
// followed by its block, otherwise the reading stops there.
std::vector<Item> Walk(const std::string& bytes, bool& magicOk)
{
    // Items read before the stream ends or breaks off are still returned. Only a bad magic gives
    // an empty list with magicOk false, so a valid file without records can be told from a foreign
    // one.
    std::vector<Item> items;
    ScreenLayoutReader reader(bytes);
    magicOk = reader.ReadMagic();
    if (!magicOk)
        return items;
    ScreenLayoutReader::Record record;
    while (reader.Next(record) == ScreenLayoutReader::Status::Record) {
        // The bound is strict: a size equal to the buffer size already aborts. It also keeps the
        // cast to size_t below from turning a negative size into a huge one.
        if (record.size < 0 || record.size >= screenfile::kRecordBufferSize)
            std::abort();
        // The bytes are copied here because the same record object is filled again by the next
        // call of Next.
        Item item{record.kind, std::string(reinterpret_cast<const char*>(record.blob), static_cast<size_t>(record.size)), false, 0, {}};
        // Tag 0 stands for a kind without a block. Only bar positions and charts get a real tag,
        // and the reader is asked for exactly that tag.
        const uint32_t tag = record.kind == screenfile::kBarPositions ? screenfile::kDockTag
                             : record.kind == screenfile::kChart   ? screenfile::kChartTag
                                                                   : 0;
        if (tag != 0) {
            std::string_view data;
            // Leaving the loop here drops the record whose block is missing, since it was not yet
            // added. The list therefore holds only complete pairs, which the writer can reproduce.
            if (!reader.ReadBlock(tag, data))
                break;
            item.hasBlock = true;
            item.tag = tag;
            item.block = std::string(data);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Size of the frame's part at the start of a news record; the news reader gets a pointer past it
// and a length reduced by the same 24.
constexpr int kNewsHead = 24;

// The screens' blob readers on a record of their kind.
void ReadScreenBlob(const Item& item)
{
    // Follows one pattern per kind: the consumed count must lie within 0 and the record length, a
    // refused or partial record returns early, and the rest is written to a local buffer and read
    // into a fresh object. Kinds without a branch fall through unchecked.
    const auto* blob = reinterpret_cast<const uint8_t*>(item.blob.data());
    const int length = static_cast<int>(item.blob.size());
    uint8_t again[screenfile::kRecordBufferSize];
    if (item.kind == screenfile::kTrading) {
        TradeLayout read;
        // The two fours are the numbers of bid and ask widths to expect; the second read passes
        // the sizes of the vectors obtained here instead, so both reads agree on the record's
        // shape.
        const int used = read.Read(blob, length, 4, 4);
        if (used < 0 || used > length || read.groups < 0 || read.groups > TradeLayout::kGroups)
            std::abort();
        // A record that ends before all groups is only checked for bounds, because the round trip
        // below expects a full set of groups.
        if (used == 0 || read.groups != TradeLayout::kGroups)
            return;
        const int written = read.Write(again, sizeof again);
        TradeLayout back;
        // A colour band that is not a number compares unequal to itself: compare bits.
        uint64_t bandBits = 0;
        // The band's bits are saved and the field zeroed only after Write, so the buffer still
        // carries the real value. With both sides zeroed, the comparison of books covers its other
        // fields and a NaN band cannot make equal layouts differ.
        std::memcpy(&bandBits, &read.books.colorBand, sizeof bandBits);
        read.books.colorBand = 0;
        const int backUsed = back.Read(again, written, static_cast<int>(read.bidWidths.size()), static_cast<int>(read.askWidths.size()));
        uint64_t backBits = 0;
        std::memcpy(&backBits, &back.books.colorBand, sizeof backBits);
        back.books.colorBand = 0;
        if (backUsed != written || backBits != bandBits || back.groups != TradeLayout::kGroups || !(back.books == read.books) || back.symbol != read.symbol ||
            back.accountText != read.accountText || back.bidWidths != read.bidWidths || back.askWidths != read.askWidths)
            std::abort();
    } else if (item.kind == screenfile::kChart) {
        ChartLayout read;
        const int used = read.Read(blob, length, true);
        if (used < 0 || used > length || read.symbol.size() >= ChartLayout::kSymbolBytes)
            std::abort();
        if (used == 0)
            return;
        const int written = read.Write(again);
        if (written > ChartLayout::kMaxSize)
            std::abort();
        ChartLayout back;
        // The twin rectangle is compared only for a detached chart. The copy must report hasBlock
        // whatever the first read found there.
        if (back.Read(again, written, true) != written || back.rect != read.rect || back.serial != read.serial ||
            back.linkGroup != read.linkGroup || back.symbol != read.symbol || back.detached != read.detached ||
            (read.detached && back.twinRect != read.twinRect) || !back.hasBlock)
            std::abort();
    } else if (item.kind == screenfile::kOptionChain) {
        OptionLayout read;
        const int used = read.Read(blob, length);
        if (used < 0 || used > length || read.symbol.size() >= OptionLayout::kSymbolBytes ||
            (read.level1Font && read.level1Font->size() > OptionLayout::kFontTextMax))
            std::abort();
        if (used == 0)
            return;
        const int written = read.Write(again);
        if (written > OptionLayout::kMaxSize)
            std::abort();
        OptionLayout back;
        // The steps are compared as bits: a step that is not a number is unequal to itself.
        auto bits = [](const std::optional<double>& value) {
            // An absent step gives 0, the same as a stored 0.0, so those two count as equal; a
            // stored -0.0 has its sign bit set and would differ.
            uint64_t out = 0;
            if (value)
                std::memcpy(&out, &*value, sizeof out);
            return out;
        };
        // A missing font and an empty one count as the same through value_or. Colours and share
        // step are compared only when the first read found them, so a copy that has them where the
        // record had none is accepted.
        if (back.Read(again, written) != written || back.symbol != read.symbol || back.side != read.side ||
            back.rect != read.rect || back.rows != read.rows || back.column != read.column ||
            back.level1Font.value_or("") != read.level1Font.value_or("") ||
            back.level2Font.value_or("") != read.level2Font.value_or("") || bits(back.fineStep) != bits(read.fineStep) ||
            (read.colours && back.colours != read.colours) || (read.shareStep && back.shareStep != read.shareStep))
            std::abort();
    } else if (item.kind == screenfile::kTopList) {
        TopListLayout read;
        const int used = read.Read(blob, length, true);
        if (used < 0 || used > length)
            std::abort();
        // Shorter records are fine as long as the count stays in bounds; only one that fills the
        // whole fixed size is written and compared.
        if (used < TopListLayout::kSize)
            return;
        read.Write(again);
        TopListLayout back;
        if (back.Read(again, TopListLayout::kSize, true) != TopListLayout::kSize || back.widths != read.widths ||
            back.linkGroup != read.linkGroup)
            std::abort();
    } else if (item.kind == screenfile::kQuoteInfo) {
        QuoteInfoLayout read;
        const int used = read.Read(blob, length);
        // The width limit depends on the mode just read: mode 0 allows 1 width, mode 1 allows 3,
        // mode 2 allows 5.
        if (used < 0 || used > length || read.widths.size() > static_cast<size_t>(2 * read.Mode() + 1) ||
            read.font.size() > QuoteInfoLayout::kMaxFont || read.symbol.size() >= QuoteInfoLayout::kSymbolBytes)
            std::abort();
        if (used == 0)
            return;
        const int written = read.Write(again, sizeof again);
        QuoteInfoLayout back;
        if (written <= 0 || back.Read(again, written) != written || back.symbol != read.symbol || back.font != read.font ||
            back.flag != read.flag || back.colours != read.colours || back.widths != read.widths ||
            back.serial != read.serial || back.linkGroup != read.linkGroup)
            std::abort();
    } else if (item.kind == screenfile::kL1Ticker || item.kind == screenfile::kHiLow52) {
        const bool level1 = item.kind == screenfile::kL1Ticker;
        // The two kinds share one layout class and differ in its arguments: 10 and 7 for the level
        // 1 ticker, 0 and 5 for the other.
        TickerLayout read(level1 ? 10 : 0, level1 ? 7 : 5);
        const int used = read.Read(blob, length);
        // The expected width count repeats the constructor's second argument: 7 - 0 = 7 for the
        // level 1 ticker, 7 - 2 = 5 for the other. It applies only when the consumed count says
        // that widths were present.
        if (used < 0 || used > length || read.name.size() > 10 || (read.HasWidths(used) && read.widths.size() != 7u - (level1 ? 0 : 2)))
            std::abort();
        if (!read.HasWidths(used))
            return;
        read.Write(again);
        TickerLayout back(read.nameBytes, read.columns);
        if (back.Read(again, read.Size()) != read.Size() || back.name != read.name || back.widths != read.widths ||
            back.rect != read.rect)
            std::abort();
    } else if (item.kind == screenfile::kMarketClock) {
        MktClockOptions read;
        const bool taken = read.ReadLayout(blob, length);
        // Acceptance must depend on length alone: one byte under the layout size has to be
        // refused, while the exact size or more has to be taken.
        if (taken != (length >= MktClockOptions::kLayoutSize))
            std::abort();
        if (!taken)
            return;
        read.WriteLayout(again);
        MktClockOptions back;
        if (!back.ReadLayout(again, MktClockOptions::kLayoutSize) || back.flags != read.flags || back.face != read.face ||
            back.longFormat != read.longFormat || back.left != read.left || back.bottom != read.bottom)
            std::abort();
    } else if (item.kind == screenfile::kNews && length > kNewsHead) {
        // The news list's part follows the frame's 24-byte head.
        NewsLayout read;
        const int used = read.Read(blob + kNewsHead, length - kNewsHead);
        if (used < 0 || used > length - kNewsHead)
            std::abort();
        // A filter text that reaches the field size is left out of the round trip, as is a record
        // without the look part.
        if (used == 0 || !read.hasLook || read.filterText.size() >= NewsLayout::kFilterBytes)
            return;
        const int written = read.Write(again);
        NewsLayout back;
        // An empty filter is expected to come back as "ALL", so the comparison maps it first; a
        // text such as "IBM" must return unchanged.
        if (written != read.Size() || back.Read(again, written) != written || !back.hasLook || back.widths != read.widths ||
            back.category != read.category || back.gridFont != read.gridFont || back.storyFont != read.storyFont ||
            back.storyBack != read.storyBack || back.listBack != read.listBack ||
            back.filterText != (read.filterText.empty() ? "ALL" : read.filterText))
            std::abort();
    } else if (item.kind == screenfile::kTradeManager) {
        trademanagerlayout::Part read;
        // The returned position counts from the start of the record, rectangle included, unlike
        // the count that Write returns further down.
        const int at = trademanagerlayout::Read(blob, length, true, read);
        if (at < 0 || at > length)
            std::abort();
        // The comparison needs grids, tab and link together, so a record that stops before one of
        // them is checked for bounds only.
        if (!read.hasGrids || !read.hasTab || !read.hasLink)
            return;
        // The same part behind the same rectangle, with an attached detach part.
        constexpr int kRect = trademanagerlayout::kRectBytes;
        std::memcpy(again, blob, kRect);
        // Writing starts behind the rectangle, and the capacity is reduced by the rectangle and by
        // 4 more bytes, which keeps room for the zeroed detach part appended next.
        const int written = trademanagerlayout::Write(read, again + kRect, static_cast<int>(sizeof again) - kRect - 4);
        if (written == 0)
            return;
        std::memset(again + kRect + written, 0, 4);
        trademanagerlayout::Part back;
        // The reader is given the 4 detach bytes but must stop before them, so the expected
        // position is the rectangle plus the written part.
        if (trademanagerlayout::Read(again, kRect + written + 4, true, back) != kRect + written ||
            back.widths != read.widths || back.tab != read.tab || back.link != read.link)
            std::abort();
    } else if (item.kind >= screenfile::kMngAccounts && item.kind <= screenfile::kMngTrades && length > 16) {
        // The manager grids' column part follows the frame's rectangle.
        for (const auto rule : {managergridlayout::NegativeWidth::RepeatLast, managergridlayout::NegativeWidth::Zero}) {
            std::vector<int32_t> widths;
            const int used = managergridlayout::Read(blob + 16, length - 16, rule, widths);
            if (used < 0 || used > length - 16)
                std::abort();
            if (used == 0)
                continue;
            const int written = managergridlayout::Write(widths, again, static_cast<int>(sizeof again));
            std::vector<int32_t> back;
            if (written == 0 || managergridlayout::Read(again, written, rule, back) != written || back != widths)
                std::abort();
        }
    } else if ((item.kind == screenfile::kOrderManager || item.kind == screenfile::kAdmTrades ||
                item.kind == screenfile::kPositionManager || item.kind == screenfile::kConfirmOrders) &&
               length > 16) {
        // The back-office managers and the order confirmation screen: the column part,
        // as far as the record holds widths (then the order manager's 20-byte status
        // text).
        std::vector<int32_t> widths;
        const int used =
            managergridlayout::Read(blob + 16, length - 16, managergridlayout::NegativeWidth::RepeatLast, widths, true);
        // The column part is a 4-byte lead followed by 4 bytes per width: 24 consumed bytes must
        // give (24 - 4) / 4 = 5 widths. A count of 4 or less carries no such demand.
        if (used < 0 || used > length - 16 || (used > 4 && static_cast<int>(widths.size()) != (used - 4) / 4))
            std::abort();
        if (used > 0) {
            const int written = managergridlayout::Write(widths, again, static_cast<int>(sizeof again));
            std::vector<int32_t> back;
            if (written == 0 ||
                managergridlayout::Read(again, written, managergridlayout::NegativeWidth::RepeatLast, back, true) !=
                    written ||
                back != widths)
                std::abort();
        }
    } else if (item.kind == screenfile::kTimeSale) {
        // The view's part follows the frame's rectangle, serial, link group and symbol.
        constexpr int kViewAt = 24 + 26;
        // 24 + 26 = 50 bytes come before the view's part. A record of exactly 50 still goes to the
        // reader, with a length of 0.
        if (length < kViewAt)
            return;
        timesalelayout::Part read;
        const int used = timesalelayout::Read(blob + kViewAt, length - kViewAt, read);
        if (used < 0 || used > length - kViewAt)
            std::abort();
        if (!read.hasLook)
            return;
        const int written = timesalelayout::Write(read, again);
        timesalelayout::Part back;
        const TimeSellSettings& a = read.look;
        const TimeSellSettings& b = back.look;
        // The look is compared field by field, so a new setting that is stored in the record has
        // to be added here to be covered.
        if (timesalelayout::Read(again, written, back) != written || back.widths != read.widths ||
            b.background != a.background || b.aboveAsk != a.aboveAsk || b.atAsk != a.atAsk || b.inside != a.inside ||
            b.atBid != a.atBid || b.belowBid != a.belowBid || b.grid != a.grid || b.font != a.font)
            std::abort();
    }
}

} // namespace

// Input without the magic is a normal outcome and returns at once. All items go through the screen
// readers before the stream is rewritten, so a fault in one reader shows up ahead of any stream
// mismatch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool magicOk = false;
    const std::vector<Item> items = Walk(bytes, magicOk);
    if (!magicOk)
        return 0;
    for (const Item& item : items)
        ReadScreenBlob(item);

    ScreenLayoutWriter writer;
    for (const Item& item : items) {
        // Records of length 0 go through a call of their own and must come back as items with an
        // empty blob, not vanish from the list.
        if (item.blob.empty())
            writer.EmitEmpty(item.kind);
        else
            writer.Emit(item.kind, reinterpret_cast<const uint8_t*>(item.blob.data()), static_cast<int>(item.blob.size()));
        // The block has to follow its record directly, because Walk asks for it right after
        // reading that record and stops if it is not there.
        if (item.hasBlock)
            writer.WriteBlock(item.tag, item.block);
    }
    bool again = false;
    const std::vector<Item> back = Walk(writer.Bytes(), again);
    // Equal counts are settled first, which keeps the index into back valid in the loop below.
    if (!again || back.size() != items.size())
        std::abort();
    for (size_t i = 0; i < items.size(); ++i)
        if (back[i].kind != items[i].kind || back[i].blob != items[i].blob || back[i].block != items[i].block)
            std::abort();
    return 0;
}
