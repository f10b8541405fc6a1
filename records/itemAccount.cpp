/*
 * Holds the accounts by id, takes in the server's account, equity and limit messages and sends
 * changes back. A reader decodes a packet into local records and touches the container only once
 * the packet proved complete; it then finds or makes the account, copies the fields and, for the
 * main part and equity, notifies. The layout tables tie each mask bit to its fields. A name index
 * and a change stamp stand beside the container, so a changed name must reach both.
 */
#include "records/itemAccount.h"

#include "core/text/strfuncs.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/AccountNameIndex.h"
#include "records/FigureMoves.h"
#include "records/OrderRequest.h"
#include "records/RecordMap.h"
#include "records/ServerSwitches.h"
#include "records/StatusText.h"
#include "records/itemPerson.h"

#include <atomic>

namespace {

// A large firm has tens of thousands of accounts.
RecordMap<itemAccount>& Accounts()
{
    static RecordMap<itemAccount> map(32768);
    return map;
}

AccountNameIndex& AccountNames()
{
    static AccountNameIndex index;
    return index;
}

std::atomic<uint32_t> g_accountsStamp{0};

void MoveAccountsStamp()
{
    g_accountsStamp.fetch_add(1, std::memory_order_relaxed);
}

// The account of a key, made when missing, with the key in all its blocks.
itemAccount* FindOrMakeAccount(uint32_t id, bool& made)
{
    made = false;
    if (itemAccount* account = FindAccount(id))
        return account;
    made = true;
    auto* account = Accounts().Insert(static_cast<int32_t>(id), itemAccount(id));
    // Indexed under the name it has now, still blank; ReadAccount passes that old name to Rename
    // when the real one comes.
    if (account)
        AccountNames().Add(TextOf(account->main.name), id);
    MoveAccountsStamp();
    return account;
}

} // namespace

// The list follows the order of the bits, not of the struct's members. Eight fields share 0x2000,
// so that bit stands for all of them at once; 0x4000 belongs to no field.
const RecordLayout<AccountMain>& AccountMain::Layout()
{
    static const RecordLayout<AccountMain> layout(
        MaskWidth::Bits16,
        {Field(0x0001, &AccountMain::id), Field(0x0002, &AccountMain::name), Field(0x0004, &AccountMain::branchId),
         Field(0x0008, &AccountMain::flags), Field(0x0010, &AccountMain::rrno), Field(0x0020, &AccountMain::link),
         Field(0x0040, &AccountMain::expireDate), Field(0x0080, &AccountMain::personId),
         Field(0x0100, &AccountMain::addressId), Field(0x0200, &AccountMain::flags2),
         Field(0x0400, &AccountMain::createTime), Field(0x0800, &AccountMain::modifyTime),
         Field(0x1000, &AccountMain::note), Field(0x2000, &AccountMain::bankAccount),
         Field(0x2000, &AccountMain::alertEmail), Field(0x2000, &AccountMain::shortRise),
         Field(0x2000, &AccountMain::marginDrop), Field(0x2000, &AccountMain::totalDrop),
         Field(0x2000, &AccountMain::lossAlert), Field(0x2000, &AccountMain::alertDelay),
         Field(0x2000, &AccountMain::gainAlert), Field(0x8000, &AccountMain::minLimitGap)});
    return layout;
}

const RecordLayout<itemEquity>& itemEquity::Layout()
{
    static const RecordLayout<itemEquity> layout(
        MaskWidth::Bits16,
        {Field(0x0001, &itemEquity::accountId), Field(0x0002, &itemEquity::openBuyingPower),
         Field(0x0004, &itemEquity::initialMargin), Field(0x0008, &itemEquity::openEquity),
         Field(0x0010, &itemEquity::figure10), Field(0x0020, &itemEquity::leverage),
         Field(0x0040, &itemEquity::currentBuyingPower), Field(0x0080, &itemEquity::overnightBuyingPower),
         Field(0x0100, &itemEquity::heldBuyingPower), Field(0x0200, &itemEquity::equity),
         Field(0x0400, &itemEquity::buyingPowerLimit), Field(0x0800, &itemEquity::endOfDayUnrealized),
         Field(0x1000, &itemEquity::figure1000), Field(0x2000, &itemEquity::tickets),
         Field(0x4000, &itemEquity::dayGainLoss), Field(0x8000, &itemEquity::word8000)});
    return layout;
}

// A second table over the same struct with its own numbering: 0x2 is openBuyingPower in Layout but
// code here, so a mask made for one must not be used with the other. Both have accountId at 0x1.
const RecordLayout<itemEquity>& itemEquity::CodeLayout()
{
    static const RecordLayout<itemEquity> layout(
        MaskWidth::Bits16, {Field(0x1, &itemEquity::accountId), Field(0x2, &itemEquity::code),
                            Field(0x4, &itemEquity::accountCode), Field(0x8, &itemEquity::memberCode)});
    return layout;
}

const RecordLayout<RiskCtrlSetting>& RiskCtrlSetting::Layout()
{
    static const RecordLayout<RiskCtrlSetting> layout(
        MaskWidth::Bits32,
        {Field(0x001, &RiskCtrlSetting::accountId), Field(0x002, &RiskCtrlSetting::flags),
         Field(0x004, &RiskCtrlSetting::value4), Field(0x008, &RiskCtrlSetting::sharesPerOrder),
         Field(0x010, &RiskCtrlSetting::dollarsPerOrder), Field(0x020, &RiskCtrlSetting::sharesPerSymbol),
         Field(0x040, &RiskCtrlSetting::dollarsPerSymbol), Field(0x080, &RiskCtrlSetting::percentPerSymbol),
         Field(0x100, &RiskCtrlSetting::executionsPerSymbol), Field(0x200, &RiskCtrlSetting::outOfRangePercent),
         Field(0x400, &RiskCtrlSetting::sharesPerDay), Field(0x800, &RiskCtrlSetting::dollarsPerDay)});
    return layout;
}

const RecordLayout<LossCtrlSetting>& LossCtrlSetting::Layout()
{
    static const RecordLayout<LossCtrlSetting> layout(
        MaskWidth::Bits32,
        {Field(0x001, &LossCtrlSetting::accountId), Field(0x002, &LossCtrlSetting::flags),
         Field(0x004, &LossCtrlSetting::value4), Field(0x008, &LossCtrlSetting::totalMaxLoss),
         Field(0x010, &LossCtrlSetting::positionMaxLoss), Field(0x020, &LossCtrlSetting::positionHighWatermark),
         Field(0x040, &LossCtrlSetting::positionDropDown), Field(0x080, &LossCtrlSetting::totalHighWatermark),
         Field(0x100, &LossCtrlSetting::totalDropDown)});
    return layout;
}

// Each block carries the id itself because each is read and written as a record of its own.
itemAccount::itemAccount(uint32_t id) : itemAccount()
{
    main.id = id;
    equity.accountId = id;
    risk.accountId = id;
    loss.accountId = id;
}

// Ties each slot to one bit by position (slot 2 to 0x20000) and clears its time and raised state.
// The alert delay in the main part goes to 0 as well.
void itemAccount::ResetFlagTimes()
{
    constexpr uint32_t kBits[] = {0x8000, 0x10000, 0x20000, 0x40000, 0x80000};
    for (int i = 0; i < 5; ++i)
        riskSlots[i] = RiskFlagSlot{kBits[i], 0, 0, 0};
    main.alertDelay = 0;
}

// Risk slots, order limits and loss thresholds are left as they are, while the ids in the main and
// equity blocks become 0.
void itemAccount::InitAll()
{
    main = AccountMain();
    equity.Init();
    symbols.clear();
}

// Call it after the fields are written. The stamp moves before the listeners run, so one that
// compares stamps sees a new value.
void itemAccount::Notify(uint32_t mask)
{
    MoveAccountsStamp();
    FigureMoves::AccountMoved(*this, true);
    AccountChanged()(*this, mask);
}

void itemAccount::NotifyEquity(uint32_t mask)
{
    FigureMoves::AccountMoved(*this, false);
    EquityChanged()(*this, mask);
}

const char* itemAccount::GetStatusText() const
{
    return statustext::Get(main.flags);
}

int itemAccount::SetStatusText(std::string_view text)
{
    return statustext::Set(main.flags, text);
}

// The tag runs from behind the first character to the next '#' or ')', whichever opened it, cut at
// 20 characters: name AB12 with note "#desk# late" gives "AB12 (desk)". Without a closing
// character the rest of the note is the tag.
std::string itemAccount::GetDisplayName() const
{
    const std::string_view name = TextOf(main.name);
    const std::string_view note = TextOf(main.note);
    if (note.empty() || (note[0] != '#' && note[0] != '('))
        return std::string(name);
    std::string_view tag = note.substr(1);
    tag = tag.substr(0, tag.find_first_of("#)"));
    tag = tag.substr(0, 20);
    return std::string(name) + " (" + std::string(tag) + ")";
}

// Id 0 means no account and is never looked up. The container's keys are signed, so Insert and
// Find must cast alike: 0xFFFFFFFF is key -1.
itemAccount* FindAccount(uint32_t id)
{
    return id ? Accounts().Find(static_cast<int32_t>(id)) : nullptr;
}

itemAccount* FindAccountByName(std::string_view name)
{
    itemAccount* found = nullptr;
    // The index only proposes ids; each is checked against the record itself. Their order does not
    // matter: of 40 and 12 the 12 wins either way round.
    AccountNames().ForEachId(name, [&](uint32_t id) {
        itemAccount* account = FindAccount(id);
        if (account && !account->IsDeleted() && TextOf(account->main.name) == name &&
            (!found || id < found->main.id))
            found = account;
    });
    return found;
}

const itemAccount* FindOtherAccountWithName(std::string_view name, uint32_t ownId)
{
    const itemAccount* found = nullptr;
    // Goes through the accounts without the name index. The !found test passes over the rest after
    // a match, so the result is the first in container order, not the lowest id.
    Accounts().ForEach([&](itemAccount& account) {
        if (!found && account.Id() != ownId && !account.IsDeleted() && EqualNoCase(TextOf(account.main.name), name))
            found = &account;
    });
    return found;
}

int GetAccountNameText(uint32_t id, std::string& text)
{
    if (const itemAccount* account = FindAccount(id)) {
        text = TextOf(account->main.name);
        return 1;
    }
    text = std::to_string(static_cast<int32_t>(id));
    return 0;
}

// Pointers from FindAccount must not be used after this call. Neither account notifier runs here;
// the stamp and FigureMoves carry the news.
int DeleteAllAccounts()
{
    ServerText().clear();
    AccountNames().Clear();
    const int deleted = Accounts().DeleteAll();
    MoveAccountsStamp();
    FigureMoves::EverythingMoved();
    return deleted;
}

// Compare it for equality only: the counter wraps from 0xFFFFFFFF to 0.
uint32_t AccountsStamp()
{
    return g_accountsStamp.load(std::memory_order_relaxed);
}

void ForEachAccount(const std::function<void(itemAccount&)>& f)
{
    Accounts().ForEach(f);
}

Notifier<const itemAccount&, uint32_t>& AccountChanged()
{
    static Notifier<const itemAccount&, uint32_t> notifier;
    return notifier;
}

Notifier<const itemAccount&, uint32_t>& EquityChanged()
{
    static Notifier<const itemAccount&, uint32_t> notifier;
    return notifier;
}

Notifier<const std::string&>& RiskServerText()
{
    static Notifier<const std::string&> notifier;
    return notifier;
}

// Part bits: 0x01 main, 0x10 equity, 0x20 the codes, which count only along with 0x10. A known
// account takes just the masked fields; a new one takes the whole decoded records and is announced
// with 0xFFFF.
int ReadAccount(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t parts = reader.GetByte();
    AccountMain main;
    itemEquity equity;
    uint32_t mainMask = 0, equityMask = 0, codeMask = 0;
    if (parts & 0x01)
        mainMask = AccountMain::Layout().Read(reader, main);
    if (parts & 0x10) {
        equityMask = equity.Read(reader);
        // Must be read though its value is dropped: the codes start behind it, as in
        // SendEquityUpdate.
        reader.GetShort();
        if (parts & 0x20)
            codeMask = equity.ReadCodes(reader);
    }
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "account record cut short");
        return 1;
    }
    const uint32_t key = (parts & 0x01) ? main.id : (parts & 0x10) ? equity.accountId : 0;
    if (key == 0)
        return 1;
    // The main part's id wins over one in the equity part, so the block stored below carries the
    // account's own key.
    equity.accountId = key;
    bool made = false;
    itemAccount* account = FindOrMakeAccount(key, made);
    if (!account)
        return 1;
    // A copy, because TextOf only views the buffer that the next lines overwrite, and Rename needs
    // the old name.
    const std::string before(TextOf(account->main.name));
    if (!made) {
        if (parts & 0x01) {
            AccountMain::Layout().Copy(account->main, main, mainMask);
            // Done before Notify, so a listener can already find the account by its new name.
            AccountNames().Rename(before, TextOf(account->main.name), key);
            account->Notify(mainMask);
        }
        if (parts & 0x10) {
            account->equity.CopyCodes(equity, codeMask);
            account->equity.Copy(equity, equityMask);
            account->NotifyEquity(equityMask);
        }
        return 1;
    }
    if (parts & 0x01) {
        account->main = main;
        account->main.id = key;
        AccountNames().Rename(before, TextOf(account->main.name), key);
        account->Notify(0xFFFF);
    }
    if (parts & 0x10) {
        account->equity.Assign(equity);
        account->NotifyEquity(0xFFFF);
    }
    return 1;
}

int ReadRiskCtrl(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    reader.GetByte();
    RiskCtrlSetting risk;
    const uint32_t mask = risk.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "risk settings cut short");
        return 1;
    }
    // Also the case when the message left out the id field, since the local record starts with id
    // 0.
    if (risk.accountId == 0)
        return 1;
    bool made = false;
    itemAccount* account = FindOrMakeAccount(risk.accountId, made);
    if (made)
        account->risk = risk;
    else
        account->risk.Copy(risk, mask);
    return 1;
}

int ReadLossCtrl(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t kind = reader.GetByte();
    // Kind 2 is a bare text without an account; it goes straight to the listeners and is not
    // stored.
    if (kind == 2) {
        const std::string text = reader.GetString();
        if (reader.Failed())
            g_OrderServer.DropPacket(packet, "risk text cut short");
        else
            RiskServerText()(text);
        return 1;
    }
    if (kind != 1)
        return 1;
    LossCtrlSetting loss;
    const uint32_t mask = loss.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "loss-control settings cut short");
        return 1;
    }
    if (loss.accountId == 0)
        return 1;
    bool made = false;
    itemAccount* account = FindOrMakeAccount(loss.accountId, made);
    if (made)
        account->loss = loss;
    else
        account->loss.Copy(loss, mask);
    return 1;
}

// The mask governs the main part alone; the person goes out with its own presenceMask. The id bit
// is forced because a mask from Compare lacks it when both records have the same id: 0x0200
// becomes 0x0201.
int SendAccountUpdate(const itemAccount& account, uint32_t mask, uint8_t parts, const itemPerson* person,
                      const itemAddress* address)
{
    return SendOrderRequest(1101, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(parts);
        if (parts & 0x01)
            account.Write(b, mask | 1);
        if ((parts & 0x02) && person)
            person->Write(b, person->presenceMask);
        if ((parts & 0x04) && address)
            address->Write(b);
        b.PutByte(0);
    });
}

int SendAccountAlerts(const itemAccount& account, uint32_t mask)
{
    return SendOrderRequest(1101, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(0x01);
        account.Write(b, mask | 1);
        b.PutShort(0);
    });
}

// The codes go out in full whatever the mask, so the record passed must hold the account's present
// codes and not only the edited figures.
int SendEquityUpdate(const itemEquity& equity, uint32_t mask)
{
    return SendOrderRequest(1101, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(0x10);
        equity.Write(b, mask | 1);
        b.PutShort(0);
        equity.WriteCodes(b, itemEquity::AllCodesMask);
    });
}

int SendRiskCtrlUpdate(const RiskCtrlSetting& risk, uint32_t mask)
{
    return SendOrderRequest(1105, [&](CPkgBuff& b) {
        b.PutByte(2);
        risk.Write(b, mask | 1);
    });
}

// Sending changes nothing in the account held here; ReadLossCtrl stores what the server reports.
int SendLossCtrlUpdate(const LossCtrlSetting& loss, uint32_t mask)
{
    return SendOrderRequest(1106, [&](CPkgBuff& b) {
        b.PutByte(2);
        loss.Write(b, mask | 1);
    });
}
