/*
 * Tests an up/down button that takes over a named placeholder widget in a form and emits steps for
 * presses, holds, wheel notches and right clicks. Time comes from fake timers, so a hold is
 * checked to the millisecond, and a signal spy collects the steps, which a helper drains between
 * phases. A dividing row that belongs to neither half separates upper from lower; the half under
 * the mouse is hot, which painting tests read back as colours. Skins come from a pixmap drawn in
 * the test or from the shared resources.
 */
#include "ui/controls/CSpinButton.h"

#include "ui/UIResources.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/FakeControlTimers.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace control_test;

class CSpinButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(200, 100);
        auto* placeholder = new QWidget(&form);
        placeholder->setObjectName("IDC_SPIN_QTY");
        placeholder->setGeometry(50, 10, 12, 21); // halves of 10 rows, one row between
        ASSERT_TRUE(spin->Create("IDC_SPIN_QTY", &form, nullptr));
    }

    // Returns the steps since the previous call and empties the spy, so later checks start from
    // zero. A second call with nothing in between gives an empty vector.
    std::vector<int> Steps()
    {
        std::vector<int> seen;
        for (const QList<QVariant>& args : spy)
            seen.push_back(args.at(0).toInt());
        spy.clear();
        return seen;
    }

    FakeControlTimers timers;
    QWidget form;
    // Owned by the form once Create has made it a child, which is why nothing here deletes it.
    CSpinButton* spin = new CSpinButton;
    // Members are initialised in declaration order, so the spy must come after the button it
    // watches.
    QSignalSpy spy{spin, &CSpinButton::stepped};
    const QPoint upper{5, 3};
    const QPoint lower{5, 15};
    const QPoint divider{5, 10};
};

TEST_F(CSpinButtonTest, TakesThePlaceholdersPlaceAndName)
{
    EXPECT_EQ(spin->parentWidget(), &form);
    EXPECT_EQ(spin->geometry(), QRect(50, 10, 12, 21));
    // Finding just the button under this name also proves that the placeholder has left the form.
    EXPECT_EQ(form.findChildren<QWidget*>("IDC_SPIN_QTY"), QList<QWidget*>{spin});
    EXPECT_EQ(spin->UpperHalf(), QRect(0, 0, 12, 10));
    EXPECT_EQ(spin->LowerHalf(), QRect(0, 11, 12, 10));
}

TEST_F(CSpinButtonTest, TakesThePlaceholdersPlaceInALayout)
{
    QWidget dialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* field = new QWidget;
    auto* placeholder = new QWidget;
    placeholder->setObjectName("IDC_SPIN_PRICE");
    layout->addWidget(field);
    layout->addWidget(placeholder);
    CSpinButton* other = new CSpinButton;
    ASSERT_TRUE(other->Create("IDC_SPIN_PRICE", &dialog, nullptr));
    // Index 1 and a count of 2 mean the button replaced the placeholder in its slot instead of
    // being appended.
    EXPECT_EQ(layout->indexOf(other), 1);
    EXPECT_EQ(layout->count(), 2);
}

TEST_F(CSpinButtonTest, AMissingPlaceholderMakesCreateFail)
{
    CSpinButton other;
    EXPECT_FALSE(other.Create("IDC_NONE", &form, nullptr));
    EXPECT_EQ(other.parentWidget(), nullptr);
}

TEST_F(CSpinButtonTest, AShortClickSendsExactlyOneStep)
{
    Press(*spin, upper);
    timers.AdvanceMs(100);
    Release(*spin, upper);
    // The release came before the 500 ms first delay ended; the long advance would reveal a timer
    // still running.
    timers.AdvanceMs(5000);
    EXPECT_EQ(Steps(), std::vector<int>{CSpinButton::kStepUp});
    EXPECT_EQ(spin->GetRepeat(), 0);
}

// A held half steps at the press, after its first delay, then every 200 ms.
struct HoldCase
{
    const char* name;
    QPoint at;
    int step;
    int firstDelayMs;
};

// Combines the existing fixture with WithParamInterface, since TestWithParam would bring in a
// second Test base.
class CSpinButtonHoldTest : public CSpinButtonTest, public ::testing::WithParamInterface<HoldCase>
{
};

TEST_P(CSpinButtonHoldTest, RepeatsAfterTheFirstDelayThenEvery200Ms)
{
    const HoldCase& c = GetParam();
    Press(*spin, c.at);
    EXPECT_EQ(Steps().size(), 1u);
    EXPECT_EQ(spin->GetRepeat(), 1);

    // One millisecond short of the delay and then exactly on it, which pins the moment of the
    // first repeat. GetRepeat goes from 1 at the press to 2 there.
    timers.AdvanceMs(c.firstDelayMs - 1);
    EXPECT_TRUE(Steps().empty());
    timers.AdvanceMs(1);
    EXPECT_EQ(Steps(), std::vector<int>{c.step});
    EXPECT_EQ(spin->GetRepeat(), 2);

    timers.AdvanceMs(199);
    EXPECT_TRUE(Steps().empty());
    timers.AdvanceMs(1);
    EXPECT_EQ(Steps().size(), 1u);
    // The cursor may leave the button; the repeat goes on until the release.
    Move(*spin, QPoint(40, 40));
    // The last step fell exactly on a tick, so 600 ms hold three more.
    timers.AdvanceMs(600);
    EXPECT_EQ(Steps(), (std::vector<int>{c.step, c.step, c.step}));

    Release(*spin, QPoint(40, 40));
    EXPECT_EQ(spin->GetRepeat(), 0);
    EXPECT_FALSE(timers.IsRunning(CSpinButton::kRepeatTimer));
    timers.AdvanceMs(2000);
    EXPECT_TRUE(Steps().empty());
}

INSTANTIATE_TEST_SUITE_P(Halves, CSpinButtonHoldTest,
                         ::testing::Values(HoldCase{"up", QPoint(5, 3), CSpinButton::kStepUp, 500},
                                           HoldCase{"down", QPoint(5, 15), CSpinButton::kStepDown, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CSpinButtonTest, APressOnTheDividingRowSendsNothingAndStartsNoTimer)
{
    Press(*spin, divider);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(spin->GetRepeat(), 0);
    EXPECT_FALSE(timers.IsRunning(CSpinButton::kFirstDelayTimer));
    Release(*spin, divider);
}

TEST_F(CSpinButtonTest, ReleasingDuringTheFirstDelayStopsIt)
{
    Press(*spin, lower);
    Release(*spin, lower);
    EXPECT_FALSE(timers.IsRunning(CSpinButton::kFirstDelayTimer));
    timers.AdvanceMs(3000);
    EXPECT_EQ(Steps(), std::vector<int>{CSpinButton::kStepDown});
}

TEST_F(CSpinButtonTest, WheelNotchesStepAndARightClickClears)
{
    // Five inputs give three steps: the zero delta and the wheel at (30, 30), outside the 12 x 21
    // button, are ignored. A delta of 120 is one notch.
    Wheel(*spin, upper, 120);
    Wheel(*spin, lower, -120);
    Wheel(*spin, lower, 0); // a sideways wheel
    Wheel(*spin, QPoint(30, 30), 120); // outside the button
    Click(*spin, lower, Qt::RightButton);
    EXPECT_EQ(Steps(), (std::vector<int>{CSpinButton::kStepUp, CSpinButton::kStepDown, CSpinButton::kClear}));
}

TEST_F(CSpinButtonTest, TheHalfUnderTheMouseIsHotUntilItLeaves)
{
    Move(*spin, upper);
    // GetHot is 1 for the upper half, 2 for the lower and 0 for neither.
    EXPECT_EQ(spin->GetHot(), 1);
    Move(*spin, lower);
    EXPECT_EQ(spin->GetHot(), 2);
    Move(*spin, divider);
    EXPECT_EQ(spin->GetHot(), 0);
    Move(*spin, lower);
    Leave(*spin);
    EXPECT_EQ(spin->GetHot(), 0);

    // While held, leaving keeps the held half hot.
    Move(*spin, upper);
    Press(*spin, upper);
    Leave(*spin);
    EXPECT_EQ(spin->GetHot(), 1);
    Release(*spin, upper);
}

TEST_F(CSpinButtonTest, PaintsSkinCellsForEachHalfAndTheHotRowUnderTheMouse)
{
    // A skin of plain cells: up normal, down normal / up hot, down hot.
    QPixmap skin(24, 20);
    {
        // The inner block ends the painter before the pixmap is used. The column selects the half
        // and the row the hot state.
        QPainter painter(&skin);
        painter.fillRect(0, 0, 12, 10, QColor(10, 10, 10));
        painter.fillRect(12, 0, 12, 10, QColor(20, 20, 20));
        painter.fillRect(0, 10, 12, 10, QColor(30, 30, 30));
        painter.fillRect(12, 10, 12, 10, QColor(40, 40, 40));
    }
    auto* placeholder = new QWidget(&form);
    placeholder->setObjectName("IDC_SPIN_PRICE");
    placeholder->setGeometry(100, 10, 12, 21);
    CSpinButton skinned;
    ASSERT_TRUE(skinned.Create("IDC_SPIN_PRICE", &form, &skin));

    QImage image = Render(skinned);
    EXPECT_EQ(PixelAt(image, 5, 3), RGB(10, 10, 10));
    EXPECT_EQ(PixelAt(image, 5, 10), RGB(240, 240, 240));
    EXPECT_EQ(PixelAt(image, 5, 15), RGB(20, 20, 20));

    Move(skinned, QPoint(5, 15));
    image = Render(skinned);
    EXPECT_EQ(PixelAt(image, 5, 3), RGB(10, 10, 10));
    EXPECT_EQ(PixelAt(image, 5, 15), RGB(40, 40, 40));
}

// The shared skins: cell colours per half and state, and the arrow mark in each cell.
struct SharedSkin
{
    const char* name;
    // A function instead of a pixmap pointer, so the lookup runs inside the test, after Load, and
    // not when the parameter list is built.
    const QPixmap* (*skin)();
    QSize size;
    COLORREF cell;
    COLORREF hotCell;
    COLORREF mark;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would dump
// the parameter's bytes.
void PrintTo(const SharedSkin& skin, std::ostream* os)
{
    *os << skin.name;
}

class CSpinButtonSharedSkinTest : public ::testing::TestWithParam<SharedSkin>
{
};

bool HasColour(const QImage& image, const QRect& area, COLORREF colour)
{
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (PixelAt(image, x, y) == colour)
                return true;
        }
    }
    return false;
}

TEST_P(CSpinButtonSharedSkinTest, PaintsTheSkinsCellsAndMarks)
{
    const SharedSkin& p = GetParam();
    UIResources::GetInstance().Load();
    ASSERT_EQ(p.skin()->size(), p.size);
    QWidget form;
    auto* placeholder = new QWidget(&form);
    placeholder->setObjectName("IDC_SPIN");
    placeholder->setGeometry(0, 0, 12, 21); // two halves of one cell each
    CSpinButton spin;
    ASSERT_TRUE(spin.Create("IDC_SPIN", &form, p.skin()));

    const QRect upper(0, 0, 12, 10);
    const QRect lower(0, 11, 12, 10);
    QImage image = Render(spin);
    // The corner pixels stand for the cell colour, while the mark is searched for across the whole
    // half, so its exact shape may vary.
    EXPECT_EQ(PixelAt(image, 0, 0), p.cell);
    EXPECT_EQ(PixelAt(image, 0, 20), p.cell);
    EXPECT_TRUE(HasColour(image, upper, p.mark));
    EXPECT_TRUE(HasColour(image, lower, p.mark));

    Move(spin, QPoint(5, 15));
    image = Render(spin);
    EXPECT_EQ(PixelAt(image, 0, 0), p.cell);
    EXPECT_EQ(PixelAt(image, 0, 20), p.hotCell);
    EXPECT_TRUE(HasColour(image, lower, p.mark));
}

INSTANTIATE_TEST_SUITE_P(
    Skins, CSpinButtonSharedSkinTest,
    ::testing::Values(SharedSkin{"light", [] { return UIResources::GetInstance().GetSpinBitmap(); }, QSize(24, 30),
                                 RGB(240, 240, 240), RGB(167, 175, 188), RGB(0, 162, 232)},
                      SharedSkin{"dark", [] { return UIResources::GetInstance().GetSpinBitmapAlt(); }, QSize(24, 29),
                                 RGB(40, 40, 40), RGB(88, 80, 67), RGB(255, 255, 255)}),
    [](const ::testing::TestParamInfo<SharedSkin>& info) { return std::string(info.param.name); });

TEST_F(CSpinButtonTest, WithoutASkinTheHotHalfIsFilledBlueGrey)
{
    // The fixture passes no skin to Create, so the hot half gets a solid fill and the other half
    // shows the plain 240 grey.
    Move(*spin, upper);
    const QImage image = Render(*spin);
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(167, 175, 188));
    EXPECT_EQ(PixelAt(image, 0, 20), RGB(240, 240, 240));
}

} // namespace
