#pragma once

#include "records/Notifier.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CPkgBuff;
struct itemTrader;

// One trader may use one account, and how.
struct itemAcctLink
{
    static constexpr uint32_t kEnable = 0x1, kTypeMask = 0x6, kTypeLta = 0x2, kTypeDiscretion = 0x4,
                              kTrade = 0x8, kFeedBill = 0x10, kSolicit = 0x20, kConfirm = 0x40;

    uint32_t traderId = 0;
    uint32_t accountId = 0;
    uint32_t flags = 0;
    uint32_t dealId = 0;
    uint32_t modifyTime = 0;

    void Init() { *this = itemAcctLink(); }
    void Copy(const itemAcctLink& from) { *this = from; }
    // Trader, account, flag word and deal; the time is not compared.
    bool Equals(const itemAcctLink& other) const
    {
        return traderId == other.traderId && accountId == other.accountId && flags == other.flags &&
               dealId == other.dealId;
    }
    bool CanTrade() const { return (flags & 9) == 9; }
    // "E", then "O"/"L"/"D", then "T", "F", "S": e.g. "EOTF".
    std::string GetFlagsText() const;
    // Request 1003 op 2 (add or update) or 3 (delete): the five values, byte 0.
    int Send(uint8_t op) const;
    // Tells the link window, the account manager view and the trading windows.
    void Notify(int op) const;
};

itemAcctLink* FindAcctLink(uint32_t traderId, uint32_t accountId);
itemAcctLink* CreateAcctLink(const itemAcctLink& link);
int RemoveAcctLink(uint32_t traderId, uint32_t accountId);
// Frees every link; listeners hear of it through AcctLinksCleared.
int DeleteAllAcctLinks();
// The links of one account, in map order (newest first).
std::vector<itemAcctLink*> GetAccountLinks(uint32_t accountId);
// Every link.
std::vector<itemAcctLink*> GetAllAcctLinks();

Notifier<const itemAcctLink&, int>& AcctLinkChanged();
Notifier<>& AcctLinksCleared();
// The display order of other traders' links changed: the account pickers refill.
Notifier<>& AcctTraderOrderSwitched();

// Reader of message 1003: entries (op byte, five u32) until an op byte 0. Returns 1.
int ReadAcctLinks(const uint8_t* packet);

// --- texts and the account pickers ---
// The display order of another trader's link: 0 "login:account", 1 "account:login".
// Read from TRADEWND/AcctTrader at start-up.
extern int g_AcctTraderOrder;
void LoadAcctTraderOrder();
// Flips it, saves it (the main window's "Switch Acct Trader List") and tells the
// account pickers.
void SwitchAcctTraderOrder();

// 1 and the login, or 0 and the id for an unknown trader.
int GetTraderLoginText(uint32_t traderId, std::string& text);
// The first link of the account that can trade.
itemAcctLink* FindTradingLink(uint32_t accountId);
// The logins with a trading link to the account, joined by ","; at most 499 characters.
std::string GetAccountTradersText(uint32_t accountId);
// (trader id, trader) of every known trader with a trading link to the account.
std::vector<std::pair<uint32_t, itemTrader*>> CollectAccountTraders(uint32_t accountId);
// The link's picker text; 1 when the logged-in user may trade through it.
int GetAcctLinkText(const itemAcctLink& link, std::string& text);

// What an account picker offers the logged-in user: entries in box order, each with
// its account id and trader id, and (for a combo box) the entry to select.
struct AccountChoice
{
    std::string text;
    uint32_t accountId = 0;
    uint32_t traderId = 0;
};
struct AccountChoices
{
    std::vector<AccountChoice> entries;
    int selected = -1; // -1 when empty
};
AccountChoices GetAccountChoices();
// Every link of the logged-in user, in link-table order, as its account's display text
// (name, or number); nothing selected. The default-order settings offer these.
AccountChoices GetOwnLinkChoices();

// The account id of a picked text (0 when not found), or its link.
uint32_t ParseAccountText(std::string_view text);
itemAcctLink* ParseAcctLinkText(std::string_view text);
