#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CPkgBuff;

// A user of the firm: a logon with its branch, role and rights (16-bit presence mask).
// The scrambled password is never shown, logged or exported.
struct itemTrader
{
    // Field bits.
    static constexpr uint32_t kBitId = 0x0001, kBitLogin = 0x0002, kBitPassword = 0x0004, kBitBranch = 0x0008,
                              kBitFlags = 0x0010, kBitPerson = 0x0020, kBitAddress = 0x0040,
                              kBitSecondAddress = 0x0080, kBitCreateTime = 0x0100, kBitModifyTime = 0x0200,
                              kBitNote = 0x0400, kBitRouteId = 0x2000, kBitLastLogin = 0x4000;
    // A copy mask with this bit also takes the presence mask.
    static constexpr uint32_t kCopyMaskWord = 0x8000;

    // Flag word: status, role and rights.
    static constexpr uint32_t kRoleMask = 0x30;
    static constexpr uint32_t kRoleManager = 0x10;
    static constexpr uint32_t kRoleAdmin = 0x20;
    static constexpr uint32_t kSuperControl = 1u << 6;
    static constexpr uint32_t kDelayedQuote = 1u << 7;
    static constexpr uint32_t kExchAgreements = 1u << 9;
    static constexpr uint32_t kMgrViewOnly = 1u << 19;
    static constexpr uint32_t kPasswordChanged = 1u << 20;
    static constexpr uint32_t kApiTrader = 1u << 24;
    static constexpr uint32_t kDropCopy = 1u << 26;

    uint32_t id = 0;
    char login[10] = {};
    char password[20] = {}; // scrambled, never plain
    uint32_t passwordLength = 0;
    uint32_t branchId = 0; // 0 = firm level
    uint32_t flags = 0;
    uint32_t personId = 0;
    uint32_t addressId = 0;
    uint32_t secondAddressId = 0;
    uint32_t createTime = 0;
    uint32_t modifyTime = 0;
    uint32_t lastLoginTime = 0;
    char note[256] = {};
    uint32_t routeId = 0;
    uint32_t presenceMask = 0;

    static const RecordLayout<itemTrader>& Layout();

    void Init() { *this = itemTrader(); }
    void CopyAll(const itemTrader& from) { *this = from; }
    // The fields of the mask; kCopyMaskWord also copies the presence mask.
    void Copy(const itemTrader& from, uint32_t mask);
    // The differing fields (the two times are not compared).
    uint32_t Compare(const itemTrader& other) const;
    // Reads one entry; gives its mask.
    uint32_t Read(CPkgBuff& reader);
    // The mask or 1, the id, the fields of the mask; never the last login time.
    void Write(CPkgBuff& writer, uint32_t mask) const;
    // Tells the trader administration window; the presence mask is cleared.
    void Notify();

    // --- flag word ---
    bool IsAdmin() const { return (flags & kRoleAdmin) != 0; }
    bool IsManager() const { return (flags & kRoleManager) != 0; }
    bool IsTrader() const { return (flags & kRoleMask) == 0; }
    bool HasSuperControl() const { return (flags & kSuperControl) != 0; }
    bool IsMgrViewOnly() const { return (flags & kMgrViewOnly) != 0; }
    bool ChecksBuyingPower() const { return (flags & (1u << 18)) != 0; }
    bool ChecksPosition() const { return (flags & (1u << 17)) != 0; }
    bool IsAPITrader() const { return (flags & kApiTrader) != 0; }
    bool IsDropCopy() const { return (flags & kDropCopy) != 0; }
    bool IsDeleted() const { return (flags & 2) != 0; }
    bool IsOpen() const { return (flags & 3) == 1; }
    bool HasDelayedQuote() const { return (flags & kDelayedQuote) != 0; }
    bool HasExchAgreements() const { return (flags & kExchAgreements) != 0; }
    bool HasNews() const { return (flags & (1u << 13)) != 0; }
    bool HasChangedPassword() const { return (flags & kPasswordChanged) != 0; }
    bool DisablesPreMarket() const { return (flags & (1u << 27)) != 0; }
    bool DisablesPostMarket() const { return (flags & (1u << 28)) != 0; }
    bool HasIndices() const { return (flags & (1u << 29)) != 0; }
    itemTrader& SetAPITrader() { return SetBits(kApiTrader); }
    itemTrader& SetDropCopy() { return SetBits(kDropCopy); }
    itemTrader& ClearKind() { return ClearBits(kApiTrader | kDropCopy); }
    itemTrader& ClearRole() { return ClearBits(kRoleMask); }
    itemTrader& SetManager() { return ClearRole().SetBits(kRoleManager); }
    itemTrader& SetAdmin() { return ClearRole().SetBits(kRoleAdmin); }
    itemTrader& SetDelayedQuote(bool on) { return SetBit(kDelayedQuote, on); }
    itemTrader& SetExchAgreements(bool on) { return SetBit(kExchAgreements, on); }
    itemTrader& SetPasswordChanged(bool on) { return SetBit(kPasswordChanged, on); }
    itemTrader& SetSuperControl(bool on) { return SetBit(kSuperControl, on); }
    itemTrader& SetMgrViewOnly(bool on) { return SetBit(kMgrViewOnly, on); }

    // --- texts ---
    const char* GetStatusText() const;
    int SetStatusText(std::string_view text);
    const char* GetRoleText() const;
    int SetRoleText(std::string_view text);
    const char* GetKindText() const;
    int SetKindText(std::string_view text);
    // "RealTimeQuote" or "" clears the delayed-quote bit, any other text sets it. 1.
    int SetQuoteText(std::string_view text);
    static const char* const kRoleTexts[];
    static const char* const kKindTexts[];

    // The rights subset rule, on the granting user: may `newWord` replace `oldWord`?
    // A user who is not Admin grants nothing; Super Control grants anything; others
    // may turn on neither Super Control nor a right of bits 11-14 and 20-23 that the
    // trader lacks, whatever the trader's status, open or closed, before and after;
    // everything else (turning rights off, the status) they may change.
    int CheckRightsSubset(uint32_t oldWord, uint32_t newWord) const;

private:
    itemTrader& SetBits(uint32_t bits)
    {
        flags |= bits;
        return *this;
    }
    itemTrader& ClearBits(uint32_t bits)
    {
        flags &= ~bits;
        return *this;
    }
    itemTrader& SetBit(uint32_t bit, bool on) { return on ? SetBits(bit) : ClearBits(bit); }
};

// The per-trader settings beside the trader record (32-bit mask): the market-data
// agreement, the quote feed and the two-factor settings.
struct itemTraderExt
{
    static constexpr uint32_t kQuoteDelayed = 0x1, kQuoteCboe = 0x2, kQuoteCboeDelayed = 0x4;

    uint32_t traderId = 0;
    int32_t agreementState = 0;
    uint32_t agreementTime = 0;
    int32_t thirdValue = 0;
    int32_t fourthValue = 0;
    int32_t quoteFeed = 0;
    int32_t twoFactorSwitch = 0; // 2 on, 0 off
    char twoFactorAddress[50] = {};
    uint32_t changeMask = 0;

    void Init() { *this = itemTraderExt(); }
    // The mask; when not 0, the fields of bits 0x1-0x80 (0x1-0x40 as u32, the address
    // as a string). ORed into the change mask.
    uint32_t Read(CPkgBuff& reader);
    // The mask or 1, the trader id, the fields of bits 0x2-0x80.
    void Write(CPkgBuff& writer, uint32_t mask) const;
    // 1 when the ids differ, else the differing fields of bits 0x2-0x20.
    uint32_t Compare(const itemTraderExt& other) const;
    // The fields of bits 0x1-0x80; with 0x8000 the change mask.
    void Copy(const itemTraderExt& from, uint32_t mask);
    // Tells the trader administration window; the change mask becomes 0.
    void Notify();
    int SetQuoteFeedText(std::string_view text);
    const char* GetQuoteFeedText() const;
};

// The logged-in user and its extension record.
extern itemTrader CurrentTrader;
extern itemTraderExt CurrentTraderExt;

// --- trader container ---
// Null for id 0.
itemTrader* FindTrader(uint32_t id);
// A new trader (presence mask all ones); null when the id exists.
itemTrader* CreateTrader(uint32_t id);
// The first trader of this login that is not Deleted.
itemTrader* FindTraderByLogin(std::string_view login);
// A trader not Deleted, other than `ownId`, whose login is `login` with letter case ignored
// (the server takes such logins for the same one); null when the login is free.
const itemTrader* FindOtherTraderWithLogin(std::string_view login, uint32_t ownId);
int DeleteAllTraders();
// Every stored trader, in map order.
void ForEachTrader(const std::function<void(itemTrader&)>& f);
// Called with each changed trader (the trader administration window).
Notifier<const itemTrader&>& TraderChanged();

// Reader of message 1000. Returns 1.
int ReadTrader(const uint8_t* packet);
// Request 1100 sub 2 with one trader entry and the closing byte 0.
int SendTraderUpdate(const itemTrader& trader, uint32_t mask);
// The trader-file import's note: refused ("Note for <login> is too long!") above 255
// characters; 0 when the login is unknown or the note unchanged, else sends the note.
int SendTraderNote(std::string_view note, std::string_view login);

// --- trader extensions ---
itemTraderExt* FindTraderExt(uint32_t traderId);
itemTraderExt* CreateTraderExt(uint32_t traderId);
int DeleteAllTraderExts();
Notifier<const itemTraderExt&>& TraderExtChanged();
// Reader of message 2033. Returns 1.
int ReadTraderExt(const uint8_t* packet);
// Request 2033 sub 2: byte 2, byte 1, the extension of the mask, byte 0.
int SendTraderExtUpdate(const itemTraderExt& ext, uint32_t mask);

