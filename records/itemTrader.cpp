/*
 * Keeps the firm's users in one map keyed by id and moves their records to and from the order
 * server. A single field layout drives reading, writing, copying and comparing, so a mask bit
 * means the same field in all four. An incoming packet is read into a temporary record, merged
 * field by field into the stored trader and, when the ids match, into the logged-in user's own
 * copy, and then announced to subscribers. The remaining code turns flag bits into texts and back,
 * decides which rights may be granted, and sends changes out as requests.
 */
#include "records/itemTrader.h"

#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/OrderRequest.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"

// A separate object, not a pointer into the map, so changes to the stored trader reach it only
// when copied.
itemTrader CurrentTrader;

namespace {

RecordMap<itemTrader>& Traders()
{
    static RecordMap<itemTrader> map(4096);
    return map;
}

} // namespace

const RecordLayout<itemTrader>& itemTrader::Layout()
{
    // A field added here takes part in all four mask operations at once. The presence mask is not
    // listed, which is why Copy handles it separately.
    static const RecordLayout<itemTrader> layout(
        MaskWidth::Bits16,
        {Field(kBitId, &itemTrader::id), Field(kBitLogin, &itemTrader::login),
         Field(kBitPassword, &itemTrader::password), Field(kBitBranch, &itemTrader::branchId),
         Field(kBitFlags, &itemTrader::flags), Field(kBitPerson, &itemTrader::personId),
         Field(kBitAddress, &itemTrader::addressId), Field(kBitSecondAddress, &itemTrader::secondAddressId),
         Field(kBitCreateTime, &itemTrader::createTime), Field(kBitModifyTime, &itemTrader::modifyTime),
         Field(kBitNote, &itemTrader::note), Field(kBitRouteId, &itemTrader::routeId),
         Field(kBitLastLogin, &itemTrader::lastLoginTime)});
    return layout;
}

void itemTrader::Copy(const itemTrader& from, uint32_t mask)
{
    Layout().Copy(*this, from, mask);
    if (mask & kCopyMaskWord)
        presenceMask = from.presenceMask;
}

uint32_t itemTrader::Compare(const itemTrader& other) const
{
    // The last login time is left out too, so a new logon alone does not count as a difference.
    return Layout().Compare(*this, other) & ~(kBitCreateTime | kBitModifyTime | kBitLastLogin);
}

uint32_t itemTrader::Read(CPkgBuff& reader)
{
    const uint32_t mask = Layout().Read(reader, *this);
    presenceMask |= mask;
    return mask;
}

void itemTrader::Write(CPkgBuff& writer, uint32_t mask) const
{
    // The id is added even to an empty mask, since the entry must name its trader. For example,
    // 0x4400 (note and last login) goes out as 0x0401.
    Layout().Write(writer, *this, (mask | kBitId) & ~kBitLastLogin & 0xFFFF);
}

void itemTrader::Notify()
{
    TraderChanged()(*this);
    presenceMask = 0;
}

const char* itemTrader::GetStatusText() const
{
    return statustext::Get(flags);
}

int itemTrader::SetStatusText(std::string_view text)
{
    return statustext::Set(flags, text);
}

const char* const itemTrader::kRoleTexts[] = {"Trader", "Manager", "Admin", ""};
const char* const itemTrader::kKindTexts[] = {"Regular", "APITrader", "DropCopy", ""};

const char* itemTrader::GetRoleText() const
{
    // Both role bits together (0x30) match neither case and give "Trader".
    switch (flags & kRoleMask) {
    case kRoleManager:
        return "Manager";
    case kRoleAdmin:
        return "Admin";
    default:
        return "Trader";
    }
}

int itemTrader::SetRoleText(std::string_view text)
{
    if (text == "Trader")
        ClearRole();
    else if (text == "Manager")
        SetManager();
    else if (text == "Admin")
        SetAdmin();
    else
        return 0;
    return 1;
}

const char* itemTrader::GetKindText() const
{
    if (IsAPITrader())
        return "APITrader";
    return IsDropCopy() ? "DropCopy" : "Regular";
}

int itemTrader::SetKindText(std::string_view text)
{
    // Clearing first keeps the two kind bits exclusive; an unknown text returns 0 with the flags
    // untouched.
    if (text == "Regular")
        ClearKind();
    else if (text == "APITrader")
        ClearKind().SetAPITrader();
    else if (text == "DropCopy")
        ClearKind().SetDropCopy();
    else
        return 0;
    return 1;
}

int itemTrader::SetQuoteText(std::string_view text)
{
    SetDelayedQuote(!(text.empty() || text == "RealTimeQuote"));
    return 1;
}

int itemTrader::CheckRightsSubset(uint32_t oldWord, uint32_t newWord) const
{
    // This test comes first, so Super Control without the Admin role grants nothing.
    if (!IsAdmin())
        return 0;
    // The trader's status does not count: rights given to a closed trader would come
    // with it when it is opened again.
    if (HasSuperControl())
        return 1;
    if ((newWord & kSuperControl) && !(oldWord & kSuperControl))
        return 0;
    constexpr uint32_t kSubsetRights = 0xF << 11 | 0xF << 20; // bits 11-14 and 20-23
    // Only bits newly turned on count. From 0x0800 to 0x1800 adds 0x1000 and is refused; from
    // 0x1800 to 0x0800 adds nothing and is allowed.
    return (newWord & kSubsetRights & ~oldWord) == 0 ? 1 : 0;
}

itemTrader* FindTrader(uint32_t id)
{
    return id ? Traders().Find(static_cast<int32_t>(id)) : nullptr;
}

itemTrader* CreateTrader(uint32_t id)
{
    if (Traders().Find(static_cast<int32_t>(id)))
        return nullptr;
    itemTrader trader;
    trader.id = id;
    trader.presenceMask = 0xFFFFFFFF;
    return Traders().Insert(static_cast<int32_t>(id), trader);
}

itemTrader* FindTraderByLogin(std::string_view login)
{
    itemTrader* found = nullptr;
    // The walk visits the whole map, so the test on found is what keeps the first match. Letter
    // case matters here, unlike in FindOtherTraderWithLogin.
    Traders().ForEach([&](itemTrader& trader) {
        if (!found && !trader.IsDeleted() && TextOf(trader.login) == login)
            found = &trader;
    });
    return found;
}

const itemTrader* FindOtherTraderWithLogin(std::string_view login, uint32_t ownId)
{
    const itemTrader* found = nullptr;
    Traders().ForEach([&](itemTrader& trader) {
        if (!found && trader.id != ownId && !trader.IsDeleted() && EqualNoCase(TextOf(trader.login), login))
            found = &trader;
    });
    return found;
}

int DeleteAllTraders()
{
    return Traders().DeleteAll();
}

void ForEachTrader(const std::function<void(itemTrader&)>& f)
{
    Traders().ForEach(f);
}

Notifier<const itemTrader&>& TraderChanged()
{
    static Notifier<const itemTrader&> notifier;
    return notifier;
}

int ReadTrader(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    // Reading into a temporary keeps a packet that is cut short from leaving a stored trader half
    // updated.
    itemTrader received;
    const uint32_t mask = received.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "trader record cut short");
        return 1;
    }
    if (mask == 0 || received.id == 0)
        return 1;
    itemTrader* trader = FindTrader(received.id);
    if (!trader)
        trader = CreateTrader(received.id);
    if (!trader)
        return 1;
    trader->Copy(received, mask);
    // Done before Notify, so subscribers that look at the logged-in user already see the new
    // values.
    if (received.id == CurrentTrader.id) {
        CurrentTrader.Copy(received, mask);
        g_QuoteServer.SetTraderFlags(CurrentTrader.flags);
    }
    trader->Notify();
    return 1;
}

int SendTraderUpdate(const itemTrader& trader, uint32_t mask)
{
    return SendOrderRequest(1100, [&](CPkgBuff& b) {
        b.PutByte(2);
        trader.Write(b, mask);
        b.PutByte(0);
    });
}

int SendTraderNote(std::string_view note, std::string_view login)
{
    if (note.size() > 255) {
        ShowMessage("Note for " + std::string(login) + " is too long!");
        return 0;
    }
    const itemTrader* trader = FindTraderByLogin(login);
    if (!trader || TextOf(trader->note) == note)
        return 0;
    // The note is changed in a copy; the stored trader stays as it was.
    itemTrader update = *trader;
    CopyText(update.note, note);
    return SendTraderUpdate(update, itemTrader::kBitNote);
}
