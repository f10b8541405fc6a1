/*
 * Keeps one record per symbol in a single map and carries such records to and from the order
 * server as messages of code 2030. An incoming packet is decoded into a temporary record, merged
 * into the map under its symbol, and then announced to the listeners. Outgoing packets are built
 * in a buffer on the sender's stack from the record itself, without touching the map. The map
 * holds plain pointers to heap records, which live until FreeAllSecInfos deletes them.
 */
#include "records/SecInfo.h"

#include "core/mem/Strmap.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/FigureMoves.h"
#include "records/StatusText.h"

#include <memory>

namespace {

constexpr uint16_t kSecInfoCode = 2030;
constexpr uint32_t kDefaultBuckets = 8000;

std::unique_ptr<Strmap>& SecInfoMapSlot()
{
    static std::unique_ptr<Strmap> map;
    return map;
}

// Creates the map on first use, so lookups work even when InitSecInfoMap was not called; the
// default bucket count then applies.
Strmap& SecInfoMap()
{
    std::unique_ptr<Strmap>& map = SecInfoMapSlot();
    if (!map)
        map = std::make_unique<Strmap>(kDefaultBuckets);
    return *map;
}

} // namespace

const RecordLayout<SecInfo>& SecInfo::Layout()
{
    // Built once, on the first call. Read, Write, Compare and CopyFrom all go through this table,
    // so a new field needs its bit, its entry here and a place in kAllBits.
    static const RecordLayout<SecInfo> layout(
        MaskWidth::Bits32,
        {Field(kBitSymbol, &SecInfo::symbol), Field(kBitFlags, &SecInfo::flags),
         Field(kBitShortableSize, &SecInfo::shortableSize), Field(kBitMarketCode, &SecInfo::marketCode),
         Field(kBitTierSize, &SecInfo::tierSize), Field(kBitExtra, &SecInfo::extra)});
    return layout;
}

int SecInfo::Read(CPkgBuff& reader, uint32_t& mask)
{
    mask = Layout().Read(reader, *this);
    return 1;
}

int SecInfo::Write(CPkgBuff& writer, uint32_t mask) const
{
    // A mask of 0x04 goes out as 0x05, and bits outside kAllBits are cut off because no field
    // stands behind them.
    Layout().Write(writer, *this, (mask | kBitSymbol) & kAllBits);
    return 1;
}

void SecInfo::Notify(uint32_t tag)
{
    FigureMoves::QuoteMoved(TextOf(symbol)); // a position's value goes with its marginability
    SecInfoChanged()(*this, tag);
}

const uint8_t* SecInfo::BuildUpdate(uint8_t* buffer, uint32_t mask) const
{
    CPkgBuff builder;
    builder.Init(buffer, 0);
    builder.PutShort(kSecInfoCode);
    builder.PutByte(2);
    Write(builder, mask);
    return builder.Finish();
}

const uint8_t* SecInfo::BuildNewSymbol(uint8_t* buffer) const
{
    CPkgBuff builder;
    builder.Init(buffer, 0);
    builder.PutShort(kSecInfoCode);
    builder.PutByte(2);
    Write(builder, kAllBits);
    builder.PutByte(1);
    return builder.Finish();
}

int SecInfo::SendUpdate(uint32_t mask) const
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    g_OrderServer.SendPackage(BuildUpdate(buffer, mask));
    return 1;
}

int SecInfo::SendNewSymbol() const
{
    if (!g_OrderServer.IsLoggedOn())
        return 0;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    g_OrderServer.SendPackage(BuildNewSymbol(buffer));
    return 1;
}

Notifier<const SecInfo&, uint32_t>& SecInfoChanged()
{
    static Notifier<const SecInfo&, uint32_t> notifier;
    return notifier;
}

int InitSecInfoMap(uint32_t buckets)
{
    // The bucket count counts only if the map does not exist yet: after any earlier lookup or
    // store this call changes nothing. A count of 0 gives 8000.
    std::unique_ptr<Strmap>& map = SecInfoMapSlot();
    if (!map)
        map = std::make_unique<Strmap>(buckets < 1 ? kDefaultBuckets : buckets);
    return 1;
}

SecInfo* FindSecInfo(std::string_view symbol)
{
    if (!StrmapTraits::Fits(symbol))
        return nullptr;
    StrmapNode* node = SecInfoMap().Lookup(symbol);
    return node ? node->ValueAs<SecInfo>() : nullptr;
}

void ForEachSecInfo(const std::function<void(const SecInfo&)>& f)
{
    Strmap& map = SecInfoMap();
    for (StrmapNode* node = map.GetFirstNode(); node; node = map.GetNextNode(node))
        f(*node->ValueAs<SecInfo>());
}

int FreeAllSecInfos()
{
    Strmap& map = SecInfoMap();
    map.Lock();
    // The walk deletes the records but leaves the nodes in place, so stepping to the next node
    // stays valid; RemoveAll then drops the nodes. Pointers obtained earlier from FindSecInfo
    // dangle after this.
    for (StrmapNode* node = map.GetFirstNode(); node; node = map.GetNextNode(node))
        delete node->ValueAs<SecInfo>();
    map.RemoveAll();
    map.Unlock();
    return 1;
}

SecInfo* StoreSecInfo(const SecInfo& received, uint32_t mask, uint32_t tag)
{
    const std::string_view symbol = TextOf(received.symbol);
    if (symbol.empty() || !StrmapTraits::Fits(symbol))
        return nullptr;
    SecInfo* stored = FindSecInfo(symbol);
    if (stored) {
        // Updates in place, so pointers to the record that others hold stay valid.
        stored->CopyFrom(received, mask);
    } else {
        stored = new SecInfo(received);
        // The map did not take the record, so it is still owned here and must be deleted; nobody
        // is notified.
        if (!SecInfoMap().Add(symbol, stored)) {
            delete stored;
            return nullptr;
        }
    }
    stored->Notify(tag);
    return stored;
}

const uint8_t* BuildSecInfoQuery(uint8_t* buffer, std::string_view symbol)
{
    CPkgBuff builder;
    builder.Init(buffer, 0);
    builder.PutShort(kSecInfoCode);
    builder.PutByte(1);
    builder.PutByte(1);
    builder.PutRawString(symbol.data(), static_cast<uint16_t>(symbol.size()));
    builder.PutByte(1);
    return builder.Finish();
}

int ReadSecInfo(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    // Sub-codes other than 1 are ignored without being reported as dropped.
    if (reader.GetByte() != 1)
        return 1;
    const auto tag = static_cast<uint32_t>(reader.GetInt());
    SecInfo received;
    uint32_t mask = 0;
    received.Read(reader, mask);
    // Checked before storing, so a truncated packet neither changes a stored record nor reaches
    // the listeners.
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "security record cut short");
        return 1;
    }
    StoreSecInfo(received, mask, tag);
    return 1;
}
