/*
 * Keeps the market-wide symbol lists and fills several of them from order server messages. Each
 * reader takes in a whole list before it stores anything, so a cut-short message is dropped
 * without changing a list. Readers then store an item first and notify after, which lets a
 * listener find the new state in the lists. Requests only send a message; what they ask for is not
 * waited for here. Symbols are tested for fitness as a key before they reach a Strmap.
 */
#include "records/IssueLists.h"

#include "core/DAORecordSet.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"

#include <algorithm>

namespace {

// The longest symbol the list messages carry.
constexpr size_t kListSymbolMax = 19;

// Non-null marker value for maps used as sets.
void* Present()
{
    static char marker;
    return &marker;
}

void PutText(CPkgBuff& builder, std::string_view text)
{
    // The length is a 16-bit number; without the limit, a text of 65536 characters would be cast
    // to length 0.
    builder.PutRawString(text.data(), static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF)));
}

// A count byte and that many symbols, read whole before anything is stored so that a
// cut-short list changes nothing. Gives the count, -1 (with a log line) when cut short.
// Symbols longer than the lists hold come back empty and are skipped by the callers.
int ReadSymbolList(CPkgBuff& reader, const uint8_t* packet, const char* what, std::string_view (&symbols)[256])
{
    // The count comes from one byte, so it is 255 at most and stays within the 256 places of the
    // array.
    const int count = reader.GetByte();
    for (int i = 0; i < count; ++i) {
        symbols[i] = reader.GetStringView();
        if (symbols[i].size() > kListSymbolMax)
            symbols[i] = {};
    }
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, what);
        return -1;
    }
    return count;
}

} // namespace

IssueLists::IssueLists() = default;

IssueLists::~IssueLists()
{
    // The maps are emptied while m_records still holds the security records they point to.
    m_secRecords.RemoveAll();
    m_riskMaintain.RemoveAll();
    m_listSubscriptions.RemoveAll();
    m_untradable.RemoveAll();
}

IssueLists::TopList* IssueLists::GetTopList(int band, int type)
{
    if (type < 1 || type > kTypes || band < 0 || band >= kBands)
        return nullptr;
    // Types count from 1 and bands from 0: type 1 with band 2 is m_topLists[0][2].
    return &m_topLists[type - 1][band];
}

SecInfo* IssueLists::FindSecRecord(std::string_view symbol)
{
    if (!StrmapTraits::Fits(symbol))
        return nullptr;
    StrmapNode* node = m_secRecords.Lookup(symbol);
    return node ? node->ValueAs<SecInfo>() : nullptr;
}

SecInfo* IssueLists::NewSecRecord(std::string_view symbol)
{
    // A symbol as long as the field is refused too, because the closing zero needs the last byte.
    if (symbol.empty() || symbol.size() >= sizeof SecInfo::symbol || !StrmapTraits::Fits(symbol))
        return nullptr;
    // The map keeps the address of this element. Adding at the end of a std::deque leaves earlier
    // elements where they are; a std::vector could move them and leave the map with dead pointers.
    SecInfo& record = m_records.emplace_back();
    // The copy writes no closing zero, so the text relies on the new record starting out cleared.
    symbol.copy(record.symbol, symbol.size());
    if (!m_secRecords.Add(symbol, &record)) {
        // The refused record is still the last one, so removing it touches no record the map
        // points to.
        m_records.pop_back();
        return nullptr;
    }
    return &record;
}

int IssueLists::RequestSecInfo(std::string_view symbol)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    g_OrderServer.SendPackage(BuildSecInfoQuery(buffer, symbol));
    return 1;
}

int IssueLists::RequestSecInfoChange(const SecInfo& record)
{
    // The record's present values are sent, so the caller sets flags and shortableSize before the
    // call.
    SendOrderRequestAnyState(2004, [&](CPkgBuff& builder) {
        PutText(builder, TextOf(record.symbol));
        builder.PutInt(static_cast<int32_t>(record.flags));
        builder.PutInt(record.shortableSize);
    });
    return 1;
}

void IssueLists::AddRiskMaintainSymbol(std::string_view symbol)
{
    if (StrmapTraits::Fits(symbol))
        m_riskMaintain.SetAt(symbol, Present());
}

bool IssueLists::IsRiskMaintainSymbol(std::string_view symbol)
{
    return StrmapTraits::Fits(symbol) && m_riskMaintain.Lookup(symbol) != nullptr;
}

int IssueLists::LoadRiskMaintainSymbols(LocalDatabase* database)
{
    DAORecordSet rs;
    if (!rs.Open(database, "Select * from RSKMaintain"))
        return 0;
    int count = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string symbol = rs.GetFieldText("secsym");
        if (symbol.empty())
            continue;
        AddRiskMaintainSymbol(symbol);
        // Rows are counted, not distinct symbols: a repeated symbol counts again, and so does one
        // that AddRiskMaintainSymbol passes over because it does not fit.
        ++count;
    }
    return count;
}

int IssueLists::IsUntradable(std::string_view symbol)
{
    return StrmapTraits::Fits(symbol) && m_untradable.Lookup(symbol) ? 1 : 0;
}

int IssueLists::AddUntradable(std::string_view symbol)
{
    // This limit is tighter than the 19 characters ReadSymbolList lets through, so a symbol of 16
    // to 19 characters in a message is refused here and not announced.
    if (symbol.size() > kUntradableMax || !StrmapTraits::Fits(symbol))
        return 0;
    m_untradable.SetAt(symbol, Present());
    return 1;
}

void IssueLists::ClearUntradable()
{
    m_untradable.RemoveAll();
}

int IssueLists::RequestUntradable()
{
    SendOrderRequestAnyState(2005, [](CPkgBuff& builder) { builder.PutByte(1); });
    return 1;
}

void IssueLists::AddEssSymbol(std::string_view symbol)
{
    m_ess.emplace(symbol);
}

void IssueLists::RemoveEssSymbol(std::string_view symbol)
{
    // The set's std::less<> lets find take the view directly, without building a std::string for
    // the search.
    if (auto found = m_ess.find(symbol); found != m_ess.end())
        m_ess.erase(found);
}

void IssueLists::ClearEssSymbols()
{
    m_ess.clear();
}

bool IssueLists::IsEssSymbol(std::string_view symbol) const
{
    return m_ess.find(symbol) != m_ess.end();
}

IssueLists& GetIssueLists()
{
    static IssueLists lists;
    return lists;
}

int ReadSecRecords(const uint8_t* packet)
{
    struct Entry
    {
        std::string_view symbol;
        uint32_t flags;
        char marketCode;
        int32_t shortableSize;
    };
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const int count = reader.GetByte();
    Entry entries[256];
    // All four fields are read even for a symbol that is skipped later, which keeps the reader in
    // step for the next entry.
    for (int i = 0; i < count; ++i) {
        entries[i].symbol = reader.GetStringView();
        entries[i].flags = static_cast<uint32_t>(reader.GetInt());
        entries[i].marketCode = static_cast<char>(reader.GetByte());
        entries[i].shortableSize = reader.GetInt();
    }
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "security list cut short");
        return 1;
    }
    IssueLists& lists = GetIssueLists();
    for (int i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        if (entry.symbol.size() > kListSymbolMax)
            continue;
        // A known symbol's record is updated in place, so pointers to it stay valid.
        SecInfo* record = lists.FindSecRecord(entry.symbol);
        if (!record)
            record = lists.NewSecRecord(entry.symbol);
        if (!record)
            continue;
        record->flags = entry.flags;
        record->marketCode = entry.marketCode;
        record->shortableSize = entry.shortableSize;
        // Comes after all three fields are set, so a listener sees no mix of old and new values.
        record->Notify(0);
    }
    return 1;
}

int ReadUntradableList(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    IssueLists& lists = GetIssueLists();
    switch (reader.GetByte()) {
    case 0: {
        const int kind = reader.GetByte();
        if (reader.Failed())
            g_OrderServer.DropPacket(packet, "untradable list kind cut short");
        else
            lists.untradableKind(kind);
        break;
    }
    case 2: {
        std::string_view symbols[256];
        const int count = ReadSymbolList(reader, packet, "untradable list cut short", symbols);
        // A cut-short list gives -1 and the loop does not run. The symbols add to those already
        // held; unlike the Ess list, nothing is cleared first.
        for (int i = 0; i < count; ++i) {
            if (!symbols[i].empty() && lists.AddUntradable(symbols[i]))
                lists.untradableAdded(symbols[i]);
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

int ReadEssList(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    if (reader.GetByte() != 2)
        return 1;
    IssueLists& lists = GetIssueLists();
    std::string_view symbols[256];
    const int count = ReadSymbolList(reader, packet, "Ess list cut short", symbols);
    // This return must stay ahead of the clearing, or a cut-short message would empty the list. A
    // complete message with a count of 0 does empty it.
    if (count < 0)
        return 1;
    lists.ClearEssSymbols();
    lists.essCleared();
    for (int i = 0; i < count; ++i) {
        if (symbols[i].empty())
            continue;
        lists.AddEssSymbol(symbols[i]);
        // A symbol repeated in the message is held once in the set but announced each time.
        lists.essAdded(symbols[i]);
    }
    return 1;
}
