#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// The account list's columns: id, header text and the refresh-mask bit that rewrites
// the cell (0: written only with the row; ClearID on every update). The bits are those
// of the account's main part that the cell shows (the account notifier's mask).
namespace acclist {

enum Column
{
    kId,
    kAccount,
    kBranch,
    kStatus,
    kAcctType,
    kRrno,
    kClearId,
    kLinkBP,
    kOwner,
    kAddress,
    kNote,
    kCreateDate,
    kModifyDate,
    kCount
};

struct ColumnDef
{
    const char* header;
    uint32_t refreshBit;
};

inline constexpr ColumnDef kColumns[] = {
    {" ID ", 0},         {" Account", 0x2},      {" Branch ", 0x4},     {" Status ", 0x8},  {" AcctType ", 0x8},
    {" rrno ", 0x10},    {" ClearID", 0},        {" linkBP ", 0x20},    {" Owner ", 0x80},  {" Add 1 ", 0x100},
    {" Note", 0x1000},   {" CreateDate ", 0x400}, {" ModifyDate ", 0x800},
};
static_assert(std::size(kColumns) == kCount);

// Every refresh bit: filling, ShowAccount and new rows write every cell.
inline constexpr uint32_t kAllBits = 0xFFFFFFFF;

} // namespace acclist
