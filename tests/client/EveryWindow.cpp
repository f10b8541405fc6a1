// Opening every screen and dialog as the program does, for the checks that walk them all.
#include "tests/client/EveryWindow.h"
#include "tests/support/TestWait.h"

#include "client/shell/CClientApp.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A shown window as the user sees it: on the screen, its layout done.
void ShowsLaidOut(QWidget& window)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, kTestWaitMs)) << window.metaObject()->className();
    // The layout request posted by showing the window is delivered here, so a check that follows
    // reads final sizes, not those from before the layout ran.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

std::vector<ScreenFrame*> OpenScreens()
{
    std::vector<ScreenFrame*> frames;
    // Stacking order runs from bottom to top, so inserting at the front puts the topmost screen
    // first.
    for (QMdiSubWindow* sub : theApp.MainFrame()->MdiClient()->subWindowList(QMdiArea::StackingOrder))
        if (auto* frame = dynamic_cast<ScreenFrame*>(sub->widget()))
            frames.insert(frames.begin(), frame);
    return frames;
}

ScreenFrame* OpenScreen(const ScreenDef& def)
{
    // Remembered so that a screen of the same kind that was already open is not taken for the new
    // one.
    const std::vector<ScreenFrame*> before = OpenScreens();
    if (std::strcmp(def.frameClass, "frmMKTMinderNew") == 0)
        theApp.OnCommand(cmd::MarketWatchFirst);
    else if (def.command != 0)
        theApp.OnCommand(def.command);
    else
        theApp.Screens()->Create(def);
    QApplication::processEvents();
    // Screens are matched by the address of their definition, so `def` must be the table's own
    // element, not a copy.
    for (ScreenFrame* frame : OpenScreens())
        if (&frame->Def() == &def && std::find(before.begin(), before.end(), frame) == before.end())
            return frame;
    return nullptr;
}

int CheckShownDialogs(const DefaultSizeDialog& dialog, const std::function<void(QDialog&)>& check)
{
    QSet<QWidget*> before;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            before.insert(top);
    int shown = 0;
    // A modal dialog keeps `open` from returning, so the check has to run from a timer inside the
    // dialog's own event loop.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || before.contains(modal))
            return;
        // Marked before the check, so neither a later tick nor the walk after `open` hands over
        // the same dialog again.
        before.insert(modal);
        ShowsLaidOut(*modal);
        check(*modal);
        ++shown;
        // Ends the dialog's loop, which lets `open` go on, perhaps to a further dialog that the
        // next tick finds.
        modal->done(QDialog::Rejected);
    });
    poll.start();
    dialog.open();
    poll.stop();
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<QDialog*>(top);
        if (!other || !other->isVisible() || before.contains(other))
            continue;
        ShowsLaidOut(*other);
        check(*other);
        ++shown;
        other->close();
    }
    return shown;
}
