#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The rows a grid shows per symbol, so that a screen holds one quote reference per
// shown symbol: `take` runs when a symbol gets its first row, `give` when its last row
// goes.
class SymbolRowRefs
{
public:
    std::function<void(const std::string&)> take;
    std::function<void(const std::string&)> give;

    void AddRow(const std::string& symbol);
    // A symbol without rows is ignored.
    void RemoveRow(const std::string& symbol);
    // The rows are now those of `symbols` (one entry per row): the symbols new to the
    // grid are taken, the symbols no longer in it given back, the others left alone.
    void ResetRows(const std::vector<std::string>& symbols);

    int Rows(const std::string& symbol) const;
    int Symbols() const { return static_cast<int>(m_rows.size()); }

private:
    std::map<std::string, int> m_rows;
};
