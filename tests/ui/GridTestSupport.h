#pragma once

#include "ui/grid/CGridCtrl.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

// A created grid of a known client size (no frame), shown on the offscreen platform.
class GridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.Create(QRect(0, 0, 400, 300), nullptr, 7);
        grid.show();
    }

    // Counts first, then the fixed counts, as the screens do.
    void Shape(int rows, int cols, int fixedRows = 0, int fixedCols = 0)
    {
        ASSERT_TRUE(grid.SetColumnCount(cols));
        ASSERT_TRUE(grid.SetRowCount(rows));
        ASSERT_TRUE(grid.SetFixedRowCount(fixedRows));
        ASSERT_TRUE(grid.SetFixedColumnCount(fixedCols));
    }

    QStringList Column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, col);
        return texts;
    }

    CGridCtrl grid;
};

// The notifications a grid emitted, as (code, row, column).
class NotificationLog
{
public:
    explicit NotificationLog(CGridCtrl& grid) : m_spy(&grid, &CGridCtrl::notification) {}

    std::vector<std::tuple<int, int, int>> Take()
    {
        std::vector<std::tuple<int, int, int>> seen;
        for (const QList<QVariant>& args : m_spy)
            seen.emplace_back(args[0].toInt(), args[1].toInt(), args[2].toInt());
        m_spy.clear();
        return seen;
    }

private:
    QSignalSpy m_spy;
};
