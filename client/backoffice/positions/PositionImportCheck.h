#pragma once

#include "core/text/FileLineProblems.h"

#include <string>
#include <vector>

// The lines of a position file ("x,account,symbol,type,shares,x,x,price") sorted into
// those the position import takes as they stand and those it would refuse or send
// wrong: a line that does not read (ReadPositionImportLine: fewer than eight fields, a
// type other than 1, 2 or 3, shares or price that are not numbers as a whole), an
// account the client does not hold, an empty symbol or one longer than a position's
// symbol field (25 characters). Blank lines are neither.
struct PositionImportCheck
{
    std::vector<std::string> good;
    // Each refused line with its file, line number, field and why.
    FileLineProblems refused;

    static PositionImportCheck Of(const std::vector<std::string>& lines, std::string fileName);
    // "3 lines of the position file were not imported:" and the refused lines named;
    // empty when none.
    std::string Summary() const;
};
