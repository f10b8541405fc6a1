/*
 * Finds the settings elements that hold a market-watch list's symbols and columns, and merges a
 * list's edits into its stored symbols. The ConfigDif setting decides whether a list's columns
 * come from its own element or the shared one. The merge compares two snapshots of the list,
 * removes and adds only the rows that differ, and then puts the stored elements in row order.
 */
#include "client/market/minder/MinderSettings.h"

#include "client/shell/CClientApp.h"
#include "core/DBHelper.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kSection = "MarketWatchs";

} // namespace

pugi::xml_node FindMinderElement(int list)
{
    return theApp.FindMarketWatchSection(list);
}

pugi::xml_node SharedMinderElement()
{
    return DBHelper::GetInstance().FindSection(kSection).child("MarketWatch");
}

bool MinderOwnColumns()
{
    return DBHelper::GetInstance().GetInt(kSection, "ConfigDif") == 1;
}

pugi::xml_node MinderColumnsElement(int list)
{
    return MinderOwnColumns() ? FindMinderElement(list) : SharedMinderElement();
}

namespace {

// The rows of `from` that `other` does not hold, counted as a multiset.
std::vector<MinderSymbol> RowsNotIn(const std::vector<MinderSymbol>& from, std::vector<MinderSymbol> other)
{
    // Each match is struck from the copy in `other`, so duplicates are paired one to one: {A, A,
    // B} against {A} leaves {A, B}.
    std::vector<MinderSymbol> rows;
    for (const MinderSymbol& row : from) {
        if (const auto found = std::find(other.begin(), other.end(), row); found != other.end())
            other.erase(found);
        else
            rows.push_back(row);
    }
    return rows;
}

bool Holds(const pugi::xml_node& item, const MinderSymbol& row)
{
    // The default of -1 keeps an item without a row number from passing for row 0.
    return item.attribute("secsym").as_string() == row.symbol && item.attribute("rowindex").as_int(-1) == row.row
           && item.attribute("note").as_string() == row.note;
}

} // namespace

bool WriteMinderSymbolChanges(pugi::xml_node symbols, const std::vector<MinderSymbol>& before,
                              const std::vector<MinderSymbol>& after)
{
    if (before == after)
        return false;
    // An edited row counts as one row gone and one added: a changed note removes the old element
    // here and appends a new one below.
    for (const MinderSymbol& gone : RowsNotIn(before, after)) {
        for (pugi::xml_node item : symbols.children("Symbol")) {
            if (Holds(item, gone)) {
                // One element goes per missing row, so an equal duplicate survives. The loop must
                // end right after the removal, as its iterator stands on the removed node. A row
                // that is no longer stored is passed over.
                symbols.remove_child(item);
                break;
            }
        }
    }
    for (const MinderSymbol& added : RowsNotIn(after, before)) {
        pugi::xml_node item = symbols.append_child("Symbol");
        item.append_attribute("secsym").set_value(added.symbol.c_str());
        item.append_attribute("rowindex").set_value(added.row);
        item.append_attribute("note").set_value(added.note.c_str());
    }
    // In the order of their rows, as a list is read.
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node item : symbols.children("Symbol"))
        items.push_back(item);
    // The stable sort keeps rows with the same number in their stored order.
    std::stable_sort(items.begin(), items.end(), [](const pugi::xml_node& a, const pugi::xml_node& b) {
        return a.attribute("rowindex").as_int() < b.attribute("rowindex").as_int();
    });
    // Moving every item to the end in sorted order leaves them sorted. The handles were collected
    // first because moving nodes would disturb a walk over the children.
    for (const pugi::xml_node& item : items)
        symbols.append_move(item);
    return true;
}
