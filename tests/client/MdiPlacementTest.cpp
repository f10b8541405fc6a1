// Where a new window opens in the MDI area: wholly inside it, on a cascade step when it
// would not show whole where it was put.
#include "client/shell/MdiPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(MdiPlacement, ANewWindowIsCutToTheAreaAndPutOnACascadeStep)
{
    const QSize area(800, 500);
    struct Case
    {
        const char* what;
        QRect rect;
        QSize minimum;
        int index;
        QRect placed;
    } cases[] = {
        {"fits: stays", QRect(30, 40, 650, 320), {}, 3, QRect(30, 40, 650, 320)},
        {"too wide and tall: the area's size at the top left", QRect(0, 0, 1200, 600), {}, 0, QRect(0, 0, 800, 500)},
        {"too wide: cut, on its step", QRect(0, 0, 1200, 300), {}, 2, QRect(0, 0, 800, 300)},
        {"off the right edge: moved to its step", QRect(500, 10, 650, 320), {}, 2, QRect(40, 40, 650, 320)},
        {"off the left edge", QRect(-100, 10, 650, 320), {}, 0, QRect(0, 0, 650, 320)},
        {"steps wrap before the edge", QRect(300, 300, 650, 320), {}, 9, QRect(20, 20, 650, 320)},
        {"a minimum beyond the area holds", QRect(0, 0, 900, 300), QSize(850, 100), 1, QRect(0, 0, 850, 300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitNewWindow(c.rect, area, c.minimum, c.index, 20), c.placed) << c.what;
    // An area not laid out yet changes nothing.
    EXPECT_EQ(FitNewWindow(QRect(0, 0, 1200, 600), QSize(), QSize(), 0, 20), QRect(0, 0, 1200, 600));
}

} // namespace
