#include "core/ColumnsHelper.h"

#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/IColumnGrid.h"

#include <tinyxml.h>

#include <algorithm>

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
        if (column->index == -1)
            continue;
        if (grid.GetColumnCount() < column->index + 1)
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
        const std::string name = english ? header : FindNameByTitle(header);
        if (name.empty())
            continue;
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

void ColumnsHelper::LoadLayout(const TiXmlElement* parent)
{
    const TiXmlElement* columns = parent ? parent->FirstChildElement("Columns") : nullptr;
    if (!columns)
        return;
    for (auto& entry : m_columns)
        entry.second->index = -1;
    for (const TiXmlElement* e = columns->FirstChildElement("Column"); e; e = e->NextSiblingElement("Column")) {
        int index = 0;
        if (e->QueryIntAttribute("index", &index) != TIXML_SUCCESS)
            continue;
        const char* title = e->Attribute("title");
        ColumnInfo* column = title ? GetColumn(title) : nullptr;
        if (!column)
            continue;
        column->index = index;
        int width = 0;
        if (e->QueryIntAttribute("width", &width) == TIXML_SUCCESS && width > 0)
            column->width = width;
    }
}

bool ColumnsHelper::SaveLayout(TiXmlElement* parent) const
{
    if (!parent)
        return false;
    TiXmlElement* columns = parent->FirstChildElement("Columns");
    if (!columns)
        columns = parent->LinkEndChild(new TiXmlElement("Columns"))->ToElement();
    columns->Clear();
    for (const auto& [name, column] : m_columns) {
        if (column->index == -1)
            continue;
        auto* e = new TiXmlElement("Column");
        e->SetAttribute("index", column->index);
        e->SetAttribute("title", name);
        e->SetAttribute("width", column->width);
        columns->LinkEndChild(e);
    }
    return DBHelper::GetInstance().Save();
}
