/*
 * Turns packets of the quote connection into changes of the per-symbol market records and their
 * books, then passes the news to the record's listeners, the ticker and an optional analyser
 * plug-in. InstallQuoteDecoders enters the decode functions into g_QuoteServer by message code; a
 * decoder finds the record by the packet's symbol and reads the rest with a CPkgBuff. The relative
 * prices of a packet share one base that starts at 0, so fields have to be read in wire order.
 * Level 1, single prints and print lists are read whole before anything is stored, while market
 * makers, orders and levels are stored one by one, so the entries ahead of a bad one stay.
 */
#include "records/QuoteDecoders.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/QuoteAnalyserEntries.h"
#include "core/SystemClock.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "net/quote/IQuoteBooks.h"
#include "records/IssueInfo.h"
#include "records/Level1Conflation.h"
#include "records/MarketScreens.h"
#include "records/QuoteDrop.h"

#include <array>


namespace {

// A price the server cannot have meant: not a number, or infinite. It would break the
// books' price order, so the message (or the list from that entry on) is dropped.
// x - x is 0 for a finite x and not a number otherwise, so one sum tests them all
// without a branch per price.
template <class... Prices>
bool Finite(Prices... prices)
{
    // This needs strict floating-point arithmetic: a compiler option that lets x - x be folded to
    // 0 would make the test pass for infinities and not-a-numbers too.
    return ((prices - prices) + ... + 0.0) == 0.0;
}

// Callers test both this pointer and the single entry they want, as either can be null.
const QuoteAnalyserEntries* Analyser()
{
    return GetClientConfig().analyserModule;
}

// Seconds after the server day's midnight, as the plug-in takes its times.
int32_t AnalyserTime(uint32_t serverTime)
{
    // The subtraction is done in 64 bits, so a time before the day's midnight comes out negative
    // instead of wrapping. A time 34200 seconds after midnight gives 34200, which is 09:30.
    return static_cast<int32_t>(static_cast<int64_t>(serverTime) - GetMarketTimer().GetDayStart());
}

// The clock's time for the changes of messages 50 to 52 and 81, whose decoders take no time from
// the packet.
uint32_t Now()
{
    return static_cast<uint32_t>(SystemNow());
}

// Quantities are unsigned on the wire and signed in the records. One above 2147483647 turns
// negative, 4294967295 becoming -1, and the Usable tests below count on that.
int32_t Size(uint32_t quantity)
{
    return static_cast<int32_t>(quantity);
}

// One print as messages 15, 16, 17 and 19 carry it. The zeros stand for the exchange and the quote
// when message 15 ends before them.
struct PrintFields
{
    double price = 0;
    uint32_t size = 0;
    uint16_t flags = 0;
    uint32_t time = 0;
    char exchange = 0;
    double bid = 0;
    double ask = 0;
    uint32_t bidSize = 0;
    uint32_t askSize = 0;
    uint32_t quoteTime = 0;

    // The base goes by reference, so one price read hands it to the next, across ReadHead,
    // ReadQuote and the prints of a list. The time base is a copy and stays the same for all times
    // of the packet.
    void ReadHead(CPkgBuff& reader, double& base, int32_t timeBase)
    {
        price = reader.GetRelPrice(base);
        size = reader.GetCompactQty();
        flags = reader.GetShort();
        time = static_cast<uint32_t>(reader.GetRelInt(timeBase));
    }
    void ReadQuote(CPkgBuff& reader, double& base, int32_t timeBase)
    {
        bid = reader.GetRelPrice(base);
        ask = reader.GetRelPrice(base);
        bidSize = reader.GetCompactQty();
        askSize = reader.GetCompactQty();
        quoteTime = static_cast<uint32_t>(reader.GetRelInt(timeBase));
    }
    // The :: is needed, as the member's own name hides the function template. A bid and ask that
    // were not sent are 0 and pass.
    bool Finite() const { return ::Finite(price, bid, ask); }
    void AddTo(IssueInfo& record) const
    {
        record.AddTradePrint(price, Size(size), flags, time, exchange, bid, ask, Size(bidSize), Size(askSize),
                             quoteTime);
    }
};

// Decoders fetch this once per packet, so that all its relative times are counted from the same
// value.
int32_t TimeBase()
{
    return static_cast<int32_t>(g_QuoteServer.GetBaseValue());
}

// One order of messages 50 and 52.
struct BookOrder
{
    char side = 0;
    uint32_t orderId = 0;
    double price = 0;
    uint32_t size = 0;

    void Read(CPkgBuff& reader, double& base)
    {
        side = static_cast<char>(reader.GetByte());
        orderId = static_cast<uint32_t>(reader.GetInt());
        price = reader.GetRelPrice(base);
        size = reader.GetCompactQty();
    }
    // Leaves out a size of 0 and, through the signed conversion, one above 2147483647.
    bool Usable() const { return Size(size) >= 1; }
};

// One level of messages 80 and 82.
struct BookLevel
{
    char side = 0;
    uint32_t participantId = 0;
    // A whole number that is read without a base: it needs no Finite test and can be looked up by
    // its exact value, as message 81 does.
    int32_t price = 0;
    uint32_t size = 0;
    uint32_t time = 0;

    bool Usable() const { return Size(size) >= 1; }
};

// The subscriptions' view of the market records.
class RecordBooks final : public IQuoteBooks
{
public:
    // Kind 1 empties the market makers, 3 the order book and 6 the price levels, on both sides;
    // another kind changes nothing. The record is asked for with 0, not with the 1 that lets
    // ReadQuoteRecord create one, and a symbol without a record is left alone.
    void ClearBooks(std::string_view symbol, int kind) override
    {
        IssueInfo* record = GetIssueInfo(symbol, 0);
        if (!record)
            return;
        for (int side = 0; side < 2; ++side) {
            if (kind == 1)
                record->marketMakers[side].RemoveAll();
            else if (kind == 3)
                record->orderBook[side].RemoveAll();
            else if (kind == 6)
                record->levelBook[side].RemoveAll();
        }
    }

    // Unlike ClearBooks this takes the trade prints along with the books.
    void ClearAll(std::string_view symbol) override
    {
        if (IssueInfo* record = GetIssueInfo(symbol, 0)) {
            record->ClearBooks();
            record->ClearTradePrints();
        }
    }
};

// Has to outlive its use by the subscriptions, since InstallQuoteDecoders hands out its address;
// hence a global.
RecordBooks g_recordBooks;

// Install and Uninstall both walk this table, so a new message code needs only a row here. A
// function that serves several codes has to tell them apart by the packet itself, as
// DecodePrintList does for 19.
const struct
{
    uint8_t code;
    int (*decode)(const uint8_t* packet);
} kDecoders[] = {
    {10, DecodeLevel1},   {11, DecodeMarketMakers}, {15, DecodeTradePrint}, {16, DecodePrintList},
    {17, DecodePrintList}, {19, DecodePrintList},   {50, DecodeBookAdd},    {51, DecodeBookChange},
    {52, DecodeBookList},  {80, DecodeLevelAdd},    {81, DecodeLevelReduce}, {82, DecodeLevelList},
};

} // namespace

// Reads the symbol at the reader's position and finds or creates its record; null
// (logged) when the symbol cannot have one.
IssueInfo* ReadQuoteRecord(CPkgBuff& reader, const uint8_t* packet)
{
    const std::string_view symbol = reader.GetStringView();
    // Tested before the length, which means nothing when the read has failed.
    if (reader.Failed()) {
        DropQuotePacket(packet, "symbol cut short");
        return nullptr;
    }
    // A symbol of exactly kMaxSymbol characters still passes.
    if (symbol.size() > IssueInfo::kMaxSymbol) {
        DropQuotePacket(packet, "symbol longer than a market record holds");
        return nullptr;
    }
    return GetIssueInfo(symbol, 1);
}

namespace {

// Sets the reader on a message that starts with its symbol and reads the record the
// message is about; null (the message dropped) as ReadQuoteRecord.
IssueInfo* OpenQuoteMessage(CPkgBuff& reader, const uint8_t* packet)
{
    // The message code is the byte at offset 2, so the body starts at 3.
    reader.Attach(packet, 3);
    return ReadQuoteRecord(reader, packet);
}

} // namespace


// The kind goes into the high byte and the high byte of the flags into the low one. The order of
// the tests decides when several bits are set: 0x4 wins over 0x8, then 0x1, then 0x2, and with
// none of them the kind is 3. Flags 0x1234 have 0x4 set and give 0x0512; flags 0x0203 have 0x1 and
// 0x2 set, so the kind is 4 and the result 0x0402.
uint16_t PrintConditionCode(uint16_t flags)
{
    uint16_t kind = 3;
    if (flags & 0x4)
        kind = 5;
    else if (flags & 0x8)
        kind = 1;
    else if ((flags & 0x5) == 1)
        kind = 4;
    else if ((flags & 0xA) == 2)
        kind = 2;
    return static_cast<uint16_t>(kind << 8 | flags >> 8);
}

// Works in four steps: read the fields the mask names, check them, store them, tell the listeners.
// The mask is consulted again when storing, because a field that was not sent is 0 in its local
// and must not overwrite the record's value.
int DecodeLevel1(const uint8_t* packet)
{
    CPkgBuff reader;
    IssueInfo* record = OpenQuoteMessage(reader, packet);
    if (!record)
        return 0;
    const unsigned mask = reader.GetShort();
    // What a quote seldom carries (the day's prices, the market code and the previous
    // values): one test passes over all of them.
    constexpr unsigned kSeldom = IssueInfo::kHigh | IssueInfo::kLow | IssueInfo::kOpen | IssueInfo::kPrevClose
        | IssueInfo::kMarketCode | IssueInfo::kPrevBid | IssueInfo::kExtraPrice | IssueInfo::kPrevLast;
    // Carried through all the prices below, so the order of the reads is part of the format and
    // cannot be rearranged.
    double base = 0;
    // Read whole before anything is stored: a cut message changes nothing.
    uint32_t time = 0, askSize = 0, bidSize = 0, volume = 0;
    double ask = 0, bid = 0, last = 0, high = 0, low = 0, open = 0, prevClose = 0, prevBid = 0, extra = 0,
           prevLast = 0;
    uint8_t marketCode = 0;
    if (mask & IssueInfo::kTime)
        time = static_cast<uint32_t>(reader.GetInt());
    if (mask & IssueInfo::kAsk)
        ask = reader.GetRelPrice(base);
    if (mask & IssueInfo::kAskSize)
        askSize = reader.GetCompactQty();
    if (mask & IssueInfo::kBid)
        bid = reader.GetRelPrice(base);
    if (mask & IssueInfo::kBidSize)
        bidSize = reader.GetCompactQty();
    if (mask & IssueInfo::kVolume)
        volume = reader.GetCompactQty();
    if (mask & IssueInfo::kLast)
        last = reader.GetRelPrice(base);
    if (mask & kSeldom) {
        if (mask & IssueInfo::kHigh)
            high = reader.GetRelPrice(base);
        if (mask & IssueInfo::kLow)
            low = reader.GetRelPrice(base);
        if (mask & IssueInfo::kOpen)
            open = reader.GetRelPrice(base);
        if (mask & IssueInfo::kPrevClose)
            prevClose = reader.GetRelPrice(base);
        if (mask & IssueInfo::kMarketCode)
            marketCode = reader.GetByte();
        if (mask & IssueInfo::kPrevBid)
            prevBid = reader.GetRelPrice(base);
        if (mask & IssueInfo::kExtraPrice)
            extra = reader.GetRelPrice(base);
        if (mask & IssueInfo::kPrevLast)
            prevLast = reader.GetRelPrice(base);
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "level 1 cut short");
    // Prices that were not sent are still 0 here and pass.
    if (!Finite(ask, bid, last, high, low, open, prevClose, prevBid, extra, prevLast))
        return DropQuotePacket(packet, "level 1 price not a number");

    // Kept from before the store, because the ticker is given the old bid and ask beside the
    // updated record.
    const double bidBefore = record->bid;
    const double askBefore = record->ask;
    if (mask & IssueInfo::kTime)
        record->quoteTime = time;
    if (mask & IssueInfo::kAsk)
        record->ask = ask;
    if (mask & IssueInfo::kAskSize)
        record->askSize = Size(askSize);
    if (mask & IssueInfo::kBid)
        record->SetBid(bid);
    if (mask & IssueInfo::kBidSize)
        record->bidSize = Size(bidSize);
    if (mask & IssueInfo::kVolume)
        record->volume = Size(volume);
    if (mask & IssueInfo::kLast)
        record->SetLast(last);
    if (mask & kSeldom) {
        if (mask & IssueInfo::kHigh)
            record->high = high;
        if (mask & IssueInfo::kLow)
            record->low = low;
        if (mask & IssueInfo::kOpen)
            record->open = open;
        if (mask & IssueInfo::kPrevClose)
            record->prevClose = prevClose;
        if (mask & IssueInfo::kMarketCode)
            record->marketCode = static_cast<char>(marketCode);
        if (mask & IssueInfo::kPrevBid)
            record->prevBid = prevBid;
        if (mask & IssueInfo::kExtraPrice)
            record->extraPrice = extra;
        if (mask & IssueInfo::kPrevLast)
            record->prevLast = prevLast;
    }

    // Listeners are called only after the last field is stored, so none of them sees a record that
    // is half old and half new.
    record->OnQuoteUpdated(mask);
    GetLevel1Conflation().Notify(*record, mask);
    const bool quoteChanged = (mask & (IssueInfo::kAsk | IssueInfo::kBid)) != 0;
    if (quoteChanged)
        GetMarketScreens().tickerQuote(*record, bidBefore, askBefore);
    // The record's values are passed, not the packet's: a message with a bid alone still hands
    // over the ask held from before.
    if (const QuoteAnalyserEntries* analyser = Analyser(); analyser && analyser->addLevel1)
        analyser->addLevel1(record->symbol, record->ask, record->bid, AnalyserTime(record->quoteTime));
    if (quoteChanged)
        record->OnLevel1Changed(mask);
    return 0;
}

// The byte f tells what follows: 0x02 a price, 0x04 a size, 0x20 a flag byte, 0x40 a time, and
// 0x80 all four; 0x01 is the side. With f = 0x05 only a size is read, for side 1, and price and
// time go on as 0.
int DecodeMarketMakers(const uint8_t* packet)
{
    CPkgBuff reader;
    IssueInfo* record = OpenQuoteMessage(reader, packet);
    if (!record)
        return 0;
    const int count = reader.GetByte();
    const int32_t timeBase = TimeBase();
    double base = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t participantId = static_cast<uint32_t>(reader.GetInt());
        const uint8_t f = reader.GetByte();
        // f itself is kept in bits 8 to 15, so Update also gets to know which values were sent.
        // With f = 0x83 and a flag byte of 0x10 the flags are 0x8310.
        uint32_t flags = uint32_t{f} << 8;
        double price = 0;
        uint32_t size = 0;
        uint32_t time = 0;
        const bool complete = (f & 0x80) != 0;
        if (complete || (f & 0x02))
            price = reader.GetRelPrice(base);
        if (complete || (f & 0x04))
            size = reader.GetCompactQty();
        if (complete || (f & 0x20))
            flags |= reader.GetByte();
        if (complete || (f & 0x40))
            time = static_cast<uint32_t>(reader.GetRelInt(timeBase));
        if (reader.Failed())
            return DropQuotePacket(packet, "market makers cut short");
        if (!Finite(price))
            return DropQuotePacket(packet, "market maker price not a number");
        const int side = f & 0x01;
        const QuoteLstEntry* entry = record->marketMakers[side].Update(side, participantId, flags, price, Size(size), time);
        record->NotifyMarketMakers(side, entry);
        if (const QuoteAnalyserEntries* analyser = Analyser(); analyser && analyser->addQuote) {
            // The entry holds the values after the update, so it is preferred to the message,
            // which may carry only some of them. Without an entry the message's own values are all
            // there is.
            if (entry)
                analyser->addQuote(record->symbol, entry->participantId, entry->flags, entry->price, entry->size,
                                   AnalyserTime(entry->time));
            else
                analyser->addQuote(record->symbol, participantId, flags, price, Size(size), AnalyserTime(time));
        }
    }
    // Matters for a count of 0: the loop has then not tested the reader, and a packet that ends
    // before its count is noticed only here.
    if (reader.Failed())
        return DropQuotePacket(packet, "market makers cut short");
    return 0;
}

// The print may end after its head, after the exchange, or after the quote. Only what is left in
// the packet decides, so a part is read when bytes remain, and a part that has begun must be
// complete.
int DecodeTradePrint(const uint8_t* packet)
{
    CPkgBuff reader;
    IssueInfo* record = OpenQuoteMessage(reader, packet);
    if (!record)
        return 0;
    const int32_t timeBase = TimeBase();
    double base = 0;
    PrintFields print;
    print.ReadHead(reader, base, timeBase);
    if (!reader.Failed() && reader.GetRemaining() > 0)
        print.exchange = static_cast<char>(reader.GetByte());
    if (!reader.Failed() && reader.GetRemaining() > 0)
        print.ReadQuote(reader, base, timeBase);
    if (reader.Failed())
        return DropQuotePacket(packet, "print cut short");
    if (!print.Finite())
        return DropQuotePacket(packet, "print price not a number");

    // Has to come first: NewestPrint below is dereferenced at once and is meant to be this print.
    print.AddTo(*record);
    record->AddVolume(print.size);
    record->SetLast(print.price);
    record->NotifyTradePrint(*record->NewestPrint());
    // A print changes the last price only, so the listeners get a mask with that single bit.
    GetLevel1Conflation().Notify(*record, IssueInfo::kLast);
    record->OnQuoteUpdated(IssueInfo::kLast);
    GetMarketScreens().tickerPrint(*record, print.price, Size(print.size), print.time);
    if (const QuoteAnalyserEntries* analyser = Analyser(); analyser && analyser->addTrade)
        analyser->addTrade(record->symbol, print.price, Size(print.size), PrintConditionCode(print.flags),
                           AnalyserTime(print.time));
    return 0;
}

// Replaces the record's prints by the list. Volume and last price are not set here, unlike for a
// single print.
int DecodePrintList(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    // Message 19 has one more byte ahead of the symbol, which is skipped; that is why
    // OpenQuoteMessage cannot be used here.
    if (packet[2] == 19)
        reader.GetByte();
    IssueInfo* record = ReadQuoteRecord(reader, packet);
    if (!record)
        return 0;
    // One byte, so at most 255. The array below has that many places, and the index needs no check
    // of its own.
    const int count = reader.GetByte();
    if (reader.Failed())
        return DropQuotePacket(packet, "print list cut short");
    const int32_t timeBase = TimeBase();
    double base = 0;
    // The whole list is read before the record's prints are touched: a list cut
    // short changes nothing.
    std::array<PrintFields, 255> prints;
    for (int i = 0; i < count; ++i) {
        PrintFields& print = prints[static_cast<size_t>(i)];
        print.ReadHead(reader, base, timeBase);
        print.exchange = static_cast<char>(reader.GetByte());
        print.ReadQuote(reader, base, timeBase);
        if (reader.Failed())
            return DropQuotePacket(packet, "print list cut short");
        if (!print.Finite())
            return DropQuotePacket(packet, "print price not a number");
    }
    // Reached only with a good list. A count of 0 is valid and leaves the record without prints.
    record->ClearTradePrints();
    for (int i = 0; i < count; ++i)
        prints[static_cast<size_t>(i)].AddTo(*record);
    record->ReplayTradePrints();
    return 0;
}

namespace {

// replaceDuplicate is true for message 50 and false for the list of message 52. The list skips the
// search for a held id and the call of OnBookChanged per order; DecodeBookOrders makes that call
// once per side at its end.
void AddBookOrder(IssueInfo& record, const BookOrder& order, uint32_t now, bool replaceDuplicate)
{
    CISLDQuote& book = record.orderBook[IssueInfo::SideIndex(order.side)];
    if (replaceDuplicate) {
        record.OnBookEntryAdded();
        // The held order goes before the new one is added, or the book would hold the same id
        // twice.
        if (book.RemoveOrder(order.orderId))
            GetActionLog().Write(0, "Duplicate ID %u in the order book of %s: the new order replaces the one held",
                                 order.orderId, record.symbol);
    }
    const ISLDQuoteEntry* entry = book.AddOrder(order.orderId, order.side, order.price, Size(order.size), now);
    if (replaceDuplicate)
        record.OnBookChanged(0, entry);
    record.OnBookQuote(order.side, 'A', order.price, Size(order.size), now, order.orderId);
}

// The time is taken once, so all orders of a packet bear the same one.
int DecodeBookOrders(const uint8_t* packet, bool single)
{
    CPkgBuff reader;
    IssueInfo* record = OpenQuoteMessage(reader, packet);
    if (!record)
        return 0;
    const int count = reader.GetByte();
    const uint32_t now = Now();
    double base = 0;
    for (int i = 0; i < count; ++i) {
        BookOrder order;
        order.Read(reader, base);
        if (reader.Failed()) {
            DropQuotePacket(packet, "order book cut short");
            // Leaves the loop, not the function: the orders already added stay, and for a list the
            // listeners still have to be told of them below.
            break;
        }
        if (!Finite(order.price)) {
            DropQuotePacket(packet, "order price not a number");
            break;
        }
        if (!order.Usable()) {
            GetActionLog().Write(0, "Order %u of %s with size %d left out of the order book", order.orderId,
                                 record->symbol, Size(order.size));
            // Only this order is passed over. It has been read in full, so reader and base stand
            // right for the next one.
            continue;
        }
        AddBookOrder(*record, order, now, single);
    }
    if (!single) {
        // After a list the listeners get the head of each side instead of one call per order.
        record->OnBookChanged(0, record->orderBook[0].GetHead());
        record->OnBookChanged(0, record->orderBook[1].GetHead());
    }
    return 0;
}

// priceFirst stands for message 82 and settles two things. It gives the field order, as 82 sends
// price then size and 80 size then price, and it puts off the notices until the whole list is in.
int DecodeLevels(const uint8_t* packet, bool priceFirst)
{
    CPkgBuff reader;
    IssueInfo* record = OpenQuoteMessage(reader, packet);
    if (!record)
        return 0;
    const int count = reader.GetByte();
    for (int i = 0; i < count; ++i) {
        BookLevel level;
        level.side = static_cast<char>(reader.GetByte());
        level.participantId = static_cast<uint32_t>(reader.GetInt());
        if (priceFirst) {
            level.price = reader.GetInt();
            level.size = reader.GetCompactQty();
        } else {
            level.size = reader.GetCompactQty();
            level.price = reader.GetInt();
        }
        level.time = static_cast<uint32_t>(reader.GetInt());
        if (reader.Failed()) {
            DropQuotePacket(packet, "price levels cut short");
            // As with the orders, levels added before the cut stay and a list is still announced
            // below.
            break;
        }
        if (!level.Usable()) {
            GetActionLog().Write(0, "Price level %d of %s with size %d left out of the book", level.price,
                                 record->symbol, Size(level.size));
            continue;
        }
        CArcaQuote& book = record->levelBook[IssueInfo::SideIndex(level.side)];
        const ArcaQuoteEntry* entry = book.AddLevel(level.participantId, level.side, level.price, Size(level.size), level.time);
        if (!priceFirst) {
            // Without an entry there is nothing to show as changed, but OnLevelBookQuote is still
            // called with the values of the message.
            if (entry)
                record->OnLevelBookChanged(0, entry);
            record->OnLevelBookQuote(level.side, 'A', level.price, Size(level.size), level.time);
        }
    }
    if (priceFirst) {
        record->OnLevelBookChanged(0, record->levelBook[0].GetHead());
        record->OnLevelBookChanged(0, record->levelBook[1].GetHead());
    }
    return 0;
}

} // namespace

// Message 50 carries a count as well and may add several orders; each is then announced on its
// own.
int DecodeBookAdd(const uint8_t* packet)
{
    return DecodeBookOrders(packet, true);
}

int DecodeBookList(const uint8_t* packet)
{
    return DecodeBookOrders(packet, false);
}

// Sets an order to a new size. The order is looked for by id in both books, side 1 first, and an
// id that neither holds is ignored without a log line.
int DecodeBookChange(const uint8_t* packet)
{
    CPkgBuff reader;
    IssueInfo* record = OpenQuoteMessage(reader, packet);
    if (!record)
        return 0;
    const uint32_t orderId = static_cast<uint32_t>(reader.GetInt());
    const char change = static_cast<char>(reader.GetByte());
    const int32_t size = Size(reader.GetCompactQty());
    const char side = static_cast<char>(reader.GetByte());
    if (reader.Failed())
        return DropQuotePacket(packet, "order change cut short");
    const uint32_t now = Now();
    CISLDQuote* holder = &record->orderBook[1];
    ISLDQuoteEntry* found = holder->FindOrder(orderId);
    if (!found) {
        holder = &record->orderBook[0];
        found = holder->FindOrder(orderId);
    }
    if (!found)
        return 0;
    // Copied: the change may return the entry to the pool.
    const ISLDQuoteEntry before = *found;
    // The side letter names the book the order was found in, nearly always: the entry
    // found is then the one to change.
    CISLDQuote& book = record->orderBook[IssueInfo::SideIndex(side)];
    // An entry pointer is good only for the book that holds it. When the side letter names the
    // other book, that book is given the id and does its own search.
    const ISLDQuoteEntry* entry = &book == holder ? book.ChangeSize(found, size, now) : book.ChangeSize(orderId, size, now);
    // 1 goes with the changed entry, 2 with the copy when no entry came back.
    record->OnBookChanged(entry ? 1 : 2, entry ? entry : &before);
    // The new size less the old: from 500 to 300 gives -200. It is worked out unsigned, because a
    // signed overflow would be undefined. The price below is the copy's, as the message has none.
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(size) - static_cast<uint32_t>(before.size));
    record->OnBookQuote(side, change, before.price, delta, now, orderId);
    return 0;
}

int DecodeLevelAdd(const uint8_t* packet)
{
    return DecodeLevels(packet, false);
}

int DecodeLevelList(const uint8_t* packet)
{
    return DecodeLevels(packet, true);
}

// Takes an amount off a price level. The level is found by side and price alone; the participant
// id is read but not used.
int DecodeLevelReduce(const uint8_t* packet)
{
    CPkgBuff reader;
    IssueInfo* record = OpenQuoteMessage(reader, packet);
    if (!record)
        return 0;
    const char side = static_cast<char>(reader.GetByte());
    reader.GetInt(); // participant id
    const char change = static_cast<char>(reader.GetByte());
    // The amount to take off, not the size that remains, as message 51 would have it.
    const int32_t size = Size(reader.GetCompactQty());
    const int32_t price = reader.GetInt();
    // Not used, but read so that the test below covers the packet to this point.
    reader.GetInt();
    if (reader.Failed())
        return DropQuotePacket(packet, "level reduction cut short");
    const uint32_t now = Now();
    CArcaQuote& book = record->levelBook[IssueInfo::SideIndex(side)];
    const ArcaQuoteEntry* found = book.FindLevel(price);
    if (!found)
        return 0;
    // Copied before RemoveSize, which may take the level out; the copy is then what listeners get
    // with a 2.
    const ArcaQuoteEntry before = *found;
    const ArcaQuoteEntry* level = book.RemoveSize(price, size, now);
    record->OnLevelBookChanged(level ? 1 : 2, level ? level : &before);
    // Here the amount goes on as it was sent, while DecodeBookChange passes a signed difference.
    record->OnLevelBookQuote(side, change, price, size, now);
    return 0;
}

// The lambda drops the decoder's result, which is 0 in any case. The pause handler flushes the
// level 1 notices that the decoders hand to Notify.
void InstallQuoteDecoders()
{
    SetQuoteBooks(&g_recordBooks);
    for (const auto& decoder : kDecoders)
        g_QuoteServer.SetDecoder(decoder.code, [decode = decoder.decode](const uint8_t* packet) { decode(packet); });
    g_QuoteServer.SetDecodePauseHandler([] { GetLevel1Conflation().Flush(); });
}

void UninstallQuoteDecoders()
{
    SetQuoteBooks(nullptr);
    for (const auto& decoder : kDecoders)
        g_QuoteServer.SetDecoder(decoder.code, nullptr);
    // Comes after the decoders are out, so that they add no further notices, and flushes what is
    // still pending before the pause handler goes.
    GetLevel1Conflation().Flush();
    g_QuoteServer.SetDecodePauseHandler(nullptr);
}
