/*
 * Stores the commission deals by id, exchanges them with the order server through message 1031,
 * and works out the values a deal inherits. A deal consists of flat fields, sent under a 16-bit
 * mask, and a list of route entries, each with its own byte of field bits. Receiving replaces a
 * stored deal as a whole once the package has been read completely, and then notifies the
 * listeners of DealChanged. Unset values are marked by kDealUnset and kDealUnsetValue; the
 * resolving functions at the end fill them by walking from a deal to its default deals.
 */
#include "records/itemDeal.h"

#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "core/DeferredMessage.h"
#include "net/codec/CPkgBuff.h"
#include "records/OrderRequest.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

RecordMap<itemDeal>& Deals()
{
    static RecordMap<itemDeal> map(100);
    return map;
}

// The route entry as it travels: a byte of route bits, then the flagged fields.
void ReadRoute(CPkgBuff& reader, itemDealRoute& entry)
{
    // A field whose bit is clear is not in the packet and keeps the value the entry came with, so
    // callers pass a freshly made entry. The order of the reads has to match the order of the
    // writes in WriteRoute, since nothing in the data marks where a field begins.
    const uint8_t bits = reader.GetByte();
    if (bits & itemDealRoute::kBitName)
        reader.GetStringBuf(entry.name, sizeof entry.name);
    if (bits & itemDealRoute::kBitPerTicket)
        entry.perTicket = reader.GetDouble();
    if (bits & itemDealRoute::kBitPerExecution)
        entry.perExecution = reader.GetDouble();
    if (bits & itemDealRoute::kBitPerShareRemoving)
        entry.perShareRemoving = reader.GetDouble();
    if (bits & itemDealRoute::kBitPerShareAdding)
        entry.perShareAdding = reader.GetDouble();
    if (bits & itemDealRoute::kBitEnable)
        entry.enable = reader.GetInt();
    if (bits & itemDealRoute::kBitOddLot)
        entry.oddLot = reader.GetDouble();
}

// The name always, every other field only when it is set.
void WriteRoute(CPkgBuff& writer, const itemDealRoute& entry)
{
    // All bits are gathered before the first write because their byte precedes the fields. The
    // second row of tests uses the same bits, so the announced fields and the written ones cannot
    // differ.
    uint8_t bits = itemDealRoute::kBitName;
    if (entry.perTicket != kDealUnsetValue)
        bits |= itemDealRoute::kBitPerTicket;
    if (entry.perExecution != kDealUnsetValue)
        bits |= itemDealRoute::kBitPerExecution;
    if (entry.perShareRemoving != kDealUnsetValue)
        bits |= itemDealRoute::kBitPerShareRemoving;
    if (entry.perShareAdding != kDealUnsetValue)
        bits |= itemDealRoute::kBitPerShareAdding;
    if (entry.enable != kDealUnset)
        bits |= itemDealRoute::kBitEnable;
    if (entry.oddLot != kDealUnsetValue)
        bits |= itemDealRoute::kBitOddLot;
    writer.PutByte(bits);
    writer.PutString(entry.name);
    if (bits & itemDealRoute::kBitPerTicket)
        writer.PutDouble(entry.perTicket);
    if (bits & itemDealRoute::kBitPerExecution)
        writer.PutDouble(entry.perExecution);
    if (bits & itemDealRoute::kBitPerShareRemoving)
        writer.PutDouble(entry.perShareRemoving);
    if (bits & itemDealRoute::kBitPerShareAdding)
        writer.PutDouble(entry.perShareAdding);
    if (bits & itemDealRoute::kBitEnable)
        writer.PutInt(entry.enable);
    if (bits & itemDealRoute::kBitOddLot)
        writer.PutDouble(entry.oddLot);
}

// The next deal of a walk: the default deal, or deal 0 when that one is missing.
const itemDeal* NextInChain(const itemDeal& deal)
{
    // Deal 0 is the root of the chain. Its own successor can be deal 0 again, so visitors that use
    // this step have to end the walk when they see id 0.
    if (const itemDeal* next = FindDeal(deal.defaultDeal))
        return next;
    return FindDeal(0);
}

// Every inheritance walk: `visit` sees the deal (step 0) and then the deals `up`
// gives, at most kMaxChain steps above it, until it answers true or `up` gives none.
// True when a visit ended the walk.
template <class Up, class Visit>
bool WalkChain(const itemDeal* at, Up&& up, Visit&& visit)
{
    for (int step = 0; at; ++step) {
        if (visit(*at, step))
            return true;
        // The limit ends walks through circular defaults: if deals 5 and 6 name each other, the
        // walk would otherwise alternate between them forever. The test comes after the visit, so
        // at most kMaxChain + 1 deals are seen, the starting one included.
        if (step == itemDeal::kMaxChain)
            return false;
        at = up(*at);
    }
    return false;
}

// Takes the wanted value `bit` when the deal sets it.
template <class T>
void Take(uint32_t& wanted, uint32_t bit, const T& value, T& out, const T& unset)
{
    // Clearing the bit makes the first deal that sets a value win; deals further up the chain can
    // no longer overwrite it. Once `wanted` is 0, everything asked for has been found.
    if ((wanted & bit) && value != unset) {
        out = value;
        wanted &= ~bit;
    }
}

// The thirteen schedule words in their wire order.
constexpr size_t kScheduleBytes = 52;
static_assert(std::endian::native == std::endian::little, "the tiered words are the wire's little-endian bytes");

// Passes the address and size of each schedule field, so that GetTiers and SetTiers can treat the
// eight fields as one run of 52 bytes. The order must stay as it is, because it decides which tier
// word lands in which field.
template <class F>
void ForEachScheduleField(F&& f, DealFields& d)
{
    f(&d.limitShare, sizeof d.limitShare);
    f(&d.ratePerShare, sizeof d.ratePerShare);
    f(&d.limitAdjust, sizeof d.limitAdjust);
    f(&d.marketAdjust, sizeof d.marketAdjust);
    f(&d.chargeFrom, sizeof d.chargeFrom);
    f(&d.baseComm, sizeof d.baseComm);
    f(&d.chargeTo, sizeof d.chargeTo);
    f(&d.maxComm, sizeof d.maxComm);
}

} // namespace

// --- route entries ---

double itemDealRoute::GetFee(int kind) const
{
    // The enable value is an integer and is widened to double here; an unknown kind reads as
    // unset.
    switch (kind) {
    case kPerTicket:
        return perTicket;
    case kPerExecution:
        return perExecution;
    case kPerShareRemoving:
        return perShareRemoving;
    case kPerShareAdding:
        return perShareAdding;
    case kEnable:
        return enable;
    case kOddLot:
        return oddLot;
    default:
        return kDealUnsetValue;
    }
}

int itemDealRoute::SetFeeText(int kind, std::string_view text)
{
    if (kind == kEnable) {
        // The enable value takes whole numbers only, and the range is tested before the cast to 32
        // bits: 3000000000 is above 2147483647 and is refused. Whenever the result is 0, the entry
        // is unchanged.
        const std::optional<int64_t> value = TypedWhole(text);
        if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
            return 0;
        enable = static_cast<int32_t>(*value);
        return 1;
    }
    const std::optional<double> typed = TypedDecimal(text);
    if (!typed)
        return 0;
    const double value = *typed;
    switch (kind) {
    case kPerTicket:
        perTicket = value;
        return 1;
    case kPerExecution:
        perExecution = value;
        return 1;
    case kPerShareRemoving:
        perShareRemoving = value;
        return 1;
    case kPerShareAdding:
        perShareAdding = value;
        return 1;
    case kOddLot:
        oddLot = value;
        return 1;
    default:
        return 0;
    }
}

// --- the deal ---

const RecordLayout<DealFields>& DealFields::Layout()
{
    using D = DealFields;
    static const RecordLayout<DealFields> layout(
        MaskWidth::Bits16,
        {Field(kBitId, &D::id), Field(kBitName, &D::name), Field(kBitDefault, &D::defaultDeal),
         Field(kBitLimitShare, &D::limitShare), Field(kBitRate, &D::ratePerShare),
         Field(kBitLimitAdjust, &D::limitAdjust), Field(kBitMarketAdjust, &D::marketAdjust),
         Field(kBitChargeFrom, &D::chargeFrom), Field(kBitBaseComm, &D::baseComm), Field(kBitChargeTo, &D::chargeTo),
         Field(kBitMaxComm, &D::maxComm), Field(kBitNote, &D::note), Field(kBitFurther, &D::further),
         Field(kBitRouteCount, &D::routeCount), Field(kBitBranch, &D::branchId),
         Field(kBitLimitCapital, &D::limitCapital)});
    return layout;
}

void itemDeal::CopyFrom(const itemDeal& from)
{
    FreeRoutes();
    CopyFields(from);
    // Each entry is pushed to the front, so the copy holds the routes in reverse: A, B, C becomes
    // C, B, A. Lookups by name do not depend on the order unless a name occurs twice.
    for (const itemDealRoute& entry : from.routes)
        routes.push_front(entry);
}

itemDealRoute* itemDeal::FindRoute(std::string_view name)
{
    for (itemDealRoute& entry : routes) {
        if (TextOf(entry.name) == name)
            return &entry;
    }
    return nullptr;
}

const itemDealRoute* itemDeal::FindRoute(std::string_view name) const
{
    // The cast only lets both overloads share one search; the other overload changes nothing, and
    // the result leaves here as const again.
    return const_cast<itemDeal*>(this)->FindRoute(name);
}

void itemDeal::AddRoute(const itemDealRoute& entry, bool atEnd)
{
    if (!atEnd || routes.empty()) {
        routes.push_front(entry);
        return;
    }
    // A forward list has no access to its last node, so it is found by walking. This needs at
    // least one entry, which is why an empty list is handled above.
    auto last = routes.begin();
    for (auto next = std::next(last); next != routes.end(); ++next)
        last = next;
    routes.insert_after(last, entry);
}

void itemDeal::RemoveRoute(std::string_view name)
{
    // A forward list can only erase the node after a given one, so `before` trails one step behind
    // `at`. Starting it at before_begin lets the first entry be removed like the others. Only the
    // first match goes.
    for (auto before = routes.before_begin(), at = routes.begin(); at != routes.end(); before = at++) {
        if (TextOf(at->name) == name) {
            routes.erase_after(before);
            return;
        }
    }
}

int itemDeal::RouteCount() const
{
    return static_cast<int>(std::distance(routes.begin(), routes.end()));
}

void itemDeal::Notify()
{
    NotifyDealWindows(this);
}

uint32_t itemDeal::WriteMask() const
{
    // The id and the further field are sent even when nothing else is set. The other bits follow
    // from the content, so a deal with just a name and one route goes out with four bits: id,
    // further, name and route count.
    uint32_t mask = kBitId | kBitFurther;
    if (name[0])
        mask |= kBitName;
    if (defaultDeal != 0)
        mask |= kBitDefault;
    if (limitShare != kDealUnset)
        mask |= kBitLimitShare;
    if (ratePerShare != kDealUnsetValue)
        mask |= kBitRate;
    if (limitAdjust != kDealUnsetValue)
        mask |= kBitLimitAdjust;
    if (marketAdjust != kDealUnsetValue)
        mask |= kBitMarketAdjust;
    if (chargeFrom != kDealUnset)
        mask |= kBitChargeFrom;
    if (baseComm != kDealUnsetValue)
        mask |= kBitBaseComm;
    if (chargeTo != kDealUnset)
        mask |= kBitChargeTo;
    if (maxComm != kDealUnsetValue)
        mask |= kBitMaxComm;
    if (note[0])
        mask |= kBitNote;
    if (!routes.empty())
        mask |= kBitRouteCount;
    if (branchId != 0)
        mask |= kBitBranch;
    // A capital limit of 0.0001 or less, negative values included, counts as none and is left out.
    if (limitCapital > 0.0001)
        mask |= kBitLimitCapital;
    return mask;
}

int itemDeal::Write(CPkgBuff& writer) const
{
    // The count is checked before the first byte is written and before it is narrowed to the
    // one-byte field, where 256 would turn into 0.
    const int count = RouteCount();
    if (count > kMaxRoutes) {
        ShowMessage("Deal " + std::to_string(id) + " has " + std::to_string(count) + " route entries; one package carries at most " +
                    std::to_string(kMaxRoutes) + ". Nothing was sent.");
        return 0;
    }
    // The count comes from the list itself and is set in a copy, because this method is const and
    // the stored routeCount need not match after AddRoute or RemoveRoute.
    DealFields fields = *this;
    fields.routeCount = static_cast<uint8_t>(count);
    writer.PutByte(1);
    Layout().Write(writer, fields, WriteMask());
    for (const itemDealRoute& entry : routes)
        WriteRoute(writer, entry);
    // Failure is tested once after the last write, which covers the fields and the route entries
    // together.
    if (writer.Failed()) {
        ShowMessage("Deal " + std::to_string(id) + " with its " + std::to_string(count) +
                    " route entries does not fit into one package. Nothing was sent.");
        return 0;
    }
    return 1;
}

namespace {

// The schedule words of the tiered reading, in their order.
template <class Tiers, class Word>
void ForEachTierWord(Tiers& tiers, Word&& word)
{
    word(tiers.equityBase);
    for (int i = 0; i < 3; ++i) {
        word(tiers.shareRate[i]);
        word(tiers.shareRange[i]);
    }
    word(tiers.optionBase);
    for (int i = 0; i < 2; ++i) {
        word(tiers.contractRate[i]);
        word(tiers.contractRange[i]);
    }
    word(tiers.futuresBase);
}

} // namespace

DealTiers itemDeal::GetTiers() const
{
    // The tiered reading sees the schedule fields as 13 words of four bytes. Bytes 0 to 3,
    // limitShare, give equityBase; bytes 4 to 11, the double ratePerShare, give shareRate[0] and
    // shareRange[0]. Further on, chargeTo gives contractRate[1], while maxComm is split between
    // contractRange[1] and futuresBase.
    unsigned char bytes[kScheduleBytes];
    size_t at = 0;
    // ForEachScheduleField hands out non-const pointers, so a const deal has to lend it a copy.
    DealFields fields = *this;
    ForEachScheduleField([&](void* field, size_t size) { std::memcpy(bytes + at, field, size), at += size; }, fields);
    DealTiers tiers;
    at = 0;
    ForEachTierWord(tiers, [&](auto& out) {
        std::memcpy(&out, bytes + at, 4);
        at += 4;
    });
    return tiers;
}

void itemDeal::SetTiers(const DealTiers& tiers)
{
    // The reverse of GetTiers: the words are packed first and then spread over the fields,
    // overwriting all eight. Afterwards a double such as ratePerShare holds the bits of two
    // separate words and is only meaningful through GetTiers.
    unsigned char bytes[kScheduleBytes];
    size_t at = 0;
    ForEachTierWord(tiers, [&](const auto& value) {
        std::memcpy(bytes + at, &value, 4);
        at += 4;
    });
    at = 0;
    ForEachScheduleField([&](void* field, size_t size) { std::memcpy(field, bytes + at, size), at += size; }, *this);
}

// --- the container ---

itemDeal* FindDeal(uint32_t id)
{
    // The map is keyed by signed numbers, so ids from 0x80000000 up become negative keys. Insert
    // and Remove use the same cast, which keeps such ids findable.
    return Deals().Find(static_cast<int32_t>(id));
}

itemDeal* FindOrCreateDeal(uint32_t id)
{
    if (itemDeal* deal = FindDeal(id))
        return deal;
    itemDeal fresh;
    fresh.id = id;
    return Deals().Insert(static_cast<int32_t>(id), fresh);
}

void DeleteDeal(uint32_t id)
{
    Deals().Remove(static_cast<int32_t>(id));
}

int DeleteAllDeals()
{
    return Deals().DeleteAll();
}

int GetDealCount()
{
    return Deals().GetCount();
}

void ForEachDeal(const std::function<void(itemDeal&)>& f)
{
    Deals().ForEach(f);
}

Notifier<const itemDeal*>& DealChanged()
{
    static Notifier<const itemDeal*> notifier;
    return notifier;
}

void NotifyDealWindows(const itemDeal* deal)
{
    DealChanged()(deal);
}

// --- message 1031 ---

int ReadDealPackage(CPkgBuff& reader)
{
    // Read whole into a cleared deal first: absent fields take their unset values, and
    // a short package changes nothing stored.
    itemDeal received;
    const uint32_t mask = DealFields::Layout().Read(reader, received);
    if (!(mask & DealFields::kBitId)) {
        ShowMessageLater("Wrong Deal Package!");
        return 0;
    }
    // Without its bit the count was not in the package, so it is set to 0 and the loop below reads
    // no entries.
    if (!(mask & DealFields::kBitRouteCount))
        received.routeCount = 0;
    // The reader is checked on every round, so a package that announces 200 routes but ends after
    // three stops early instead of adding empty entries up to the count.
    for (int i = 0; i < received.routeCount && !reader.Failed(); ++i) {
        itemDealRoute entry;
        ReadRoute(reader, entry);
        received.routes.push_front(entry);
    }
    if (reader.Failed())
        return 0;
    itemDeal* stored = FindOrCreateDeal(received.id);
    if (!stored)
        return 0;
    // The stored deal is replaced and not merged: a field missing from the package becomes unset,
    // and routes that were not sent again disappear. This differs from the branch and bank account
    // readers, which copy only the flagged fields.
    stored->CopyFields(received);
    stored->routes = std::move(received.routes);
    stored->Notify();
    return 1;
}

int ReadDeals(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    switch (reader.GetByte()) {
    case 1:
        // A result of 0 has several causes. A missing deal id has already queued its own message,
        // so the packet is reported as cut short only when the reader ran out of data.
        if (!ReadDealPackage(reader) && reader.Failed())
            g_OrderServer.DropPacket(packet, "deal package cut short; the stored deal is kept");
        break;
    case 3: {
        const uint32_t id = static_cast<uint32_t>(reader.GetInt());
        if (reader.Failed()) {
            g_OrderServer.DropPacket(packet, "deal deletion without a deal id");
            break;
        }
        DeleteDeal(id);
        // The record no longer exists, so listeners get null in place of a deal and have to cope
        // with that.
        NotifyDealWindows(nullptr);
        break;
    }
    default:
        break;
    }
    return 1;
}

int SendDeal(const itemDeal& deal)
{
    if (!g_OrderServer.IsLoggedOn())
        return 0;
    // The lambda's result is not Write's verdict, so `written` carries it out. A deal that Write
    // refused gives 0 here whatever the send call answered.
    int written = 0;
    const int sent = SendOrderRequestAnyState(1031, [&](CPkgBuff& b) { written = deal.Write(b); });
    return written ? sent : 0;
}

int RequestDeals(uint32_t id)
{
    return SendOrderRequest(1031, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutInt(static_cast<int32_t>(id));
    });
}

int SendDealDelete(uint32_t id)
{
    return SendOrderRequest(1031, [&](CPkgBuff& b) {
        b.PutByte(3);
        b.PutInt(static_cast<int32_t>(id));
    });
}

// --- inheritance ---

int ResolveInherited(const itemDeal& deal, uint32_t wanted, itemDeal& out)
{
    // Each value is resolved on its own. If deal 7 sets a rate of 0.005 and defaults to deal 3,
    // which sets a rate of 0.004 and a maximum of 10, asking for both gives 0.005 from deal 7 and
    // 10 from deal 3. Values found nowhere leave `out` as the caller filled it.
    return WalkChain(&deal, NextInChain, [&](const itemDeal& at, int) {
        Take(wanted, itemDeal::kWantLimitShare, at.limitShare, out.limitShare, kDealUnset);
        Take(wanted, itemDeal::kWantRate, at.ratePerShare, out.ratePerShare, kDealUnsetValue);
        Take(wanted, itemDeal::kWantLimitAdjust, at.limitAdjust, out.limitAdjust, kDealUnsetValue);
        Take(wanted, itemDeal::kWantMarketAdjust, at.marketAdjust, out.marketAdjust, kDealUnsetValue);
        Take(wanted, itemDeal::kWantChargeFrom, at.chargeFrom, out.chargeFrom, kDealUnset);
        Take(wanted, itemDeal::kWantBaseComm, at.baseComm, out.baseComm, kDealUnsetValue);
        Take(wanted, itemDeal::kWantChargeTo, at.chargeTo, out.chargeTo, kDealUnset);
        Take(wanted, itemDeal::kWantMaxComm, at.maxComm, out.maxComm, kDealUnsetValue);
        // Deal 0 ends the walk even with values still wanted, so a result of 1 does not prove that
        // all were found. The result is 0 when the chain breaks off or reaches its limit first.
        return wanted == 0 || at.id == 0;
    });
}

int ResolveRouteInherited(const itemDeal& deal, uint32_t wanted, std::string_view route, itemDealRoute& out)
{
    return WalkChain(&deal, NextInChain, [&](const itemDeal& at, int) {
        // A deal without an entry for this route is passed over. One with an entry supplies only
        // the values it sets, so a single route can collect its fees from several deals.
        if (const itemDealRoute* entry = at.FindRoute(route)) {
            Take(wanted, itemDeal::kWantPerTicket, entry->perTicket, out.perTicket, kDealUnsetValue);
            Take(wanted, itemDeal::kWantPerExecution, entry->perExecution, out.perExecution, kDealUnsetValue);
            Take(wanted, itemDeal::kWantPerShareRemoving, entry->perShareRemoving, out.perShareRemoving,
                 kDealUnsetValue);
            Take(wanted, itemDeal::kWantPerShareAdding, entry->perShareAdding, out.perShareAdding, kDealUnsetValue);
            Take(wanted, itemDeal::kWantEnable, entry->enable, out.enable, kDealUnset);
            Take(wanted, itemDeal::kWantOddLot, entry->oddLot, out.oddLot, kDealUnsetValue);
        }
        return wanted == 0 || at.id == 0;
    });
}

double GetInheritedRouteFee(const itemDeal& deal, std::string_view route, int kind)
{
    // The default deals only (a negative id or a missing deal ends the walk), never the deal itself.
    const auto up = [](const itemDeal& at) {
        // Unlike NextInChain, this step does not fall back to deal 0 when the default deal is
        // missing; deal 0 is reached only when a deal names it.
        return static_cast<int32_t>(at.defaultDeal) < 0 ? nullptr : FindDeal(at.defaultDeal);
    };
    double fee = kDealUnsetValue;
    WalkChain(&deal, up, [&](const itemDeal& at, int step) {
        if (step == 0)
            return false;
        // An entry that leaves this fee unset keeps `fee` at the marker, so the search goes on
        // with the next default deal. If none sets it, or the kind is unknown, the marker is what
        // the caller gets.
        if (const itemDealRoute* entry = at.FindRoute(route))
            fee = entry->GetFee(kind);
        return fee != kDealUnsetValue;
    });
    return fee;
}
