#include "client/backoffice/orders/frmAdmOrders.h"
#include "client/backoffice/orders/viewAdmOrders.h"
#include "client/managers/grids/AdminManagerView.h"
#include "client/managers/grids/ManagerGridLayout.h"
#include "client/managers/grids/OrderRowIndex.h"
#include "client/managers/grids/ManagerGridSettings.h"
#include "client/managers/grids/TraderManagerView.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/DBHelper.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/RecordingPrintDialog.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"
#include "tests/ui/FakeControlTimers.h"
#include "tests/ui/GridTextCuts.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridRepaintPacer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPaintEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// A screen of the family with three columns whose rows are the ids it is given.
class ProbeView : public TraderManagerView
{
public:
    explicit ProbeView(Traits traits = CappedTraits()) : TraderManagerView(traits) { resize(400, 300); }

    static Traits CappedTraits()
    {
        Traits t;
        t.rowCap = true;
        t.sortCommands = true;
        return t;
    }

    std::vector<uint32_t> records;
    std::vector<uint32_t> passed;
    // Column 1's text of a record the fill passes, where it has one.
    std::map<uint32_t, QString> texts;
    std::string font;

    void AddRow(uint32_t id)
    {
        const int row = InsertTopRow(QString::number(id));
        Grid()->SetItemData(row, 0, static_cast<int32_t>(id));
        CapRows();
    }
    // As a screen adds a live record: written, then shown.
    void AddShownRow(uint32_t id)
    {
        AddRow(id);
        Grid()->SetItemText(1, 1, QStringLiteral("new"));
        ShowRowChange(1, true);
    }
    using TraderManagerView::FindRow;

protected:
    void LoadSettings() override {}
    COLORREF Background() const override { return 0xFFFFFF; }
    const std::string& FontText() const override { return font; }
    void SetUpColumns(CGridCtrl& grid) override { grid.SetColumnCount(3); }
    void Fill() override
    {
        StartBatchedFill(records, [this](uint32_t id) {
            passed.push_back(id);
            AddRow(id);
            if (const auto text = texts.find(id); text != texts.end())
                Grid()->SetItemText(1, 1, text->second);
            ShowRowChange(1, true);
        });
    }
    void OnConfig() override {}
};

TEST(ManagerGridLayout, ColumnPartReadsAsFarAsTheRecordHoldsIt)
{
    using managergridlayout::NegativeWidth;
    const auto blob = [](std::vector<int32_t> values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        for (size_t i = 0; i < values.size(); ++i)
            PutInt32LE(bytes.data() + 4 * i, values[i]);
        return bytes;
    };
    const struct
    {
        std::vector<int32_t> stored;
        NegativeWidth rule;
        int used;
        std::vector<int32_t> widths;
    } cases[] = {
        {{3, 40, -1, 70}, NegativeWidth::RepeatLast, 16, {40, 40, 70}},
        {{3, -1, 50, -7}, NegativeWidth::RepeatLast, 16, {0, 50, 50}},
        {{3, 40, -1, 70}, NegativeWidth::Zero, 16, {40, 0, 70}},
        {{3, 40, 50}, NegativeWidth::RepeatLast, 0, {}},       // cut record: no widths
        {{0}, NegativeWidth::RepeatLast, 4, {}},
        {{-5, 1}, NegativeWidth::RepeatLast, 4, {}},
        {{0x7FFFFFFF, 1, 2}, NegativeWidth::RepeatLast, 0, {}}, // count past the record
        {{}, NegativeWidth::RepeatLast, 0, {}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = blob(c.stored);
        std::vector<int32_t> widths{99};
        EXPECT_EQ(managergridlayout::Read(bytes.data(), static_cast<int>(bytes.size()), c.rule, widths), c.used);
        EXPECT_EQ(widths, c.widths);
    }
    uint8_t out[16];
    EXPECT_EQ(managergridlayout::Write({10, 20, 30}, out, 16), 16);
    EXPECT_EQ(GetInt32LE(out), 3);
    EXPECT_EQ(GetInt32LE(out + 12), 30);
    EXPECT_EQ(managergridlayout::Write({10, 20, 30}, out, 15), 0);
}

TEST(ManagerGridSettings, ColoursOfAGroupTakeTheirDefaultsOnlyWhenTheyAddUpToZero)
{
    const struct
    {
        COLORREF text, back;
        COLORREF wantText, wantBack;
    } cases[] = {
        {0, 0, 0, 0xFFFFFF},               // none stored: black on white
        {0x123456, 0x123456, 0x123456, 0x123456}, // the same colour twice stays
        {0, 0x00FF00, 0, 0x00FF00},
    };
    for (const auto& c : cases) {
        COLORREF text = c.text, back = c.back;
        managergrid::ApplyZeroSumDefaults({{&text, 0}, {&back, 0xFFFFFF}});
        EXPECT_EQ(text, c.wantText);
        EXPECT_EQ(back, c.wantBack);
    }
}

TEST(TraderManagerView, FillsIn52RecordBatchesOnTimer101)
{
    FakeControlTimers timers;
    ProbeView view;
    for (uint32_t id = 1; id <= 130; ++id)
        view.records.push_back(id);
    view.OnInitialUpdate();
    CGridCtrl& grid = *view.Grid();
    EXPECT_EQ(grid.GetDlgCtrlID(), TraderManagerView::kGridId);
    EXPECT_EQ(grid.GetRowCount(), 1 + 52);
    EXPECT_TRUE(timers.IsRunning(TraderManagerView::kFillTimer));
    timers.AdvanceMs(49);
    EXPECT_EQ(grid.GetRowCount(), 1 + 52);
    timers.AdvanceMs(1);
    EXPECT_EQ(grid.GetRowCount(), 1 + 104);
    timers.AdvanceMs(50);
    EXPECT_EQ(grid.GetRowCount(), 1 + 130);
    EXPECT_FALSE(timers.IsRunning(TraderManagerView::kFillTimer));
    EXPECT_TRUE(timers.IsRunning(TraderManagerView::kPeriodicTimer));
    // Newest on top: the last record passed is row 1.
    EXPECT_EQ(view.FindRow(0, 130), 1);
    EXPECT_EQ(view.FindRow(0, 1), 130);
}

// A hash walk hands the records over in no order of age: the fill passes them oldest
// first, and a capped screen only the newest it keeps, so the newest end on top.
TEST(TraderManagerView, ACappedFillShowsTheNewestRecordsWhateverTheOrderTheyCameIn)
{
    FakeControlTimers timers;
    ProbeView view;
    constexpr uint32_t kRecords = 3000;
    for (uint32_t id = 1501; id <= kRecords; ++id)
        view.records.push_back(id);
    for (uint32_t id = 1; id <= 1500; ++id)
        view.records.push_back(id);
    view.OnInitialUpdate();
    while (view.IsFilling())
        timers.AdvanceMs(TraderManagerView::kFillPeriodMs);
    constexpr uint32_t kKept = TraderManagerView::kRowLimit - 1;
    ASSERT_EQ(view.passed.size(), kKept);
    EXPECT_TRUE(std::is_sorted(view.passed.begin(), view.passed.end()));
    EXPECT_EQ(view.passed.front(), kRecords - kKept + 1);
    EXPECT_EQ(view.FindRow(0, kRecords), 1);
    EXPECT_EQ(view.FindRow(0, kRecords - kKept + 1), static_cast<int>(kKept));
    EXPECT_EQ(view.FindRow(0, kRecords - kKept), -1);
}

// The widths are fitted once, to the titles and the first batch of the fill: a wider
// text of a later batch, or of a record coming afterwards, keeps them (shown cut until
// the user fits).
TEST(TraderManagerView, TheColumnsFitOnceAfterTheFirstBatchAndLaterTextsKeepTheWidths)
{
    FakeControlTimers timers;
    ProbeView view;
    for (uint32_t id = 1; id <= 130; ++id)
        view.records.push_back(id);
    view.texts[30] = QStringLiteral("in the first batch, the widest of it");
    view.texts[100] = QStringLiteral("in a later batch, wider than anything of the first batch");
    view.OnInitialUpdate();
    CGridCtrl& grid = *view.Grid();
    EXPECT_TRUE(CutCells(grid).isEmpty()) << CutCells(grid).join(u'\n').toStdString();
    const int fitted = grid.GetColumnWidth(1);
    timers.AdvanceMs(100);
    ASSERT_EQ(grid.GetRowCount(), 1 + 130);
    EXPECT_EQ(grid.GetColumnWidth(1), fitted);
    const QString later = QStringLiteral("%1,1 ").arg(view.FindRow(0, 100));
    const QStringList cuts = CutCells(grid);
    EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [&](const QString& cut) { return cut.startsWith(later); }))
        << "the later batch's text is shown cut:\n" << cuts.join(u'\n').toStdString();
    view.AddShownRow(131);
    grid.SetItemText(1, 1, view.texts[100] + view.texts[100]);
    view.AddShownRow(132);
    EXPECT_EQ(grid.GetColumnWidth(1), fitted);
}

TEST(TraderManagerView, KeepsTheTopRowsAndAddsTheMarkerOnce)
{
    FakeControlTimers timers;
    ProbeView view;
    view.OnInitialUpdate();
    view.setWindowTitle(QStringLiteral("Probe"));
    for (uint32_t id = 1; id <= 2498; ++id)
        view.AddRow(id);
    EXPECT_EQ(view.CaptionText(), "Probe");
    view.AddRow(2499); // 2500 rows with the header
    EXPECT_EQ(view.CaptionText(), "Probe  (>= 2500)");
    view.AddRow(2500);
    EXPECT_EQ(view.Grid()->GetRowCount(), TraderManagerView::kRowLimit);
    EXPECT_EQ(view.FindRow(0, 2500), 1);
    EXPECT_EQ(view.FindRow(0, 1), -1); // the bottom row went
    timers.AdvanceMs(1000);
    EXPECT_EQ(view.CaptionText(), "Probe  (>= 2500)");
}

// The area a widget's paints covered.
class PaintedArea : public QObject
{
public:
    explicit PaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(TraderManagerView, ANewTopRowPaintsItsOwnStripAndMovesTheRowsBelow)
{
    FakeControlTimers timers;
    ProbeView view;
    view.OnInitialUpdate();
    for (uint32_t id = 1; id <= 40; ++id)
        view.AddShownRow(id);
    view.show();
    const auto paintDue = [&] {
        QApplication::processEvents();
        timers.AdvanceMs(2 * GridRepaintPacer::kFrameMs);
        QApplication::processEvents();
    };
    paintDue();
    CGridCtrl& grid = *view.Grid();
    PaintedArea painted(grid.viewport());
    view.AddShownRow(41);
    paintDue();
    EXPECT_EQ(view.FindRow(0, 41), 1);
    const QRect client = grid.viewport()->rect();
    const QRect strip(0, grid.GetRowHeight(0), client.width(), grid.GetRowHeight(1));
    EXPECT_EQ(painted.region.intersected(strip), QRegion(strip));
    // The rows that moved are not painted again, beside the scroll bar that lies over
    // them (and below the one-pixel ask of the heading cell, made before the row had its
    // height).
    QRegion moved(QRect(0, strip.bottom() + 2, client.width(), client.height()));
    for (const QWidget* bar : grid.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (bar != grid.viewport() && bar->isVisible())
            moved -= QRect(grid.viewport()->mapFrom(&grid, bar->geometry().topLeft()), bar->size());
    EXPECT_TRUE(painted.region.intersected(moved).isEmpty());
}

TEST(TraderManagerView, LayoutPartSetsWidthsAndEndsTheAutoSize)
{
    FakeControlTimers timers;
    ProbeView view;
    view.OnInitialUpdate();
    uint8_t part[16];
    PutInt32LE(part, 3);
    PutInt32LE(part + 4, 33);
    PutInt32LE(part + 8, -1);
    PutInt32LE(part + 12, 90);
    EXPECT_TRUE(view.AutoSizePending());
    EXPECT_EQ(view.LoadLayoutPart(part, 12), 0); // cut: nothing changes
    EXPECT_TRUE(view.AutoSizePending());
    EXPECT_EQ(view.LoadLayoutPart(part, 16), 16);
    EXPECT_FALSE(view.AutoSizePending());
    EXPECT_EQ(view.Grid()->GetColumnWidth(1), 33);
    uint8_t saved[16];
    EXPECT_EQ(view.SaveLayoutPart(saved, 16), 16);
    EXPECT_EQ(GetInt32LE(saved + 8), 33);
    EXPECT_EQ(GetInt32LE(saved + 12), 90);
}

// --- the back-office member of the family ---

// A back-office screen over a store of its own: records with a number and a text, the
// shared symbol field filtering the texts.
class AdminProbe : public AdminManagerView
{
public:
    static constexpr const char* kKey = "OrderManager";

    explicit AdminProbe(const char* exportFile = "ProbeManager.csv", bool onTop = true)
        : AdminManagerView(ProbeTraits(), ProbeAdmin(exportFile, onTop))
    {
        resize(800, 400);
    }

    struct Record
    {
        int number;
        std::string text;
    };
    std::map<uint32_t, Record> store;
    // The rows written, and whether Fit ranks the rows it does not hold.
    int writes = 0;
    bool ranks = false;
    // The rows Fit ranked.
    mutable int rankings = 0;

    void Change(uint32_t id, uint32_t mask) { UpdateRecord(id, mask); }
    using AdminManagerView::FindRow;
    using AdminManagerView::RowId;
    std::vector<uint32_t> RowIdsForTest() const { return RowIds(); }

private:
    static Traits ProbeTraits()
    {
        Traits t;
        t.periodMs = 0;
        t.plainHeader = true;
        t.fillAtOpening = false;
        t.partialWidths = true;
        t.skipExtraWidths = true;
        return t;
    }
    static AdminTraits ProbeAdmin(const char* exportFile, bool onTop)
    {
        AdminTraits a;
        a.newRowsOnTop = onTop;
        a.autoExportKey = kKey;
        a.autoExportFile = exportFile;
        a.autoExportId = "2138";
        a.numericColumns = {1};
        return a;
    }

    void BuildPanel() override { AddField("Symbol", FilterPanel().MakeSymbolEdit(PanelWidget())); }
    std::vector<uint32_t> FilteredIds() const override
    {
        std::vector<uint32_t> ids;
        for (const auto& [id, record] : store)
            if (Passes(id))
                ids.push_back(id);
        return ids;
    }
    bool Passes(uint32_t id) const override
    {
        const auto it = store.find(id);
        return it != store.end() && ManagerFilter::Matches(Filter().symbol, it->second.text);
    }
    void WriteCells(int row, uint32_t id, uint32_t mask) override
    {
        ++writes;
        const Record& record = store.at(id);
        if (mask & 1)
            Grid()->SetItemText(row, 1, QString::number(record.number));
        if (mask & 2)
            Grid()->SetItemText(row, 2, QString::fromStdString(record.text));
    }
    bool RowTextsOf(uint32_t id, QStringList& texts) const override
    {
        const auto it = store.find(id);
        if (it == store.end())
            return false;
        texts[1] = QString::number(it->second.number);
        texts[2] = QString::fromStdString(it->second.text);
        return true;
    }
    bool RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const override
    {
        if (!ranks)
            return false;
        ++rankings;
        const Record& record = store.at(id);
        fit.RankRow(row, 1, QString::number(record.number));
        fit.RankRow(row, 2, QLatin1StringView(record.text.data(), qsizetype(record.text.size())));
        return true;
    }
    void SetUpColumns(CGridCtrl& grid) override
    {
        grid.SetColumnCount(3);
        grid.SetItemText(0, 1, QStringLiteral("Number"));
        grid.SetItemText(0, 2, QStringLiteral("Text"));
    }
};

// Writes past `bytes` fail while it lives (as on a full disk), even for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class AdminManagerBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.WriteFile("QelConfig.xml", FixtureSettings({}));
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
    }

    static std::string Setting()
    {
        return DBHelper::GetInstance().GetValue(AdminManagerView::kAutoExportSection, AdminProbe::kKey);
    }

    static void Fill(AdminProbe& view, uint32_t count)
    {
        for (uint32_t id = 1; id <= count; ++id)
            view.store[id] = {static_cast<int>((id * 7) % 13), id % 2 ? "odd" : "even"};
    }

    FakeControlTimers timers;
    RecordingUserNotify notify;
    TempProgramDir dir;
};

TEST_F(AdminManagerBase, APanelScreenHasTheGridOnTheLeftAndThePanelAtTheRightEdge)
{
    AdminProbe view;
    view.show();
    view.OnInitialUpdate();
    const QRect grid = view.Grid()->geometry();
    const QRect panel = view.Panel()->geometry();
    EXPECT_EQ(panel.right(), view.width() - 1);
    EXPECT_EQ(grid.left(), 0);
    EXPECT_EQ(grid.right() + 1, panel.left());
    EXPECT_EQ(grid.height(), view.height());
    ASSERT_NE(view.Button(1156), nullptr);
    EXPECT_EQ(view.Button(1156)->text(), "Filter");
    // No timer 100 and an empty grid until Filter.
    EXPECT_FALSE(timers.IsRunning(TraderManagerView::kPeriodicTimer));
    EXPECT_EQ(view.Grid()->GetRowCount(), 1);

    view.resize(1000, 500);
    EXPECT_EQ(view.Panel()->geometry().right(), 999);
    EXPECT_EQ(view.Grid()->geometry().width(), 1000 - view.Panel()->width());
}

TEST_F(AdminManagerBase, TheIdIndexFollowsFilterInsertsDeletesAndSorts)
{
    AdminProbe view;
    view.OnInitialUpdate();
    Fill(view, 40);
    view.OnFilter();
    // One pass, in the order inserting each at the top gives: the last walked on top.
    EXPECT_EQ(view.Grid()->GetRowCount(), 41);
    EXPECT_EQ(view.RowOf(40), 1);
    EXPECT_EQ(view.RowOf(1), 40);
    EXPECT_TRUE(view.IndexAgreesWithGrid());

    view.store[41] = {100, "odd"};
    view.Change(41, TraderManagerView::kAllBits);
    EXPECT_EQ(view.RowOf(41), 1);
    EXPECT_EQ(view.Grid()->GetItemText(1, 1), "100");

    // Sort by the focus column (numeric); a second press sorts it the other way.
    view.Grid()->SetFocusCell(3, 1);
    view.OnSort();
    EXPECT_TRUE(view.IndexAgreesWithGrid());
    EXPECT_EQ(view.Grid()->GetItemText(1, 1), "0");
    view.OnSort();
    EXPECT_EQ(view.Grid()->GetItemText(1, 1), "100");
    EXPECT_TRUE(view.IndexAgreesWithGrid());

    // A record that stops passing goes; a masked change rewrites only its column.
    view.store.erase(41);
    view.Change(41, 2);
    EXPECT_EQ(view.RowOf(41), -1);
    EXPECT_EQ(view.Grid()->GetRowCount(), 41);
    EXPECT_TRUE(view.IndexAgreesWithGrid());
    const uint32_t top = view.RowId(1);
    view.Grid()->SetItemText(1, 2, QStringLiteral("by hand"));
    view.store[top].number = 99;
    view.Change(top, 1);
    EXPECT_EQ(view.Grid()->GetItemText(1, 1), "99");
    EXPECT_EQ(view.Grid()->GetItemText(1, 2), "by hand");

    // The panel's criterion: only "even" texts.
    view.FilterPanel().Symbol()->setText(QStringLiteral(" even "));
    view.OnFilter();
    EXPECT_EQ(view.Grid()->GetRowCount(), 21);
    EXPECT_TRUE(view.IndexAgreesWithGrid());
}

TEST(AdminRowIndex, RowsFollowTopAndBottomInsertsRemovesAndRebuilds)
{
    OrderRowIndex index;
    std::vector<uint32_t> rows; // the model: top first
    std::mt19937 random(11);
    for (uint32_t step = 0; step < 30000; ++step) {
        const uint32_t pick = static_cast<uint32_t>(random() % 10);
        if (pick < 4 || rows.empty()) {
            EXPECT_EQ(index.InsertTop(step + 1), 1);
            rows.insert(rows.begin(), step + 1);
        } else if (pick < 8) {
            EXPECT_EQ(index.InsertBottom(step + 1), static_cast<int>(rows.size() + 1));
            rows.push_back(step + 1);
        } else {
            const size_t at = random() % rows.size();
            index.Remove(rows[at]);
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (step == 15000) {
            index.Rebuild(rows);
        }
        if (step % 997 == 0 || step == 15000) {
            ASSERT_TRUE(index.CheckInvariants());
            for (size_t i = 0; i < rows.size(); ++i)
                ASSERT_EQ(index.Row(rows[i]), static_cast<int>(i + 1));
            ASSERT_EQ(index.TopToBottom(), rows) << step;
            // A sample of rows (every third, the last, one past it and row 0) by one walk.
            ASSERT_FALSE(rows.empty());
            std::vector<int> wanted{0};
            std::vector<uint32_t> expected;
            for (size_t i = 0; i < rows.size(); i += 3) {
                wanted.push_back(static_cast<int>(i + 1));
                expected.push_back(rows[i]);
            }
            if ((rows.size() - 1) % 3 != 0) {
                wanted.push_back(static_cast<int>(rows.size()));
                expected.push_back(rows.back());
            }
            wanted.push_back(static_cast<int>(rows.size() + 1));
            ASSERT_EQ(index.IdsAt(wanted), expected) << step;
        }
    }
}

// Id 0 is an id like any other (the history screens key their rows by the place of
// the record in the answer, and the first record's place is 0).
TEST(AdminRowIndex, IdZeroIsListedLikeAnyOther)
{
    OrderRowIndex index;
    index.InsertTop(5);
    index.InsertBottom(0);
    index.InsertTop(7);
    EXPECT_EQ(index.TopToBottom(), (std::vector<uint32_t>{7, 5, 0}));
    EXPECT_EQ(index.IdsAt({1, 3}), (std::vector<uint32_t>{7, 0}));
    EXPECT_EQ(index.Row(0), 3);
    index.Rebuild({0, 7, 5});
    EXPECT_EQ(index.TopToBottom(), (std::vector<uint32_t>{0, 7, 5}));
    index.Remove(0);
    EXPECT_EQ(index.TopToBottom(), (std::vector<uint32_t>{7, 5}));
    EXPECT_TRUE(index.CheckInvariants());
}

TEST_F(AdminManagerBase, AScreenThatAppendsFillsInStoreOrderAndAddsAtTheBottom)
{
    AdminProbe view("ProbeManager.csv", false);
    view.OnInitialUpdate();
    Fill(view, 5);
    view.OnFilter();
    EXPECT_EQ(view.RowOf(1), 1);
    EXPECT_EQ(view.RowOf(5), 5);
    view.store[9] = {4, "odd"};
    view.Change(9, TraderManagerView::kAllBits);
    EXPECT_EQ(view.RowOf(9), 6);
    EXPECT_EQ(view.Grid()->GetItemText(6, 0), "9");
    view.store.erase(2);
    view.Change(2, 1);
    EXPECT_EQ(view.RowOf(9), 5);
    EXPECT_TRUE(view.IndexAgreesWithGrid());
}

TEST_F(AdminManagerBase, ALargeFillWritesTheTopRowsAtOnceAndTheRestWhenSeenOrNeeded)
{
    AdminProbe view;
    view.show();
    view.OnInitialUpdate();
    Fill(view, 300);
    view.OnFilter();
    CGridCtrl& grid = *view.Grid();
    const int last = AdminManagerView::kRowsWrittenAtOnce;
    EXPECT_EQ(view.UnwrittenRows(), 300 - last);
    EXPECT_FALSE(grid.GetItemText(last, 2).isEmpty());
    // A row below the top ones holds no cells, not even its id: the index has it.
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        EXPECT_FALSE(grid.HasCell(last + 1, col)) << col;
    EXPECT_EQ(view.RowOf(300 - last), last + 1);

    // A change of a waiting row off screen leaves it waiting; shown, it is written whole.
    view.Change(1, 1);
    EXPECT_FALSE(view.IsWritten(300));
    grid.EnsureVisible(300, 1);
    grid.viewport()->grab();
    EXPECT_FALSE(grid.GetItemText(300, 2).isEmpty());
    EXPECT_EQ(grid.GetItemText(300, 0), "1");
    // Rows scrolled into view are written before they are painted.
    grid.EnsureVisible(250, 1);
    grid.viewport()->grab();
    EXPECT_FALSE(grid.GetItemText(250, 2).isEmpty());
    EXPECT_LT(view.UnwrittenRows(), 300 - last - 1);
    // Export needs them all, for the file only: the rows that waited wait again, with no
    // cells, and none of them is kept as a shown row.
    const int waiting = view.UnwrittenRows();
    view.Export().pickFile = [&] { return QString::fromStdString(dir.File("all.csv")); };
    view.OnExportCsv();
    EXPECT_EQ(view.UnwrittenRows(), waiting);
    EXPECT_FALSE(view.IsWritten(last + 1));
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        EXPECT_FALSE(grid.HasCell(last + 1, col)) << col;
    const std::string csv = dir.ReadFile("all.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 301);
    EXPECT_EQ(csv.find(",,"), std::string::npos);
}

// Records arriving one by one while the screen is open leave the grid as a fill of the
// same records would: the same rows, and the same rows holding their id alone (rows
// pushed down out of the top rows let their cells go); those are written when seen or
// needed, so the screen shows and sorts what the records hold.
TEST_F(AdminManagerBase, RecordsArrivingWhileOpenTakeTheFormOfAFill)
{
    constexpr uint32_t kRecords = 300;
    const int band = AdminManagerView::kRowsWrittenAtOnce;
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "new rows on top" : "new rows appended");
        AdminProbe view("ProbeManager.csv", onTop);
        view.show();
        view.OnInitialUpdate();
        CGridCtrl& grid = *view.Grid();
        Fill(view, kRecords);
        for (uint32_t id = 1; id <= kRecords; ++id)
            view.Change(id, TraderManagerView::kAllBits);
        ASSERT_EQ(grid.GetRowCount(), static_cast<int>(kRecords) + 1);
        EXPECT_TRUE(view.IndexAgreesWithGrid());
        EXPECT_EQ(view.UnwrittenRows(), static_cast<int>(kRecords) - band);
        const auto rows = [&] {
            std::vector<std::pair<uint32_t, bool>> shown; // the id and whether the row is written
            for (int row = 1; row < grid.GetRowCount(); ++row)
                shown.emplace_back(view.RowId(row), !grid.GetItemText(row, 2).isEmpty());
            return shown;
        };
        const auto arrived = rows();
        view.OnFilter();
        EXPECT_EQ(arrived, rows());

        const auto expectShown = [&](int row) {
            const AdminProbe::Record& record = view.store.at(view.RowId(row));
            EXPECT_EQ(grid.GetItemText(row, 1), QString::number(record.number)) << row;
            EXPECT_EQ(grid.GetItemText(row, 2), QString::fromStdString(record.text)) << row;
        };
        // A row scrolled into view is written before it is painted, and a row on screen
        // that a new record pushes out of the top rows keeps its cells.
        grid.EnsureVisible(band + 1, 1);
        grid.viewport()->grab();
        expectShown(band + 1);
        view.store[kRecords + 1] = {5, "new"};
        view.Change(kRecords + 1, TraderManagerView::kAllBits);
        grid.viewport()->grab();
        const CCellRange onScreen = grid.GetVisibleNonFixedCellRange();
        ASSERT_LE(onScreen.GetMinRow(), band + 1);
        ASSERT_GE(onScreen.GetMaxRow(), band + 1);
        for (int row = onScreen.GetMinRow(); row <= onScreen.GetMaxRow(); ++row)
            expectShown(row);
        // Sort orders the waiting rows by what their records would show, writing none:
        // the rows keep their own cells in the new order, and read whole show their
        // records (each press flips the direction).
        grid.SetFocusCell(1, 1);
        const int waiting = view.UnwrittenRows();
        view.OnSort();
        EXPECT_EQ(view.UnwrittenRows(), waiting);
        EXPECT_TRUE(view.IndexAgreesWithGrid());
        view.CompleteRows();
        std::vector<int> numbers;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            expectShown(row);
            numbers.push_back(grid.GetItemText(row, 1).toInt());
        }
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()) || std::is_sorted(numbers.rbegin(), numbers.rend()));
        EXPECT_NE(numbers.front(), numbers.back());
    }
}

// The first fill fits the columns once, to their titles and the rows it shows; a
// wider text written afterwards (a change, a row scrolled into view) keeps the widths
// until Fit, which fits every row.
TEST_F(AdminManagerBase, TheFirstFillFitsTheTopRowsOnceAndLaterTextsWaitForFit)
{
    AdminProbe view;
    view.show();
    view.OnInitialUpdate();
    Fill(view, 300);
    view.store[295].text = "a text in the rows on screen";
    view.store[2].text = "a text far down the list, wider than any of the top rows";
    view.OnFilter();
    CGridCtrl& grid = *view.Grid();
    ASSERT_EQ(view.RowOf(295), 6);
    EXPECT_TRUE(CutCells(grid).isEmpty()) << CutCells(grid).join(u'\n').toStdString();
    const int fitted = grid.GetColumnWidth(2);

    view.store[299].text = "a change to a row on screen, wider than the fitted column";
    view.Change(299, 2);
    grid.EnsureVisible(view.RowOf(2), 2);
    grid.viewport()->grab();
    EXPECT_EQ(grid.GetItemText(view.RowOf(2), 2), QString::fromStdString(view.store[2].text));
    EXPECT_EQ(grid.GetColumnWidth(2), fitted);
    view.OnFilter();
    EXPECT_EQ(grid.GetColumnWidth(2), fitted) << "fitted once per view";

    view.OnFit();
    EXPECT_TRUE(CutCells(grid).isEmpty()) << CutCells(grid).join(u'\n').toStdString();
}

// Fit over rows that wait to be written: a screen that ranks them by their texts has
// only each column's few widest written (and freed again), and the columns come out as
// wide as when every row is written and measured whole; one that does not rank them
// has every waiting row written once.
TEST_F(AdminManagerBase, FitWritesOnlyTheWidestRankedRowsAndFitsAsEveryRowWouldBe)
{
    const auto widths = [](AdminProbe& view, bool ranks, int* writes) {
        view.OnInitialUpdate();
        view.show();
        for (uint32_t id = 1; id <= 1500; ++id) {
            const int number = static_cast<int>((id * 7919) % 100003);
            std::string text(1 + id % 9, id % 5 ? 'i' : 'W');
            if (id == 1234)
                text = "WWWWWWWWWWWWWWWW";
            view.store[id] = {id == 777 ? 8888888 : number, text};
        }
        view.OnFilter();
        view.ranks = ranks;
        view.writes = 0;
        const int waiting = view.UnwrittenRows();
        view.OnFit();
        *writes = view.writes;
        EXPECT_EQ(view.UnwrittenRows(), waiting);
        return std::vector<int>{view.Grid()->GetColumnWidth(0), view.Grid()->GetColumnWidth(1),
                                view.Grid()->GetColumnWidth(2)};
    };
    AdminProbe ranked, written;
    int rankedWrites = 0, writtenWrites = 0;
    const std::vector<int> byRank = widths(ranked, true, &rankedWrites);
    const std::vector<int> byWriting = widths(written, false, &writtenWrites);
    EXPECT_EQ(byRank, byWriting);
    EXPECT_GE(writtenWrites, 1500 - AdminManagerView::kRowsWrittenAtOnce - 50);
    // Four rows a column at most (the id column's among them).
    EXPECT_LE(rankedWrites, 3 * 4);
    EXPECT_GT(rankedWrites, 0);
    // The widest of each column is among them: wider than any text of the top rows.
    ranked.CompleteRows();
    for (int col = 0; col < 3; ++col) {
        int widest = 0;
        for (int row = 0; row < ranked.Grid()->GetRowCount(); ++row)
            widest = std::max(widest, ranked.Grid()->GetCell(row, col)->GetCellExtent().width());
        EXPECT_GE(byRank[size_t(col)], widest) << col;
    }
}

// Fit over more rows than one turn takes goes on a part per turn, ranking at most a
// turn's rows in each; the widths come at the last part and are those of a fit over
// the same rows all written and measured whole. Records arriving on top and a sort
// between the parts are followed; a fill drops the fit under way.
TEST_F(AdminManagerBase, FitOverALongListGoesAPartPerTurnAndGivesTheWidthsOfEveryRowMeasured)
{
    constexpr uint32_t kPart = AdminManagerView::kFitRowsPerTurn;
    constexpr uint32_t kRecords = 2 * kPart + 500;
    // New rows go on top: the highest ids are the first part.
    const auto record = [](uint32_t id) -> AdminProbe::Record {
        if (id == 3)
            return {1, "WWWWWWWWWWWWWWWWWWWW"}; // in the last part
        if (id == kRecords - kPart - 100)
            return {88888888, "i"}; // in the second part
        return {static_cast<int>(id % 1000), std::string(1 + id % 7, 'x')};
    };
    const auto widths = [](const AdminProbe& view) {
        return std::vector<int>{view.Grid()->GetColumnWidth(0), view.Grid()->GetColumnWidth(1),
                                view.Grid()->GetColumnWidth(2)};
    };
    const auto finish = [](AdminProbe& view) {
        for (int turn = 0; turn < 4 && view.IsFitting(); ++turn)
            QCoreApplication::processEvents();
        EXPECT_FALSE(view.IsFitting());
    };
    AdminProbe parts, written;
    for (AdminProbe* view : {&parts, &written}) {
        view->OnInitialUpdate();
        view->show();
        for (uint32_t id = 1; id < kRecords; ++id)
            view->store[id] = record(id);
        view->OnFilter();
        view->ranks = true;
    }
    const std::vector<int> before = widths(parts);
    parts.OnFit();
    EXPECT_TRUE(parts.IsFitting());
    EXPECT_LE(parts.rankings, static_cast<int>(kPart));
    EXPECT_EQ(widths(parts), before);
    // Between the parts: a record arrives on top, then the rows are sorted.
    for (AdminProbe* view : {&parts, &written}) {
        view->store[kRecords + 1] = record(kRecords + 1);
        view->Change(kRecords + 1, TraderManagerView::kAllBits);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(parts.IsFitting());
    EXPECT_LE(parts.rankings, static_cast<int>(2 * kPart));
    parts.Grid()->SetFocusCell(1, 1);
    parts.OnSort();
    finish(parts);

    // The same rows each written and measured.
    written.ranks = false;
    written.OnFit();
    finish(written);
    EXPECT_EQ(written.rankings, 0);
    EXPECT_EQ(widths(parts), widths(written));
    EXPECT_NE(widths(parts), before);

    // A fill while a fit is under way drops it: the widths stay as the fill left them.
    parts.OnFit();
    ASSERT_TRUE(parts.IsFitting());
    parts.store[7].text = std::string(60, 'W');
    parts.OnFilter();
    EXPECT_FALSE(parts.IsFitting());
    const std::vector<int> filled = widths(parts);
    QCoreApplication::processEvents();
    EXPECT_EQ(widths(parts), filled);
}

TEST_F(AdminManagerBase, SortWithoutAFocusCellAndFitWithOnlyTheHeaderDoNothing)
{
    AdminProbe view;
    view.OnInitialUpdate();
    const int width = view.Grid()->GetColumnWidth(2);
    view.OnFit();
    EXPECT_EQ(view.Grid()->GetColumnWidth(2), width);
    Fill(view, 3);
    view.OnFilter();
    view.Grid()->SetFocusCell(-1, -1);
    view.OnSort();
    EXPECT_EQ(view.RowId(1), 3u);
    view.OnStatistic();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Number:3\r\n"});

    // Fit widens the columns to fill the grid at least (the titles may need more), and
    // never cuts a text wider than it.
    view.OnFit();
    int total = 0;
    for (int col = 0; col < 3; ++col)
        total += view.Grid()->GetColumnWidth(col);
    EXPECT_GE(total, view.Grid()->viewport()->width());
    view.store[3].text = std::string(300, 'W');
    view.OnFilter();
    view.OnFit();
    EXPECT_GT(view.Grid()->GetColumnWidth(2), view.Grid()->viewport()->width());
}

TEST_F(AdminManagerBase, ExportWritesTheGridWithBlanksForCommasAndLineFeeds)
{
    AdminProbe view;
    view.OnInitialUpdate();
    const std::string path = dir.File("grid.csv");
    view.Export().pickFile = [&] { return QString::fromStdString(path); };
    view.OnExportCsv();
    // Only the header: an empty file.
    EXPECT_TRUE(dir.Exists("grid.csv"));
    EXPECT_EQ(dir.ReadFile("grid.csv"), "");

    view.store[5] = {3, "a,b"};
    view.OnFilter();
    view.OnExportCsv();
    EXPECT_EQ(dir.ReadFile("grid.csv"), ",Number,Text\n5,3,a b\n");
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Exporting successful!", "Exporting successful!"}));

    // A file that cannot be written: the message, and the earlier file stays whole.
    dir.WriteFile("grid.csv", "earlier");
    notify.Clear();
    {
        FileSizeLimit limit(4);
        view.OnExportCsv();
    }
    EXPECT_EQ(notify.Headlines(), std::vector<std::string>{"Open File Error!"});
    EXPECT_EQ(dir.ReadFile("grid.csv"), "earlier");
}

// Records arrive while an export is on its way: during Export To CSV's file dialog
// (on top of the list, or appended), and between the parts of a long list's minute
// export, while records of the list change and one goes. The file is the list as it
// stood once the file was known, every line whole and as its record was when its part
// was written; the rows below the top ones still hold no cells.
TEST_F(AdminManagerBase, RecordsArrivingDuringAnExportAllHaveTheirLinesWhole)
{
    const struct
    {
        const char* name;
        bool onTop;
        bool byMinute;
        uint32_t records;
    } cases[] = {
        {"Export To CSV, new rows on top", true, false, 300},
        {"Export To CSV, new rows appended", false, false, 300},
        {"the minute export of a long list, new rows on top", true, true, 12000},
        {"the minute export of a long list, new rows appended", false, true, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBHelper::GetInstance().SetValue(AdminManagerView::kAutoExportSection, AdminProbe::kKey,
                                         c.byMinute ? "1" : "0");
        QFile::remove(QString::fromStdString(dir.File("ProbeManager.csv")));
        AdminProbe view("ProbeManager.csv", c.onTop);
        view.Export().directory = dir.Path();
        view.show();
        Fill(view, c.records);
        view.OnInitialUpdate();
        view.OnFilter();
        const int waiting = static_cast<int>(c.records) - AdminManagerView::kRowsWrittenAtOnce;
        ASSERT_EQ(view.UnwrittenRows(), waiting);
        uint32_t next = c.records + 1;
        const auto arrive = [&] {
            for (int n = 0; n < 6; ++n, ++next) {
                view.store[next] = {static_cast<int>(next), "new"};
                view.Change(next, TraderManagerView::kAllBits);
            }
        };
        std::vector<uint32_t> listed; // the rows the file lists, top to bottom
        if (c.byMinute) {
            listed = view.RowIdsForTest();
            timers.AdvanceMs(AdminManagerView::kMinuteMs);
            EXPECT_FALSE(dir.Exists("ProbeManager.csv")) << "the first part only";
            // Between the parts: new records, a change of a record the file lists further
            // down, and a record gone.
            arrive();
            const uint32_t changed = listed.back(), gone = listed[listed.size() - 2];
            view.store[changed].text = "changed";
            view.store.erase(gone);
            listed.erase(listed.end() - 2);
            for (int turn = 0; turn < 10 && !dir.Exists("ProbeManager.csv"); ++turn)
                QApplication::processEvents();
        } else {
            view.Export().pickFile = [&] {
                arrive();
                listed = view.RowIdsForTest();
                return QString::fromStdString(dir.File("ProbeManager.csv"));
            };
            view.OnExportCsv();
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Exporting successful!"});
            notify.Clear();
        }
        ASSERT_TRUE(dir.Exists("ProbeManager.csv"));
        std::string expected = ",Number,Text\n";
        for (const uint32_t id : listed) {
            const AdminProbe::Record& record = view.store.at(id);
            expected += std::to_string(id) + "," + std::to_string(record.number) + "," + record.text + "\n";
        }
        EXPECT_EQ(dir.ReadFile("ProbeManager.csv"), expected);
        // New rows on top push as many out of the top rows: 6 more wait either way.
        EXPECT_EQ(view.UnwrittenRows(), waiting + 6) << "no row is written for the file";
        EXPECT_TRUE(view.IndexAgreesWithGrid());
    }
}

// Records arriving on top while the print dialog is open push rows out of the top rows:
// the rows are written for the print once the printer is chosen, so that every row is
// printed from its cells and none of them without.
TEST_F(AdminManagerBase, RecordsArrivingDuringThePrintDialogLeaveNoRowUnwritten)
{
    AdminProbe view;
    view.show();
    view.OnInitialUpdate();
    Fill(view, 300);
    view.OnFilter();
    RecordingPrintDialog printer;
    printer.outputFile = QString::fromStdString(dir.File("list.pdf"));
    printer.whileOpen = [&] {
        for (uint32_t id = 301; id <= 306; ++id) {
            view.store[id] = {static_cast<int>(id), "new"};
            view.Change(id, TraderManagerView::kAllBits);
        }
    };
    const int waiting = view.UnwrittenRows();
    const int writes = view.writes;
    EXPECT_TRUE(view.OnCommand(static_cast<int>(TraderManagerView::Command::Print)));
    ASSERT_EQ(printer.openedFor.size(), 1u);
    EXPECT_TRUE(dir.Exists("list.pdf"));
    ASSERT_EQ(view.Grid()->GetRowCount(), 307);
    // The print had every row written, the records that arrived meanwhile among them,
    // and kept none of those it wrote for itself: they go again on the next turn.
    EXPECT_EQ(view.writes - writes, 6 + (waiting + 6)); // the six on top, then every row below the top ones
    for (int row = 1; row < view.Grid()->GetRowCount(); ++row)
        ASSERT_EQ(view.Grid()->GetItemText(row, 2).toStdString(), view.store.at(view.RowId(row)).text) << row;
    // The six on top pushed as many out of the top rows.
    EXPECT_EQ(view.UnwrittenRows(), waiting + 6);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.Grid()->GetItemText(306, 2), QString());
    EXPECT_TRUE(view.IndexAgreesWithGrid());
}

TEST_F(AdminManagerBase, AutoExportAnsweredCancelStoresOffAndAStoredOneFillsAndLocksThePanel)
{
    {
        AdminProbe view;
        view.OnInitialUpdate();
        notify.Script({PromptAnswer::Cancel});
        view.AutoExportBox()->click();
        EXPECT_FALSE(view.AutoExportBox()->isChecked());
        EXPECT_EQ(Setting(), "0");
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"System will write the window content into a file, "
                                                           "ProbeManager.csv, every one minute. Continue?"});
    }
    // Only 1 is on.
    for (const char* stored : {"2", "-1", "on"}) {
        DBHelper::GetInstance().SetValue(AdminManagerView::kAutoExportSection, AdminProbe::kKey, stored);
        AdminProbe view;
        view.OnInitialUpdate();
        EXPECT_FALSE(view.AutoExportBox()->isChecked()) << stored;
    }

    DBHelper::GetInstance().SetValue(AdminManagerView::kAutoExportSection, AdminProbe::kKey, "1");
    notify.Clear();
    AdminProbe view;
    Fill(view, 4);
    view.Export().directory = dir.Path();
    view.OnInitialUpdate();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{});
    EXPECT_TRUE(view.AutoExportBox()->isChecked());
    EXPECT_EQ(view.Grid()->GetRowCount(), 5);
    for (int id : {1156, 1311, 1312, 1369, 1370, 2059})
        EXPECT_FALSE(view.Button(id)->isEnabled()) << id;
    EXPECT_FALSE(view.FilterPanel().Symbol()->isEnabled());
    EXPECT_TRUE(view.AutoExportBox()->isEnabled());
    EXPECT_FALSE(dir.Exists("ProbeManager.csv"));
    timers.AdvanceMs(AdminManagerView::kMinuteMs);
    EXPECT_EQ(dir.ReadFile("ProbeManager.csv").rfind(",Number,Text\n4,", 0), 0u);

    // Unchecked: the panel comes back, except what the rights left disabled.
    view.AutoExportBox()->click();
    EXPECT_EQ(Setting(), "0");
    EXPECT_TRUE(view.Button(1156)->isEnabled());
    EXPECT_TRUE(view.FilterPanel().Symbol()->isEnabled());
}

// The minute export writes every row's texts, and the rows below the top ones keep
// holding their id alone.
TEST_F(AdminManagerBase, TheMinuteExportReadsEveryRowAndKeepsTheRowsHoldingTheirIdAlone)
{
    DBHelper::GetInstance().SetValue(AdminManagerView::kAutoExportSection, AdminProbe::kKey, "1");
    AdminProbe view;
    Fill(view, 300);
    view.Export().directory = dir.Path();
    view.OnInitialUpdate();
    const int waiting = 300 - AdminManagerView::kRowsWrittenAtOnce;
    ASSERT_EQ(view.UnwrittenRows(), waiting);
    timers.AdvanceMs(AdminManagerView::kMinuteMs);
    EXPECT_EQ(view.UnwrittenRows(), waiting);
    EXPECT_TRUE(view.Grid()->GetItemText(view.RowOf(1), 2).isEmpty());
    std::string expected = ",Number,Text\n";
    for (uint32_t id = 300; id >= 1; --id) {
        const AdminProbe::Record& record = view.store.at(id);
        expected += std::to_string(id) + "," + std::to_string(record.number) + "," + record.text + "\n";
    }
    EXPECT_EQ(dir.ReadFile("ProbeManager.csv"), expected);
}

TEST_F(AdminManagerBase, AFailingMinuteExportTellsOncePerStreakAndKeepsTheEarlierFile)
{
    DBHelper::GetInstance().SetValue(AdminManagerView::kAutoExportSection, AdminProbe::kKey, "1");
    AdminProbe view;
    Fill(view, 2);
    view.Export().directory = dir.Path();
    dir.WriteFile("ProbeManager.csv", "earlier");
    view.OnInitialUpdate();
    {
        FileSizeLimit limit(4);
        timers.AdvanceMs(3 * AdminManagerView::kMinuteMs);
    }
    EXPECT_TRUE(notify.Texts().empty()); // never a modal box from the timer
    EXPECT_EQ(view.findChildren<QLabel*>("managerNotice").size(), 1);
    EXPECT_EQ(dir.ReadFile("ProbeManager.csv"), "earlier");
    // The next good tick writes the file again.
    timers.AdvanceMs(AdminManagerView::kMinuteMs);
    EXPECT_EQ(dir.ReadFile("ProbeManager.csv").rfind(",Number,Text\n", 0), 0u);
}

// The order manager's blob: rectangle, widths, then the 20-byte status text.
class AdminBlob : public ::testing::Test
{
protected:
    frmAdmOrders* Open()
    {
        return new frmAdmOrders(*FindScreenByClass("frmAdmOrders"), &mdi);
    }
    std::vector<uint8_t> Save(frmAdmOrders& frame)
    {
        std::vector<uint8_t> blob(5000);
        blob.resize(static_cast<size_t>(frame.SaveLayout(blob.data(), 0)));
        return blob;
    }

    FakeControlTimers timers;
    RecordingUserNotify notify;
    QMdiArea mdi;
};

TEST_F(AdminBlob, RoundTripsWidthsAndTheStatusText)
{
    frmAdmOrders* frame = Open();
    CGridCtrl& grid = *frame->Orders()->Grid();
    ASSERT_EQ(grid.GetColumnCount(), 29);
    grid.SetColumnWidth(3, 77);
    frame->Orders()->SetStatusText(QStringLiteral("Executed"));
    const std::vector<uint8_t> blob = Save(*frame);
    ASSERT_EQ(blob.size(), 16u + 4 + 4 * 29 + 20);
    EXPECT_EQ(GetInt32LE(blob.data() + 16), 29);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data()) + 136, 9), std::string("Executed\0", 9));

    frmAdmOrders* again = Open();
    EXPECT_EQ(again->LoadLayout(blob.data(), static_cast<int>(blob.size())), static_cast<int>(blob.size()));
    EXPECT_EQ(again->Orders()->Grid()->GetColumnWidth(3), 77);
    EXPECT_EQ(again->Orders()->StatusText(), "Executed");
    EXPECT_EQ(again->Orders()->Filter().status, "Executed");
    delete again;
    delete frame;
}

TEST_F(AdminBlob, ShortAndOversizedBlobsReadOnlyWhatIsThere)
{
    frmAdmOrders* frame = Open();
    CGridCtrl& grid = *frame->Orders()->Grid();
    const int lastWidth = grid.GetColumnWidth(28);
    std::vector<uint8_t> blob(16 + 4 + 4 * 40 + 20, 0);
    PutRectLE(blob.data(), QRect(10, 10, 600, 400));
    PutInt32LE(blob.data() + 16, 40);
    const int32_t stored[] = {30, -1, 55};
    for (int i = 0; i < 40; ++i)
        PutInt32LE(blob.data() + 20 + 4 * i, i < 3 ? stored[i] : 44);
    std::memcpy(blob.data() + 20 + 160, "Open", 4);

    // Cut after three widths: those are applied, no status text.
    EXPECT_EQ(frame->LoadLayout(blob.data(), 16 + 4 + 12 + 2), 16 + 4 + 12);
    EXPECT_EQ(grid.GetColumnWidth(0), 30);
    EXPECT_EQ(grid.GetColumnWidth(1), 30); // a negative width repeats the previous one
    EXPECT_EQ(grid.GetColumnWidth(2), 55);
    EXPECT_EQ(grid.GetColumnWidth(28), lastWidth);
    EXPECT_EQ(frame->Orders()->StatusText(), "");

    // Forty widths for 29 columns: the extra ones are read, not applied; then the text.
    EXPECT_EQ(frame->LoadLayout(blob.data(), static_cast<int>(blob.size())), static_cast<int>(blob.size()));
    EXPECT_EQ(grid.GetColumnWidth(28), 44);
    EXPECT_EQ(frame->Orders()->StatusText(), "Open");

    // A text that fills all 20 bytes is taken up to them.
    std::memset(blob.data() + 180, 'Z', 20);
    EXPECT_EQ(frame->LoadLayout(blob.data(), static_cast<int>(blob.size())), static_cast<int>(blob.size()));
    EXPECT_EQ(frame->Orders()->Filter().status, std::string(19, 'Z'));
    delete frame;
}

} // namespace
