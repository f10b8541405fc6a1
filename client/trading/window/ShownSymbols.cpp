/*
 * Keeps a count per symbol and drops the entry when the count reaches zero, so Contains only tests
 * for presence: after two Adds and one Remove the symbol is still found.
 */
#include "client/trading/window/ShownSymbols.h"

#include <algorithm>

namespace {

// A template so that const and non-const callers share one search and get the matching iterator
// type.
template <class Counts>
auto FindSymbol(Counts& counts, std::string_view symbol)
{
    return std::find_if(counts.begin(), counts.end(), [symbol](const auto& entry) { return entry.first == symbol; });
}

} // namespace

void ShownSymbols::Add(std::string_view symbol)
{
    const auto found = FindSymbol(m_counts, symbol);
    if (found != m_counts.end())
        ++found->second;
    else
        m_counts.emplace_back(symbol, 1);
}

void ShownSymbols::Remove(std::string_view symbol)
{
    const auto found = FindSymbol(m_counts, symbol);
    if (found != m_counts.end() && --found->second == 0)
        m_counts.erase(found);
}

bool ShownSymbols::Contains(std::string_view symbol) const
{
    return FindSymbol(m_counts, symbol) != m_counts.end();
}
