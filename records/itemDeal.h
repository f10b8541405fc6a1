#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <forward_list>
#include <functional>
#include <string_view>

class CPkgBuff;

// A count or id that a deal leaves to its default deal, and a money value.
inline constexpr int32_t kDealUnset = -1;
inline constexpr double kDealUnsetValue = -1.0;

// One per-route fee entry of a deal (the "Path Fee" grid). Unset values are -1.
struct itemDealRoute
{
    // Route bits on the wire, in the order the fields travel.
    static constexpr uint8_t kBitName = 0x01, kBitPerTicket = 0x02, kBitPerExecution = 0x04,
                             kBitPerShareRemoving = 0x08, kBitPerShareAdding = 0x10, kBitEnable = 0x20,
                             kBitOddLot = 0x40;
    // Fee kinds of GetFee and SetFeeText.
    enum FeeKind { kPerTicket = 1, kPerExecution = 2, kPerShareRemoving = 3, kPerShareAdding = 4, kEnable = 5, kOddLot = 6 };

    int32_t enable = kDealUnset;
    char name[10] = {};
    double perTicket = kDealUnsetValue;
    double perExecution = kDealUnsetValue;
    double perShareRemoving = kDealUnsetValue;
    double perShareAdding = kDealUnsetValue;
    double oddLot = kDealUnsetValue;

    void Copy(const itemDealRoute& from) { *this = from; }
    // Kind 1 to 6 (the enable word as a number); -1.0 for any other kind.
    double GetFee(int kind) const;
    // Kinds 1-4 and 6 from a decimal text, kind 5 from a whole-number text, each read
    // from the whole text as a typed number is (no exponent, no NaN or infinity). 1 set,
    // 0 refused.
    int SetFeeText(int kind, std::string_view text);
    bool IsSet(int kind) const { return GetFee(kind) != kDealUnsetValue; }
};

// The scalar part of a deal as it travels (16-bit presence mask).
struct DealFields
{
    static constexpr uint32_t kBitId = 0x0001, kBitName = 0x0002, kBitDefault = 0x0004, kBitLimitShare = 0x0008,
                              kBitRate = 0x0010, kBitLimitAdjust = 0x0020, kBitMarketAdjust = 0x0040,
                              kBitChargeFrom = 0x0080, kBitBaseComm = 0x0100, kBitChargeTo = 0x0200,
                              kBitMaxComm = 0x0400, kBitNote = 0x0800, kBitFurther = 0x1000, kBitRouteCount = 0x2000,
                              kBitBranch = 0x4000, kBitLimitCapital = 0x8000;

    uint32_t id = 0;
    char name[10] = {};
    uint32_t defaultDeal = 0;
    int32_t limitShare = kDealUnset;
    double ratePerShare = kDealUnsetValue;
    double limitAdjust = kDealUnsetValue;
    double marketAdjust = kDealUnsetValue;
    int32_t chargeFrom = kDealUnset;
    double baseComm = kDealUnsetValue;
    int32_t chargeTo = kDealUnset;
    double maxComm = kDealUnsetValue;
    char note[256] = {};
    uint32_t further = 0; // kept as received, sent back unchanged
    uint8_t routeCount = 0; // only on the wire
    uint32_t branchId = 0;
    double limitCapital = 0;

    static const RecordLayout<DealFields>& Layout();
};

// The tiered reading of the thirteen words from the limit order share through the
// maximum commission, for a deal whose note begins with ".second.".
struct DealTiers
{
    float equityBase = 0;
    float shareRate[3] = {};
    int32_t shareRange[3] = {};
    float optionBase = 0;
    float contractRate[2] = {};
    int32_t contractRange[2] = {};
    float futuresBase = 0;
};

// A commission schedule with its per-route fees. Deal 0 is the root of every
// default-deal chain.
struct itemDeal : DealFields
{
    // Bits of the wanted-value mask of ResolveInherited.
    static constexpr uint32_t kWantLimitShare = 0x01, kWantRate = 0x02, kWantLimitAdjust = 0x04,
                              kWantMarketAdjust = 0x08, kWantChargeFrom = 0x10, kWantBaseComm = 0x20,
                              kWantChargeTo = 0x40, kWantMaxComm = 0x80;
    // Bits of the wanted-fee mask of ResolveRouteInherited.
    static constexpr uint32_t kWantPerTicket = 0x01, kWantPerExecution = 0x02, kWantPerShareRemoving = 0x04,
                              kWantPerShareAdding = 0x08, kWantEnable = 0x10, kWantOddLot = 0x20;
    // The most route entries one package carries.
    static constexpr int kMaxRoutes = 55;
    // How many steps up the default deals every inheritance walk takes at most.
    static constexpr int kMaxChain = 50;

    std::forward_list<itemDealRoute> routes;

    void Init() { *this = itemDeal(); }
    void Clear() { Init(); }
    void FreeRoutes() { routes.clear(); }
    // Every scalar field and the note.
    void CopyFields(const DealFields& from) { static_cast<DealFields&>(*this) = from; }
    // The fields, then copies of the source's entries, each put at the head (so the
    // copy's list is in the reverse order).
    void CopyFrom(const itemDeal& from);
    itemDealRoute* FindRoute(std::string_view name);
    const itemDealRoute* FindRoute(std::string_view name) const;
    void AddRoute(const itemDealRoute& entry, bool atEnd);
    void RemoveRoute(std::string_view name);
    int RouteCount() const;
    void Notify();

    // Request 1031 sub 1 into the writer: byte 1, the mask of the write rule, the
    // fields and the route entries in list order. 0 (and a message) when the deal has
    // more entries than one package carries or does not fit into one packet.
    int Write(CPkgBuff& writer) const;
    // The mask Write sends.
    uint32_t WriteMask() const;

    // The tiered reading of the schedule words, and their writing.
    DealTiers GetTiers() const;
    void SetTiers(const DealTiers& tiers);
};

itemDeal* FindDeal(uint32_t id);
// The deal of the id, created cleared when missing.
itemDeal* FindOrCreateDeal(uint32_t id);
void DeleteDeal(uint32_t id);
int DeleteAllDeals();
int GetDealCount();
// Every stored deal, under the map's lock.
void ForEachDeal(const std::function<void(itemDeal&)>& f);

// The open deal windows: the changed deal, or null for a deleted one.
Notifier<const itemDeal*>& DealChanged();
void NotifyDealWindows(const itemDeal* deal);

// A deal package of message 1031 kind 1 (the reader stands after the kind byte).
// 1 after storing the deal; 0 when refused ("Wrong Deal Package!") or short.
int ReadDealPackage(CPkgBuff& reader);
// Message 1031: kind 1 a package, kind 3 a deletion; other kinds are ignored. 1.
int ReadDeals(const uint8_t* packet);

// Requests, only while the order connection is logged on; 1 sent.
int SendDeal(const itemDeal& deal);      // sub 1
int RequestDeals(uint32_t id);           // sub 2, 0 = every deal
int SendDealDelete(uint32_t id);         // sub 3

// The inheritance walks: the deal, then its default deals at most 50 steps up (deal 0
// ends a walk). Wanted values that a deal sets go to `out` and leave the mask. 1 when
// all were found or deal 0 was reached, 0 after 50 steps up or at a missing deal 0.
int ResolveInherited(const itemDeal& deal, uint32_t wanted, itemDeal& out);
int ResolveRouteInherited(const itemDeal& deal, uint32_t wanted, std::string_view route, itemDealRoute& out);
// The fee that the deal's default deals, at most 50 steps up, set for the route, for
// display; -1.0 when none.
double GetInheritedRouteFee(const itemDeal& deal, std::string_view route, int kind);
