#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"
#include "ui/grid/GridDefs.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class CGridCtrl;
class CGridDefaultCell;
class QPainter;

// One cell of a grid. The attribute operations are each cell class's own; the base
// holds the state word and paints and measures a cell through those operations, so
// every cell class paints alike unless it chooses otherwise.
class CGridCellBase
{
public:
    CGridCellBase() = default;
    virtual ~CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = delete;
    // Copies grid, text, image, data, state, format, colours (the background as the
    // source reports it now), font and margin through both cells' operations. Hover and
    // row-highlight switches stay.
    CGridCellBase& operator=(const CGridCellBase& source);

    virtual void SetText(const QString& text) = 0;
    // The same for Latin-1 text a caller formatted into its own buffer.
    virtual void SetText(QLatin1StringView text) { SetText(QString(text)); }
    virtual void SetImage(int image) = 0;
    virtual void SetData(int32_t data) = 0;
    virtual void SetState(uint32_t state) { m_state = state; }
    virtual void SetFormat(uint32_t format) = 0;
    virtual void SetTextClr(COLORREF colour) = 0;
    virtual void SetBackClr(COLORREF colour) = 0;
    // Null returns the cell to its default cell's font.
    virtual void SetFont(const LogFont* font) = 0;
    virtual void SetMargin(uint32_t margin) = 0;
    virtual void SetGrid(CGridCtrl* grid) = 0;
    virtual void SetCoords(int row, int col) = 0;

    virtual QString GetText() const = 0;
    // Whether the cell's text is `text`.
    virtual bool TextEquals(QStringView text) const { return GetText() == text; }
    virtual bool TextEquals(QLatin1StringView text) const { return GetText() == text; }
    virtual int GetImage() const = 0;
    virtual int32_t GetData() const = 0;
    virtual uint32_t GetState() const { return m_state; }
    virtual uint32_t GetFormat() const = 0;
    virtual COLORREF GetTextClr() const = 0;
    virtual COLORREF GetBackClr() const = 0;
    // Null when the cell has neither a font of its own nor a default cell.
    virtual const LogFont* GetFont() const = 0;
    virtual QFont GetFontObject() const = 0;
    virtual CGridCtrl* GetGrid() const = 0;
    virtual uint32_t GetMargin() const = 0;
    virtual bool IsDefaultFont() const = 0;
    virtual bool IsEditing() const = 0;

    // The grid's default cell for a cell of this kind (fixed row, fixed column, both or
    // neither); null without a grid.
    CGridDefaultCell* GetDefaultCell() const;

    bool IsFocused() const { return GetState() & GVIS_FOCUSED; }
    bool IsFixed() const { return GetState() & GVIS_FIXED; }
    bool IsFixedCol() const { return GetState() & GVIS_FIXEDCOL; }
    bool IsFixedRow() const { return GetState() & GVIS_FIXEDROW; }
    bool IsSelected() const { return GetState() & GVIS_SELECTED; }
    // Whether the cell at (row, col) shows as selected: its own mark, or its grid's
    // selection, which the grid keeps as ranges rather than in its cells.
    bool IsSelectedAt(int row, int col) const;
    bool IsReadOnly() const { return GetState() & GVIS_READONLY; }
    bool IsModified() const { return GetState() & GVIS_MODIFIED; }
    bool IsDropHighlighted() const { return GetState() & GVIS_DROPHILITED; }

    // Hover and row highlight: set by the grid's mouse handling, read by the background rule.
    virtual bool GetMouseOver() const { return false; }
    virtual void SetMouseOver(bool) {}
    virtual bool GetHoverColourOn() const { return false; }
    virtual void SetHoverColour(bool, COLORREF) {}
    virtual bool GetRowHighlight() const { return false; }
    virtual void SetRowHighlight(bool) {}
    virtual COLORREF GetRowHighlightColour() const { return 0; }
    virtual void SetRowHighlightColour(COLORREF) {}

    virtual void Reset() { m_state = 0; }

    // Paints the cell into `rect` (its last pixel column and row included). False when
    // nothing could be painted: no grid, an empty rectangle or no default cell.
    virtual bool Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground = true);
    // Size of `text` in the cell's font, margins included.
    virtual QSize GetTextExtent(const QString& text) const;
    // The height of GetTextExtent(text), without measuring a single line's width.
    virtual int GetTextHeight(const QString& text) const;
    // Size the cell needs for its text, image and margins.
    virtual QSize GetCellExtent() const;
    // The part of the cell rectangle `rect` that its text takes: right of its image.
    virtual bool GetTextRect(QRect& rect) const;
    // The text the title tip shows.
    virtual QString GetTipText() const { return GetText(); }
    // Where the title tip shows the cell's text.
    virtual bool GetTipTextRect(QRect& rect) const { return GetTextRect(rect); }
    // Prints the cell into `rect` on a printer's page: shaded like the screen when the
    // grid prints shaded, grey text for colours on a black-and-white printer.
    virtual bool PrintCell(QPainter& painter, int row, int col, QRect rect, bool shaded = true, bool monochrome = false);

    // Mouse and cursor, called by the grid's mouse handling with points relative to
    // the cell. The cursor hook sets the arrow and answers true.
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(QPoint) {}
    virtual void OnClickDown(QPoint) {}
    virtual void OnRClick(QPoint) {}
    virtual void OnDblClick(QPoint) {}
    virtual bool OnSetCursor();

    // Editing. `Edit` opens the cell's editor over `rect` (grid client coordinates) with
    // the control id and the character that started it; false when the cell has none.
    // `EndEdit` closes an open editor, which reports its text to the grid; the grid then
    // calls `OnEndEdit`, after which the cell no longer counts as being edited.
    virtual bool Edit(int, int, QRect, QPoint, int, uint32_t) { return false; }
    virtual void EndEdit() {}
    virtual void OnEndEdit() {}

protected:
    uint32_t m_state = 0;
};
