#pragma once

#include "client/managers/grids/ManagerFilter.h"

#include <string>

struct itemPosition;

// The position manager's criterion beyond the family's ManagerFilter (the type), and the
// test a position must pass to be listed. No widgets: the rules are tested on their own.
struct AdmPositionFilter
{
    // 1 cash, 2 margin, 3 short; 0 any.
    int type = 0;

    // False for a missing position. With a trader set, the trader must hold a link with
    // flags to the position's account; then account, type, branch and symbol (exact)
    // must match where they are set.
    bool Passes(const itemPosition* position, const ManagerFilter& common) const;

    // The Type text (at most 9 characters) read whole as a whole number; 0, any type, for
    // any other text ("2O" is no type 2).
    static int TypeOf(const std::string& text);
};

// The user works at firm level (branch 0) or in the position's branch.
bool IsInUserBranch(const itemPosition& position);
