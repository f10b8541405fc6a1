/*
 * Holds a grid's columns in a map keyed by English name and carries their positions and widths
 * between the grid, the settings document and this map. The columns have to be defined first,
 * because loading a layout only adjusts columns already in the map. Loading and reading back from
 * the grid change the map; applying and saving leave it as it is. The layout last loaded or saved
 * is remembered as a text, so that saving can tell whether anything changed.
 */
#include "core/ColumnsHelper.h"

#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/ActionLog.h"
#include "core/IColumnGrid.h"
#include "core/SettingNumber.h"

#include <algorithm>
#include <optional>

namespace {

// An attribute's number, read whole; none when the attribute is missing or holds
// anything but a whole number, which the action log names.
std::optional<int> AttributeInt(const pugi::xml_node& element, const char* name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    const std::optional<int32_t> value = StoredWhole(attribute.value());
    if (!value)
        GetActionLog().Write(1, "Column layout of %s: %s \"%s\" of column %s is no whole number, ignored",
                             element.parent().parent().name(), name, attribute.value(),
                             element.attribute("title").as_string(""));
    return value;
}

} // namespace

ColumnsHelper::ColumnsHelper(ColumnTexts texts)
    : m_texts(std::move(texts))
{
}

ColumnsHelper::~ColumnsHelper() = default;

ColumnTexts ColumnsHelper::ProcessTexts()
{
    return {&IsEnglishUI, &GetLangTextDefStr};
}

void ColumnsHelper::AddColumn(const ColumnDef& def)
{
    // A redefined column keeps its ColumnInfo object, so pointers from GetColumn stay good, but
    // the definition's index and width replace loaded ones.
    std::unique_ptr<ColumnInfo>& column = m_columns[def.name];
    if (!column)
        column = std::make_unique<ColumnInfo>();
    column->name = def.name;
    column->title = m_texts.textDef(def.langKey, def.name);
    column->index = def.index;
    column->width = def.width;
    column->flags = def.flags;
}

ColumnInfo* ColumnsHelper::GetColumn(const std::string& name) const
{
    const auto it = m_columns.find(name);
    return it == m_columns.end() ? nullptr : it->second.get();
}

int ColumnsHelper::GetColumnIndex(const std::string& name) const
{
    const ColumnInfo* column = GetColumn(name);
    return column ? column->index : -1;
}

void ColumnsHelper::ApplyToGrid(IColumnGrid& grid) const
{
    const bool english = m_texts.isEnglish();
    for (const auto& [name, column] : m_columns) {
        if (column->index < 0)
            continue;
        if (grid.GetColumnCount() <= column->index)
            grid.SetColumnCount(column->index + 1);
        if (english) {
            grid.SetItemText(0, column->index, name);
        } else {
            grid.SetItemText(0, column->index, column->title);
            grid.SetGridHeaderFont(0, column->index, true);
        }
        if (column->width > 0)
            grid.SetColumnWidth(column->index, column->width);
    }
}

void ColumnsHelper::ReadWidths(const IColumnGrid& grid)
{
    const bool english = m_texts.isEnglish();
    const int count = grid.GetColumnCount();
    for (int i = 0; i < count; ++i) {
        const std::string header = grid.GetItemText(0, i);
        // Undoes what ApplyToGrid wrote into row 0: the name itself in English, otherwise the
        // title.
        const std::string name = english ? header : FindNameByTitle(header);
        if (name.empty())
            continue;
        // A column dragged shut counts as 1 pixel, because ApplyToGrid and LoadLayout pass over
        // widths that are not above 0.
        if (ColumnInfo* column = GetColumn(name))
            column->width = std::max(grid.GetColumnWidth(i), 1);
    }
}

std::string ColumnsHelper::FindNameByTitle(const std::string& title) const
{
    for (const auto& [name, column] : m_columns) {
        if (column->title == title)
            return name;
    }
    return {};
}

std::vector<std::string> ColumnsHelper::GetTitleOrder() const
{
    // With four columns, Bid at 0, Symbol at 1, and Ask and Volume hidden, the result is Bid,
    // Symbol, Volume, Ask: Ask comes first in name order and takes slot 3, then Volume takes slot
    // 2.
    const int count = static_cast<int>(m_columns.size());
    std::vector<std::string> order(m_columns.size());
    int hidden = count - 1;
    for (const auto& [name, column] : m_columns) {
        if (column->index == -1) {
            order[static_cast<size_t>(hidden--)] = name;
        } else if (column->index >= 0 && column->index < count) {
            order[static_cast<size_t>(column->index)] = name;
        }
    }
    return order;
}

void ColumnsHelper::LoadLayout(const pugi::xml_node& parent)
{
    const pugi::xml_node columns = parent.child("Columns");
    if (!columns)
        return;
    // All are hidden first, so that a column the file leaves out or gives no usable index stays
    // hidden. This comes after the check for Columns, so a window with no stored layout keeps its
    // defined one.
    for (auto& entry : m_columns)
        entry.second->index = -1;
    const int count = static_cast<int>(m_columns.size());
    for (const pugi::xml_node e : columns.children("Column")) {
        const std::optional<int> index = AttributeInt(e, "index");
        if (!index)
            continue;
        const char* title = e.attribute("title").as_string(nullptr);
        ColumnInfo* column = title ? GetColumn(title) : nullptr;
        if (!column)
            continue;
        if (*index < 0 || *index >= count) {
            GetActionLog().Write(1, "Column layout of %s: index %d of column %s is outside 0 to %d, ignored",
                                 parent.name(), *index, title, count - 1);
            continue;
        }
        column->index = *index;
        if (const std::optional<int> width = AttributeInt(e, "width"); width && *width > 0)
            column->width = *width;
    }
    // Taken from the columns as they now stand, so entries that were ignored do not count as a
    // change at the next SaveLayout.
    m_storedLayout = LayoutKey(parent);
}

std::string ColumnsHelper::LayoutKey(const pugi::xml_node& parent) const
{
    // The path is part of the key, so the same columns saved to another section count as changed.
    // Symbol at index 0, 50 wide, adds a line of Symbol, 0 and 50 parted by tabs.
    std::string key = parent.path();
    for (const auto& [name, column] : m_columns) {
        if (column->index != -1)
            key.append(1, '\n').append(name).append(1, '\t').append(std::to_string(column->index)).append(1, '\t').append(
                std::to_string(column->width));
    }
    return key;
}

bool ColumnsHelper::SaveLayout(pugi::xml_node parent) const
{
    if (!parent)
        return false;
    std::string layout = LayoutKey(parent);
    if (layout == m_storedLayout && parent.child("Columns"))
        return false;
    pugi::xml_node columns = parent.child("Columns");
    if (!columns)
        columns = parent.append_child("Columns");
    columns.remove_children();
    for (const auto& [name, column] : m_columns) {
        if (column->index == -1)
            continue;
        pugi::xml_node e = columns.append_child("Column");
        e.append_attribute("index").set_value(column->index);
        e.append_attribute("title").set_value(name.c_str());
        e.append_attribute("width").set_value(column->width);
    }
    m_storedLayout = std::move(layout);
    // Save writes DBHelper's own document, so parent has to be a node of it. When the save fails,
    // the new Columns stay in that document for a later one.
    return DBHelper::GetInstance().Save();
}
