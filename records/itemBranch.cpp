/*
 * Holds the firm's branches in a process-wide forward list and serves lookups, picker entries and
 * change notices from it. Message 1004 is parsed into a temporary record, whose flagged fields are
 * merged into the stored branch before BranchChanged tells the listeners. Editing code can take a
 * copy with LoadFromList, change it, and then put it back with StoreToList or turn it into request
 * 1104 with BuildUpdate. Id 0 stands for no branch and is never stored.
 */
#include "records/itemBranch.h"

#include "core/text/strfuncs.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"

#include <forward_list>

namespace {

// The firm's branches, newest first; a firm has few, and pickers list them in this order.
std::forward_list<itemBranch>& Branches()
{
    static std::forward_list<itemBranch> list;
    return list;
}

} // namespace

const RecordLayout<itemBranch>& itemBranch::Layout()
{
    static const RecordLayout<itemBranch> layout(
        MaskWidth::Bits16,
        {Field(kBitId, &itemBranch::id), Field(kBitShortName, &itemBranch::shortName), Field(kBitName, &itemBranch::name),
         Field(kBitFlags, &itemBranch::flags), Field(kBitPerson, &itemBranch::personId),
         Field(kBitAddress, &itemBranch::addressId), Field(kBitCreateTime, &itemBranch::createTime),
         Field(kBitModifyTime, &itemBranch::modifyTime), Field(kBitNote, &itemBranch::note),
         Field(kBitLimit, &itemBranch::buyingPowerLimit)});
    return layout;
}

void itemBranch::Copy(const itemBranch& from, uint32_t mask)
{
    Layout().Copy(*this, from, mask);
    // 0x8000 belongs to no field of the layout; it is a request to take over the presence mask as
    // well, which a plain field copy leaves alone.
    if (mask & 0x8000)
        presenceMask = from.presenceMask;
}

uint32_t itemBranch::Compare(const itemBranch& other) const
{
    // Records with different ids are different branches, so only the id bit is reported and the
    // other fields are not compared.
    if (id != other.id)
        return kBitId;
    return Layout().Compare(*this, other);
}

uint32_t itemBranch::Read(CPkgBuff& reader)
{
    const uint32_t mask = Layout().Read(reader, *this);
    presenceMask |= mask;
    return mask;
}

void itemBranch::Write(CPkgBuff& writer, uint32_t mask) const
{
    Layout().Write(writer, *this, (mask | kBitId) & 0xFFFF);
}

void itemBranch::Notify()
{
    // Listeners run before the mask is cleared, so they can still read it; anyone looking at the
    // record later finds 0.
    BranchChanged()(*this);
    presenceMask = 0;
}

const char* itemBranch::GetStatusText() const
{
    return statustext::Get(flags);
}

int itemBranch::SetStatusText(std::string_view text)
{
    return statustext::Set(flags, text);
}

std::string itemBranch::GetText() const
{
    return std::string(TextOf(shortName)) + ":" + std::string(TextOf(name));
}

void itemBranch::LoadFromList(uint32_t branchId)
{
    const itemBranch* stored = FindBranch(branchId);
    *this = stored ? *stored : itemBranch();
}

void itemBranch::StoreToList() const
{
    // An id of 0 gives null here, so a record without an id is not stored.
    if (itemBranch* stored = FindOrCreateBranch(id))
        *stored = *this;
}

const uint8_t* itemBranch::BuildUpdate(uint8_t* buffer, uint32_t mask) const
{
    CPkgBuff builder;
    builder.Init(buffer, 0);
    builder.PutShort(1104);
    builder.PutByte(2);
    Write(builder, mask);
    return builder.Finish();
}

itemBranch* FindBranch(uint32_t id)
{
    if (id == 0)
        return nullptr;
    for (itemBranch& branch : Branches()) {
        if (branch.id == id)
            return &branch;
    }
    return nullptr;
}

itemBranch* FindOrCreateBranch(uint32_t id)
{
    if (id == 0)
        return nullptr;
    // Searching first keeps each id in the list once; only an unknown id adds a node, and existing
    // nodes stay where they are.
    if (itemBranch* branch = FindBranch(id))
        return branch;
    itemBranch& branch = Branches().emplace_front();
    branch.id = id;
    branch.presenceMask = itemBranch::kBitId;
    return &branch;
}

itemBranch* FindBranchByShortName(const char* text)
{
    if (!text)
        return nullptr;
    std::string_view part(text);
    // Without a colon, find gives npos and the whole text is kept. Text made by GetText therefore
    // works as input too: "NY:New York" is looked up as "NY".
    part = part.substr(0, part.find(':'));
    if (part.size() > 9)
        return nullptr;
    for (itemBranch& branch : Branches()) {
        if (!branch.IsDeleted() && TextOf(branch.shortName) == part)
            return &branch;
    }
    return nullptr;
}

const itemBranch* FindOtherBranchWithShortName(std::string_view shortName, uint32_t ownId)
{
    for (const itemBranch& branch : Branches()) {
        // The branch's own id is skipped, otherwise a record that keeps its short name would clash
        // with itself.
        if (branch.id != ownId && !branch.IsDeleted() && EqualNoCase(TextOf(branch.shortName), shortName))
            return &branch;
    }
    return nullptr;
}

int DeleteAllBranches()
{
    Branches().clear();
    return 1;
}

void ForEachBranch(const std::function<void(itemBranch&)>& f)
{
    for (itemBranch& branch : Branches())
        f(branch);
}

Notifier<const itemBranch&>& BranchChanged()
{
    static Notifier<const itemBranch&> notifier;
    return notifier;
}

std::string GetBranchShortName(uint32_t id)
{
    const itemBranch* branch = FindBranch(id);
    return branch ? std::string(TextOf(branch->shortName)) : " ";
}

BranchChoices GetBranchChoices(uint32_t id)
{
    BranchChoices choices;
    choices.texts = {" ", "In House"};
    choices.ids = {0, 0};
    for (const itemBranch& branch : Branches()) {
        if (!branch.IsOpen() && branch.id != id)
            continue;
        // The size before the push is the index the new entry will get. With an Open branch 5,
        // then a branch 7 that is not Open, and id 7, the entries are " ", "In House", 5 and 7,
        // and `selected` becomes 3.
        if (branch.id == id)
            choices.selected = static_cast<int>(choices.texts.size());
        choices.texts.push_back(branch.GetText());
        choices.ids.push_back(branch.id);
    }
    return choices;
}

int ReadBranch(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    itemBranch received;
    const uint32_t mask = received.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "branch record cut short");
        return 1;
    }
    if (mask == 0)
        return 1;
    // A record that carries no id, or id 0, gets null here and is dropped without a notice.
    itemBranch* branch = FindOrCreateBranch(received.id);
    if (!branch)
        return 1;
    branch->Copy(received, mask);
    branch->Notify();
    return 1;
}
