/*
 * Keeps the bank accounts in one process-wide list and trades them with the order server through
 * message 2014. An incoming packet is parsed into a temporary record, merged by its mask into the
 * stored record of the same id, and then announced through BankAccountChanged. Outgoing requests
 * share the message number and differ in their first byte: 1 asks for the accounts, 2 updates one,
 * 3 deletes one.
 */
#include "records/itemBankAccount.h"

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/OrderRequest.h"

#include <list>

namespace {

// In arrival order; a firm has a handful.
std::list<itemBankAccount>& BankAccounts()
{
    static std::list<itemBankAccount> list;
    return list;
}

} // namespace

const RecordLayout<itemBankAccount>& itemBankAccount::Layout()
{
    static const RecordLayout<itemBankAccount> layout(
        MaskWidth::Bits32,
        {Field(0x1, &itemBankAccount::id), Field(0x2, &itemBankAccount::number),
         Field(0x4, &itemBankAccount::description), Field(0x8, &itemBankAccount::first),
         Field(0x10, &itemBankAccount::second)});
    return layout;
}

uint32_t itemBankAccount::Read(CPkgBuff& reader)
{
    const uint32_t mask = Layout().Read(reader, *this);
    receivedMask |= mask;
    return mask;
}

void itemBankAccount::Write(CPkgBuff& writer, uint32_t mask) const
{
    // The id bit is forced in because the record is matched by its id, and 0x1F limits the mask to
    // the five fields of the layout: a mask of 0x24 goes out as 0x05.
    Layout().Write(writer, *this, (mask | 1) & 0x1F);
}

void itemBankAccount::Notify() const
{
    BankAccountChanged()(*this);
}

int itemBankAccount::SendUpdate(uint32_t mask) const
{
    return SendOrderRequestAnyState(2014, [&](CPkgBuff& b) {
        b.PutByte(2);
        Write(b, mask);
        b.PutByte(0);
    });
}

int itemBankAccount::SendDelete()
{
    // The object may itself be the list node that RemoveBankAccount erases, so the id is taken out
    // first and no member is read after that call.
    const uint32_t key = id;
    SendOrderRequestAnyState(2014, [&](CPkgBuff& b) {
        b.PutByte(3);
        b.PutInt(static_cast<int32_t>(key));
        b.PutByte(0);
    });
    RemoveBankAccount(key);
    return 1;
}

itemBankAccount* FindBankAccount(uint32_t id, bool create)
{
    // A linear search; list nodes do not move, so the returned pointer holds until that record
    // itself is removed.
    for (itemBankAccount& account : BankAccounts()) {
        if (account.id == id)
            return &account;
    }
    if (!create)
        return nullptr;
    itemBankAccount& account = BankAccounts().emplace_back();
    account.id = id;
    account.receivedMask = 0x1;
    return &account;
}

int RemoveBankAccount(uint32_t id)
{
    for (auto it = BankAccounts().begin(); it != BankAccounts().end(); ++it) {
        if (it->id == id) {
            BankAccounts().erase(it);
            return 1;
        }
    }
    return 0;
}

int DeleteAllBankAccounts()
{
    BankAccounts().clear();
    return 1;
}

void ForEachBankAccount(const std::function<void(const itemBankAccount&)>& f)
{
    for (const itemBankAccount& account : BankAccounts())
        f(account);
}

int RequestBankAccounts()
{
    return SendOrderRequest(2014, [](CPkgBuff& b) { b.PutByte(1); });
}

Notifier<const itemBankAccount&>& BankAccountChanged()
{
    static Notifier<const itemBankAccount&> notifier;
    return notifier;
}

int ReadBankAccount(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    // Parsing into a temporary means that a short packet leaves the stored account as it was.
    itemBankAccount received;
    const uint32_t mask = received.Read(reader);
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "bank account cut short");
        return 1;
    }
    if (mask == 0)
        return 1;
    itemBankAccount* account = FindBankAccount(received.id, true);
    account->Copy(received, mask);
    account->receivedMask |= mask;
    account->Notify();
    return 1;
}
