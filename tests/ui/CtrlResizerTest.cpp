/*
 * Checks how child controls follow their form when it changes size. The fixture gives the resizer
 * a 400 x 300 base size; tests then register controls by pointer or by id, resize the form and
 * call Layout before reading any geometry. The expected places come from the recorded geometry
 * plus the change in form size since the record was taken.
 */
#include "ui/controls/CtrlResizer.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A 400 x 300 form with a control at (320, 40, 60 x 20) and a grid from (10, 10) to
// (380, 250).
class CtrlResizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(400, 300);
        button = new QPushButton(&form);
        button->setGeometry(320, 40, 60, 20);
        // AddControlID finds the button through this property, so the id tests depend on 1001.
        button->setProperty(kControlIdProperty, 1001);
        grid = new QWidget(&form);
        grid->setGeometry(10, 10, 370, 240);
        resizer.Init(&form, 400, 300);
    }

    QRect ButtonAfter(uint32_t flags, QSize size, bool freeResize)
    {
        EXPECT_TRUE(resizer.AddControl(button, flags));
        resizer.SetFreeResize(freeResize);
        form.resize(size);
        resizer.Layout();
        return button->geometry();
    }

    // Members are destroyed in reverse order, so the resizer goes before the form it points to;
    // the form then deletes its child controls.
    QWidget form;
    QPushButton* button = nullptr;
    QWidget* grid = nullptr;
    CtrlResizer resizer{&form};
};

struct AnchorCase
{
    // Bits, as the cases show: 1 adds the width change to x, 2 the height change to y, 4 the width
    // change to the width and 8 the height change to the height.
    uint32_t flags;
    QSize size;
    bool freeResize;
    QRect expected;
};

class CtrlResizerAnchors : public CtrlResizerTest, public ::testing::WithParamInterface<AnchorCase>
{
};

TEST_P(CtrlResizerAnchors, MoveTheControlByTheSizeChange)
{
    const AnchorCase& c = GetParam();
    EXPECT_EQ(ButtonAfter(c.flags, c.size, c.freeResize), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, CtrlResizerAnchors,
    ::testing::Values(AnchorCase{1, {500, 300}, false, {420, 40, 60, 20}},  // with the right edge
                      AnchorCase{1, {350, 300}, false, {320, 40, 60, 20}},  // never left of its record
                      AnchorCase{1, {350, 300}, true, {270, 40, 60, 20}},   // unless resizing freely
                      AnchorCase{2, {400, 350}, false, {320, 90, 60, 20}},  // with the bottom edge
                      AnchorCase{10, {400, 330}, false, {320, 70, 60, 50}}, // top once, bottom twice
                      AnchorCase{5, {420, 300}, false, {340, 40, 80, 20}},  // left once, right twice
                      AnchorCase{9, {450, 340}, false, {370, 40, 60, 60}},  // right edge and taller
                      AnchorCase{0, {500, 400}, false, {320, 40, 60, 20}}));

TEST_F(CtrlResizerTest, AGridGrowsWithTheForm)
{
    ASSERT_TRUE(resizer.AddControl(grid, CtrlResizer::GrowWidth | CtrlResizer::GrowHeight));
    form.resize(500, 400);
    resizer.Layout();
    // QRect's corner is inclusive: the right edge 380 + 100 = 480 is stored as 479.
    EXPECT_EQ(grid->geometry(), QRect(QPoint(10, 10), QPoint(479, 349))); // right 480, bottom 350
    form.resize(600, 400);
    resizer.Layout();
    resizer.Layout(); // repeated layouts do not drift
    EXPECT_EQ(grid->geometry().right() + 1, 580);
}

TEST_F(CtrlResizerTest, ControlsAreFoundByTheirIds)
{
    EXPECT_FALSE(resizer.AddControlID(4711, 1));
    EXPECT_TRUE(resizer.AddControlID(1001, 1));
    form.resize(500, 300);
    resizer.Layout();
    EXPECT_EQ(button->x(), 420);

    // With no form set, adding is refused and Layout has nothing to do.
    CtrlResizer orphan;
    EXPECT_FALSE(orphan.AddControl(button, 1));
    EXPECT_FALSE(orphan.AddControlID(1001, 1));
    orphan.Layout();
}

TEST_F(CtrlResizerTest, RefreshTakesTheCurrentPlacesAsTheRecord)
{
    ASSERT_TRUE(resizer.AddControl(button, 1));
    form.resize(500, 300);
    button->move(200, 100); // moved by its owner
    resizer.Refresh();
    resizer.Layout();
    EXPECT_EQ(button->pos(), QPoint(200, 100));
    form.resize(550, 300);
    resizer.Layout();
    // The record is now x 200 at width 500, so 50 more gives 250; the old record would give 320 +
    // 150 = 470.
    EXPECT_EQ(button->pos(), QPoint(250, 100));
}

TEST_F(CtrlResizerTest, RemovedOrDestroyedControlsAreLeftAlone)
{
    ASSERT_TRUE(resizer.AddControl(button, 1));
    ASSERT_TRUE(resizer.AddControl(grid, 12));
    resizer.RemoveControlID(1001);
    // Deleted while still registered: Layout must not touch it. The deletion also takes it off the
    // form's child list.
    delete grid;
    form.resize(500, 300);
    resizer.Layout();
    EXPECT_EQ(button->x(), 320);
}

} // namespace
