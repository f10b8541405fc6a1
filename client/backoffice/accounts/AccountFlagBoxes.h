#pragma once

#include "records/itemAccount.h"

#include <cstdint>
#include <iterator>

// The account form's flag check boxes: control id, caption, and the bit they show and
// set (of the first flag word, or of the second).
struct AccountFlagBox
{
    int id;
    const char* caption;
    int bit;
    bool secondWord;

    bool IsSet(const AccountMain& m) const { return ((secondWord ? m.flags2 : m.flags) & 1u << bit) != 0; }
    void Set(AccountMain& m, bool on) const
    {
        uint32_t& word = secondWord ? m.flags2 : m.flags;
        word = on ? word | 1u << bit : word & ~(1u << bit);
    }
};

inline constexpr int kHedgeBox = 1133;
inline constexpr int kUseExpireBox = 1325;

inline constexpr AccountFlagBox kAccountFlagBoxes[] = {
    {1132, "Margin", 4, false},         {1127, "CFD", 5, false},
    {1322, "Proprietary", 6, false},    {1130, "DVP Acct", 7, false},
    {1323, "Day Acct", 3, false},       {1324, "Use Ess List", 22, false},
    {kHedgeBox, "Hedge", 26, false},    {kUseExpireBox, "Use ExpireDate", 27, false},
    {2125, "Lock", 29, false},          {2128, "Auto Flatout", 30, false},
    {2136, "Auto Stopout", 31, false},  {1131, "LIQFlag ECN", 20, false},
    {1499, "Buy Options", 11, false},   {1500, "Write Options", 12, false},
    {1498, "Naked Options", 13, false}, {2145, "Reserve Order", 9, true},
};
