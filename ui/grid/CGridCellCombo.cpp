/*
 * Adds a drop-down list of options to a text cell: Edit opens the list, EndEdit asks it to close,
 * and OnEndEdit then forgets it. While the list pointer is set, SetCurSel keeps the open edit
 * field in step with the cell's text. Draw shows an arrow button on editable cells that are not
 * being edited.
 */
#include "ui/grid/CGridCellCombo.h"

#include "ui/SystemMetrics.h"
#include "ui/grid/CGridComboEdit.h"
#include "ui/grid/CGridCtrl.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

bool CGridCellCombo::Edit(int row, int col, QRect rect, QPoint, int id, uint32_t character)
{
    // A second call must not open another list over the first.
    if (m_editing && m_list) {
        m_list->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!m_grid)
        return false;
    m_editing = true;
    m_list = new CGridComboList(m_grid->viewport(), rect, m_style, id, row, col, GetTextClr(), GetBackClr(), m_options, GetText(), character);
    return true;
}

// The pointer stays set here; OnEndEdit clears it once the edit has ended.
void CGridCellCombo::EndEdit()
{
    if (m_list)
        m_list->EndEdit();
}

void CGridCellCombo::OnEndEdit()
{
    CGridCell::OnEndEdit();
    m_list = nullptr;
}

QWidget* CGridCellCombo::GetEditControl() const
{
    return m_list ? m_list->GetEdit() : nullptr;
}

// An index outside the options changes nothing and gives -1.
int CGridCellCombo::SetCurSel(int index)
{
    if (index < 0 || index >= m_options.size())
        return -1;
    SetText(m_options[index]);
    if (CGridComboEdit* edit = m_list ? m_list->GetEdit() : nullptr)
        edit->setText(m_options[index]);
    return index;
}

// Leaves room for the arrow button: with a bar of 17, a cell of 72 by 12 becomes 89 by 17.
QSize CGridCellCombo::GetCellExtent() const
{
    const int bar = ScrollBarExtent(m_grid);
    const QSize extent = CGridCell::GetCellExtent();
    return QSize(extent.width() + bar, std::max(extent.height(), bar));
}

bool CGridCellCombo::Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground)
{
    if (m_grid && m_grid->IsCellEditable(row, col) && !IsEditing()) {
        const int bar = ScrollBarExtent(m_grid);
        if (bar < rect.width() && bar < rect.height()) {
            // With a right edge of 99 and a bar of 17, the button covers 83 to 99 and the cell is
            // painted up to 82, so its background does not cover the button.
            const QRect button(rect.right() - bar + 1, rect.top(), bar, bar);
            QStyleOption option;
            option.initFrom(m_grid);
            option.rect = button;
            option.state = QStyle::State_Enabled | QStyle::State_Raised;
            m_grid->style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, m_grid);
            m_grid->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, m_grid);
            rect.setRight(button.left() - 1);
        }
    }
    if (!IsEditing())
        return CGridCell::Draw(painter, row, col, rect, eraseBackground);
    // The open list covers the cell: the text is left out while the cell is painted.
    const QString text = m_text.Get();
    // The base class reads the text through GetText, so it has to be blank during the call and put
    // back before returning.
    m_text.Set(QString());
    const bool drawn = CGridCell::Draw(painter, row, col, rect, eraseBackground);
    m_text.Set(text);
    return drawn;
}
