// Detached twins: what stays with the screen frame, attaching back, closing, the
// twin's link menu, typing and messages.
#include "client/shell/frame/FrameCommands.h"
#include "client/shell/frame/FrameMenus.h"
#include "client/shell/frame/FrameMessages.h"
#include "tests/client/FrameFixture.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// These tests detach a screen frame into its twin, a top-level window, and drive both through
// commands, caption clicks and messages. Much of the work is posted, so a test calls RunPosted
// before it checks the outcome. Twins that may be destroyed are held in a QPointer, which turns
// null on destruction, so a failed expectation never reads a dead window.
class DetachFrames : public FrameFixture
{
protected:
    void TearDown() override
    {
        // The hook is reached through a function and outlives the fixture. One test stores a
        // lambda that captures its locals by reference, so it must be cleared before they could be
        // used again.
        FrameMenuRun() = nullptr;
        FrameFixture::TearDown();
    }
};

TEST_F(DetachFrames, DetachThenAttachKeepsGroupSerialListAndPlace)
{
    TestFrame* frame = Open(3, "Trading 4");
    frame->SetWindowSerial(4);
    const QRect place = frame->FrameRect();
    frame->Detach();
    QPointer<TestTwin> twin = frame->Twin();
    ASSERT_TRUE(twin);
    EXPECT_TRUE(frame->IsDetached());
    EXPECT_FALSE(frame->SubWindow()->isVisible());
    EXPECT_TRUE(twin->isVisible());
    EXPECT_TRUE(twin->isWindow());
    EXPECT_EQ(twin->GetMDIFrame(), frame);
    EXPECT_EQ(twin->WindowText(), "Trading 4");
    EXPECT_EQ(twin->GetLinkID(), 3);
    // Only the size is compared: the twin is a top-level window, so its position is not in the
    // same coordinates as the frame's place.
    EXPECT_EQ(twin->geometry().size(), place.size());
    // Detaching again changes nothing.
    frame->Detach();
    EXPECT_EQ(frame->Twin(), twin);

    // The twin handles the attach command itself, and its end is checked only after the posted
    // work has run.
    twin->OnCommand(int(FrameCommand::AttachWindow));
    RunPosted();
    EXPECT_FALSE(twin);
    EXPECT_FALSE(frame->IsDetached());
    EXPECT_EQ(frame->GetDetachFrame(), nullptr);
    EXPECT_TRUE(frame->SubWindow()->isVisible());
    EXPECT_EQ(frame->FrameRect(), place);
    EXPECT_EQ(frame->GetLinkID(), 3);
    EXPECT_EQ(frame->GetWindowSerial(), 4);
    EXPECT_EQ(FrameList, frame);
}

// File > Exit closes the main window: the program ends though a twin is still shown, and
// its screens, the twin with them, close on the way out.
TEST_F(DetachFrames, AShownTwinKeepsNoProgramRunningOnceTheMainWindowCloses)
{
    TestFrame* frame = Open();
    frame->Detach();
    QPointer<TestTwin> twin = frame->Twin();
    ASSERT_TRUE(twin);
    ASSERT_TRUE(twin->isVisible());
    bool twinShown = false;
    // A zero timer fires only once exec() runs its loop, so the close happens inside the loop. The
    // twin's visibility is noted just before, because afterwards the twin may be gone.
    QTimer::singleShot(0, &area, [this, &twin, &twinShown] {
        twinShown = twin && twin->isVisible();
        area.close();
    });
    // Only a guard against a loop that never ends; the loop ends at once when right.
    QTimer guard;
    // After 10 seconds the guard leaves the loop with 2, which fails the comparison with 0 instead
    // of hanging the run.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(twinShown);
}

TEST_F(DetachFrames, ActivatingTheScreenRaisesItsTwinWhileDetached)
{
    TestFrame* first = Open();
    TestFrame* second = Open();
    first->ActivateWindow();
    EXPECT_EQ(area.activeSubWindow(), first->SubWindow());
    second->ActivateWindow();
    EXPECT_EQ(area.activeSubWindow(), second->SubWindow());
    first->Detach();
    // The same call that made the sub window active above must now leave it hidden and keep the
    // twin in view.
    first->ActivateWindow();
    EXPECT_TRUE(first->Twin()->isVisible());
    EXPECT_FALSE(first->SubWindow()->isVisible());
}

TEST_F(DetachFrames, TitleMenuOfTheTwinOffersAttach)
{
    TestFrame* frame = Open();
    frame->Detach();
    QPointer<TestTwin> twin = frame->Twin();
    std::vector<std::pair<QString, bool>> items;
    // The hook replaces running the menu: it notes the entries in order with their enabled state,
    // and the number it returns counts as the chosen command.
    FrameMenuRun() = [&](QMenu& menu, QPoint) {
        for (QAction* action : menu.actions())
            items.emplace_back(action->text(), action->isEnabled());
        return int(FrameCommand::AttachWindow);
    };
    QTest::mouseClick(twin, Qt::LeftButton, {}, twin->CaptionButton(FrameWindow::TitleMenuButton).GetRect().center());
    EXPECT_EQ(items, (std::vector<std::pair<QString, bool>>{{"Detach Window", false}, {"Attach Window", true}}));
    // The button stays pressed until the pointer leaves it.
    EXPECT_TRUE(twin->CaptionButton(FrameWindow::TitleMenuButton).IsPressed());
    // The leave event is sent by hand, since the simulated click does not move the pointer off the
    // twin.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(twin, &leave);
    EXPECT_FALSE(twin->CaptionButton(FrameWindow::TitleMenuButton).IsPressed());
    RunPosted();
    EXPECT_FALSE(twin);
    EXPECT_FALSE(frame->IsDetached());
}

TEST_F(DetachFrames, ClosingTheTwinClosesTheScreen)
{
    TestFrame* frame = Open();
    QPointer<QMdiSubWindow> sub = frame->SubWindow();
    frame->Detach();
    QPointer<TestTwin> twin = frame->Twin();
    QTest::mouseClick(twin, Qt::LeftButton, {}, twin->CaptionButton(FrameWindow::CloseButton).GetRect().center());
    // Two rounds are run, so that work posted during the first round is done too before the
    // checks.
    RunPosted();
    RunPosted();
    EXPECT_FALSE(twin);
    EXPECT_FALSE(sub);
    EXPECT_EQ(FrameList, nullptr);
}

TEST_F(DetachFrames, ClosingTheScreenTakesTheTwinAlong)
{
    TestFrame* frame = Open();
    frame->Detach();
    QPointer<TestTwin> twin = frame->Twin();
    // No posted work is run here: the twin must be gone as soon as the delete returns.
    delete frame->SubWindow();
    EXPECT_FALSE(twin);
}

TEST_F(DetachFrames, TwinLinkMenuSetsTheScreensGroup)
{
    TestFrame* frame = Open();
    TestFrame* blue = Open(5);
    // The group's symbol is set before the screen joins, so joining group 5 has something to hand
    // over.
    LinkGroupSymbols[5] = "DELL";
    frame->Detach();
    TestTwin* twin = frame->Twin();
    FrameMenuRun() = [](QMenu&, QPoint) { return int(FrameCommand::LinkBlue); };
    QTest::mouseClick(twin, Qt::LeftButton, {}, twin->CaptionButton(FrameWindow::LinkButton).GetRect().center());
    // The command is posted to the screen frame.
    EXPECT_EQ(frame->GetLinkID(), 0);
    RunPosted();
    EXPECT_EQ(frame->GetLinkID(), 5);
    EXPECT_EQ(twin->GetLinkID(), 5);
    // Blue's symbol reaches the screen and its twin.
    EXPECT_EQ(frame->symbols, (ShownSymbols{{"DELL", 0}}));
    EXPECT_EQ(twin->symbols, (ShownSymbols{{"DELL", 0}}));

    // Symbols published to Blue reach the twin as well.
    blue->LinkSymbol("HPQ");
    EXPECT_EQ(twin->symbols.back(), (std::pair<QString, int>{"HPQ", 0}));
    blue->LinkAccount(12);
    EXPECT_EQ(twin->accounts, std::vector<uint32_t>{12});
}

TEST_F(DetachFrames, TwinTakesTypedSymbolsAndCaptionMessages)
{
    TestFrame* frame = Open(0, "News");
    frame->Detach();
    TestTwin* twin = frame->Twin();
    twin->EnableSymbolTyping(true);
    // Lower-case keys arrive as "IBM", and Return completes the symbol. The pair's second value is
    // 1 here, while symbols that come through the link group carry 0.
    for (const char key : {'i', 'b', 'm', '\r'})
        QTest::keyClick(twin->view, key);
    EXPECT_EQ(twin->symbols, (ShownSymbols{{"IBM", 1}}));
    EXPECT_TRUE(frame->symbols.empty());

    // The message goes to the view inside the twin and must change the twin's caption alone; the
    // screen frame keeps "News".
    SendFrameMessage(twin->view, FrameMessage::Caption, "News IBM");
    EXPECT_EQ(twin->WindowText(), "News IBM");
    EXPECT_EQ(twin->CaptionText(), "News IBM");
    EXPECT_EQ(frame->WindowText(), "News");
}

TEST_F(DetachFrames, DoubleClickOnTheTwinsCaptionTogglesMaximize)
{
    TestFrame* frame = Open();
    frame->Detach();
    TestTwin* twin = frame->Twin();
    // The point must lie on the caption at both sizes, because the second double click lands on
    // the maximized twin.
    QTest::mouseDClick(twin, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_TRUE(twin->isMaximized());
    QTest::mouseDClick(twin, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_FALSE(twin->isMaximized());
}

} // namespace
