#pragma once

#include <string>
#include <vector>

// The high/low tickers' symbol lists, kept in settings section "HLTICKSYM": one element
// per symbol, named after its list, in list order. A name must be 1 to 10 characters
// that can name an element (a letter or '_' first, then letters, digits, '_', '-', '.').
namespace hiLowLists {

inline constexpr const char* kSection = "HLTICKSYM";
inline constexpr int kMaxName = 10;

bool ValidName(const std::string& name);
// Every list name in file order, each once (compared without regard to case).
std::vector<std::string> Names();
// The non-empty symbols of the list, in order.
std::vector<std::string> Symbols(const std::string& name);
// Replaces the list's rows and saves the file; false for an invalid name or a failed save.
bool Write(const std::string& name, const std::vector<std::string>& symbols);
// Removes the list's rows and saves the file.
bool Remove(const std::string& name);

} // namespace hiLowLists
