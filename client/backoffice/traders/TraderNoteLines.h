#pragma once

#include <string>
#include <vector>

// The lines of a note file as Import Note hands them on: each good line is
// "login,note"; a line without its note field is put aside with its line number. A note
// over 255 characters is refused when it is sent, with the trader's login.
struct TraderNoteLines
{
    std::vector<std::string> good;
    std::vector<int> refused; // 1-based line numbers

    static TraderNoteLines Split(const std::vector<std::string>& lines);
};
