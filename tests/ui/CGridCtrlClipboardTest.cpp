/*
 * Drives the copy, cut and paste commands of a grid and compares the clipboard and the cell texts
 * with literal results. Each cell starts with its own row and column number as text, so a
 * misplaced value shows where it came from. The tests look both at the update handlers, which tell
 * whether a command is available, and at the edit handlers, which must do nothing by themselves
 * when it is not.
 */
#include "ui/grid/CGridCtrl.h"
#include "tests/ui/GridTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

using Notes = std::vector<std::tuple<int, int, int>>;

// Five rows and five columns of "rc" texts under a header row and column.
class CGridCtrlClipboardTest : public GridInputFixture
{
protected:
    // The clipboard outlives a single test, so each one starts from the marker text "before";
    // finding it again later shows that a command wrote nothing.
    void SetUp() override
    {
        GridInputFixture::SetUp();
        Shape(6, 6);
        Fill();
        QGuiApplication::clipboard()->setText("before");
    }

    // Also runs between paste cases, so it undoes what the last one left: selection, texts,
    // read-only bits. The modified flags are cleared last because the writes above may set them,
    // and a later GVIS_MODIFIED check must see only the command under test.
    void Fill()
    {
        grid.ResetSelectedRange();
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < 6; ++col) {
                grid.SetItemText(row, col, QStringLiteral("%1%2").arg(row).arg(col));
                grid.SetItemState(row, col, grid.GetItemState(row, col) & ~GVIS_READONLY);
            }
        }
        grid.SetModified(false);
    }

    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
    static void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
};

TEST_F(CGridCtrlClipboardTest, CopyWritesTheBoundingRangeWithoutHiddenRowsAndColumns)
{
    const struct
    {
        const char* name;
        std::vector<CCellID> selected;
        // -1 equals no index of the sizing loop, so nothing is hidden.
        int hiddenRow;
        int hiddenCol;
        // Unselected cells inside the bounding range count as empty text. For (1,1) and (2,3) with
        // column 3 hidden, row 1 gives "11", a tab, the empty column 2 and a tab; the text "23" is
        // missing because its column is hidden. A hidden middle column takes its tab with it,
        // hence "11\t13".
        QString text;
    } cases[] = {
        {"a block", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, -1, -1, "11\t12\r\n21\t22"},
        {"two cells apart in a row", {{3, 1}, {3, 4}}, -1, -1, "31\t\t\t34"},
        {"a hidden last column ends rows with a tab", {{1, 1}, {2, 3}}, -1, 3, "11\t\t\r\n\t\t"},
        {"a hidden row gives no line", {{1, 2}, {3, 2}}, 2, -1, "12\r\n32"},
        {"hidden middle column", {{1, 1}, {1, 2}, {1, 3}}, -1, 2, "11\t13"},
    };
    for (const auto& c : cases) {
        grid.ResetSelectedRange();
        // Every size is written again for each case, which brings back the row or column hidden by
        // the case before.
        for (int i = 1; i < 6; ++i) {
            grid.SetRowHeight(i, i == c.hiddenRow ? 0 : kHeight);
            grid.SetColumnWidth(i, i == c.hiddenCol ? 0 : kWidth);
        }
        // The state bit is set cell by cell because a single selected range could not leave the
        // gaps that some cases need.
        for (const CCellID& cell : c.selected)
            grid.SetItemState(cell.row, cell.col, grid.GetItemState(cell.row, cell.col) | GVIS_SELECTED);
        EXPECT_TRUE(grid.OnUpdateEditCopy()) << c.name;
        grid.CGridCtrl::OnEditCopy();
        EXPECT_EQ(Clipboard(), c.text) << c.name;
    }
}

// Without a selection CopyTextFromGrid returns null, and both handlers must then leave the
// clipboard as it was.
TEST_F(CGridCtrlClipboardTest, NoSelectionCopiesNothingAndGreysTheCommands)
{
    grid.ResetSelectedRange();
    EXPECT_FALSE(grid.OnUpdateEditCopy());
    EXPECT_FALSE(grid.OnUpdateEditCut());
    EXPECT_EQ(grid.CopyTextFromGrid(), nullptr);
    grid.CGridCtrl::OnEditCopy();
    grid.CGridCtrl::OnEditCut();
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_TRUE(grid.OnUpdateEditSelectAll());
    grid.EnableSelection(false);
    EXPECT_FALSE(grid.OnUpdateEditSelectAll());
}

TEST_F(CGridCtrlClipboardTest, CutEmptiesOnlyTheEditableCellsWithOnePairOfNotesEach)
{
    // The read-only cell sits in the middle of the range, so it must be copied with its neighbours
    // yet neither emptied nor announced.
    grid.SetItemState(1, 2, grid.GetItemState(1, 2) | GVIS_READONLY);
    grid.SetSelectedRange(1, 1, 1, 3);
    NotificationLog log(grid);
    grid.CGridCtrl::OnEditCut();
    EXPECT_EQ(Clipboard(), "11\t12\t13");
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    EXPECT_EQ(grid.GetItemText(1, 2), "12");
    EXPECT_EQ(grid.GetItemText(1, 3), "");
    EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_MODIFIED);
    EXPECT_TRUE(grid.IsCellSelected(1, 1)) << "the cells stay selected";
    Notes notes;
    for (const auto& note : log.Take()) {
        if (std::get<0>(note) == LVN_BEGINLABELEDIT || std::get<0>(note) == LVN_ENDLABELEDIT)
            notes.push_back(note);
    }
    EXPECT_EQ(notes, (Notes{{LVN_BEGINLABELEDIT, 1, 1}, {LVN_ENDLABELEDIT, 1, 1}, {LVN_BEGINLABELEDIT, 1, 3}, {LVN_ENDLABELEDIT, 1, 3}}));

    grid.SetEditable(false);
    EXPECT_FALSE(grid.OnUpdateEditCut());
    // The first cut left its own text on the clipboard, so the marker is put back before checking
    // that nothing is written.
    SetClipboard("before");
    grid.CGridCtrl::OnEditCut();
    EXPECT_EQ(Clipboard(), "before") << "a read-only grid cuts nothing";
    grid.CGridCtrl::OnEditCopy();
    // The selection still spans columns 1 to 3, but the first cut emptied the outer two, which
    // leaves "12" between two tabs.
    EXPECT_EQ(Clipboard(), "\t12\t") << "but it copies";
}

TEST_F(CGridCtrlClipboardTest, PasteSplitsOnTabsAndCommasFromTheFocusCell)
{
    const struct
    {
        const char* name;
        QString text;
        int hiddenRow;
        int hiddenCol;
        // Only the listed cells are checked. With five values from column 2, "d" lands in the last
        // column, 5, and "e" is lost; "h" likewise reaches row 5, and "i" and "j" are lost. Hidden
        // rows and columns use up no value, so "b" moves on to column 4, whereas an empty line
        // does use up its row.
        std::vector<std::tuple<int, int, QString>> expected;
    } cases[] = {
        {"comma and tab, trimmed", " a ,b\tc \r\n", -1, -1, {{2, 2, "a"}, {2, 3, "b"}, {2, 4, "c"}, {3, 2, "32"}}},
        {"an empty line skips its row", "a\n\nb", -1, -1, {{2, 2, "a"}, {3, 2, "32"}, {4, 2, "b"}}},
        {"hidden row and column are passed over", "a\tb\nc\td", 3, 3, {{2, 2, "a"}, {2, 4, "b"}, {4, 2, "c"}, {4, 4, "d"}, {3, 3, "33"}}},
        {"what does not fit is dropped", "a,b,c,d,e\nf\ng\nh\ni\nj", -1, -1, {{2, 5, "d"}, {5, 2, "h"}}},
    };
    for (const auto& c : cases) {
        Fill();
        for (int i = 1; i < 6; ++i) {
            grid.SetRowHeight(i, i == c.hiddenRow ? 0 : kHeight);
            grid.SetColumnWidth(i, i == c.hiddenCol ? 0 : kWidth);
        }
        grid.SetSelectedRange(2, 2, 2, 3);
        grid.SetFocusCell(2, 2);
        SetClipboard(c.text);
        EXPECT_TRUE(grid.OnUpdateEditPaste()) << c.name;
        grid.CGridCtrl::OnEditPaste();
        for (const auto& [row, col, text] : c.expected)
            EXPECT_EQ(grid.GetItemText(row, col), text) << c.name << " at " << row << "," << col;
        EXPECT_FALSE(grid.IsCellSelected(2, 2)) << c.name << ": a pasted cell is no longer selected";
        EXPECT_TRUE(grid.GetItemState(2, 2) & GVIS_MODIFIED) << c.name;
    }
}

TEST_F(CGridCtrlClipboardTest, CopyThenPasteRoundTripsElsewhere)
{
    // Column 2 is hidden for both commands: the copy leaves it out and the paste steps over it, so
    // "13" returns to column 3.
    grid.SetColumnWidth(2, 0);
    grid.SetSelectedRange(1, 1, 2, 3);
    grid.CGridCtrl::OnEditCopy();
    EXPECT_EQ(Clipboard(), "11\t13\r\n21\t23");
    grid.ResetSelectedRange();
    grid.SetFocusCell(4, 1);
    grid.CGridCtrl::OnEditPaste();
    EXPECT_EQ(grid.GetItemText(4, 1), "11");
    EXPECT_EQ(grid.GetItemText(4, 2), "42") << "the hidden column keeps its text";
    EXPECT_EQ(grid.GetItemText(4, 3), "13");
    EXPECT_EQ(grid.GetItemText(5, 1), "21");
    EXPECT_EQ(grid.GetItemText(5, 3), "23");
}

TEST_F(CGridCtrlClipboardTest, PasteRefusesReadOnlyTargets)
{
    SetClipboard("x");
    grid.SetFocusCell(1, 1);
    grid.SetItemState(1, 1, grid.GetItemState(1, 1) | GVIS_READONLY);
    EXPECT_FALSE(grid.OnUpdateEditPaste());
    grid.CGridCtrl::OnEditPaste();
    EXPECT_EQ(grid.GetItemText(1, 1), "11");
    grid.SetEditable(false);
    grid.SetFocusCell(2, 2);
    grid.CGridCtrl::OnEditPaste();
    EXPECT_EQ(grid.GetItemText(2, 2), "22");
    QGuiApplication::clipboard()->clear();
    // The focus is on the writable cell (2, 2) and the grid is editable again, so the empty
    // clipboard alone must disable the command.
    grid.SetEditable(true);
    EXPECT_FALSE(grid.OnUpdateEditPaste()) << "nothing on the clipboard";

    // Without a focus cell the paste starts at the top-left scrollable cell.
    SetClipboard("y");
    grid.SetFocusCell(-1, -1);
    grid.CGridCtrl::OnEditPaste();
    EXPECT_EQ(grid.GetItemText(1, 1), "11") << "read-only still";
    // State 0 clears the read-only bit, so the same paste that was just refused now succeeds.
    grid.SetItemState(1, 1, 0);
    grid.CGridCtrl::OnEditPaste();
    EXPECT_EQ(grid.GetItemText(1, 1), "y");
}

} // namespace
