#pragma once

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IColumnGrid;

// A column as a window defines it, in display order.
struct ColumnDef
{
    std::string name;    // English name, also the key of the layout
    std::string langKey; // language key of the header title
    int index = -1;      // grid column; -1 = hidden
    int width = 0;       // pixels; only values above 0 are applied
    int flags = 0;       // 1 = fixed column, which the column dialogs keep
};

// A column of the helper: the definition's name, index, width and flags, with the
// title in the current language.
struct ColumnInfo
{
    std::string name;
    int index = -1;
    std::string title;
    int width = 0;
    int flags = 0;
};

// The language texts as the layouts use them.
struct ColumnTexts
{
    // True while the built-in English texts are in force.
    std::function<bool()> isEnglish;
    // A key's text, or `english` when there is none or English is in force.
    std::function<std::string(const std::string& key, const std::string& english)> textDef;
};

// One grid's column layout: which columns it shows, where and how wide. Kept in the
// window's section of the settings file as
//   <Columns><Column index="0" title="Symbol" width="50" />...</Columns>
// where title is the column's name; hidden columns are not written.
class ColumnsHelper
{
public:
    explicit ColumnsHelper(ColumnTexts texts = ProcessTexts());
    virtual ~ColumnsHelper();

    // Adds the column, or redefines one of the same name.
    void AddColumn(const ColumnDef& def);
    // Null for a name that is not defined.
    ColumnInfo* GetColumn(const std::string& name) const;
    // -1 for a name that is not defined.
    int GetColumnIndex(const std::string& name) const;

    // Puts the shown columns' headers and widths on the grid, growing it as needed.
    void ApplyToGrid(IColumnGrid& grid) const;
    // Takes the widths the user dragged back from the grid (at least 1 pixel).
    void ReadWidths(const IColumnGrid& grid);
    // Name of the first column (in name order) with that title; empty when none.
    std::string FindNameByTitle(const std::string& title) const;
    // One name per column: shown ones at their index, hidden ones from the end
    // backwards; positions nothing fills stay empty.
    std::vector<std::string> GetTitleOrder() const;

    // Takes indexes and widths from the `Columns` child of a window's section; columns
    // it does not name are hidden. Without a section or `Columns` nothing changes. An
    // index outside the defined columns (0 to their count - 1) is ignored with a log
    // line: a layout this program saved never holds one.
    void LoadLayout(const pugi::xml_node& parent);
    // Writes the shown columns into the section's `Columns` (made when missing) and
    // saves the settings file; false when nothing was saved. A layout unchanged since it
    // was last read from or written to that section is not written again: another
    // program of the folder may have saved its own since, which then stays.
    bool SaveLayout(pugi::xml_node parent) const;

    // The process's language texts.
    static ColumnTexts ProcessTexts();
    // Whether the texts the columns were titled by are the built-in English ones.
    bool IsEnglish() const { return m_texts.isEnglish(); }

private:
    // The section's path and the shown columns' titles, indexes and widths.
    std::string LayoutKey(const pugi::xml_node& parent) const;

    ColumnTexts m_texts;
    std::map<std::string, std::unique_ptr<ColumnInfo>> m_columns;
    // The layout as last read or written, by LayoutKey.
    mutable std::string m_storedLayout;
};
