/*
 * Counts rows per symbol and calls out only when a count leaves or reaches 0; a count of 0 is not
 * stored, so the map's size is the number of shown symbols.
 */
#include "client/backoffice/positions/SymbolRowRefs.h"

void SymbolRowRefs::AddRow(const std::string& symbol)
{
    if (++m_rows[symbol] == 1 && take)
        take(symbol);
}

void SymbolRowRefs::RemoveRow(const std::string& symbol)
{
    const auto it = m_rows.find(symbol);
    if (it == m_rows.end())
        return;
    if (--it->second == 0) {
        m_rows.erase(it);
        if (give)
            give(symbol);
    }
}

void SymbolRowRefs::ResetRows(const std::vector<std::string>& symbols)
{
    std::map<std::string, int> next;
    for (const std::string& symbol : symbols)
        ++next[symbol];
    // Both loops compare with the old counts, so m_rows is replaced last. From A, A, B to B, C, C
    // is taken, then A is given back.
    for (const auto& [symbol, rows] : next)
        if (!m_rows.count(symbol) && take)
            take(symbol);
    for (const auto& [symbol, rows] : m_rows)
        if (!next.count(symbol) && give)
            give(symbol);
    m_rows = std::move(next);
}

int SymbolRowRefs::Rows(const std::string& symbol) const
{
    const auto it = m_rows.find(symbol);
    return it == m_rows.end() ? 0 : it->second;
}
