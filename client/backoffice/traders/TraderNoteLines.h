#pragma once

#include <string>
#include <vector>

// The lines of a note file as Import Note hands them on: each good line is
// "login,note" with a note of at most 255 characters; the others are put aside with
// their line numbers.
struct TraderNoteLines
{
    std::vector<std::string> good;
    std::vector<int> refused; // 1-based line numbers

    static TraderNoteLines Split(const std::vector<std::string>& lines);
};
