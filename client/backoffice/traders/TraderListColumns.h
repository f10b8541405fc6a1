#pragma once

#include <cstdint>
#include <iterator>

// The trader list's columns: header and the refresh bits that rewrite the cell (0 for
// the id; the restriction letters follow any bit; the last two are written always).
namespace traderlist {

enum Column
{
    kId,
    kLogon,
    kBranch,
    kType,
    kStatus,
    kRestrict,
    kOwner,
    kAddress1,
    kAddress2,
    kNote,
    kCreate,
    kModify,
    kAgreement,
    kLastLogin,
    kCount
};

struct ColumnDef
{
    const char* header;
    uint32_t refreshBits;
};

inline constexpr uint32_t kAnyBit = 0xFFFFFFFF;

inline constexpr ColumnDef kColumns[] = {
    {" ID", 0},
    {" Logon", 0x2},
    {" Brid", 0x8},
    {" Type", 0x10},
    {" Status", 0x10},
    {" RestrictType ", kAnyBit},
    {" Owner", 0x40},
    {" Add 1", 0x80},
    {" Add 2", 0x100},
    {" Note", 0x200},
    {" CreateDate ", 0x400},
    {" ModifyDate ", 0x800},
    {"AgrmtStatus", kAnyBit},
    {" LastLoginTime ", kAnyBit},
};
static_assert(std::size(kColumns) == kCount);

} // namespace traderlist
