#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CPkgBuff;

// The firm's trading attributes of one symbol (32-bit presence mask).
struct SecInfo
{
    static constexpr uint32_t kBitSymbol = 0x01, kBitFlags = 0x02, kBitShortableSize = 0x04, kBitMarketCode = 0x08,
                              kBitTierSize = 0x10, kBitExtra = 0x20, kAllBits = 0x3F;

    // Attribute bits of `flags`.
    static constexpr uint32_t kShortable = 0x001, kNonMarginable = 0x002, kHighRisk = 0x004, kTradeable = 0x008,
                              kUnOpenable = 0x010, kUnLiquid = 0x020, kInEss = 0x040, kFiftyFiftyRules = 0x080,
                              kPhysicalSettle = 0x100, kTsPilot = 0x200;

    // What a symbol added by the administrator starts with.
    static constexpr int32_t kDefaultTierSize = 10000;

    char symbol[26] = {};
    uint32_t flags = 0;
    int32_t shortableSize = 0;
    char marketCode = 0;
    int32_t tierSize = 0;
    uint8_t extra = 0;

    static const RecordLayout<SecInfo>& Layout();

    void Reset() { *this = SecInfo(); }
    // Reads the mask and the flagged fields; gives the mask. Returns 1.
    int Read(CPkgBuff& reader, uint32_t& mask);
    // Writes the mask and the fields; the symbol always goes, so its bit is always set.
    // Returns 1.
    int Write(CPkgBuff& writer, uint32_t mask) const;
    uint32_t Compare(const SecInfo& other) const { return Layout().Compare(*this, other); }
    void CopyFrom(const SecInfo& source, uint32_t mask) { Layout().Copy(*this, source, mask); }

    // The shares available to short: the size when the symbol is shortable and the size
    // is above 0, else 0.
    int32_t GetShortableSize() const { return (flags & kShortable) && shortableSize > 0 ? shortableSize : 0; }
    bool IsHighRisk() const { return (flags & kHighRisk) != 0; }
    bool IsTradeable() const { return (flags & kTradeable) != 0; }

    // Tells the windows showing security records that this one changed.
    void Notify(uint32_t tag);

    // The administrator's update (2030 sub 2) with the fields of the mask into the
    // caller's buffer; gives the packet, null when it does not fit.
    const uint8_t* BuildUpdate(uint8_t* buffer, uint32_t mask) const;
    // The administrator's new symbol: every field, then the byte 1.
    const uint8_t* BuildNewSymbol(uint8_t* buffer) const;
    // Sends BuildUpdate (mask). Returns 1.
    int SendUpdate(uint32_t mask) const;
    // Sends BuildNewSymbol when the order connection is logged on; 0 when it is not.
    int SendNewSymbol() const;
};

// Listeners of security-record changes (the trade manager, the security master): the
// record and the tag it came with.
Notifier<const SecInfo&, uint32_t>& SecInfoChanged();

// --- the security map: symbol -> record ---
int InitSecInfoMap(uint32_t buckets);
SecInfo* FindSecInfo(std::string_view symbol);
// Every stored record, in the map's order.
void ForEachSecInfo(const std::function<void(const SecInfo&)>& f);
// Deletes every record and empties the map. Returns 1.
int FreeAllSecInfos();
// A symbol seen for the first time gets a new record with every field of the received
// one; a known symbol takes the fields of the mask. Then the record is notified. Gives
// the stored record (null when the symbol cannot be a key).
SecInfo* StoreSecInfo(const SecInfo& received, uint32_t mask, uint32_t tag);

// Builds the query of one symbol's record into the caller's buffer.
const uint8_t* BuildSecInfoQuery(uint8_t* buffer, std::string_view symbol);

// Reader of order message 2030. Returns 1.
int ReadSecInfo(const uint8_t* packet);
