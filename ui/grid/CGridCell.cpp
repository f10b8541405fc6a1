#include "ui/grid/CGridCell.h"

#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/CInPlaceEdit.h"

CGridCell::CGridCell() = default;

CGridCell::~CGridCell() = default;

void CGridCell::SetFont(const LogFont* font)
{
    if (!font) {
        m_font.reset();
        return;
    }
    if (!m_font)
        m_font = std::make_unique<LogFont>(*font);
    else
        *m_font = *font;
}

uint32_t CGridCell::GetFormat() const
{
    if (m_format != GV_UNSET)
        return m_format;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFormat() : 0;
}

uint32_t CGridCell::GetMargin() const
{
    if (m_margin != GV_UNSET)
        return m_margin;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetMargin() : 0;
}

COLORREF CGridCell::GetBackClr() const
{
    if (!GetHoverColourOn() && !GetRowHighlight())
        return m_backColour;
    if (GetMouseOver() && GetHoverColourOn())
        return m_hoverColour;
    if (GetRowHighlight()) {
        if (!IsSelected() && !(m_grid && m_grid->IsTintedCellSelected(this)))
            return m_rowHighlightColour;
        return m_grid ? m_grid->GetRowHighlightSelColor() : m_backColour;
    }
    return m_backColour;
}

const LogFont* CGridCell::GetFont() const
{
    if (m_font)
        return m_font.get();
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFont() : nullptr;
}

QFont CGridCell::GetFontObject() const
{
    if (m_font)
        return ToQFont(*m_font);
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFontObject() : QFont();
}

void CGridCell::SetHoverColour(bool on, COLORREF colour)
{
    m_hoverColourOn = on;
    m_hoverColour = colour;
}

void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_text.Clear();
    m_image = -1;
    m_grid = nullptr;
    m_editing = false;
    m_format = GV_UNSET;
    m_margin = GV_UNSET;
    m_textColour = CLR_DEFAULT;
    m_backColour = CLR_DEFAULT;
    m_font.reset();
}

bool CGridCell::Edit(int row, int col, QRect rect, QPoint, int id, uint32_t character)
{
    if (m_editing && m_editWnd) {
        m_editWnd->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!m_grid)
        return false;
    m_editing = true;
    const uint32_t format = GetFormat();
    const Qt::Alignment alignment = format & DT_RIGHT ? Qt::AlignRight : format & DT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    m_editWnd = new CInPlaceEdit(m_grid->viewport(), rect, alignment, id, row, col, GetText(), character);
    return true;
}

void CGridCell::EndEdit()
{
    if (m_editWnd)
        m_editWnd->EndEdit();
}

void CGridCell::OnEndEdit()
{
    m_editing = false;
    m_editWnd = nullptr;
}

CInPlaceEdit* CGridCell::GetEditWnd() const
{
    return m_editWnd;
}
