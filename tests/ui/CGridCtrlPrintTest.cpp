/*
 * Prints a grid to a PDF in a temporary folder and checks both the order of the print steps and
 * the text that ends up on the pages. The fixture puts the grid into a titled window, sets a fake
 * clock, and names the output file through a recording dialog; each test shapes the rows with
 * Fill, calls Print and then compares. Page text comes back through the external pdftotext
 * program, so the checks see what was written to the file and not the grid's own state. Tests that
 * change the dialog's output file must do so before Print.
 */
#include "ui/grid/CGridCtrl.h"

#include "tests/support/FakeClock.h"
#include "tests/support/RecordingPrintDialog.h"
#include "tests/support/RecordingUserNotify.h"
#include "ui/grid/CPrintInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// The text of each page of a PDF, as pdftotext reads it back.
QStringList PdfPages(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The wait has no time limit and also returns false when the program cannot be started, so a
    // machine without pdftotext ends up here too.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString() << process.errorString().toStdString();
        // ADD_FAILURE does not stop the test, so callers check the size of the list before they
        // index it.
        return {};
    }
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Every page ends with a form feed.
    if (text.endsWith(u'\f'))
        text.chop(1);
    // With the last form feed dropped, "a\fb\f" gives two pages; kept, it would give a third,
    // empty one.
    return text.split(u'\f');
}

// A grid that records the print steps it runs.
class PrintRecordingGrid : public CGridCtrl
{
public:
    std::vector<std::string> steps;

protected:
    void OnBeginPrinting(QPainter* dc, CPrintInfo* info) override
    {
        // The base class runs first, so the count recorded below is the one that stands once its
        // preparation is done.
        CGridCtrl::OnBeginPrinting(dc, info);
        steps.push_back("begin " + std::to_string(info->maxPage));
    }
    void OnPrint(QPainter* dc, CPrintInfo* info) override
    {
        CGridCtrl::OnPrint(dc, info);
        steps.push_back("page " + std::to_string(info->currentPage));
    }
    void OnEndPrinting(QPainter* dc, CPrintInfo* info) override
    {
        CGridCtrl::OnEndPrinting(dc, info);
        steps.push_back("end");
    }
};

// A grid inside an untitled panel of a titled window, three columns of 200 (the first
// fixed), a heading row of 30 and data rows of 100 named "Row NN" with "#NN" in their
// row button. On A4 the printer scales the 600 units to the paper width, which leaves
// room for 8 data rows a page.
class GridPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.setWindowTitle(QStringLiteral("Order Manager"));
        panel = new QWidget(&window);
        grid = new PrintRecordingGrid;
        grid->Create(QRect(0, 0, 400, 300), panel, 9);
        // The application name is global to the process, so it is saved here and put back in
        // TearDown for the tests that follow.
        savedAppName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Varenta Desk"));
        dialog.outputFile = Pdf();
    }
    void TearDown() override { QCoreApplication::setApplicationName(savedAppName); }

    QString Pdf() const { return dir.filePath(QStringLiteral("grid.pdf")); }

    void Fill(int dataRows, int cols = 3)
    {
        ASSERT_TRUE(grid->SetColumnCount(cols));
        // One row more than asked for, as row 0 holds the headings; Fill(0) leaves the heading row
        // alone and the data loop does not run.
        ASSERT_TRUE(grid->SetRowCount(dataRows + 1));
        ASSERT_TRUE(grid->SetFixedRowCount(1));
        ASSERT_TRUE(grid->SetFixedColumnCount(1));
        for (int col = 0; col < cols; ++col) {
            grid->SetColumnWidth(col, 200);
            grid->SetItemText(0, col, QStringLiteral("Col %1").arg(col + 1, 2, 10, QLatin1Char('0')));
        }
        grid->SetRowHeight(0, 30);
        for (int row = 1; row <= dataRows; ++row) {
            grid->SetRowHeight(row, 100);
            grid->SetItemText(row, 0, QStringLiteral("#%1").arg(row, 2, 10, QLatin1Char('0')));
            grid->SetItemText(row, 1, QStringLiteral("Row %1").arg(row, 2, 10, QLatin1Char('0')));
        }
    }

    // The rows whose "Row NN" text a page shows.
    static std::vector<int> RowsOn(const QString& page, int dataRows)
    {
        std::vector<int> rows;
        // Numbers are padded to two digits so that no name is the start of another: "Row 1" would
        // also be found in "Row 10". This holds up to 99 rows.
        for (int row = 1; row <= dataRows; ++row) {
            if (page.contains(QStringLiteral("Row %1").arg(row, 2, 10, QLatin1Char('0'))))
                rows.push_back(row);
        }
        return rows;
    }

    // Both ends are included: Range(4, 4) is the single row 4.
    static std::vector<int> Range(int first, int last)
    {
        std::vector<int> rows;
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
        return rows;
    }

    QTemporaryDir dir;
    FakeClock clock{1773583623}; // 2026-03-15 14:07:03 UTC
    // Pins the zone so that the printed time does not depend on the machine's settings.
    ScopedTimeZone utc{"UTC"};
    RecordingPrintDialog dialog;
    // Members are destroyed in reverse order, so the window and its child panel go before the
    // dialog, the time zone, the clock and the folder.
    QWidget window;
    QWidget* panel = nullptr;
    PrintRecordingGrid* grid = nullptr;
    QString savedAppName;
};

TEST_F(GridPrintTest, PagesCarryTheirRowsHeadingsHeaderAndFooter)
{
    Fill(20);
    grid->Print();

    ASSERT_EQ(dialog.openedFor, std::vector<QWidget*>{grid});
    EXPECT_EQ(grid->steps, (std::vector<std::string>{"begin 3", "page 1", "page 2", "page 3", "end"}));
    const QStringList pages = PdfPages(Pdf());
    ASSERT_EQ(pages.size(), 3);
    // With room for eight rows a page, 20 rows split into 8, 8 and 4.
    const std::vector<std::vector<int>> expected{Range(1, 8), Range(9, 16), Range(17, 20)};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        const QString& text = pages[page];
        EXPECT_EQ(RowsOn(text, 20), expected[size_t(page)]);
        for (const char* heading : {"Col 01", "Col 02", "Col 03"})
            EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
        EXPECT_TRUE(text.contains(QStringLiteral("#%1").arg(expected[size_t(page)].front(), 2, 10, QLatin1Char('0'))));
        // The nearest titled parent in the centre, the application at the right.
        EXPECT_TRUE(text.contains(QLatin1String("Order Manager")));
        EXPECT_TRUE(text.contains(QLatin1String("Varenta Desk")));
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(page + 1)));
        EXPECT_TRUE(text.contains(QLatin1String("2026")));
        // Matches the minutes and seconds only, so the check holds for a 12-hour and a 24-hour
        // clock alike.
        EXPECT_TRUE(text.contains(QLatin1String("07:03")));
    }
}

TEST_F(GridPrintTest, RowsThatFitGiveOnePage)
{
    Fill(3);
    grid->Print();
    const QStringList pages = PdfPages(Pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(RowsOn(pages[0], 3), Range(1, 3));
    EXPECT_TRUE(pages[0].contains(QLatin1String("Page 1 of 1")));
}

TEST_F(GridPrintTest, NoDataRowsPrintHeaderAndHeadingsWithoutFooter)
{
    Fill(0);
    grid->Print();
    const QStringList pages = PdfPages(Pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Varenta Desk")));
    EXPECT_TRUE(pages[0].contains(QLatin1String("Col 03")));
    // No "Page" text means the footer is left out, though the page itself is still printed.
    EXPECT_FALSE(pages[0].contains(QLatin1String("Page")));
}

TEST_F(GridPrintTest, RowTallerThanAPageIsPrintedClippedOnAPageOfItsOwn)
{
    Fill(6);
    // A page has room for 800 to 900 units of data rows, so a row of 2000 fits on none. Rows 1 to
    // 3 fill 300 units of the first page, row 4 moves to the second, and rows 5 and 6 follow on
    // the third.
    grid->SetRowHeight(4, 2000);
    // Texts at the top of the row, where the page shows it.
    grid->SetItemFormat(4, 0, DT_LEFT | DT_SINGLELINE);
    grid->SetItemFormat(4, 1, DT_LEFT | DT_SINGLELINE);
    grid->Print();

    EXPECT_EQ(grid->steps, (std::vector<std::string>{"begin 3", "page 1", "page 2", "page 3", "end"}));
    const QStringList pages = PdfPages(Pdf());
    ASSERT_EQ(pages.size(), 3);
    const std::vector<std::vector<int>> expected{Range(1, 3), Range(4, 4), Range(5, 6)};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(RowsOn(pages[page], 6), expected[size_t(page)]);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1 of 3").arg(page + 1)));
    }
    EXPECT_TRUE(pages[1].contains(QLatin1String("#04")));
}

TEST_F(GridPrintTest, EveryColumnOfAWideGridFitsThePaper)
{
    // Twelve columns of 200 make 2400 units, four times the usual width; finding the last heading
    // on a single page shows that columns are not carried over to further pages.
    Fill(2, 12);
    grid->Print();
    const QStringList pages = PdfPages(Pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Col 12")));
}

TEST_F(GridPrintTest, CancelledDialogPrintsNothing)
{
    // An empty output file stands for a cancelled dialog.
    dialog.outputFile.clear();
    Fill(3);
    grid->Print();
    EXPECT_EQ(dialog.openedFor.size(), 1u);
    EXPECT_TRUE(grid->steps.empty());
    EXPECT_FALSE(QFile::exists(Pdf()));
}

TEST_F(GridPrintTest, JobThatCannotStartPrintsNoPage)
{
    dialog.outputFile = dir.filePath(QStringLiteral("missing/grid.pdf"));
    Fill(3);
    grid->Print();
    // The page count is worked out before the job fails to start, and the end step still runs to
    // match the begin.
    EXPECT_EQ(grid->steps, (std::vector<std::string>{"begin 1", "end"}));
    EXPECT_FALSE(QFile::exists(dialog.outputFile));
}

// An output file that is no plain file (a pipe, whose open would wait for good; a
// folder) is refused with a message before the print starts.
TEST_F(GridPrintTest, AnOutputFileThatIsNoPlainFileIsRefusedWithAMessage)
{
    RecordingUserNotify notify;
    for (const bool pipe : {true, false}) {
        const QString target = dir.filePath(pipe ? QStringLiteral("pipe.pdf") : QStringLiteral("folder.pdf"));
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(target));
        dialog.outputFile = target;
        Fill(3);
        grid->Print();
        // The steps gather over both rounds, so this also shows that no begin step ran, unlike
        // with the missing folder.
        EXPECT_TRUE(grid->steps.empty());
        ASSERT_FALSE(notify.Texts().empty());
        // The name differs in each round, so a message left from the pipe cannot pass for the
        // folder's.
        EXPECT_EQ(notify.Texts().back(), "The print-out cannot be written: " + QFile::encodeName(target).toStdString()
                                             + " is not a plain file.");
    }
}

TEST_F(GridPrintTest, NegativeMarginValuesKeepThePresentOnes)
{
    Fill(20);
    grid->SetPrintMarginInfo(-1, -1, -1, -1, -1, -1, 9);
    grid->Print();
    // Read before the second print, which writes to the same file.
    const QStringList onlyGap = PdfPages(Pdf());

    grid->SetPrintMarginInfo(2, 2, 4, 4, 1, 1, 9);
    grid->Print();
    const QStringList allGiven = PdfPages(Pdf());

    // Equal texts show that the six negative values left margins equal to those given in the
    // second call. Two failed reads would be equal as well, hence the check for an empty list
    // next.
    EXPECT_EQ(onlyGap, allGiven);
    ASSERT_FALSE(onlyGap.isEmpty());
    // The wider gap leaves less room for rows than the eight of the default layout.
    EXPECT_FALSE(onlyGap[0].contains(QLatin1String("Row 08")));
    // Together with the check above, the first page must end at row 5, 6 or 7.
    EXPECT_TRUE(onlyGap[0].contains(QLatin1String("Row 05")));
}

} // namespace
