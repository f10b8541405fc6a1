#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The rows one run of a command over many rows refused, named once for the run: each
// reason gets a line, the row's own text when one row was refused for it, else the
// count and the first ids.
class RefusedRows
{
public:
    // Ids listed in a line of several.
    static constexpr size_t kListed = 10;

    // `one` names the row (%d: its id); `several` gives the count (%d) and the ids (%s).
    void Add(const char* one, const char* several, const std::vector<uint32_t>& ids);
    bool Empty() const { return m_text.empty(); }
    // The lines, one a reason, in the order added.
    const std::string& Text() const { return m_text; }
    // Shows the lines in one message; nothing when no row was refused.
    void Show() const;

private:
    std::string m_text;
};
