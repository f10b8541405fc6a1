// A path box: shown from its start, the whole path in its tooltip, also after an edit.
#include "ui/controls/PathText.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace pathtexttest {
namespace {

TEST(PathText, ShowsThePathFromItsStartAndTheWholeOfItInItsTooltip)
{
    QLineEdit box;
    box.resize(80, box.sizeHint().height());
    const QString deep = QStringLiteral("/home/trader/a-firm-with-a-long-name/desks/equities/Varenta/DefAlert.wav");
    SetPathText(box, deep);
    EXPECT_EQ(box.text(), deep);
    EXPECT_EQ(box.cursorPosition(), 0);
    EXPECT_EQ(box.toolTip(), deep);

    // Set again, then typed over: the tooltip follows.
    SetPathText(box, deep);
    box.setText(QStringLiteral("/tmp/Bell.wav"));
    EXPECT_EQ(box.toolTip(), QStringLiteral("/tmp/Bell.wav"));
}

} // namespace
} // namespace pathtexttest
