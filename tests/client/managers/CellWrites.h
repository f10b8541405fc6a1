#pragma once

#include "ui/grid/CGridCell.h"
#include "ui/grid/CGridCtrl.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

// Every write into the data cells of a grid (text, data word, format, colours), counted
// by the row each cell was in when it was replaced by a counting cell of the same
// contents (a cell keeps counting for that row when a sort moves it).
class CellWrites
{
public:
    explicit CellWrites(CGridCtrl& grid) : m_counts(std::make_shared<std::map<int, int>>())
    {
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
            for (int col = 0; col < grid.GetColumnCount(); ++col) {
                Next() = {m_counts, row}; // the grid takes a plain function
                grid.SetCellType(row, col, [] {
                    return std::unique_ptr<CGridCellBase>(std::make_unique<CountingCell>(Next().first, Next().second));
                });
            }
        }
        Next() = {};
        m_counts->clear(); // the contents copied into the new cells
    }

    // The rows from `from` on written since the cells were replaced, in order.
    std::vector<int> Rows(int from = 0) const
    {
        std::vector<int> rows;
        for (const auto& [row, writes] : *m_counts) {
            if (row >= from)
                rows.push_back(row);
        }
        return rows;
    }

private:
    class CountingCell : public CGridCell
    {
    public:
        CountingCell(std::shared_ptr<std::map<int, int>> counts, int row) : m_counts(std::move(counts)), m_row(row) {}

        void SetText(const QString& text) override { Count(), CGridCell::SetText(text); }
        void SetText(QLatin1StringView text) override { Count(), CGridCell::SetText(text); }
        void SetData(int32_t data) override { Count(), CGridCell::SetData(data); }
        void SetFormat(uint32_t format) override { Count(), CGridCell::SetFormat(format); }
        void SetTextClr(COLORREF colour) override { Count(), CGridCell::SetTextClr(colour); }
        void SetBackClr(COLORREF colour) override { Count(), CGridCell::SetBackClr(colour); }

    private:
        void Count() { ++(*m_counts)[m_row]; }

        std::shared_ptr<std::map<int, int>> m_counts;
        int m_row;
    };

    // The counts and row of the cell the factory makes next.
    static std::pair<std::shared_ptr<std::map<int, int>>, int>& Next()
    {
        static std::pair<std::shared_ptr<std::map<int, int>>, int> next;
        return next;
    }

    std::shared_ptr<std::map<int, int>> m_counts;
};
