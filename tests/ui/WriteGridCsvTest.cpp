/*
 * Checks the text that WriteGridCsv makes of a grid, byte for byte. Fill builds a grid from rows
 * of strings, Csv writes it into memory, and the tests compare the result with a fixture file or
 * with short literals.
 */
#include "ui/grid/WriteGridCsv.h"

#include "ui/grid/CGridCtrl.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The buffer has to be open before the writer gets it; the bytes are returned by value, so they
// outlive it.
QByteArray Csv(const CGridCtrl& grid)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteGridCsv(grid, buffer);
    return buffer.data();
}

// A grid with a header row, filled row by row.
void Fill(CGridCtrl& grid, const std::vector<std::vector<QString>>& rows)
{
    // The dimensions come before the texts, so that each cell exists when it is set. The first row
    // gives the column count, so rows must not be empty and no row may be longer than the first.
    grid.SetRowCount(static_cast<int>(rows.size()));
    grid.SetColumnCount(static_cast<int>(rows[0].size()));
    grid.SetFixedRowCount(1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid.SetItemText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
}

TEST(WriteGridCsv, WritesTheFixtureFileWithSeparatorsInCellsBlanked)
{
    CGridCtrl grid;
    Fill(grid, {{"Account", "Symbol", "Shares", "Price"},
                {"ACC1", "IBM", "1,250", "25.5"},
                {"ACC,2", "MSFT", "100", "31.25"},
                {"ACC3", "A\r\nB\nC", "-5", "0"}});
    // Opened without the text flag, so line ends are compared exactly as stored.
    QFile fixture(QStringLiteral(VARENTA_UI_FIXTURES "/positions-grid.csv"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(Csv(grid).toStdString(), fixture.readAll().toStdString());
}

TEST(WriteGridCsv, NeedsTwoRowsAndTwoColumns)
{
    struct Case
    {
        std::vector<std::vector<QString>> rows;
        QByteArray csv;
    };
    // Two by two is the smallest grid that gives output; a lone header row or a single column
    // gives an empty file. The last case shows UTF-8 output (ë as C3 AB) and an empty last cell,
    // which leaves its comma before the line end.
    const Case cases[] = {
        {{{"Symbol", "Price"}, {"IBM", "25.5"}}, "Symbol,Price\nIBM,25.5\n"},
        {{{"Symbol", "Price"}}, ""},
        {{{"Symbol"}, {"IBM"}, {"MSFT"}}, ""},
        {{{"Name", "Note"}, {"Zoë", ""}}, "Name,Note\nZo\xc3\xab,\n"},
    };
    for (const Case& c : cases) {
        CGridCtrl grid;
        Fill(grid, c.rows);
        EXPECT_EQ(Csv(grid).toStdString(), c.csv.toStdString());
    }
}

} // namespace
