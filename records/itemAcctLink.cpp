/*
 * Keeps the table of links between traders and accounts, and turns links into picker texts and
 * back. ReadAcctLinks applies server messages to the table and tells listeners through the
 * notifiers. The table owns its links: lookups and lists hand out bare pointers, which dangle once
 * a link is removed. Picker texts are built and split according to g_AcctTraderOrder, so a text
 * has to be parsed under the order it was built with.
 */
#include "records/itemAcctLink.h"

#include "core/DBHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/FigureMoves.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"

#include "core/mem/Intmap.h"

#include <algorithm>

// OtherLinkText and SplitPicked both read this; changing it without telling the pickers leaves
// them with texts that split the wrong way round.
int g_AcctTraderOrder = 0;

namespace {

// Links by account id, several per account.
Intmap& Links()
{
    static Intmap map(32768);
    return map;
}

// The two parts of a picked text: (account name, trader login); no login for one part.
struct PickedText
{
    std::string_view account;
    std::string_view login;
    bool hasLogin = false;
};

// Without a colon the whole text is the account name. With order 0, "t1:A7" gives login t1 and
// account A7; with order 1 it is the reverse. The parts are views into the caller's text and must
// not outlive it.
PickedText SplitPicked(std::string_view text)
{
    PickedText picked;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        picked.account = text;
        return picked;
    }
    std::string_view first = text.substr(0, colon);
    std::string_view second = text.substr(colon + 1);
    // Drops a second colon and what follows it; without one, find gives npos and the whole part
    // stays.
    second = second.substr(0, second.find(':'));
    picked.hasLogin = true;
    picked.account = g_AcctTraderOrder == 1 ? first : second;
    picked.login = g_AcctTraderOrder == 1 ? second : first;
    return picked;
}

} // namespace

// Flags 0x2B (0x1, 0x2, 0x8 and 0x20) give "ELTS". Both type bits set together give no type
// letter, and kConfirm has none either.
std::string itemAcctLink::GetFlagsText() const
{
    std::string text;
    if (flags & kEnable)
        text += 'E';
    switch (flags & kTypeMask) {
    case 0:
        text += 'O';
        break;
    case kTypeLta:
        text += 'L';
        break;
    case kTypeDiscretion:
        text += 'D';
        break;
    default:
        break;
    }
    if (flags & kTrade)
        text += 'T';
    if (flags & kFeedBill)
        text += 'F';
    if (flags & kSolicit)
        text += 'S';
    return text;
}

int itemAcctLink::Send(uint8_t op) const
{
    return SendOrderRequest(1003, [&](CPkgBuff& b) {
        b.PutByte(op);
        // The same five values in the same order as ReadAcctLinks takes them, so the two must
        // change together. Sending does not touch the local table.
        for (uint32_t value : {traderId, accountId, flags, dealId, modifyTime})
            b.PutInt(static_cast<int32_t>(value));
        b.PutByte(0);
    });
}

void itemAcctLink::Notify(int op) const
{
    FigureMoves::EverythingMoved(); // the accounts a screen lists
    AcctLinkChanged()(*this, op);
}

// Walks the links stored under the account and compares traders. An id of 0 finds nothing.
itemAcctLink* FindAcctLink(uint32_t traderId, uint32_t accountId)
{
    if (traderId == 0 || accountId == 0)
        return nullptr;
    IntmapNode* node = nullptr;
    for (Links().FindFirst(static_cast<int32_t>(accountId), node); node;
         Links().FindNext(static_cast<int32_t>(accountId), node)) {
        auto* link = node->ValueAs<itemAcctLink>();
        if (link->traderId == traderId)
            return link;
    }
    return nullptr;
}

// Stores a heap copy that the table then owns. It does not look for an existing pair, so call
// FindAcctLink first, as ReadAcctLinks does.
itemAcctLink* CreateAcctLink(const itemAcctLink& record)
{
    auto* link = new itemAcctLink(record);
    // A link the table did not take has no owner and must be freed here.
    if (!Links().Add(static_cast<int32_t>(record.accountId), link)) {
        delete link;
        return nullptr;
    }
    return link;
}

int RemoveAcctLink(uint32_t traderId, uint32_t accountId)
{
    // The lock covers both steps, so the link found is still the one being taken out.
    Links().Lock();
    itemAcctLink* link = FindAcctLink(traderId, accountId);
    // Removes by key and pointer, because other traders' links share the same account key.
    const int removed = link ? Links().RemovePair(static_cast<int32_t>(accountId), link) : 0;
    Links().Unlock();
    if (!removed)
        return 0;
    // Freed only after it has left the table, so no lookup can return a deleted link.
    delete link;
    return 1;
}

int DeleteAllAcctLinks()
{
    Links().Lock();
    // The links are freed before the table is emptied, since the nodes hold the pointers needed to
    // free them.
    for (IntmapNode* node = Links().GetFirstNode(); node; node = Links().GetNextNode(node))
        delete node->ValueAs<itemAcctLink>();
    Links().RemoveAll();
    Links().Unlock();
    FigureMoves::EverythingMoved();
    // Called after unlocking, with the table already empty, so a listener that reads it sees the
    // new state.
    AcctLinksCleared()();
    return 1;
}

// The list is a snapshot of pointers, not of links: later additions do not appear, and a removal
// leaves its entry dangling.
std::vector<itemAcctLink*> GetAccountLinks(uint32_t accountId)
{
    std::vector<itemAcctLink*> links;
    IntmapNode* node = nullptr;
    for (Links().FindFirst(static_cast<int32_t>(accountId), node); node;
         Links().FindNext(static_cast<int32_t>(accountId), node))
        links.push_back(node->ValueAs<itemAcctLink>());
    return links;
}

std::vector<itemAcctLink*> GetAllAcctLinks()
{
    std::vector<itemAcctLink*> links;
    for (IntmapNode* node = Links().GetFirstNode(); node; node = Links().GetNextNode(node))
        links.push_back(node->ValueAs<itemAcctLink>());
    return links;
}

// A static inside the function is created on first call, so a listener can register during
// start-up whatever the order in which other globals are set up.
Notifier<const itemAcctLink&, int>& AcctLinkChanged()
{
    static Notifier<const itemAcctLink&, int> notifier;
    return notifier;
}

Notifier<>& AcctLinksCleared()
{
    static Notifier<> notifier;
    return notifier;
}

Notifier<>& AcctTraderOrderSwitched()
{
    static Notifier<> notifier;
    return notifier;
}

// Applies entries one at a time, so those before a cut stay in force. An op other than 0, 2 or 3
// has its five values read past and is otherwise ignored.
int ReadAcctLinks(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    for (;;) {
        const uint8_t op = reader.GetByte();
        // Tested before the op is used, so a failed read is not taken for the end mark.
        if (reader.Failed()) {
            g_OrderServer.DropPacket(packet, "account links cut short; the links before the cut are kept");
            return 1;
        }
        if (op == 0)
            return 1;
        itemAcctLink received;
        received.traderId = static_cast<uint32_t>(reader.GetInt());
        received.accountId = static_cast<uint32_t>(reader.GetInt());
        received.flags = static_cast<uint32_t>(reader.GetInt());
        received.dealId = static_cast<uint32_t>(reader.GetInt());
        received.modifyTime = static_cast<uint32_t>(reader.GetInt());
        // One test after all five reads is enough to keep a half-read link out of the table.
        if (reader.Failed()) {
            g_OrderServer.DropPacket(packet, "account links cut short; the links before the cut are kept");
            return 1;
        }
        // A link without a trader or an account could never be found again, and each
        // repeat would add another copy: such entries are ignored.
        if (op == 2 && received.traderId != 0 && received.accountId != 0) {
            // A known link is overwritten in place, so pointers to it stay valid and no second
            // copy appears.
            itemAcctLink* link = FindAcctLink(received.traderId, received.accountId);
            if (link)
                link->Copy(received);
            else
                link = CreateAcctLink(received);
            if (link)
                link->Notify(2);
        } else if (op == 3) {
            // A removed link lets its trader do nothing, whatever flags the message carries:
            // every screen that lists it takes the account out.
            received.flags = 0;
            // Sent before the removal and even when the table has no such link. Listeners may
            // still find the old link there, so they should go by the record they are given.
            received.Notify(3);
            RemoveAcctLink(received.traderId, received.accountId);
        }
    }
}

void LoadAcctTraderOrder()
{
    // A stored value other than 1 falls back to 0.
    g_AcctTraderOrder = DBHelper::GetInstance().GetIntDef("TRADEWND", "AcctTrader", 0) == 1 ? 1 : 0;
}

void SwitchAcctTraderOrder()
{
    // Flipped before the notification, so pickers that refill build their texts in the new order.
    g_AcctTraderOrder = g_AcctTraderOrder ? 0 : 1;
    DBHelper::GetInstance().SetInt("TRADEWND", "AcctTrader", g_AcctTraderOrder);
    AcctTraderOrderSwitched()();
}

// Fills the text either way. The number is printed as signed, so an id of 4294967295 reads "-1".
int GetTraderLoginText(uint32_t traderId, std::string& text)
{
    if (const itemTrader* trader = FindTrader(traderId)) {
        text = TextOf(trader->login);
        return 1;
    }
    text = std::to_string(static_cast<int32_t>(traderId));
    return 0;
}

// CanTrade needs both kEnable and kTrade, so a link with the trade bit alone is passed over. Gives
// null when no link qualifies.
itemAcctLink* FindTradingLink(uint32_t accountId)
{
    for (itemAcctLink* link : GetAccountLinks(accountId)) {
        if (link->CanTrade())
            return link;
    }
    return nullptr;
}

std::string GetAccountTradersText(uint32_t accountId)
{
    std::string text;
    for (const auto& [id, trader] : CollectAccountTraders(accountId)) {
        std::string next = text.empty() ? std::string() : ",";
        next += TextOf(trader->login);
        // The comma counts too: at 495 characters a login of 4 would make 500, so the list ends
        // there. Logins are never cut, and later shorter ones are not tried.
        if (text.size() + next.size() > 499)
            break;
        text += next;
    }
    return text;
}

// Traders missing from the trader table are left out, so the pointers in the result are not null.
std::vector<std::pair<uint32_t, itemTrader*>> CollectAccountTraders(uint32_t accountId)
{
    std::vector<std::pair<uint32_t, itemTrader*>> traders;
    for (itemAcctLink* link : GetAccountLinks(accountId)) {
        if (!link->CanTrade())
            continue;
        if (itemTrader* trader = FindTrader(link->traderId))
            traders.emplace_back(link->traderId, trader);
    }
    return traders;
}

namespace {

// The text of another trader's link in the display order.
std::string OtherLinkText(const itemAccount& account, uint32_t traderId)
{
    std::string login;
    GetTraderLoginText(traderId, login);
    const std::string name(TextOf(account.main.name));
    return g_AcctTraderOrder == 1 ? name + ":" + login : login + ":" + name;
}

} // namespace

// The text is filled whenever the account is known, even if the result is 0, so a link that cannot
// be used can still be shown. The user's own link shows the bare account name.
int GetAcctLinkText(const itemAcctLink& link, std::string& text)
{
    text.clear();
    const itemAccount* account = FindAccount(link.accountId);
    if (link.traderId == CurrentTrader.id) {
        if (!account)
            return 0;
        text = TextOf(account->main.name);
        return account->IsOpen() && link.CanTrade() ? 1 : 0;
    }
    if (!account)
        return 0;
    text = OtherLinkText(*account, link.traderId);
    // Plain traders and view-only managers cannot trade through another trader's link. Past this
    // test, an admin may use any branch and others only their own.
    if (!account->IsOpen() || !link.CanTrade() || CurrentTrader.IsTrader() || CurrentTrader.IsMgrViewOnly())
        return 0;
    if (CurrentTrader.IsAdmin())
        return 1;
    return account->main.branchId == CurrentTrader.branchId ? 1 : 0;
}

AccountChoices GetAccountChoices()
{
    AccountChoices choices;
    const std::vector<itemAcctLink*> links = GetAllAcctLinks();
    int ownTrading = -1;
    for (const itemAcctLink* link : links) {
        if (link->traderId != CurrentTrader.id || !(link->flags & itemAcctLink::kEnable))
            continue;
        const itemAccount* account = FindAccount(link->accountId);
        if (!account || !account->IsOpen())
            continue;
        // Remembers where the first tradable own entry will land, so the size is read before the
        // push. The index stays right because others' entries are appended after the own ones.
        if (ownTrading < 0 && link->CanTrade())
            ownTrading = static_cast<int>(choices.entries.size());
        choices.entries.push_back({std::string(TextOf(account->main.name)), link->accountId, CurrentTrader.id});
    }
    if (!CurrentTrader.IsTrader() && !CurrentTrader.IsMgrViewOnly()) {
        std::vector<AccountChoice> others;
        for (const itemAcctLink* link : links) {
            if (link->traderId == CurrentTrader.id)
                continue;
            const itemAccount* account = FindAccount(link->accountId);
            if (!account)
                continue;
            const bool offered = CurrentTrader.IsAdmin() ? account->IsOpen()
                                                         : account->main.branchId == CurrentTrader.branchId;
            if (offered)
                others.push_back({OtherLinkText(*account, link->traderId), link->accountId, link->traderId});
        }
        // Only other traders' entries are sorted; equal texts keep their table order.
        std::stable_sort(others.begin(), others.end(),
                         [](const AccountChoice& a, const AccountChoice& b) { return a.text < b.text; });
        choices.entries.insert(choices.entries.end(), others.begin(), others.end());
    }
    if (!choices.entries.empty())
        choices.selected = ownTrading >= 0 ? ownTrading : 0;
    return choices;
}

// Unlike GetAccountChoices, this also keeps links that are disabled or whose account is not open.
AccountChoices GetOwnLinkChoices()
{
    AccountChoices choices;
    for (const itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId != CurrentTrader.id)
            continue;
        std::string text;
        GetAccountNameText(link->accountId, text);
        choices.entries.push_back({text, link->accountId, CurrentTrader.id});
    }
    return choices;
}

// A login in the text must belong to a known trader, but no link between that trader and the
// account is required; ParseAcctLinkText does require one.
uint32_t ParseAccountText(std::string_view text)
{
    const PickedText picked = SplitPicked(text);
    if (picked.hasLogin && !FindTraderByLogin(picked.login))
        return 0;
    const itemAccount* account = FindAccountByName(picked.account);
    return account ? account->main.id : 0;
}

itemAcctLink* ParseAcctLinkText(std::string_view text)
{
    const PickedText picked = SplitPicked(text);
    // A text without a login means the logged-in user's own link, matching how GetAcctLinkText
    // writes it.
    uint32_t traderId = CurrentTrader.id;
    if (picked.hasLogin) {
        const itemTrader* trader = FindTraderByLogin(picked.login);
        if (!trader)
            return nullptr;
        traderId = trader->id;
    }
    const itemAccount* account = FindAccountByName(picked.account);
    return account ? FindAcctLink(traderId, account->main.id) : nullptr;
}
