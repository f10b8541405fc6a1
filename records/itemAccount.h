#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

class CPkgBuff;
struct BPFigures;
struct RiskSummary;
struct RiskViewBuyingPower;

// The main part of an account: master data and rights (16-bit presence mask). Bit
// 0x2000 carries the whole alert block, written together in this order.
struct AccountMain
{
    uint32_t id = 0;
    char name[13] = {};
    uint32_t branchId = 0;
    uint32_t flags = 0;
    char rrno[8] = {};
    int32_t link = 0;
    uint32_t personId = 0;
    uint32_t addressId = 0;
    uint32_t flags2 = 0; // bits 0-7 slippage in cents, bit 9 "Reserve Order"
    uint32_t createTime = 0;
    uint32_t modifyTime = 0;
    char note[256] = {};
    char bankAccount[21] = {};
    char alertEmail[51] = {};
    uint8_t shortRise = 0;
    uint8_t marginDrop = 0;
    uint8_t totalDrop = 0;
    double lossAlert = 0;
    uint32_t alertDelay = 0; // minutes
    double gainAlert = 0;
    uint32_t expireDate = 0;
    int32_t minLimitGap = 0; // cents

    static const RecordLayout<AccountMain>& Layout();
};

// Buying-power and equity figures (16-bit mask) and the code part (its own mask).
struct itemEquity
{
    static constexpr uint32_t AllCodesMask = 255;

    uint32_t accountId = 0;
    double openBuyingPower = 0;
    double initialMargin = 0;
    double openEquity = 0;
    double figure10 = 0;
    double leverage = 0;
    double currentBuyingPower = 0;
    double overnightBuyingPower = 0;
    double heldBuyingPower = 0;
    double equity = 0;
    double buyingPowerLimit = 0;
    double endOfDayUnrealized = 0;
    double figure1000 = 0;
    uint32_t tickets = 0;
    double dayGainLoss = 0;
    uint32_t word8000 = 0;
    char code[5] = {};
    uint8_t accountCode = 0; // I, A, E, P, X
    uint8_t memberCode = 0;  // N

    static const RecordLayout<itemEquity>& Layout();
    static const RecordLayout<itemEquity>& CodeLayout();

    void Init() { *this = itemEquity(); }
    uint32_t Read(CPkgBuff& reader) { return Layout().Read(reader, *this); }
    uint32_t ReadCodes(CPkgBuff& reader) { return CodeLayout().Read(reader, *this); }
    void Write(CPkgBuff& writer, uint32_t mask) const { Layout().Write(writer, *this, mask); }
    void WriteCodes(CPkgBuff& writer, uint32_t mask) const { CodeLayout().Write(writer, *this, mask); }
    void Copy(const itemEquity& from, uint32_t mask) { Layout().Copy(*this, from, mask); }
    void CopyCodes(const itemEquity& from, uint32_t mask) { CodeLayout().Copy(*this, from, mask); }
    void CopyAll(const itemEquity& from) { *this = from; }
    void Assign(const itemEquity& from) { *this = from; }
    // Every figure bit; the code part is not compared.
    uint32_t Compare(const itemEquity& other) const { return Layout().Compare(*this, other); }
};

// The account's order limits (32-bit mask; twelve u32 values).
struct RiskCtrlSetting
{
    uint32_t accountId = 0;
    uint32_t flags = 0; // bit 0 buy, 1 liquidate, 2 short sell allowed, 3 ignore the leverage alert
    uint32_t value4 = 0;
    uint32_t sharesPerOrder = 0;
    uint32_t dollarsPerOrder = 0;
    uint32_t sharesPerSymbol = 0;
    uint32_t dollarsPerSymbol = 0;
    uint32_t percentPerSymbol = 0;
    uint32_t executionsPerSymbol = 0;
    uint32_t outOfRangePercent = 0;
    uint32_t sharesPerDay = 0;
    uint32_t dollarsPerDay = 0;

    static const RecordLayout<RiskCtrlSetting>& Layout();
    uint32_t Read(CPkgBuff& reader) { return Layout().Read(reader, *this); }
    void Write(CPkgBuff& writer, uint32_t mask) const { Layout().Write(writer, *this, mask); }
    void Copy(const RiskCtrlSetting& from, uint32_t mask) { Layout().Copy(*this, from, mask); }
    uint32_t Compare(const RiskCtrlSetting& other) const { return Layout().Compare(*this, other); }
    RiskCtrlSetting& SetAllowsBuy(bool on) { return SetBit(0, on); }
    RiskCtrlSetting& SetAllowsLiquidate(bool on) { return SetBit(1, on); }
    RiskCtrlSetting& SetAllowsShortSell(bool on) { return SetBit(2, on); }
    RiskCtrlSetting& SetIgnoresLeverageAlert(bool on) { return SetBit(3, on); }

private:
    RiskCtrlSetting& SetBit(int bit, bool on)
    {
        flags = on ? flags | 1u << bit : flags & ~(1u << bit);
        return *this;
    }
};

// The account's loss-control thresholds (32-bit mask; three u32, six doubles).
struct LossCtrlSetting
{
    uint32_t accountId = 0;
    uint32_t flags = 0; // bit 0 "Kick order and flat position", bit 1 "Display alert"
    uint32_t value4 = 0;
    double totalMaxLoss = 0;
    double positionMaxLoss = 0;
    double positionHighWatermark = 0;
    double positionDropDown = 0; // fraction
    double totalHighWatermark = 0;
    double totalDropDown = 0; // fraction

    static const RecordLayout<LossCtrlSetting>& Layout();
    void Clear() { *this = LossCtrlSetting(); }
    uint32_t Read(CPkgBuff& reader) { return Layout().Read(reader, *this); }
    void Write(CPkgBuff& writer, uint32_t mask) const { Layout().Write(writer, *this, mask); }
    void Copy(const LossCtrlSetting& from, uint32_t mask) { Layout().Copy(*this, from, mask); }
    uint32_t Compare(const LossCtrlSetting& other) const { return Layout().Compare(*this, other); }
};

// One trading account: its main part, equity figures, order limits and loss-control
// thresholds, the risk-flag slots and the account's symbols.
struct itemAccount
{
    struct RiskFlagSlot
    {
        uint32_t bit = 0;
        int hour = 0;
        int minute = 0;
        uint32_t raised = 0;
    };

    RiskFlagSlot riskSlots[5];
    AccountMain main;
    itemEquity equity;
    RiskCtrlSetting risk;
    LossCtrlSetting loss;
    std::set<std::string> symbols;

    itemAccount() { ResetFlagTimes(); }
    explicit itemAccount(uint32_t id);

    void ResetFlagTimes();
    void Init() { main = AccountMain(); }
    void InitAll();
    void CopyMain(const itemAccount& from)
    {
        main = from.main;
        std::copy(std::begin(from.riskSlots), std::end(from.riskSlots), std::begin(riskSlots));
    }
    void Copy(const itemAccount& from, uint32_t mask) { AccountMain::Layout().Copy(main, from.main, mask); }
    // Every main-part bit except the two server times.
    uint32_t Compare(const itemAccount& other) const
    {
        return AccountMain::Layout().Compare(main, other.main) & ~0x0C00u;
    }
    uint32_t Read(CPkgBuff& reader) { return AccountMain::Layout().Read(reader, main); }
    // The mask as given (the id only with bit 0x0001).
    void Write(CPkgBuff& writer, uint32_t mask) const { AccountMain::Layout().Write(writer, main, mask); }
    void Notify(uint32_t mask);
    void NotifyEquity(uint32_t mask);
    void AddSymbol(const std::string& symbol) { symbols.insert(symbol); }

    uint32_t Id() const { return main.id; }
    bool IsOpen() const { return (main.flags & 3) == 1; }
    bool IsDeleted() const { return (main.flags & 3) == 2; }
    bool IsMargin() const { return Bit(4); }
    bool IsCFD() const { return Bit(5); }
    bool IsProprietary() const { return Bit(6); }
    bool GetFlagBit3() const { return Bit(3); }
    bool GetFlagBit7() const { return Bit(7); }
    bool GetFlagBit20() const { return Bit(20); }
    bool GetFlagBit21() const { return Bit(21); }
    bool GetFlagBit22() const { return Bit(22); }
    bool IsMarginReq200() const { return Bit(25); }
    bool IsHedge() const { return Bit(26); }
    bool GetFlagBit27() const { return Bit(27); }
    bool IsLocked() const { return Bit(29); }
    bool GetFlagBit30() const { return Bit(30); }
    bool GetFlagBit31() const { return Bit(31); }
    bool GetFlag2Bit9() const { return (main.flags2 & 1u << 9) != 0; }
    itemAccount& SetFlagBit3(bool on) { return SetBit(3, on); }
    itemAccount& SetMargin(bool on) { return SetBit(4, on); }
    itemAccount& SetCFD(bool on) { return SetBit(5, on); }
    itemAccount& SetProprietary(bool on) { return SetBit(6, on); }
    itemAccount& SetFlagBit7(bool on) { return SetBit(7, on); }
    itemAccount& SetFlagBit20(bool on) { return SetBit(20, on); }
    itemAccount& SetFlagBit22(bool on) { return SetBit(22, on); }
    itemAccount& SetFlagBit25(bool on) { return SetBit(25, on); }
    itemAccount& SetFlagBit26(bool on) { return SetBit(26, on); }
    itemAccount& SetFlagBit27(bool on) { return SetBit(27, on); }
    itemAccount& SetFlagBit29(bool on) { return SetBit(29, on); }
    itemAccount& SetFlagBit30(bool on) { return SetBit(30, on); }
    itemAccount& SetFlagBit31(bool on) { return SetBit(31, on); }
    itemAccount& SetFlag2Bit9(bool on)
    {
        main.flags2 = on ? main.flags2 | 1u << 9 : main.flags2 & ~(1u << 9);
        return *this;
    }

    const char* GetStatusText() const;
    int SetStatusText(std::string_view text);
    // The name, or "name (tag)" when the note begins with a tag in '#' or '('.
    std::string GetDisplayName() const;
    // No account is ever over its overnight buying power.
    int AlwaysZero() const { return 0; }

    // --- figures and risk flags (itemAccountFigures.cpp) ---
    // The raised risk flags and the position totals; `closed`: use the closed-market
    // P&L rule when the market is closed. The Ex form adds market values and symbols.
    uint32_t GetRiskSummary(bool closed, RiskSummary& out);
    uint32_t GetRiskSummaryEx(bool closed, RiskSummary& out);
    // "PL,", "T,", "M,", "S,", "G," for each flag present.
    static const char* GetRiskFlagsText(uint32_t flags);
    // 1 when there is nothing to report, 0 when the new flags must be sent.
    int SetRiskFlags(uint32_t flags);
    void SetRiskFlagBits(uint32_t word);
    // Request 1101 sub 3 with the new risk bits in the flag word (any state).
    int SendRiskFlags(uint32_t flags) const;
    double GetShortRequirement() const;
    double GetMarginValue() const;
    BPFigures GetBPFigures(double pnl, double marketValue) const;
    BPFigures GetBPFiguresBrief(double pnl, double marketValue) const;
    RiskViewBuyingPower GetRiskViewBuyingPower(double marginValue) const;
    // The open leverage the figures multiply by: 1 where the server sent none (0),
    // so that a missing leverage never values a position or a P&L at nothing.
    double GetLeverage() const { return equity.leverage != 0 ? equity.leverage : 1.0; }
    double GetBuyingPower() const { return equity.currentBuyingPower; }
    // Shares of today's open trades; `added` and `removed` (0 or negative) of those
    // with a liquidity indicator.
    int64_t GetTradeShares(int64_t& added, int64_t& removed) const;
    // Request 1101 sub 2 setting the open buying power to 100 (any state). 0 without an
    // equity block.
    int SendEquityReset();
    int SubscribePositionQuotes() const;
    int UnsubscribePositionQuotes() const;

private:
    bool Bit(int bit) const { return (main.flags & 1u << bit) != 0; }
    itemAccount& SetBit(int bit, bool on)
    {
        main.flags = on ? main.flags | 1u << bit : main.flags & ~(1u << bit);
        return *this;
    }
};

// --- container ---
itemAccount* FindAccount(uint32_t id);
// The account not Deleted of exactly this name (of the lowest id, should two share it),
// through an index of the names the account records were given.
itemAccount* FindAccountByName(std::string_view name);
// An account not Deleted, other than `ownId`, whose name is `name` with letter case ignored
// (the server takes such names for the same one); null when the name is free.
const itemAccount* FindOtherAccountWithName(std::string_view name, uint32_t ownId);
// The name (1), or the id as a number (0) for an unknown account.
int GetAccountNameText(uint32_t id, std::string& text);
int DeleteAllAccounts();
// Moves whenever an account is added, announced changed (Notify) or all are deleted:
// a view that showed an account's name shows it still while the stamp stands.
uint32_t AccountsStamp();
void ForEachAccount(const std::function<void(itemAccount&)>& f);

// Notifiers: the account administration window and the account manager view (main
// part, with the mask); the same and the risk view (equity). The risk and loss-control
// settings have no listeners.
Notifier<const itemAccount&, uint32_t>& AccountChanged();
Notifier<const itemAccount&, uint32_t>& EquityChanged();
// The text of message 1006 kind 2, for the risk control view's log box.
Notifier<const std::string&>& RiskServerText();

// Readers of messages 1001 (main part and equity), 1005 (risk), 1006 (loss control or
// a text). Return 1.
int ReadAccount(const uint8_t* packet);
int ReadRiskCtrl(const uint8_t* packet);
int ReadLossCtrl(const uint8_t* packet);

// Requests (only while logged on):
// 1101 sub 2 of the account form: parts 0x01 main (mask or 1), 0x02 person, 0x04
// address, each when its part bit is set, then byte 0.
int SendAccountUpdate(const itemAccount& account, uint32_t mask, uint8_t parts, const struct itemPerson* person,
                      const struct itemAddress* address);
// 1101 sub 2 of the alert settings: parts 0x01, main entry (mask or 1), u16 0.
int SendAccountAlerts(const itemAccount& account, uint32_t mask);
// 1101 sub 2 of the equity dialogs: parts 0x10, equity entry (mask or 1), u16 0, codes of mask 255.
int SendEquityUpdate(const itemEquity& equity, uint32_t mask);
// 1105 sub 2 and 1106 sub 2 (mask or 1).
int SendRiskCtrlUpdate(const RiskCtrlSetting& risk, uint32_t mask);
int SendLossCtrlUpdate(const LossCtrlSetting& loss, uint32_t mask);
