#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <string>

class CPkgBuff;

// A person or legal entity attached to a trader, branch or account (16-bit mask).
struct itemPerson
{
    uint32_t presenceMask = 0;
    uint32_t id = 0;
    uint32_t ownerId = 0;
    uint8_t kind = 0; // 0, or I, C, S, P, L, T
    char title[21] = {};
    char entityName[51] = {};
    char firstName[21] = {};
    char middleInitial[3] = {};
    char lastName[25] = {};
    char extraText[31] = {};
    char phone[50] = {};
    char email[50] = {};
    uint32_t createTime = 0;
    uint32_t modifyTime = 0;
    char note[255] = {};

    static const RecordLayout<itemPerson>& Layout();

    void Init() { *this = itemPerson(); }
    void CopyAll(const itemPerson& from) { *this = from; }
    void Copy(const itemPerson& from, uint32_t mask); // 0x8000: the presence mask too
    uint32_t Compare(const itemPerson& other) const;
    uint32_t Read(CPkgBuff& reader);
    void Write(CPkgBuff& writer, uint32_t mask) const; // the mask or 1
    void Notify();
    // "I, Acme Ltd", "Ann B Adams", "Ann Adams", ...
    std::string GetName() const;
    // This record takes the stored one of `id`; cleared (keeping the id) when none.
    void LoadFromList(uint32_t id);
};

// A postal address with phone and fax (16-bit mask).
struct itemAddress
{
    uint32_t presenceMask = 0;
    uint32_t id = 0;
    uint32_t ownerId = 0;
    char street[50] = {};
    char city[20] = {};
    char state[12] = {};
    char zip[8] = {};
    char country[20] = {};
    char phone[50] = {};
    char fax[50] = {};
    uint32_t createTime = 0;
    uint32_t modifyTime = 0;
    char note[256] = {};

    static const RecordLayout<itemAddress>& Layout();

    void Init() { *this = itemAddress(); }
    void CopyAll(const itemAddress& from) { *this = from; }
    void Copy(const itemAddress& from, uint32_t mask); // always takes the presence mask
    uint32_t Compare(const itemAddress& other) const;
    uint32_t Read(CPkgBuff& reader);
    // The record's own presence mask or 1, then its fields.
    void Write(CPkgBuff& writer) const;
    void Notify();
    // "street city state zip".
    std::string GetText() const;
    void LoadFromList(uint32_t id);
};

// Null for id 0. With `request` 1 a missing record is asked for at once (and null given).
itemPerson* FindPerson(uint32_t id, int request);
itemPerson* CreatePerson(uint32_t id);
int DeleteAllPersons();
Notifier<const itemPerson&>& PersonChanged();
itemAddress* FindAddress(uint32_t id, int request);
itemAddress* CreateAddress(uint32_t id);
int DeleteAllAddresses();
Notifier<const itemAddress&>& AddressChanged();

// Reader of message 1010 (one person) and 1011 (addresses until a mask of 0). 1.
int ReadPerson(const uint8_t* packet);
int ReadAddresses(const uint8_t* packet);
