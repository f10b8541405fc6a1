#pragma once

#include "ui/grid/CGridCtrl.h"

#include <vector>

// Column sort types, kept in the low two bits of the header cell's data word.
inline constexpr int GRID_SORT_TEXT = 0;
inline constexpr int GRID_SORT_INTEGER = 1;
inline constexpr int GRID_SORT_DECIMAL = 2;

// The grid of the list screens: a header click sorts by the column's own sort type
// (text, whole or decimal numbers), a second click on the same header reverses the
// order; the rows below an optional totals row can be re-sorted after each refresh and
// their per-column sums written into it. Also accessors that quietly refuse negative
// indices, a whole-grid column fit, the selected rows and a key notification
// (NM_KEYDOWN with the focus cell after Tab and the arrows).
class CGridCtrlEx : public CGridCtrl
{
    Q_OBJECT
public:
    explicit CGridCtrlEx(QWidget* parent = nullptr);

    // A type of 0 leaves the column's type as it is; the data word's other bits stay.
    void SetColumnSortType(int col, int type);
    int GetColumnSortType(int col) const;
    // The column `Resort` sorts by; no sorting here.
    void SetSortColumnEx(int col) { m_sortColumn = col; }
    int GetSortColumnEx() const { return m_sortColumn; }
    // The totals row; the rows after it are the sortable ones; -1 for none.
    void SetSortStartRow(int row) { m_totalsRow = row; }
    int GetSortStartRow() const { return m_totalsRow; }
    void SetOptionFlag(bool flag) { m_optionFlag = flag; }
    bool GetOptionFlag() const { return m_optionFlag; }

    // A header click: the same column again reverses the order, another keeps it.
    void SortByColumn(int col);
    // Sorts the sortable rows in the present order, stably; selection and focus stay on
    // their rows' records. After a refresh that wrote a few key cells only those rows move.
    void Resort();
    // Writes the sums of the typed columns into the totals row.
    void UpdateTotals();

    bool SetItemTextSafe(int row, int col, const QString& text);
    // Sets the formatted text without marking the cell modified.
    bool SetItemTextFmtSafe(int row, int col, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(4, 5);
    QString GetItemTextSafe(int row, int col) const;
    bool SetItemBkColourSafe(int row, int col, COLORREF colour);
    bool SetItemFgColourSafe(int row, int col, COLORREF colour);
    bool SetColumnWidthSafe(int col, int width);
    void AutoSizeAllColumns(int style = GVS_DEFAULT);
    // Appends the row of every selected cell that `rows` does not hold yet.
    void GetSelectedRows(std::vector<int>& rows) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_sortColumn = 0;
    int m_totalsRow = -1;
    bool m_optionFlag = true;
};
