#pragma once

#include "ui/grid/CGridTreeCellBase.h"
#include "ui/grid/CellText.h"

// The tree cell a tree column makes unless told otherwise: a tree cell with text,
// edited with the grid's single-line editor.
class CGridTreeCell : public CGridTreeCellBase
{
public:
    CGridTreeCell() = default;
    using CGridCellBase::operator=;

    using CGridTreeCellBase::SetText;
    void SetText(const QString& text) override { m_text.Set(text); }
    QString GetText() const override { return m_text.Get(); }

    bool Edit(int row, int col, QRect rect, QPoint point, int id, uint32_t character) override;
    void EndEdit() override;
    void OnEndEdit() override;
    // Empties the text; everything else stays.
    void Reset() override { m_text.Clear(); }

private:
    CellText m_text;
};
