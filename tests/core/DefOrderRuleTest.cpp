// Which of the six default orders (global and a window's own) a symbol gets.
#include "core/DefOrderRule.h"

#include <gtest/gtest.h>

namespace {

// The share count is the record's tag: the query never looks at it, so reading it back from the
// picked pointer tells which of the six records was chosen.
DefOrderCfg WithShares(int32_t shares)
{
    DefOrderCfg order;
    order.SetShares(shares);
    return order;
}

TEST(DefOrderRule, TheRecordFollowsMarketLetterOptionSymbolAndTheWindowsOwnWord)
{
    // Units give the place in the set (1 listed, 2 OTC, 3 option) and a leading ten marks the
    // window's own set, so 12 can be nothing but the own OTC record. No record holds 0, which
    // leaves 0 free to mean that none is picked.
    const DefOrderCfg gListed = WithShares(1), gOtc = WithShares(2), gOption = WithShares(3);
    const DefOrderCfg wListed = WithShares(11), wOtc = WithShares(12), wOption = WithShares(13);
    const DefOrderSet global{gListed, gOtc, gOption};
    const DefOrderSet own{wListed, wOtc, wOption};

    struct Case
    {
        const char* what;
        DefOrderQuery query;
        // Bit 0x010 alone turns the pick to the global set; 0x7EF is 0x7FF without that bit, so it
        // has to leave the own records in use.
        int32_t ownFlags;
        bool followsGlobal;
        int shares; // of the record picked; 0: none
    };
    // The option mark goes before the market letter: letter 0 with an option still gives 13, and
    // 'Q' with an option and bit 0x010 gives 3, not 2. Without a symbol the own set is passed over
    // and the letter is not used: 'N' gives 2, although flags 0 and followsGlobal false would
    // otherwise choose 11.
    const Case cases[] = {
        {"A own", {true, 'A', false}, 0, false, 11},
        {"N own", {true, 'N', false}, 0, false, 11},
        {"Q own", {true, 'Q', false}, 0, false, 12},
        {"U own", {true, 'U', false}, 0, false, 12},
        {"option own", {true, 0, true}, 0, false, 13},
        {"A, bit 0x010", {true, 'A', false}, 0x010, false, 1},
        {"Q, bit 0x010 among others", {true, 'Q', false}, 0x7EF | 0x010, false, 2},
        {"option, bit 0x010", {true, 'Q', true}, 0x010, false, 3},
        {"other bits keep the own records", {true, 'N', false}, 0x7EF, false, 11},
        {"follows global", {true, 'N', false}, 0, true, 1},
        {"no symbol", {false, 'N', false}, 0, false, 2},
        {"no symbol, option window", {false, 0, true}, 0, false, 3},
        {"no market letter", {true, 0, false}, 0, false, 0},
        {"no market letter, global", {true, 0, false}, 0x010, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DefOrderCfg* picked = PickDefOrder(c.query, global, &own, c.ownFlags, c.followsGlobal);
        if (c.shares == 0) {
            EXPECT_EQ(picked, nullptr);
            continue;
        }
        // ASSERT rather than EXPECT, as the next line dereferences the pointer.
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->GetShares(), c.shares);
    }
    // A caller without records of its own always gets the global ones.
    EXPECT_EQ(PickDefOrder({true, 'A', false}, global)->GetShares(), 1);
    // A null own set wins over flags that would otherwise choose it.
    EXPECT_EQ(PickDefOrder({true, 'Q', false}, global, nullptr, 0, false)->GetShares(), 2);
}

} // namespace
