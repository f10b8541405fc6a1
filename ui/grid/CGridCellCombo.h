#pragma once

#include "ui/grid/CGridCell.h"
#include "ui/grid/CGridComboList.h"

#include <QPointer>
#include <QStringList>

class QWidget;

// A text cell edited through a drop-down list of option strings: editable
// (CBS_DROPDOWN, the default) or a pick from the list only (CBS_DROPDOWNLIST). An
// editable cell shows a drop-down button at its right edge while it is not edited.
class CGridCellCombo : public CGridCell
{
public:
    CGridCellCombo() = default;

    bool Edit(int row, int col, QRect rect, QPoint point, int id, uint32_t character) override;
    void EndEdit() override;
    void OnEndEdit() override;
    bool Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground = true) override;
    // The text's extent with room for the button: a scroll bar wider, at least its height.
    QSize GetCellExtent() const override;

    // The open list's edit part; null when no list is open or the list is pick-only.
    virtual QWidget* GetEditControl() const;
    CGridComboList* GetComboList() const { return m_list; }

    void SetOptions(const QStringList& options) { m_options = options; }
    const QStringList& GetOptions() const { return m_options; }
    // Makes option `index` the cell's text (and the open edit part's); -1 and no change
    // for an index outside the options.
    int SetCurSel(int index);
    uint32_t GetStyle() const { return m_style; }
    void SetStyle(uint32_t style) { m_style = style; }

private:
    QStringList m_options;
    uint32_t m_style = CBS_DROPDOWN;
    QPointer<CGridComboList> m_list;
};
