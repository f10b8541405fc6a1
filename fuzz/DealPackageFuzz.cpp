// Commission deal messages (1031) on arbitrary bodies: the input is a run of (u16 body
// length, body) messages. Afterwards every stored deal must write back into one
// package (or be refused with a message) and read back to the same deal.
#include "fuzz/FuzzChecks.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/itemDeal.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Compares bit patterns, because the input can put any bytes into a double: a NaN equals its own
// copy here, where == would fail, and 0.0 differs from -0.0.
template <class T>
bool Same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameFields(const itemDeal& a, const itemDeal& b)
{
    // A limit capital of 0.0001 or less is not sent and reads back as 0.
    const bool capital = a.limitCapital > 0.0001 ? Same(a.limitCapital, b.limitCapital) : b.limitCapital == 0.0;
    return a.id == b.id && TextOf(a.name) == TextOf(b.name) && a.defaultDeal == b.defaultDeal &&
           Same(a.limitShare, b.limitShare) && Same(a.ratePerShare, b.ratePerShare) &&
           Same(a.limitAdjust, b.limitAdjust) && Same(a.marketAdjust, b.marketAdjust) &&
           Same(a.chargeFrom, b.chargeFrom) && Same(a.baseComm, b.baseComm) && Same(a.chargeTo, b.chargeTo) &&
           Same(a.maxComm, b.maxComm) && TextOf(a.note) == TextOf(b.note) && a.further == b.further &&
           a.branchId == b.branchId && capital;
}

bool SameRoute(const itemDealRoute& a, const itemDealRoute& b)
{
    return TextOf(a.name) == TextOf(b.name) && a.enable == b.enable && Same(a.perTicket, b.perTicket) &&
           Same(a.perExecution, b.perExecution) && Same(a.perShareRemoving, b.perShareRemoving) &&
           Same(a.perShareAdding, b.perShareAdding) && Same(a.oddLot, b.oddLot);
}

// Writes the deal as a package, decodes that package by hand and compares both, so the route
// decoding below has to follow the field order that Write uses.
void CheckRoundTrip(const itemDeal& deal)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1031);
    if (!deal.Write(writer))
        return; // refused with a message: more than one package holds
    const uint8_t* packet = writer.Finish();
    Check(packet != nullptr);
    CPkgBuff reader;
    // Offset 5 passes the length (bytes 0 and 1), the number 1031 (bytes 2 and 3) and one more
    // byte ahead of the field mask.
    reader.Attach(packet, 5);
    itemDeal back;
    // Read into a scratch deal the way the reader does, without touching the store.
    const uint32_t mask = DealFields::Layout().Read(reader, back);
    Check(mask & DealFields::kBitId);
    std::vector<itemDealRoute> entries;
    // Without the route count bit no entries are read, whatever routeCount holds.
    for (int i = 0; i < ((mask & DealFields::kBitRouteCount) ? back.routeCount : 0); ++i) {
        itemDealRoute entry;
        const uint8_t bits = reader.GetByte();
        // Each set bit announces one field, read in this order; a clear bit takes no bytes and
        // leaves the entry's initial value.
        if (bits & 0x01)
            reader.GetStringBuf(entry.name, sizeof entry.name);
        if (bits & 0x02)
            entry.perTicket = reader.GetDouble();
        if (bits & 0x04)
            entry.perExecution = reader.GetDouble();
        if (bits & 0x08)
            entry.perShareRemoving = reader.GetDouble();
        if (bits & 0x10)
            entry.perShareAdding = reader.GetDouble();
        if (bits & 0x20)
            entry.enable = reader.GetInt();
        if (bits & 0x40)
            entry.oddLot = reader.GetDouble();
        entries.push_back(entry);
    }
    // Leftover bytes would mean that this decoding and Write disagree about the layout, even if
    // the fields happened to match.
    Check(!reader.Failed() && reader.GetRemaining() == 0);
    Check(SameFields(deal, back));
    size_t at = 0;
    for (const itemDealRoute& entry : deal.routes) {
        // The size test comes first and guards the index; the check after the loop catches entries
        // that were read but are not in the deal.
        Check(at < entries.size() && SameRoute(entry, entries[at]));
        ++at;
    }
    Check(at == entries.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    static const bool ready = [] {
        SetUserNotify(&silent);
        InstallRecordLayer();
        return true;
    }();
    (void)ready;

    std::vector<uint8_t> packet;
    // A single byte left at the end cannot form a length and is dropped.
    for (size_t at = 0; at + 2 <= size;) {
        size_t length = data[at] | data[at + 1] << 8;
        at += 2;
        // Cuts the announced length to what is left and to 2000: an announced 500 with 30 bytes
        // remaining gives a body of 30.
        length = std::min({length, size - at, size_t{2000}});
        packet.assign(4 + length, 0);
        // Both header numbers go low byte first and the length counts the 4 header bytes: a body
        // of 30 gives 34 and 0, and 1031 gives 7 and 4.
        packet[0] = static_cast<uint8_t>(packet.size());
        packet[1] = static_cast<uint8_t>(packet.size() >> 8);
        packet[2] = static_cast<uint8_t>(1031 & 0xFF);
        packet[3] = static_cast<uint8_t>(1031 >> 8);
        std::memcpy(packet.data() + 4, data + at, length);
        at += length;
        // Messages of one input share the deal store, so a later one can change or build on deals
        // from an earlier one.
        g_OrderServer.ProcessPackage(packet.data());
    }

    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id < 64; ++id) {
        if (const itemDeal* deal = FindDeal(id)) {
            Terminated(deal->name);
            Terminated(deal->note);
            for (const itemDealRoute& entry : deal->routes)
                Terminated(entry.name);
            CheckRoundTrip(*deal);
            itemDeal resolved;
            // The results of these three lookups are not compared; they run so that a crash or
            // hang on the stored deals shows up.
            ResolveInherited(*deal, 0xFF, resolved);
            itemDealRoute fees;
            ResolveRouteInherited(*deal, 0x3F, "ARCA", fees);
            GetInheritedRouteFee(*deal, "ARCA", 1);
        }
    }
    // The store outlives this call, so it is emptied to keep the next input's result independent
    // of this one.
    DeleteAllDeals();
    g_OrderServer.Disconnect();
    return 0;
}
