#pragma once

#include "records/Notifier.h"
#include "records/RecordFields.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CPkgBuff;

// An office of the firm (16-bit presence mask).
struct itemBranch
{
    static constexpr uint32_t kBitId = 0x0001, kBitShortName = 0x0002, kBitName = 0x0004, kBitFlags = 0x0008,
                              kBitPerson = 0x0010, kBitAddress = 0x0020, kBitCreateTime = 0x0040,
                              kBitModifyTime = 0x0080, kBitNote = 0x0100, kBitLimit = 0x0800;
    // Update bits that announce embedded contact cards behind the branch entry.
    static constexpr uint32_t kBitEmbeddedPerson = 0x0200, kBitEmbeddedAddress = 0x0400;

    uint32_t id = 0; // never 0
    char shortName[5] = {};
    uint32_t flags = 0; // status bits 0-1
    char name[50] = {};
    uint32_t personId = 0;
    uint32_t addressId = 0;
    uint32_t createTime = 0;
    uint32_t modifyTime = 0;
    char note[256] = {};
    double buyingPowerLimit = 0; // 0 = none
    uint32_t presenceMask = 0;

    static const RecordLayout<itemBranch>& Layout();

    void Init() { *this = itemBranch(); }
    void CopyAll(const itemBranch& from) { *this = from; }
    void Copy(const itemBranch& from, uint32_t mask); // 0x8000: the presence mask too
    uint32_t Compare(const itemBranch& other) const;
    uint32_t Read(CPkgBuff& reader);
    void Write(CPkgBuff& writer, uint32_t mask) const; // the mask or 1
    void Notify();

    bool IsOpen() const { return (flags & 3) == 1; }
    bool IsDeleted() const { return (flags & 2) != 0; }
    const char* GetStatusText() const;
    int SetStatusText(std::string_view text);
    // "short name:name".
    std::string GetText() const;
    // This record takes the stored one of `id` (cleared when none is stored).
    void LoadFromList(uint32_t id);
    // The reverse: the list entry of this id takes this record (created when missing).
    void StoreToList() const;
    // Request 1104 sub 2 with this branch's entry into the caller's buffer; gives the
    // packet (null when it does not fit).
    const uint8_t* BuildUpdate(uint8_t* buffer, uint32_t mask) const;
};

// --- container: a list, new records first ---
itemBranch* FindBranch(uint32_t id);
itemBranch* FindOrCreateBranch(uint32_t id);
// The first branch not Deleted whose short name is the text before the first ':'.
itemBranch* FindBranchByShortName(const char* text);
// A branch not Deleted, other than `ownId`, whose short name is `shortName` with letter case
// ignored (the server takes such names for the same one); null when the name is free.
const itemBranch* FindOtherBranchWithShortName(std::string_view shortName, uint32_t ownId);
int DeleteAllBranches();
void ForEachBranch(const std::function<void(itemBranch&)>& f);
Notifier<const itemBranch&>& BranchChanged();
// " " for id 0 and unknown ids.
std::string GetBranchShortName(uint32_t id);

// What the branch picker offers: " ", "In House", then "short:name" of every Open
// branch in list order, and the branch `id` itself when it is not Open (a record keeps
// its branch); `selected` is the index of the branch `id` (0, " ", when the id is 0 or
// unknown). `ids` holds each entry's branch id (0 for " " and "In House").
struct BranchChoices
{
    std::vector<std::string> texts;
    std::vector<uint32_t> ids;
    int selected = 0;
};
BranchChoices GetBranchChoices(uint32_t id);

// Reader of message 1004. Returns 1.
int ReadBranch(const uint8_t* packet);
