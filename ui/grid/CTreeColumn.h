#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"
#include "ui/grid/CGridCtrl.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class CGridTreeCellBase;
class CInPlaceEdit;

// Turns one column of a grid into an outline. Every row below the fixed rows carries a
// tree level byte (level in bits 0-6, 1 the top level, 0 outside the tree; bit 7 set
// while the row is shown); collapsed rows are hidden by height 0. The tree column owns
// the attributes its cells share (format, colours, font, data, indent, the open editor)
// and keeps its row count in step with the grid, so rows are added and removed through
// it. A plain object the screen keeps next to its grid; it must outlive the tree cells.
class CTreeColumn
{
public:
    static constexpr uint8_t kLevelMask = 0x7F;
    static constexpr uint8_t kShownBit = 0x80;
    // Images of the grid's image list the tree uses: expanded, collapsed, leaf.
    static constexpr int kImageExpanded = 0;
    static constexpr int kImageCollapsed = 1;
    static constexpr int kImageLeaf = 2;

    CTreeColumn();
    virtual ~CTreeColumn();
    CTreeColumn(const CTreeColumn&) = delete;
    CTreeColumn& operator=(const CTreeColumn&) = delete;

    virtual void SetFormat(uint32_t format) { m_format = format; }
    virtual uint32_t GetFormat() const { return m_format; }
    virtual void SetBackClr(COLORREF colour) { m_backColour = colour; }
    virtual COLORREF GetBackClr() const { return m_backColour; }
    virtual void SetTextClr(COLORREF colour) { m_textColour = colour; }
    virtual COLORREF GetTextClr() const { return m_textColour; }
    virtual void SetData(int32_t data) { m_data = data; }
    virtual int32_t GetData() const { return m_data; }
    // Null frees the own font: the cells then use the grid's normal default font.
    virtual void SetFont(const LogFont* font);
    virtual const LogFont* GetFont() const;
    virtual void SetAllowDraw(bool allow) { m_allowDraw = allow; }
    virtual bool GetAllowDraw() const { return m_allowDraw; }
    virtual void SetEditWnd(CInPlaceEdit* editor);
    virtual CInPlaceEdit* GetEditWnd() const;
    virtual void SetGrid(CGridCtrl* grid) { m_grid = grid; }
    virtual CGridCtrl* GetGrid() const { return m_grid; }
    virtual void SetColumnWithTree(int column) { m_treeColumn = column; }
    virtual int GetColumnWithTree() const { return m_treeColumn; }
    virtual void SetTreeIndent(int indent) { m_indent = indent; }
    virtual int GetTreeIndent() const { return m_indent; }
    virtual void SetFixedRowCount(int rows) { m_fixedRows = rows; }
    virtual int GetFixedRowCount() const { return m_fixedRows; }
    virtual void SetRowCount(int rows) { m_rowCount = rows; }
    virtual int GetRowCount() const { return m_rowCount; }
    virtual bool IsDefaultFont() const { return !m_font; }

    bool GetTreeLines() const { return m_treeLines; }
    bool GetTreeUsesImages() const { return m_useImages; }
    COLORREF GetTreeLineColour() const { return m_lineColour; }
    void SetTreeLineColour(COLORREF colour) { m_lineColour = colour; }
    int GetTreeImageCount() const { return 3; }

    // Binds the tree to `column` of `grid`: `fixedRows` header rows and `treeRows` rows
    // with the level bytes `levels` (bit 7 of each decides whether its row starts
    // shown), cells made by `cellFactory` (tree cells; null for CGridTreeCell). Lines
    // and images apply only when there are rows. False when a cell could not be made.
    bool TreeSetup(CGridCtrl* grid, int column, int treeRows, int fixedRows, const uint8_t* levels, bool treeLines,
                   bool useImages, GridCellFactory cellFactory = nullptr);
    // Inserts `count` shown rows with `levels` before `before` (-1 appends; into an
    // empty tree always appends); the first inserted row, or -1.
    int InsertTreeBranch(const uint8_t* levels, int count, int before, bool redraw);
    // Deletes the row and all rows deeper than it that follow; the rows deleted.
    int RemoveTreeBranch(int row, bool redraw);
    // Shows the rows of levels 1 to `level` and hides the deeper ones; 0x80 or more shows all.
    void TreeDisplayOutline(int level);
    void ExpandOneLevel(int row);
    void CollapseBranch(int row);
    void ToggleBranch(int row);
    // Whether the row has children: `plus` when some direct child is hidden, `minus`
    // when it has children and none of them is hidden; `lastLeaf` when no shown
    // sibling follows its branch.
    bool GetBranchState(int row, bool& plus, bool& minus, bool& lastLeaf) const;
    // Hidden rows get height 0; shown rows at least the grid's default height.
    void RefreshRowHeights();
    // Sets the shown bits of `count` tree rows from tree row `index` for an outline level.
    void ShowLevelsUpTo(int level, int index, int count);
    void SetTreeUsesImages(bool on);
    void SetTreeLines(bool on) { m_treeLines = on; }
    // The level of the row's tree cell; 0 when it has none.
    uint8_t GetTreeLevel(int row) const;

    // The tree cell of a row, null when the row has none.
    CGridTreeCellBase* TreeCell(int row) const;

private:
    // A tree cell bound to this column that takes the attributes of (row, column tree):
    // its setters write them into this column and the grid's default cells.
    void RefreshSharedAttributes(int fromRow);
    // Turns the tree column's cell of `row` into a bound tree cell with `level`.
    bool MakeTreeCell(int row, uint8_t level);
    // Gives every cell from `row` on its position again after rows moved.
    void RenumberFrom(int row);

    uint32_t m_format;
    COLORREF m_backColour = CLR_DEFAULT;
    COLORREF m_textColour = CLR_DEFAULT;
    int32_t m_data = 0;
    std::unique_ptr<LogFont> m_font;
    bool m_allowDraw = false;
    QPointer<CInPlaceEdit> m_editWnd;
    CGridCtrl* m_grid = nullptr;
    GridCellFactory m_cellFactory = nullptr;
    int m_treeColumn = -1;
    int m_indent = 10;
    bool m_treeLines = true;
    bool m_useImages = false;
    COLORREF m_lineColour;
    int m_fixedRows = -1;
    int m_rowCount = -1;
};
