#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <string>
#include <string_view>

class CPkgBuff;

// One order: the orders of the user (or of the user's branch) as the order server
// reports them, and the new orders this client builds before sending them (32-bit
// presence mask; bit 31 announces the range block with its own mask).
struct itemOrder
{
    // Mask bits of the fields.
    static constexpr uint32_t kBitOrderId = 1u << 0, kBitTrader = 1u << 1, kBitAccount = 1u << 2,
                              kBitEnteredBy = 1u << 3, kBitOrigOrder = 1u << 4, kBitToken = 1u << 5,
                              kBitBranch = 1u << 6, kBitRoute = 1u << 7, kBitBrokerSymbol = 1u << 8,
                              kBitStatus = 1u << 9, kBitExecNum = 1u << 10, kBitConfText = 1u << 11,
                              kBitTokenText = 1u << 12, kBitQty = 1u << 13, kBitLeaves = 1u << 14,
                              kBitCanceled = 1u << 15, kBitSymbol = 1u << 16, kBitExchange = 1u << 17,
                              kBitPrice = 1u << 18, kBitStopPrice = 1u << 19, kBitTrailPrice = 1u << 20,
                              kBitAsk = 1u << 21, kBitBid = 1u << 22, kBitRRNo = 1u << 23, kBitTimeForce = 1u << 24,
                              kBitCreateDate = 1u << 25, kBitModifyDate = 1u << 26, kBitServerWord1 = 1u << 27,
                              kBitServerWord2 = 1u << 28, kBitFlags2 = 1u << 29, kBitFirstEntry = 1u << 30,
                              kBitRange = 1u << 31;
    // The inner mask the client writes its range block with: kind, high and low.
    static constexpr uint32_t kRangeWriteMask = 13;

    // Status word bits.
    static constexpr uint32_t kOpen = 1u << 0, kExecuted = 1u << 1, kCanceledBit = 1u << 2, kRejected = 1u << 3,
                              kAccepted = 1u << 4, kTimedOut = 1u << 5, kBuy = 1u << 6, kShort = 1u << 7,
                              kCash = 1u << 8, kMarket = 1u << 9, kStop = 1u << 10, kTrailing = 1u << 11,
                              kAON = 1u << 12, kRouteN = 1u << 14, kNonProprietary = 1u << 16,
                              kCFDHedge = 1u << 19, kConfirming = 1u << 20, kCFD = 1u << 24,
                              kStopRange = 1u << 26, kShortExempt = 1u << 29, kCancelPending = 1u << 30,
                              kFlatOut = 1u << 31;
    // Second flag word bits.
    static constexpr uint32_t kPegMask = 3, kALO = 1u << 2, kVWAP = 1u << 6, kTWAP = 1u << 7,
                              kPendingBit = 1u << 9, kManualClosed = 1u << 13;
    // Range kind bits.
    static constexpr uint32_t kRangeImplement = 1, kRangeCover = 2, kRangeLossSide = 4;

    uint32_t orderid = 0;
    uint32_t trid = 0;
    uint32_t accid = 0;
    uint32_t entrid = 0;
    uint32_t origoid = 0;
    uint32_t origtkn = 0;
    uint32_t brid = 0;
    char route[10] = {};
    char bkrsym[5] = {};
    uint32_t status = 0;
    uint8_t execnum = 0;
    char conftxt[20] = {};
    char token[16] = {};
    int32_t qty = 0;
    int32_t lvsqty = 0;
    int32_t cxlqty = 0;
    char secsym[26] = {};
    uint8_t exchange = 0;
    double price = 0;
    double stopprice = 0;
    double trailprice = 0;
    double askprice = 0;
    double bidprice = 0;
    char rrno[8] = {};
    int16_t tmforce = 0;
    uint32_t c_date = 0;
    uint32_t m_date = 0;
    uint32_t serverWord1 = 0; // carried, not interpreted
    uint32_t serverWord2 = 0; // carried, not interpreted
    uint32_t flags2 = 0;
    uint32_t firstEntryTime = 0;
    // Range block.
    uint32_t rangeKind = 0;
    uint32_t rangeStatus = 0; // 0 none covered, 1 partially, 3 totally
    double highPrice = 0;
    double lowPrice = 0;
    uint32_t coverQty = 0;
    uint32_t coverOrderId = 0;

    static const RecordLayout<itemOrder>& Layout();
    static const RecordLayout<itemOrder>& RangeLayout();

    void Init() { *this = itemOrder(); }
    void CopyAll(const itemOrder& from) { *this = from; }
    // The fields of the mask; bit 31 copies the whole range block.
    void Copy(const itemOrder& from, uint32_t mask);
    uint32_t Compare(const itemOrder& other) const;
    // An order of message 1020; gives its mask.
    uint32_t Read(CPkgBuff& reader);
    // The mask and its fields; with bit 31 the range block with inner mask 13.
    void Write(CPkgBuff& writer, uint32_t mask) const;
    // Tells the windows that show orders, once the initial download is complete.
    void Notify(uint32_t mask);

    bool IsActive() const { return status & kOpen; }
    bool IsBuy() const { return status & kBuy; }
    bool IsShort() const { return status & kShort; }
    bool IsMarket() const { return status & kMarket; }
    bool IsStop() const { return status & kStop; }
    bool IsAON() const { return status & kAON; }
    bool IsConfirming() const { return status & kConfirming; }
    bool IsTraining() const { return status & kCFD; }
    bool IsRange() const { return status & kStopRange; }
    bool IsPending() const { return flags2 & kPendingBit; }
    bool IsImplementRange() const { return rangeKind & kRangeImplement; }
    bool IsOption() const { return secsym[0] == '+'; }
    bool IsNasdaqListed() const { return exchange == 'Q' || exchange == 'S'; }
    // The trailing bit; `kind` gets '%' for a percentage trail, else '$'.
    bool IsTrailing(char* kind = nullptr) const
    {
        if (kind)
            *kind = stopprice > 0.00001 ? '%' : '$';
        return status & kTrailing;
    }
    void SetStatusBit(int bit, bool on)
    {
        status = on ? status | (1u << bit) : status & ~(1u << bit);
    }
    void SetCash(bool on) { SetStatusBit(8, on); }
    void SetCFDSub(bool on) { SetStatusBit(19, on); }
    void SetCFD(bool on) { SetStatusBit(24, on); }
    void SetShortExempt(bool on) { SetStatusBit(29, on); }
    void SetFlatOut(bool on) { SetStatusBit(31, on); }
    void SetImplementRange(bool on) { rangeKind = on ? 1 : 0; }
    void SetRoute(std::string_view text);
    void ClearTypeFlags() { status &= ~(kMarket | kStop | kTrailing | kRouteN); }
    void ClearPeg() { flags2 &= ~kPegMask; }
    void SetPrimaryPeg() { flags2 = (flags2 & ~kPegMask) | 1; }
    void SetMidPeg() { flags2 = (flags2 & ~kPegMask) | 2; }
    void SetMPP() { flags2 |= 3; }
    void SetALO() { flags2 |= kALO; }
    void SetVWAP() { flags2 |= kVWAP; }
    void SetTWAP() { flags2 |= kTWAP; }
    void SetPOV() { flags2 |= kVWAP | kTWAP; }

    // --- texts and codes ---
    // "L", "M", "S$", "S%", "SR", "SM" or "SL"; with values the prices follow ("SL:12.5",
    // "S%:2.5", a range as "SR:low/high"), each written in full in plain digits (DecimalText;
    // the percentage rounded to 15 significant digits), so that SetTypeCode reads it back
    // as the same price.
    std::string GetTypeCode(bool withValues) const;
    // Parses a type code (clears the type bits first); a stop-range code reads the buy
    // bit, so the side comes first. With values each is read from its whole text (no
    // exponent, no "nan") and must be within its field's range (OrderFieldRules: the stop,
    // the trailing amount or percentage, each bound of a range), a range's high above its
    // low. 1 parsed, 0 refused (no price set).
    int SetTypeCode(const char* code, bool withValues);
    std::string GetTIFText() const;
    // A word ("DAY", "GTC" ...; empty is DAY) or minutes ("30", "30MIN", "30 M") or
    // seconds ("120SEC"), the number read whole; outside its range (OrderFieldRules) or any other text
    // refused. 1 set, 0 refused (nothing changed).
    int SetTIFText(std::string_view text);
    // True for a time in force an order may hold: the code of a word (0 IOC to -8 ALL)
    // or minutes within the field's range.
    static bool IsTimeInForce(int64_t code);
    // Mode 'i' or 'I' parses the buffer in the basket lines' short form, as SetTIFText
    // does (1 set, 0 refused); any other mode writes the time-in-force word into it
    // (`size` bytes) and gives 1.
    int TIFText(char mode, char* buffer, size_t size);
    const char* GetStatusText() const;
    const char* GetSideCode() const;
    // "B", "SS" or "S" (clearing the buy and stop bits first); 1, or 0 for any other text.
    int SetSideCode(std::string_view text);
    // The words of the order-type boxes; sets bits only.
    void SetTypeText(std::string_view word);
    // The instruction words ("AON", "ALO", pegs, algorithms).
    void SetInstructionText(std::string_view word);
    // A route name with its one-letter type suffix ("ARCAM"). 1 set, 0 refused.
    int SetRouteCode(const char* code);
    // "trader:account" or "account"; 1 when the trader has a link to the open account.
    int SetAccountText(uint32_t defaultTrader, std::string_view text);
    // "T", "S", "M", "C", then "Short", then "Buy" or "Sell" ("SM Short Sell").
    std::string GetTypeSideText() const;

    // --- the pre-send check (itemOrderCheck.cpp) ---
    // Fills the derived fields, checks rights, quantity, price band, cash and margin
    // rules and the position, reserves buying power and asks for confirmation. 1 when
    // the order may be sent; 0 with the reason in `message` (empty when the user said
    // No). Options bit 0 prices a market order from the other side of the quote.
    int CheckBeforeSend(std::string& message, int options);
    // The side checks: 1 passed, 0 refused; `amount` the buying power the order needs.
    // CheckSell's options bit 4: check the position.
    int CheckBuy(std::string& message, double& amount);
    int CheckSell(std::string& message, int options, double& amount);
    int CheckShort(std::string& message, double& amount);
    // The price a buying-power figure takes for this order.
    double GetBuyingPowerPrice() const;
    // Whether the account's buying power less its held amount covers the order.
    bool HasBuyingPower() const;
    // Created after today's midnight of the market clock.
    bool IsEnteredToday() const;
    // The symbol's previous close, 0 when it is not above 0.00001 or unknown.
    double GetPrevClose() const;
    // Hands the order to the chart library when the logged-in trader's enabled link
    // reaches its open account; SendToChartIfLive skips a finished order.
    void SendToChart() const;
    void SendToChartIfLive() const;

    // Whether the order managers still list the order as working.
    bool IsWorking() const;
    // The first entry time when set and not later than the creation time, else that.
    uint32_t GetEntryTime() const;

    // --- requests (1 sent, 0 not) ---
    // A new order: gives it a client token when it has none, sets leaves and the open
    // bit, sends it and keeps a pending copy until its record arrives. Refused (nothing
    // sent, nothing changed) when not logged on or when its account is unknown.
    int SendNew();
    // Cancels `shares` of the leaves; 0 or less cancels all of them.
    int SendCancel(int32_t shares) const;
    int SendCancelReplace(double newPrice, int32_t newShares) const;
    // The range order's prices, and its cancel; both start sending at once.
    int SendModifyRange(double high, double low) const;
    int SendCancelRange() const;
    // The administrator's confirm and route change (the new route is put into `route`
    // first); 0 and nothing sent for an order that does not wait for confirmation.
    int SendConfirm() const;
    int SendChangeRoute() const;
    // The administrator's close of an open order.
    int SendManualClose() const;
};

// A branch's short name (or its display text); the id when no branch has it; "" for 0.
std::string GetBranchText(uint32_t branchId, bool shortName);

// The order map (by order id) and the pending copies (by client token).
itemOrder* FindOrder(uint32_t orderid);
itemOrder* FindPendingOrder(uint32_t token);
// Keeps a copy of a new order just sent under its client token.
void AddPendingOrder(const itemOrder& order);
// The store routine of a received order; gives the stored order.
itemOrder* UpdateOrder(const itemOrder& received, uint32_t mask);
// Message 1024: result not 0 accepted (the copy takes the order id), 0 refused (the
// copy is dropped). A token without a copy is ignored. 0.
int ApplyNewOrderAck(uint8_t result, uint32_t token, uint32_t orderid);
int DeleteAllOrders();
// The session reset before a redownload: deletes the orders and keeps the pending
// copies aside until the redownload's records show which of them the server has.
int DeleteOrdersForRedownload();
// The copies kept aside whose record has not come back (the orders that never left);
// the list is emptied.
std::vector<itemOrder> TakeUnsentOrders();
void ForEachOrder(const std::function<void(itemOrder&)>& f);
int GetOrderCount();
int GetPendingOrderCount();

// Open leaves of one account and symbol, over the stored orders and the pending copies.
int32_t GetOpenSellShares(uint32_t accid, std::string_view symbol);
int32_t GetOpenBuyShares(uint32_t accid, std::string_view symbol);
// Sell leaves over the stored orders only, leaving out `except` (an order being replaced).
int32_t GetOpenSellSharesExcept(uint32_t accid, std::string_view symbol, const itemOrder* except);
// Sends a cancel of all leaves for every open stored order of the account.
void CancelAccountOrders(uint32_t accid);

// The order history of an account between two times (1020 sub-code 15); starts
// sending at once.
int RequestOrderHistory(uint32_t accid, uint32_t from, uint32_t to, uint32_t extra1, uint32_t extra2);

// The order windows, in the order they are told (the order and the mask).
Notifier<const itemOrder&, uint32_t>& OrderChanged();

// The dollars a new order of the account carries as short requirement; plugged in by
// the account figures (0 until then).
void SetShortRequirementSource(std::function<double(uint32_t accid)> source);

// The readers of messages 1020 and 1024.
int ReadOrder(const uint8_t* packet);
int ReadNewOrderAck(const uint8_t* packet);
