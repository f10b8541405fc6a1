#pragma once

#include <optional>
#include <string>
#include <vector>

// Named symbol lists kept in one settings section: one `Group` element per list with
// the list name in its attribute `name` and one `Symbol` child per symbol, in order.
namespace symbolgroups {

// The non-empty names in file order, each once (names compared without regard to case).
std::vector<std::string> Names(const std::string& section);
// The symbols of the first group named exactly `name` (blank texts skipped, in file
// order, duplicates kept); nothing when there is no such group.
std::optional<std::vector<std::string>> Symbols(const std::string& section, const std::string& name);

} // namespace symbolgroups
