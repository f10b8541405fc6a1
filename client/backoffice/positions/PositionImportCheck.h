#pragma once

#include <string>
#include <vector>

// The lines of a position file ("x,account,symbol,type,shares,x,x,price") sorted into
// those the position import takes as they stand and those it would refuse or send
// wrong: fewer than eight fields, an account the client does not hold, an empty symbol
// or one longer than a position's symbol field (25 characters), a type other than 1,
// 2 or 3, or shares or price that are not numbers. Blank lines are neither.
struct PositionImportCheck
{
    struct Refused
    {
        int line = 0; // 1-based
        std::string why;
    };

    std::vector<std::string> good;
    std::vector<Refused> refused;

    static PositionImportCheck Of(const std::vector<std::string>& lines);
    // "3 lines of the position file were not imported: 2, 4, 5"; empty when none.
    std::string Summary() const;
};
