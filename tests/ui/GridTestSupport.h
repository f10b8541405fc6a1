#pragma once

#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QMouseEvent>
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

// A grid that records the edit hooks it is asked to run.
class RecordingGrid : public CGridCtrl
{
public:
    struct Edit
    {
        int row;
        int col;
        QPoint point;
        uint32_t character;
        bool operator==(const Edit&) const = default;
    };

    void OnEditCell(int row, int col, QPoint point, uint32_t character) override
    {
        CGridCtrl::OnEditCell(row, col, point, character);
        edits.push_back({row, col, point, character});
    }
    void OnEditCopy() override { ++copies; }
    void OnEditCut() override { ++cuts; }
    void OnEditPaste() override { ++pastes; }

    std::vector<Edit> edits;
    int copies = 0;
    int cuts = 0;
    int pastes = 0;
};

// A created 400 x 300 recording grid of rows x cols cells, each 50 wide and 20 high,
// with one fixed row and one fixed column unless asked otherwise. Cell (r, c) starts
// at (50c, 20r) while nothing is scrolled.
class GridInputFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 50;
    static constexpr int kHeight = 20;

    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.Create(QRect(0, 0, 400, 300), nullptr, 7);
        grid.show();
    }

    void Shape(int rows, int cols, int fixedRows = 1, int fixedCols = 1)
    {
        ASSERT_TRUE(grid.SetColumnCount(cols));
        ASSERT_TRUE(grid.SetRowCount(rows));
        ASSERT_TRUE(grid.SetFixedRowCount(fixedRows));
        ASSERT_TRUE(grid.SetFixedColumnCount(fixedCols));
        for (int col = 0; col < cols; ++col)
            grid.SetColumnWidth(col, kWidth);
        for (int row = 0; row < rows; ++row)
            grid.SetRowHeight(row, kHeight);
    }

    static QPoint Centre(int row, int col) { return QPoint(col * kWidth + kWidth / 2, row * kHeight + kHeight / 2); }

    QWidget* View() const { return grid.viewport(); }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, View()->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(View(), &event);
    }
    void Move(QPoint at, Qt::MouseButton held = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, at, View()->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(View(), &event);
    }
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton); }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(at, modifiers);
        Release(at);
    }
    // As Qt delivers a double click: press, release, press, double click, release.
    void DoubleClick(QPoint at)
    {
        Click(at);
        Press(at);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Release(at);
    }
    void Leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(View(), &event);
    }

    RecordingGrid grid;
};
