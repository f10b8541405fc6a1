#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

// The symbols a bulletin-board symbol list marks as not reportable to the audit file.
// The first line holds the column headings and is never used; in every further line
// the fields are separated by '|', field 1 is the symbol (trimmed) and field 6 the
// mark: a mark beginning with "N" or "n" puts the symbol into the set. Missing fields
// read as empty.
std::set<std::string> NonReportableSymbols(const std::vector<std::string>& lines);
// The same for one line after the headings; empty when the line marks no symbol.
std::string NonReportableSymbolOf(std::string_view line);
