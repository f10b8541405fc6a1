/*
 * Checks that a switch-line command waits in Qt's event queue until events are processed.
 */
#include "net/IConnectionEvents.h"

#include "tests/net/RecordingConnectionEvents.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(IConnectionEvents, WithoutAMainWindowNothingHappens)
{
    ConnectionEvents().ConnectionStatusChanged();
    PostSwitchLine();
    // Runs whatever was posted; with no expectations here, the test passes by getting through.
    QCoreApplication::processEvents();
}

TEST(IConnectionEvents, SwitchLineIsPostedNotCalled)
{
    RecordingConnectionEvents events;
    PostSwitchLine();
    EXPECT_EQ(events.switchLines, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(events.switchLines, 1);
}

} // namespace
