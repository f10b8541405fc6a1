#pragma once

#include "ui/grid/CGridCell.h"

#include <QFontMetrics>
#include <QRawFont>

#include <optional>

// One of a grid's four default cells (normal, fixed column, fixed row, corner): it
// supplies format, colours, font and margin to every cell of its kind that leaves them
// unset, and the size new rows and columns start with. It always has a font; setting
// one measures the margin and the standard cell size in it.
class CGridDefaultCell : public CGridCell
{
public:
    CGridDefaultCell();
    ~CGridDefaultCell() override;
    using CGridCellBase::operator=;

    // A default cell carries no data, state or position: these are ignored.
    void SetData(int32_t) override {}
    void SetState(uint32_t) override {}
    void SetCoords(int, int) override {}
    // Read-only is always reported.
    uint32_t GetState() const override { return CGridCell::GetState() | GVIS_READONLY; }

    // Null is ignored: a default cell always has a font.
    void SetFont(const LogFont* font) override;
    const LogFont* GetFont() const override { return m_font.get(); }
    QFont GetFontObject() const override { return m_fontObject; }

    // Metrics of the font, for measuring the cells that use it; empty without a
    // graphical application.
    const std::optional<QFontMetrics>& FontMetrics() const { return m_metrics; }
    // The metrics' line height, kept: a list measures every row it adds.
    int LineHeight() const { return m_lineHeight; }
    // The font's glyphs for drawing plain text fast; invalid without a graphical
    // application.
    const QRawFont& RawFont() const { return m_rawFont; }

    uint32_t GetStyle() const { return m_style; }
    void SetStyle(uint32_t style) { m_style = style; }
    int GetWidth() const { return m_size.width(); }
    int GetHeight() const { return m_size.height(); }
    void SetWidth(int width) { m_size.setWidth(width); }
    void SetHeight(int height) { m_size.setHeight(height); }

private:
    QSize m_size{30, 10};
    QFont m_fontObject;
    std::optional<QFontMetrics> m_metrics;
    int m_lineHeight = 0;
    QRawFont m_rawFont;
    uint32_t m_style = 0;
};
