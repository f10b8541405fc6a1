#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CPkgBuff;
struct itemOrder;

// One execution of an order (message 1021, 32-bit presence mask).
struct itemTrade
{
    static constexpr uint32_t kBitTradeId = 1u << 0, kBitStatus = 1u << 12, kBitSymbol = 1u << 18,
                              kBitServerTexts = 1u << 30, kBitOrderFlags = 1u << 31;
    // Status word bits.
    static constexpr uint32_t kOpen = 1u << 0, kBuy = 1u << 6, kShort = 1u << 7, kCash = 1u << 8, kAddsLiquidity = 1u << 20,
                              kCFD = 1u << 24, kLiquidityValid = 1u << 28;

    uint32_t tradeid = 0;
    uint32_t trid = 0;
    uint32_t accid = 0;
    uint32_t entrid = 0;
    uint32_t origacc = 0;
    uint32_t origtrid = 0;
    uint32_t origoid = 0;
    uint32_t orderid = 0;
    uint32_t brid = 0;
    char route[10] = {};
    char bkrsym[5] = {};
    uint8_t trtype = 0;
    uint32_t status = 0;
    uint8_t execnum = 0;
    char conftxt[20] = {};
    char token[16] = {};
    int32_t qty = 0;
    double price = 0;
    char secsym[26] = {};
    uint8_t exchange = 0;
    double askprice = 0;
    double bidprice = 0;
    char rrno[8] = {};
    double commision = 0;
    uint32_t e_date = 0;
    uint32_t c_date = 0;
    uint32_t m_date = 0;
    uint32_t origExecQty = 0; // the shares first executed; 0 when saved without them
    double ecnFee = 0;
    double serverValue = 0; // carried, not interpreted
    char serverText1[3] = {};
    char serverText2[30] = {}; // read only
    char serverText3[30] = {}; // read only
    uint32_t orderFlags = 0;   // the order's second flag word

    void Init() { *this = itemTrade(); }
    void CopyAll(const itemTrade& from) { *this = from; }
    // Bit 30 copies and compares the first server text only.
    void Copy(const itemTrade& from, uint32_t mask);
    uint32_t Compare(const itemTrade& other) const;
    // Bit 30 reads all three server texts.
    uint32_t Read(CPkgBuff& reader);
    // Bit 30 writes the first server text only.
    void Write(CPkgBuff& writer, uint32_t mask) const;
    // Tells the trade windows, once the initial download is complete.
    void Notify(uint32_t mask);

    bool IsOpen() const { return status & kOpen; }
    bool IsBuy() const { return status & kBuy; }
    bool IsShort() const { return status & kShort; }
    bool IsTraining() const { return status & kCFD; }
    bool IsCash() const { return status & kCash; }
    // The liquidity bit (20) is valid only when bit 28 says so.
    bool HasLiquidity() const { return status & kLiquidityValid; }
    bool AddsLiquidity() const { return status & kAddsLiquidity; }
    void SetOpen(bool on) { status = on ? status | kOpen : status & ~kOpen; }
    void SetShort(bool on) { status = on ? status | kShort : status & ~kShort; }
    // "B" (also a buy to cover), "SS" or "S".
    const char* GetSideCode() const;
    // "BUY", "SHORT" or "SELL".
    const char* GetSideText() const;
    double GetECNFee() const { return ecnFee; }

    // The order's fields of a trade made from it; quantity, price and execution times
    // stay. 1.
    int InitFromOrder(const itemOrder& order);
    // Request 1021 sub-code 1, sent in any state. 1.
    int SendUpdate(uint32_t mask) const;
    // Clears the open bit and sends the trade id and status.
    int SendCancel();
};

itemTrade* FindTrade(uint32_t tradeid);
itemTrade* UpdateTrade(const itemTrade& received, uint32_t mask);
// The stored trades of a symbol, newest first.
void ForEachTradeOfSymbol(std::string_view symbol, const std::function<void(itemTrade&)>& f);
void ForEachTrade(const std::function<void(itemTrade&)>& f);
// The stored trades of one account, oldest first: only its own are walked.
void ForEachTradeOfAccount(uint32_t accid, const std::function<void(itemTrade&)>& f);
// The shares of an account's open trades, kept up to date as the trades are stored:
// all of them, those that added liquidity and those that removed it (0 or negative).
struct TradeShareTotals
{
    int64_t shares = 0;
    int64_t added = 0;
    int64_t removed = 0;
};
TradeShareTotals GetTradeShareTotals(uint32_t accid);
// The open trades of an account in a symbol that book into a position type (1 cash: not
// short and cash; 2 margin: not short and not cash; 3 short: short), kept up to date as
// the trades are stored: the shares and shares x price of the buys and of the sells.
struct OpenTradeSums
{
    int64_t buyShares = 0;
    double bought = 0;
    int64_t sellShares = 0;
    double sold = 0;
};
OpenTradeSums GetOpenTradeSums(uint32_t accid, std::string_view symbol, int type);
int DeleteAllTrades();
int GetTradeCount();
Notifier<const itemTrade&, uint32_t>& TradeChanged();
int ReadTrade(const uint8_t* packet);
