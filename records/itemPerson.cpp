/*
 * Keeps two in-memory stores, one of people and one of addresses, filled from server packets. A
 * packet is decoded into a temporary record, checked, and merged under its presence mask into the
 * stored record, which is created first when its id is unknown. The merged record is then
 * announced to listeners and its presence mask cleared. Lookups go by id and can ask the server
 * for a record that is missing. Masked copying, comparing, reading and writing all go through the
 * one field layout of each record type.
 */
#include "records/itemPerson.h"

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/LogonQueries.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"

namespace {

// One card per account, trader and branch: sized for a large firm.
RecordMap<itemPerson>& Persons()
{
    static RecordMap<itemPerson> map(16384);
    return map;
}

RecordMap<itemAddress>& Addresses()
{
    static RecordMap<itemAddress> map(16384);
    return map;
}

} // namespace

// --- itemPerson ---

const RecordLayout<itemPerson>& itemPerson::Layout()
{
    // Bit 0x8000 belongs to no field, which leaves it free for Copy to use as a flag. A new field
    // must not take it.
    static const RecordLayout<itemPerson> layout(
        MaskWidth::Bits16,
        {Field(0x0001, &itemPerson::id), Field(0x0002, &itemPerson::ownerId), Field(0x0004, &itemPerson::kind),
         Field(0x0008, &itemPerson::title), Field(0x0010, &itemPerson::entityName),
         Field(0x0020, &itemPerson::firstName), Field(0x0040, &itemPerson::middleInitial),
         Field(0x0080, &itemPerson::lastName), Field(0x0100, &itemPerson::extraText), Field(0x0200, &itemPerson::phone),
         Field(0x0400, &itemPerson::email), Field(0x0800, &itemPerson::createTime),
         Field(0x1000, &itemPerson::modifyTime), Field(0x2000, &itemPerson::note)});
    return layout;
}

void itemPerson::Copy(const itemPerson& from, uint32_t mask)
{
    Layout().Copy(*this, from, mask);
    // Without this bit the target keeps its own mask: a person fresh from CreatePerson still has
    // all bits set after a partial copy.
    if (mask & 0x8000)
        presenceMask = from.presenceMask;
}

uint32_t itemPerson::Compare(const itemPerson& other) const
{
    // Different ids give 1, the id's bit alone; the other fields are then not compared.
    return id != other.id ? 1 : Layout().Compare(*this, other);
}

uint32_t itemPerson::Read(CPkgBuff& reader)
{
    const uint32_t mask = Layout().Read(reader, *this);
    presenceMask |= mask;
    return mask;
}

void itemPerson::Write(CPkgBuff& writer, uint32_t mask) const
{
    // The id's bit is forced so that the record can be recognised, and the cut to 16 bits fits the
    // layout: 0x0200 goes out as 0x0201.
    Layout().Write(writer, *this, (mask | 1) & 0xFFFF);
}

void itemPerson::Notify()
{
    PersonChanged()(*this);
    // Cleared only after the notifier call, which still gets the record with its bits set.
    presenceMask = 0;
}

std::string itemPerson::GetName() const
{
    std::string name;
    // An entity name wins over the personal names. An empty first or last name still leaves its
    // separating space.
    if (entityName[0])
        name = entityName;
    else if (middleInitial[0])
        name = std::string(TextOf(firstName)) + " " + std::string(TextOf(middleInitial)) + " " +
               std::string(TextOf(lastName));
    else
        name = std::string(TextOf(firstName)) + " " + std::string(TextOf(lastName));
    // The code is put in front as a character: kind 'C' with Ann and Adams gives "C, Ann Adams".
    if (kind)
        return std::string(1, static_cast<char>(kind)) + ", " + name;
    return name;
}

void itemPerson::LoadFromList(uint32_t personId)
{
    const itemPerson* stored = FindPerson(personId, 0);
    if (stored) {
        *this = *stored;
        return;
    }
    // Init wipes the id too, so the id has to be set after it.
    Init();
    id = personId;
}

itemPerson* FindPerson(uint32_t id, int request)
{
    if (id == 0)
        return nullptr;
    itemPerson* person = Persons().Find(static_cast<int32_t>(id));
    if (!person && request == 1)
        RequestPersons(kScopeOwner, 0, id);
    return person;
}

itemPerson* CreatePerson(uint32_t id)
{
    itemPerson person;
    person.id = id;
    person.presenceMask = 0xFFFFFFFF;
    return Persons().Insert(static_cast<int32_t>(id), person);
}

int DeleteAllPersons()
{
    return Persons().DeleteAll();
}

Notifier<const itemPerson&>& PersonChanged()
{
    static Notifier<const itemPerson&> notifier;
    return notifier;
}

int ReadPerson(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    // Decoding into a temporary keeps a packet that is cut short from half-changing the stored
    // record.
    itemPerson received;
    const uint32_t mask = received.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "person record cut short");
        return 1;
    }
    if (mask == 0 || received.id == 0)
        return 1;
    // Request 0, since asking the server for the record just received would be pointless.
    itemPerson* person = FindPerson(received.id, 0);
    if (!person)
        person = CreatePerson(received.id);
    person->Copy(received, mask);
    person->Notify();
    return 1;
}

// --- itemAddress ---

const RecordLayout<itemAddress>& itemAddress::Layout()
{
    static const RecordLayout<itemAddress> layout(
        MaskWidth::Bits16,
        {Field(0x0001, &itemAddress::id), Field(0x0002, &itemAddress::ownerId), Field(0x0004, &itemAddress::phone),
         Field(0x0008, &itemAddress::fax), Field(0x0010, &itemAddress::street), Field(0x0020, &itemAddress::city),
         Field(0x0040, &itemAddress::state), Field(0x0080, &itemAddress::zip), Field(0x0100, &itemAddress::country),
         Field(0x0400, &itemAddress::createTime), Field(0x0800, &itemAddress::modifyTime),
         Field(0x1000, &itemAddress::note)});
    return layout;
}

void itemAddress::Copy(const itemAddress& from, uint32_t mask)
{
    Layout().Copy(*this, from, mask);
    // Write sends the fields of this mask, so it has to describe the copied data; it also replaces
    // the all-ones mask set by CreateAddress.
    presenceMask = from.presenceMask;
}

uint32_t itemAddress::Compare(const itemAddress& other) const
{
    return id != other.id ? 1 : Layout().Compare(*this, other);
}

uint32_t itemAddress::Read(CPkgBuff& reader)
{
    const uint32_t mask = Layout().Read(reader, *this);
    presenceMask |= mask;
    return mask;
}

void itemAddress::Write(CPkgBuff& writer) const
{
    // After Notify has cleared the mask, only the id goes out (0 | 1 = 1) until bits are set
    // again.
    Layout().Write(writer, *this, (presenceMask | 1) & 0xFFFF);
}

void itemAddress::Notify()
{
    AddressChanged()(*this);
    presenceMask = 0;
}

std::string itemAddress::GetText() const
{
    return std::string(TextOf(street)) + " " + std::string(TextOf(city)) + " " + std::string(TextOf(state)) + " " +
           std::string(TextOf(zip));
}

void itemAddress::LoadFromList(uint32_t addressId)
{
    const itemAddress* stored = FindAddress(addressId, 0);
    if (stored) {
        *this = *stored;
        return;
    }
    Init();
    id = addressId;
}

itemAddress* FindAddress(uint32_t id, int request)
{
    if (id == 0)
        return nullptr;
    itemAddress* address = Addresses().Find(static_cast<int32_t>(id));
    if (!address && request == 1)
        RequestAddresses(kScopeOwner, 0, id);
    return address;
}

itemAddress* CreateAddress(uint32_t id)
{
    itemAddress address;
    address.id = id;
    address.presenceMask = 0xFFFFFFFF;
    return Addresses().Insert(static_cast<int32_t>(id), address);
}

int DeleteAllAddresses()
{
    return Addresses().DeleteAll();
}

Notifier<const itemAddress&>& AddressChanged()
{
    static Notifier<const itemAddress&> notifier;
    return notifier;
}

int ReadAddresses(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    for (;;) {
        // A new record for each round, so that no field or presence bit of the previous address
        // carries over.
        itemAddress received;
        const uint32_t mask = received.Read(reader);
        if (reader.Failed()) {
            g_OrderServer.DropPacket(packet, "address list cut short; the addresses before the cut are kept");
            return 1;
        }
        if (mask == 0)
            return 1;
        // The fields of this entry have already been consumed, so the reader stands at the next
        // address and the list can go on.
        if (received.id == 0)
            continue;
        itemAddress* address = FindAddress(received.id, 0);
        if (!address)
            address = CreateAddress(received.id);
        address->Copy(received, mask);
        address->Notify();
    }
}
