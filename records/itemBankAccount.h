#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>

class CPkgBuff;

// One of the firm's bank accounts (32-bit mask).
struct itemBankAccount
{
    uint32_t id = 0;
    char number[12] = {};
    char description[250] = {};
    int32_t first = 0;
    int32_t second = 0;
    uint32_t receivedMask = 0;

    static const RecordLayout<itemBankAccount>& Layout();

    void Init() { *this = itemBankAccount(); }
    // ORs the mask into the received mask.
    uint32_t Read(CPkgBuff& reader);
    // The mask or 1, the id, the fields of the mask.
    void Write(CPkgBuff& writer, uint32_t mask) const;
    uint32_t Compare(const itemBankAccount& other) const { return Layout().Compare(*this, other); }
    void Copy(const itemBankAccount& from, uint32_t mask) { Layout().Copy(*this, from, mask); }
    void Notify() const;
    // 2014: byte 2, the record of the mask, byte 0. Sent in any state. 1.
    int SendUpdate(uint32_t mask) const;
    // 2014: byte 3, id, byte 0; then the record is unlinked from the list (and freed,
    // so it must not be used after). 1.
    int SendDelete();
};

// With `create` a missing id gets a new cleared record (received mask 0x1) at the end.
itemBankAccount* FindBankAccount(uint32_t id, bool create);
int RemoveBankAccount(uint32_t id);
int DeleteAllBankAccounts();
// Every stored bank account, in list order.
void ForEachBankAccount(const std::function<void(const itemBankAccount&)>& f);
// 2014 byte 1, only while logged on.
int RequestBankAccounts();
Notifier<const itemBankAccount&>& BankAccountChanged();
// Reader of message 2014. Returns 1.
int ReadBankAccount(const uint8_t* packet);
