#include "client/managers/grids/ManagerGridLayout.h"
#include "client/managers/grids/ManagerGridSettings.h"
#include "client/managers/grids/TraderManagerView.h"
#include "client/shell/frame/LayoutBytes.h"
#include "tests/ui/FakeControlTimers.h"
#include "ui/grid/CGridCtrl.h"

#include <gtest/gtest.h>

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
    std::string font;

    void AddRow(uint32_t id)
    {
        const int row = InsertTopRow(QString::number(id));
        Grid()->SetItemData(row, 0, static_cast<int32_t>(id));
        CapRows();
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

} // namespace
