#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CPkgBuff;

// One clearing ticket (message 1022, 32-bit presence mask): the record commissions,
// fees and the clearing files are made from. Tickets are kept only when a ticket
// window asks for them.
struct itemTicket
{
    static constexpr uint32_t kBitTicketId = 1u << 0, kBitStatus = 1u << 9, kBitSymbol = 1u << 13,
                              kBitLiquidity = 1u << 20;
    // Status word bits.
    static constexpr uint32_t kBuy = 1u << 6, kShort = 1u << 7, kCash = 1u << 8, kMarket = 1u << 9,
                              kClosing = 1u << 22, kHasLiquidity = 1u << 28;

    uint32_t ticketid = 0;
    uint32_t trid = 0;
    uint32_t accid = 0;
    uint32_t serverWord1 = 0; // carried, not interpreted
    uint32_t tradeid = 0;
    uint32_t orderid = 0;
    uint32_t brid = 0;
    char route[10] = {};
    char bkrsym[5] = {};
    uint32_t status = 0;
    uint8_t executions = 0;
    int32_t qty = 0;
    double price = 0;
    char secsym[26] = {};
    uint8_t exchange = 0;
    char serverText[8] = {}; // carried, not interpreted
    double commission = 0;
    uint32_t e_date = 0;
    uint32_t serverWord2 = 0;
    double ecnFee = 0;
    int32_t liquidity = 0; // added minus removed shares; kept only with kHasLiquidity
    uint32_t serverWord3 = 0;
    uint32_t serverWord4 = 0;

    void Init() { *this = itemTicket(); }
    void CopyAll(const itemTicket& from) { *this = from; }
    void Copy(const itemTicket& from, uint32_t mask);
    // The fields of the mask; the liquidity ends 0 unless the status says it is there.
    uint32_t Read(CPkgBuff& reader);
    void Write(CPkgBuff& writer, uint32_t mask) const;
    // Tells the ticket windows; the reader calls it for every ticket it stores.
    void Notify(uint32_t mask);

    bool IsBuy() const { return status & kBuy; }
    bool IsShort() const { return status & kShort; }
    bool IsClosing() const { return status & kClosing; }
    bool HasLiquidity() const { return status & kHasLiquidity; }
    void SetLiquidity(bool on) { status = on ? status | kHasLiquidity : status & ~kHasLiquidity; }
    // "B", "BC" (a closing buy), "SS" (an opening sell) or "S" (a closing sell).
    const char* GetSideCode() const;
    double GetCommission() const { return commission; }
    double GetECNFee() const { return ecnFee; }
    // The commission field holds commission and fee together: the pure commission and
    // the fee, which never exceeds the total.
    void SplitFees(double& pureCommission, double& fee) const;
    // The deal's market or limit adjustment of the ticket's account link; 0 without one.
    double GetCommissionRate() const;
};

itemTicket* FindTicket(uint32_t ticketid);
// The store routine; no window is told.
itemTicket* UpdateTicket(const itemTicket& received, uint32_t mask);
// The stored tickets of a symbol, newest first.
void ForEachTicketOfSymbol(std::string_view symbol, const std::function<void(itemTicket&)>& f);
// Every stored ticket, in the store's order.
void ForEachTicket(const std::function<void(itemTicket&)>& f);
int DeleteAllTickets();
// The same under the ticket map's lock, before a ticket manager asks again.
void DeleteAllTicketsAndIndex();
int GetTicketCount();
Notifier<const itemTicket&, uint32_t>& TicketChanged();

// The queries of message 1022 (1 sent, 0 not logged on).
int RequestAccountTickets(uint32_t accid);
int RequestBranchTickets(uint32_t brid);
int RequestTicketHistory(uint32_t accid, uint32_t from, uint32_t to, uint32_t extra1, uint32_t extra2);

// Shares and share-weighted averages per side of one account's executions in a symbol
// under a position type (1 cash, 2 margin, 3 short); all 0 for any other type.
struct SideAverages
{
    int32_t buyShares = 0;
    int32_t sellShares = 0;
    double buyAverage = 0;
    double sellAverage = 0;
};
SideAverages GetTicketAverages(uint32_t accid, std::string_view symbol, int type);
// The same over the open trades (a buy to cover is a short buy), with the buy share sum
// then set to the given position size.
SideAverages GetTradeAverages(uint32_t accid, std::string_view symbol, int type, int32_t positionShares);

// The reader of message 1022.
int ReadTicket(const uint8_t* packet);
