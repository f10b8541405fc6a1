#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The symbols a kind of window shows, each counted once per window showing it, so that
// a quote of a symbol none of them shows is passed over with a test. Few windows are
// open at once: the list is searched in place.
class ShownSymbols
{
public:
    constexpr ShownSymbols() = default;

    void Add(std::string_view symbol);
    // Forgets one window's count of the symbol; an unknown symbol changes nothing.
    void Remove(std::string_view symbol);
    bool Contains(std::string_view symbol) const;

private:
    std::vector<std::pair<std::string, int>> m_counts;
};
