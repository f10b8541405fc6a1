#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class CPkgBuff;
class IssueInfo;
class OptInfo;
struct itemOrder;

// The holding of one account in one symbol under one type (1 cash, 2 margin, 3 short),
// as the order server keeps it (message 1002, 16-bit presence mask).
struct itemPosition
{
    static constexpr uint32_t kBitAccount = 1u << 0, kBitSymbol = 1u << 1, kBitType = 1u << 2,
                              kBitBranch = 1u << 3, kBitInitShares = 1u << 4, kBitInitPrice = 1u << 5,
                              kBitShares = 1u << 6, kBitAvgCost = 1u << 7, kBitServerPnL = 1u << 8,
                              kBitRealized = 1u << 9, kBitCreate = 1u << 10, kBitModify = 1u << 11,
                              kBitExtra = 1u << 15;
    static constexpr uint32_t kKeyBits = 0xF; // key and branch always travel
    static constexpr uint8_t kCash = 1, kMargin = 2, kShortType = 3;
    static constexpr uint32_t kFlatOutSent = 1u << 1;

    uint32_t accid = 0;
    char secsym[26] = {};
    uint8_t type = 0;
    uint32_t brid = 0;
    int32_t initShares = 0;
    double initPrice = 0;
    int32_t shares = 0;
    uint32_t extraWord = 0; // carried, not interpreted
    double avgCost = 0;
    double serverPnL = 0;
    double realized = 0;
    uint32_t createTime = 0;
    uint32_t modifyTime = 0;
    // Not on the wire.
    uint32_t localFlags = 0;
    double unrealized = 0;

    static const RecordLayout<itemPosition>& Layout();

    void Copy(const itemPosition& from, uint32_t mask) { Layout().Copy(*this, from, mask); }
    uint32_t Compare(const itemPosition& other) const { return Layout().Compare(*this, other); }
    uint32_t Read(CPkgBuff& reader) { return Layout().Read(reader, *this); }
    // Fills this record's values (bits 4 to 11: init shares and price, shares, average
    // cost, server P&L, realized, create and modify time) from the stored position
    // with this record's key: 1. None stored: those values cleared, the key kept; 0.
    int LoadFromList();
    // Request 1102 sub-code 2 with the key and branch added; sent in any state. 1.
    int SendUpdate(uint32_t mask) const;
    // Tells the position windows, once the initial download is complete.
    void Notify(uint32_t mask);

    bool IsLong() const { return type == kCash || type == kMargin; }
    bool IsShortPosition() const { return type == kShortType; }
    bool IsFlatOutSent() const { return localFlags & kFlatOutSent; }
    void SetFlatOutSent() { localFlags |= kFlatOutSent; }
    // "Cash", "Margin", "Short" or "Error".
    const char* GetTypeText() const;

    // The quote a P&L is computed against.
    struct Quote
    {
        double bid = 0, ask = 0, last = 0, prevClose = 0;
    };
    // Unrealized and basis P&L of an equity position; `closedRule`: the market is
    // closed and the caller asks for the closed-market rule. Stores the unrealized value.
    void CalcEquityPnL(const Quote& quote, bool closedRule, double& unrealizedOut, double& basisOut);
    // The same against the symbol's market record (looked up when null); `closedFlag`
    // asks for the closed-market rule while the market is closed. Null, with the
    // outputs left alone, when the symbol has no market record.
    const IssueInfo* CalcEquityPnL(const IssueInfo* record, int closedFlag, double& unrealizedOut,
                                   double& basisOut);
    // An option position against its option record (looked up by the symbol without
    // its "+" when null); every value is per share times the contract size.
    const OptInfo* CalcOptionPnL(const OptInfo* record, int closedFlag, double& unrealizedOut, double& basisOut);
    struct Values
    {
        double unrealized = 0, cost = 0, bid = 0, ask = 0, last = 0, prevClose = 0, basis = 0;
    };
    // The P&L of an option or equity position with its quote; 0 (and unrealized 0)
    // without a market record.
    int GetValues(int closedFlag, Values& out);
    // factor x shares x last, the factor only for a symbol its security record marks
    // non-marginable; negative for a short position when `signedValue`. 0 without a
    // market record or for another type.
    double GetMarketValue(double factor, bool signedValue) const;
    // Bid (long) or ask (short), else the last, the previous close, the init price.
    double GetMarketPrice() const;
    // Unrealized P&L against a quote: long at the bid (the last with the LastPx switch),
    // short at the ask (or the last).
    double GetUnrealized(const Quote& quote) const;
    // The symbol's previous close, 0 when it is not above 0.00001 or unknown.
    double GetPrevClose() const;
    // Hands the position to the chart library when the logged-in trader has a link to
    // its account: 1 (also without a link, nothing sent), 0 when the account is unknown.
    int SendToChart() const;

    // Whether the loss from the average cost to `price` passes the limit (percent) of
    // the position's side.
    void CheckLossLimits(double shortLimit, double longLimit, double price, bool& shortHit, bool& longHit) const;
};

// What one unit of a symbol's positions is worth now: an option ("+" and its code) at its
// own last price, a unit being the shares a contract stands for; any other symbol at its
// market record's last price, a unit one share. Every screen that shows a position's
// price or value reads it here. Nothing without a market record.
struct PositionMark
{
    double last = 0;
    double multiplier = 1;
};
std::optional<PositionMark> MarkOfSymbol(std::string_view symbol);

// The P&L switches of the risk-control settings: the basis (init price or previous
// close) and the mark (bid/ask or last). The configuration object's pnlUse* members
// hold them; every P&L reads them from there when it is computed.
struct PnLSwitches
{
    bool avgPx = false, yClosePx = false, l1AskBidPx = false, lastPx = false;

    static PnLSwitches FromConfig();
};

// 1, 2, 3 for "Cash", "Margin", "Short"; 0 otherwise.
int ParsePositionType(std::string_view text);
// One position of an account and symbol over all types: shares summed, init price and
// average cost weighted by shares. False when the account holds none of the symbol.
bool GetCombinedPosition(uint32_t accid, std::string_view symbol, itemPosition& combined);
// The realized P&L of an account's positions in a symbol.
double GetRealizedSum(uint32_t accid, std::string_view symbol);
// The cash and margin shares of the order's account and symbol less its open sells.
int32_t GetSellableShares(const itemOrder& order);
// Type 0 matches any type (the first found).
itemPosition* FindPosition(uint32_t accid, std::string_view symbol, uint8_t type);
itemPosition* UpdatePosition(const itemPosition& received, uint32_t mask);
// One line of a clearing firm's position file, sent as an update. 1 sent, 0 refused.
int ImportPosition(std::string_view accountName, std::string_view symbol, int type, int32_t shares, double price);
int DeleteAllPositions();
int GetPositionCount();
void ForEachPosition(const std::function<void(itemPosition&)>& f);
// The positions of one account: only its chain of the position map is walked.
void ForEachPositionOf(uint32_t accid, const std::function<void(itemPosition&)>& f);
// The positions in one symbol, through an index kept as they are stored.
void ForEachPositionOfSymbol(std::string_view symbol, const std::function<void(itemPosition&)>& f);
Notifier<const itemPosition&, uint32_t>& PositionChanged();
int ReadPosition(const uint8_t* packet);
