#pragma once

#include "ui/grid/CGridCellBase.h"

#include <QPoint>

#include <cstdint>

class CTreeColumn;

// A cell of a tree column without text. It keeps its state, tree level byte, image,
// position, editing flag and row highlight, and takes format, colours, font, data and
// margin from its tree column, which all the column's cells share. It draws the indent,
// the connecting lines and plus/minus boxes (or the tree images) in front of its text,
// and toggles its branch on a click on the box or a double click on a read-only cell.
class CGridTreeCellBase : public CGridCellBase
{
public:
    CGridTreeCellBase() = default;
    using CGridCellBase::operator=;

    // No text here: CGridTreeCell adds it.
    using CGridCellBase::SetText;
    void SetText(const QString&) override {}
    QString GetText() const override { return {}; }
    void SetImage(int image) override { m_image = int16_t(image); }
    int GetImage() const override { return m_image; }
    void SetData(int32_t data) override;
    int32_t GetData() const override;
    void SetFormat(uint32_t format) override;
    uint32_t GetFormat() const override;
    void SetTextClr(COLORREF colour) override;
    COLORREF GetTextClr() const override;
    void SetBackClr(COLORREF colour) override;
    // The row-highlight colour while the row is highlighted, else the tree column's.
    COLORREF GetBackClr() const override;
    // Gives the tree column the font and makes its indent the font's line height.
    void SetFont(const LogFont* font) override;
    const LogFont* GetFont() const override;
    QFont GetFontObject() const override;
    // Sets the margin of all four default cells of the grid.
    void SetMargin(uint32_t margin) override;
    uint32_t GetMargin() const override;
    // The grid is the tree column's.
    void SetGrid(CGridCtrl*) override {}
    CGridCtrl* GetGrid() const override;
    void SetCoords(int row, int col) override;
    bool IsDefaultFont() const override;
    bool IsEditing() const override { return m_editing; }

    bool GetRowHighlight() const override { return m_rowHighlight; }
    void SetRowHighlight(bool on) override { m_rowHighlight = on; }
    COLORREF GetRowHighlightColour() const override { return m_rowHighlightColour; }
    void SetRowHighlightColour(COLORREF colour) override { m_rowHighlightColour = colour; }

    void Reset() override;

    // Fills the whole cell with the row-highlight or selection colour, draws the tree
    // part and then the rest of the cell after the indent.
    bool Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground = true) override;
    bool GetTextRect(QRect& rect) const override;
    QSize GetCellExtent() const override;
    bool PrintCell(QPainter& painter, int row, int col, QRect rect, bool shaded = true, bool monochrome = false) override;
    void OnClickDown(QPoint point) override;
    void OnDblClick(QPoint point) override;

    // x = column, y = row.
    virtual QPoint GetCoords() const { return QPoint(m_column, m_row); }
    // Takes the source's attributes through this cell's setters.
    virtual void AssignFrom(const CGridCellBase& source) { *this = source; }

    void SetTreeColumn(CTreeColumn* tree) { m_tree = tree; }
    CTreeColumn* GetTreeColumn() const { return m_tree; }
    void SetLevelByte(uint8_t level) { m_level = level; }
    uint8_t GetLevelByte() const { return m_level; }
    int GetLevel() const { return m_level & 0x7F; }
    bool IsShown() const { return m_level & 0x80; }
    void SetShown(bool shown);
    // Pixels in front of the text: the levels' indents and the two margins.
    int GetTreeIndent() const;
    // The plus/minus box relative to the cell's top-left corner, right and bottom
    // exclusive.
    QRect GetBoxRect() const;
    // On the box, or up to two pixels right of or above it; never without lines or children.
    bool HitExpandBox(QPoint point) const;
    // Draws the tree part and moves `rect`'s left edge past the indent; false when the
    // tree may not draw now (being rebuilt, counts out of step with the grid).
    bool DrawTreeCell(QPainter& painter, int row, int col, QRect& rect);
    void DrawTreeLines(QPainter& painter, const QRect& rect);

protected:
    bool m_rowHighlight = false;
    COLORREF m_rowHighlightColour = 0;
    bool m_editing = false;
    uint8_t m_level = 0x80;
    int16_t m_image = -1;
    int m_row = -1;
    int m_column = -1;
    CTreeColumn* m_tree = nullptr;
};
