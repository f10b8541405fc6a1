/*
 * Checks that keyboard focus given to a splitter with two panes has moved to its parent by the
 * time setFocus returns; the frame must be the active window first, since hasFocus depends on
 * that.
 */
#include "tests/support/TestWait.h"
#include "ui/controls/CSplitterWndEx.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(CSplitterWndExTest, TheFocusPassesToTheParentAtOnce)
{
    QWidget frame;
    frame.setFocusPolicy(Qt::StrongFocus);
    auto* splitter = new CSplitterWndEx(Qt::Horizontal, &frame);
    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, kTestWaitMs));

    splitter->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(splitter->hasFocus());
    EXPECT_TRUE(frame.hasFocus());
}

} // namespace
