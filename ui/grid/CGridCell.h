#pragma once

#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CellText.h"

#include <QPointer>

#include <cstddef>
#include <memory>

class CInPlaceEdit;

// The text cell every grid is filled with. Format, margin and font left unset come
// from the grid's default cell for the cell's kind; colours left at CLR_DEFAULT are
// resolved from it when the cell is painted.
class CGridCell : public CGridCellBase
{
public:
    CGridCell();
    // A cell of `grid` with the state (kind) bits and format given.
    CGridCell(CGridCtrl* grid, uint32_t state, uint32_t format);
    ~CGridCell() override;
    CGridCell& operator=(const CGridCell&) = delete;
    using CGridCellBase::operator=;

    // A grid makes a cell per column for every row it adds and frees them with the row:
    // text cells come from a pool of equal-sized chunks instead of the heap, so a row's
    // cells lie side by side and adding or dropping rows costs no heap calls. Derived
    // cells of another size go to the heap as before. The pool's blocks whose cells are
    // all gone go back to the heap when the event loop next turns (a closed screen gives
    // its cells' memory back; a list reloaded in one handler reuses its blocks).
    static void* operator new(std::size_t size);
    static void operator delete(void* cell, std::size_t size);
    // The pool's blocks of 32 KiB, in use or kept for the next cells.
    static std::size_t PoolBlocks();

    void SetText(const QString& text) override { m_text.Set(text); }
    void SetText(QLatin1StringView text) override { m_text.Set(text); }
    void SetImage(int image) override { m_image = image; }
    void SetData(int32_t data) override { m_data = data; }
    void SetFormat(uint32_t format) override { m_format = format; }
    void SetTextClr(COLORREF colour) override { m_textColour = colour; }
    void SetBackClr(COLORREF colour) override { m_backColour = colour; }
    void SetFont(const LogFont* font) override;
    void SetMargin(uint32_t margin) override { m_margin = margin; }
    void SetGrid(CGridCtrl* grid) override { m_grid = grid; }
    // A text cell does not keep its position.
    void SetCoords(int, int) override {}

    QString GetText() const override { return m_text.Get(); }
    bool TextEquals(QStringView text) const override { return m_text.Equals(text); }
    bool TextEquals(QLatin1StringView text) const override { return m_text.Equals(text); }
    int GetImage() const override { return m_image; }
    int32_t GetData() const override { return m_data; }
    uint32_t GetFormat() const override;
    COLORREF GetTextClr() const override { return m_textColour; }
    // The background rule: own hover colour while hovered, then the row-highlight
    // colour (the grid's selection colour for a selected cell), else the stored colour.
    COLORREF GetBackClr() const override;
    const LogFont* GetFont() const override;
    QFont GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_grid; }
    uint32_t GetMargin() const override;
    bool IsDefaultFont() const override { return !m_font; }
    bool IsEditing() const override { return m_editing; }

    bool GetMouseOver() const override { return m_mouseOver; }
    void SetMouseOver(bool over) override { m_mouseOver = over; }
    bool GetHoverColourOn() const override { return m_hoverColourOn; }
    void SetHoverColour(bool on, COLORREF colour) override;
    bool GetRowHighlight() const override { return m_rowHighlight; }
    void SetRowHighlight(bool on) override { m_rowHighlight = on; }
    COLORREF GetRowHighlightColour() const override { return m_rowHighlightColour; }
    void SetRowHighlightColour(COLORREF colour) override { m_rowHighlightColour = colour; }

    // Opens a `CInPlaceEdit` on the grid over `rect`; an open editor just takes the focus.
    bool Edit(int row, int col, QRect rect, QPoint point, int id, uint32_t character) override;
    void EndEdit() override;
    void OnEndEdit() override;
    CInPlaceEdit* GetEditWnd() const;

    // Back to a blank cell. The data word, hover and row-highlight members stay.
    void Reset() override;

protected:
    // Members ordered for size: a grid holds one cell object per row and column.
    int32_t m_data = 0;
    CellText m_text;
    int m_image = -1;
    uint32_t m_format = GV_UNSET;
    COLORREF m_textColour = CLR_DEFAULT;
    COLORREF m_backColour = CLR_DEFAULT;
    uint32_t m_margin = GV_UNSET;
    COLORREF m_hoverColour = 0;
    COLORREF m_rowHighlightColour = 0;
    bool m_editing = false;
    bool m_mouseOver = false;
    bool m_hoverColourOn = false;
    bool m_rowHighlight = false;
    std::unique_ptr<LogFont> m_font;
    CGridCtrl* m_grid = nullptr;
    QPointer<CInPlaceEdit> m_editWnd;
};
