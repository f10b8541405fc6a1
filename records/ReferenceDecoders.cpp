/*
 * Decodes reference messages of the quote connection into symbol records and top lists. Each
 * decoder reads its fields in packet order into locals, checks the reader for failure, and only
 * then looks up the record and writes to it, so a truncated packet leaves the stored data as it
 * was. Symbol records come through RecordOf, which turns away symbols that are too long. A table
 * of message codes drives both installing and uninstalling, and includes decoders defined
 * elsewhere.
 */
#include "records/ReferenceDecoders.h"

#include "core/ActionLog.h"
#include "core/DeferredMessage.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/IssueLists.h"
#include "records/ChartDecoders.h"
#include "records/NewsObj.h"
#include "records/OptionDecoders.h"
#include "records/QuoteDecoders.h"
#include "records/QuoteDrop.h"
#include "records/RecordSession.h"
#include "records/StatusText.h"
#include "records/watchInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kTextMax = 30;       // company name and description
constexpr size_t kTopSymbolMax = 9;   // a top-list entry
constexpr size_t kStatusSymbolMax = 99;

// The symbol's record for a symbol already read; null (logged) when it cannot have one.
IssueInfo* RecordOf(std::string_view symbol, const uint8_t* packet)
{
    // Tested before the lookup, so GetIssueInfo is never asked for a symbol above the limit.
    if (symbol.size() > IssueInfo::kMaxSymbol) {
        DropQuotePacket(packet, "symbol longer than a market record holds");
        return nullptr;
    }
    return GetIssueInfo(symbol, 1);
}

} // namespace

int DecodeFundamentals(const uint8_t* packet)
{
    // The reads below must stay in this order, because each one moves the reader on to the next
    // field.
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const std::string_view symbol = reader.GetStringView();
    const std::string_view company = reader.GetStringView();
    const double pe = reader.GetDouble();
    const int32_t avgVolume = reader.GetInt();
    const double high52 = reader.GetDouble();
    const double low52 = reader.GetDouble();
    const double yield = reader.GetDouble();
    const double dividend = reader.GetDouble();
    const auto payDate = static_cast<uint32_t>(reader.GetInt());
    const auto exDate = static_cast<uint32_t>(reader.GetInt());
    // The cast keeps counts above the signed range: 3000000000 read as -1294967296 becomes
    // 3000000000 again.
    const auto shares = static_cast<uint32_t>(reader.GetInt());
    const std::string_view description = reader.GetStringView();
    const double marketCap = reader.GetDouble();
    const double vwap = reader.GetDouble();
    if (reader.Failed())
        return DropQuotePacket(packet, "fundamentals cut short");
    IssueInfo* record = RecordOf(symbol, packet);
    if (!record)
        return 0;
    // The name is cut to 30 characters here, while the description is bounded by the size of its
    // own field.
    record->SetCompanyName(company.substr(0, kTextMax));
    record->peRatio = static_cast<float>(pe);
    record->avgVolume30 = avgVolume;
    record->high52 = high52;
    record->low52 = low52;
    record->dividendYield = static_cast<float>(yield);
    record->dividendAmount = dividend;
    record->payDate = payDate;
    record->exDividendDate = exDate;
    record->sharesOutstanding = shares;
    CopyText(record->companyDescription, sizeof record->companyDescription, description);
    record->marketCap = marketCap;
    record->vwap = vwap;
    // Comes last, so that listeners see all the new values together.
    record->NotifyIssueRecord();
    return 0;
}

// Refreshes three of the fields that the full message also carries and leaves the others of the
// record as they are.
int DecodeShortFundamentals(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const std::string_view symbol = reader.GetStringView();
    const double high52 = reader.GetDouble();
    const double low52 = reader.GetDouble();
    const double vwap = reader.GetDouble();
    if (reader.Failed())
        return DropQuotePacket(packet, "short fundamentals cut short");
    IssueInfo* record = RecordOf(symbol, packet);
    if (!record)
        return 0;
    record->high52 = high52;
    record->low52 = low52;
    record->vwap = vwap;
    record->NotifyIssueRecord();
    return 0;
}

// After an optional band byte the packet holds groups of a type, a count and that many slot and
// symbol pairs; a type of 0 ends them. For example type 2, count 1, slot 0, "ABC", type 0 puts ABC
// into the first slot of list 2. Slots the packet does not name keep their old symbol.
int DecodeTopList(const uint8_t* packet)
{
    struct Entry
    {
        IssueLists::TopList* list;
        int slot;
        std::string_view symbol;
    };
    CPkgBuff reader;
    reader.Attach(packet, 3);
    // Both top-list codes arrive here; only code 20 carries a band byte, and code 18 means band 0.
    const bool banded = packet[2] == 20;
    const int band = banded ? reader.GetByte() : 0;
    if (band >= IssueLists::kBands)
        return DropQuotePacket(packet, "top-list band outside the lists");
    IssueLists& lists = GetIssueLists();
    // Entries are collected first, because a failure in a later group must not leave the lists
    // half updated.
    std::vector<Entry> entries;
    bool badType = false;
    while (true) {
        const int type = reader.GetByte();
        // A failed read also ends the loop, and the check behind it then drops the packet.
        if (type == 0 || reader.Failed())
            break;
        IssueLists::TopList* list = lists.GetTopList(band, type);
        if (!list) {
            // An unknown type stops the reading, but the groups before it are still stored and the
            // user is told afterwards.
            badType = true;
            break;
        }
        const int count = reader.GetByte();
        if (count > IssueLists::kEntries)
            GetActionLog().Write(0, "Top list %d with %d entries: slots past the list are ignored", type, count);
        for (int i = 0; i < count; ++i) {
            // Slot and symbol are both read before the slot is tested, so that skipping an entry
            // leaves the reader at the start of the next one.
            const int slot = reader.GetByte();
            const std::string_view symbol = reader.GetStringView();
            if (slot >= IssueLists::kEntries) {
                GetActionLog().Write(0, "Top-list slot %d outside the list ignored", slot);
                continue;
            }
            entries.push_back({list, slot, symbol.substr(0, kTopSymbolMax)});
        }
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "top list cut short");
    for (const Entry& entry : entries)
        CopyText((*entry.list)[entry.slot], IssueLists::kSymbolSize, entry.symbol);
    if (badType)
        ShowMessageLater("toplist id is not correct, please tell tech!");
    TopListChanged()(band);
    return 0;
}

int DecodeStatusWords(const uint8_t* packet)
{
    struct Entry
    {
        // A view and not a copy, so the entries must not be used after this call.
        std::string_view symbol;
        uint32_t status;
    };
    CPkgBuff reader;
    reader.Attach(packet, 3);
    // Read only to move past the byte in front of the count.
    reader.GetByte();
    const int count = reader.GetByte();
    // The count comes from a single byte and is at most 255, so the array holds any packet.
    Entry entries[256];
    for (int i = 0; i < count; ++i) {
        entries[i].symbol = reader.GetStringView().substr(0, kStatusSymbolMax);
        entries[i].status = static_cast<uint32_t>(reader.GetInt());
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "status words cut short");
    for (int i = 0; i < count; ++i) {
        IssueInfo* record = RecordOf(entries[i].symbol, packet);
        // A refused symbol ends the loop: the entries before it are already stored and announced,
        // the later ones are not applied.
        if (!record)
            return 0;
        record->statusFlags = entries[i].status;
        record->NotifyLevel1(0);
    }
    return 0;
}

// Each entry has a symbol, a mask byte and just the values whose bits are set. A mask of 0x85 has
// bits 0, 2 and 7, so ask, last and volume follow and the other prices of the record stay as they
// are. Nothing is announced to the record's listeners from here.
int DecodeListPrices(const uint8_t* packet)
{
    struct Entry
    {
        std::string_view symbol;
        uint8_t mask;
        double prices[7];
        uint32_t volume;
    };
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const int count = reader.GetShort();
    std::vector<Entry> entries;
    // One base serves the whole packet and is not set back between symbols, so every price present
    // has to be read, in order.
    double base = 0;
    // Stopping at the first failure keeps a large count in a short packet from filling the vector
    // with empty entries.
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        // Zeroed, so that prices absent from the mask pass the finite check below.
        Entry entry{};
        entry.symbol = reader.GetStringView();
        entry.mask = reader.GetByte();
        for (int field = 0; field < 7; ++field) {
            if (entry.mask & (1 << field))
                entry.prices[field] = reader.GetRelPrice(base);
        }
        if (entry.mask & 0x80)
            entry.volume = static_cast<uint32_t>(reader.GetInt());
        for (double price : entry.prices) {
            // One bad price drops the whole packet, which is possible because no record has been
            // touched yet.
            if (!std::isfinite(price))
                return DropQuotePacket(packet, "list price not a number");
        }
        entries.push_back(entry);
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "list prices cut short");
    for (const Entry& entry : entries) {
        IssueInfo* record = RecordOf(entry.symbol, packet);
        // Here a refused symbol costs only its own entry.
        if (!record)
            continue;
        // The order is that of the mask bits, so moving a pointer would send prices to the wrong
        // field.
        double* const fields[7] = {&record->ask, &record->bid, &record->last, &record->open,
                                   &record->prevClose, &record->high, &record->low};
        for (int field = 0; field < 7; ++field) {
            if (entry.mask & (1 << field))
                *fields[field] = entry.prices[field];
        }
        if (entry.mask & 0x80)
            record->volume = static_cast<int32_t>(entry.volume);
    }
    return 0;
}

Notifier<int>& TopListChanged()
{
    static Notifier<int> notifier;
    return notifier;
}

namespace {

// A decoder listed under two codes has to tell them apart from the packet itself, as DecodeTopList
// does with packet[2].
const struct
{
    uint8_t code;
    int (*decode)(const uint8_t* packet);
} kDecoders[] = {
    {13, DecodeFundamentals}, {14, DecodeShortFundamentals}, {18, DecodeTopList},
    {20, DecodeTopList},      {26, DecodeChartPoints},       {28, DecodeChartBars},
    {32, DecodeStatusWords},  {35, DecodeOptionData},        {36, DecodeOptionData},
    {61, DecodeListPrices},   {71, ReadNewsMessage},         {90, DecodeHighLowList},
    {91, DecodeHighLowEvent},
};

} // namespace

void InstallReferenceDecoders()
{
    for (const auto& decoder : kDecoders)
        g_QuoteServer.SetDecoder(decoder.code, [decode = decoder.decode](const uint8_t* packet) { decode(packet); });
    // The stories belong to the News kind, which this file registers together with the decoder
    // that reads them.
    SetSessionDeleteAll(SessionKind::News, FreeAllNewsObjs);
}

void UninstallReferenceDecoders()
{
    for (const auto& decoder : kDecoders)
        g_QuoteServer.SetDecoder(decoder.code, nullptr);
    SetSessionDeleteAll(SessionKind::News, nullptr);
}
