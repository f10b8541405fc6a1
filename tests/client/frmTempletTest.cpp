// The screen frame base: the frame list, link colours, typing into the caption, the
// caption buttons, the views' messages, placing and the detach part of the layout.
#include "client/shell/frame/FrameCommands.h"
#include "client/shell/frame/FrameMenus.h"
#include "client/shell/frame/FrameMessages.h"
#include "client/shell/frame/dlgNoLinkHint.h"
#include "core/ActionLog.h"
#include "tests/client/FrameFixture.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Exercises the frame base with small test frames that record the symbols and accounts delivered
// to them. A frame joins a global list when opened, and publishing walks that list and picks
// receivers by link group; group symbols live in a second global array. Input arrives as commands,
// as keys and mouse events, or as messages sent from a view. Some effects are posted, so those
// tests run the queue before checking. Menu and hint windows are replaced by runner functions,
// which must be put back because they outlive a test.
class FrameBase : public FrameFixture
{
};

TEST_F(FrameBase, FrameListKeepsNewestFirstAndWalksByClass)
{
    TestFrame* a = Open();
    OtherFrame* other = Open<OtherFrame>();
    TestFrame* b = Open();
    EXPECT_EQ(FrameList, b);
    EXPECT_EQ(frmTemplet::GetFirstFrame<frmTemplet>(), b);
    EXPECT_EQ(frmTemplet::GetFirstFrame<OtherFrame>(), other);
    // Null although a is still behind it in the list: the walk looks for the argument's kind, and
    // no other OtherFrame follows.
    EXPECT_EQ(frmTemplet::GetNextFrame(other), nullptr);
    // The walk of a kind skips frames of other kinds.
    EXPECT_EQ(frmTemplet::GetNextFrame(b), a);
    EXPECT_EQ(frmTemplet::GetNextFrame(a), nullptr);

    // Leaving from the middle and from the head keeps the list whole.
    other->RemoveFromFrameList();
    EXPECT_FALSE(other->IsListed());
    EXPECT_EQ(b->NextListed(), a);
    EXPECT_EQ(a->PrevListed(), b);
    // Deleting the sub-window takes its frame along, and the frame unlinks itself; b must not be
    // used after this.
    delete b->SubWindow();
    EXPECT_EQ(FrameList, a);
    EXPECT_EQ(a->PrevListed(), nullptr);
    EXPECT_EQ(frmTemplet::GetFirstFrame<OtherFrame>(), nullptr);
}

TEST_F(FrameBase, LinkIdOutsideTheGroupsIsNone)
{
    TestFrame* frame = Open();
    for (const int group : {-1, 8, 100}) {
        // Set to 3 first, so that a result of 0 proves the bad id cleared the group and was not
        // merely ignored.
        frame->SetLinkID(3);
        frame->SetLinkID(group);
        EXPECT_EQ(frame->GetLinkID(), 0) << group;
    }
}

// Who gets a published symbol: the publisher's group and the frames' groups.
struct LinkCase
{
    int publisher;
    std::vector<int> others;
    // Runs parallel to others: entry i tells whether the frame opened in group others[i] receives
    // the symbol.
    std::vector<bool> reached;
    // Indexed by group id; slots 0 (none) and 7 (all) stay empty even when a symbol goes to all
    // groups.
    std::array<const char*, 8> groupSymbols;
};

class LinkSymbolCases : public FrameFixture, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkSymbolCases, ReachesTheRightFrames)
{
    const LinkCase& c = GetParam();
    std::vector<TestFrame*> others;
    for (const int group : c.others)
        others.push_back(Open(group));
    TestFrame* publisher = Open(c.publisher);
    publisher->LinkSymbol("MSFT");
    // The publisher is left out of its own broadcast, though it belongs to the group.
    EXPECT_TRUE(publisher->symbols.empty());
    for (size_t i = 0; i < others.size(); ++i) {
        // The number beside the symbol is 0 for one that came over a link; the typing cases below
        // expect 1.
        const ShownSymbols expected = c.reached[i] ? ShownSymbols{{"MSFT", 0}} : ShownSymbols{};
        EXPECT_EQ(others[i]->symbols, expected) << "frame " << i << " in group " << c.others[i];
    }
    for (size_t group = 0; group < 8; ++group)
        EXPECT_EQ(LinkGroupSymbols[group].toStdString(), c.groupSymbols[group]) << group;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, LinkSymbolCases,
    ::testing::Values(
        // "All" reaches every linked frame and fills the six colours.
        LinkCase{7, {0, 1, 3, 6, 7}, {false, true, true, true, true}, {"", "MSFT", "MSFT", "MSFT", "MSFT", "MSFT", "MSFT", ""}},
        // A colour reaches its own colour only, not "All" frames.
        LinkCase{3, {0, 3, 2, 7, 3}, {false, true, false, false, true}, {"", "", "", "MSFT", "", "", "", ""}},
        // No colour publishes nothing.
        LinkCase{0, {0, 3, 7}, {false, false, false}, {"", "", "", "", "", "", "", ""}}));

TEST_F(FrameBase, LinkAccountWalksLikeSymbolsAndStoresNothing)
{
    TestFrame* red = Open(1);
    TestFrame* all = Open(7);
    TestFrame* none = Open(0);
    TestFrame* publisher = Open(1);
    EXPECT_EQ(publisher->LinkAccount(42), 1);
    EXPECT_EQ(red->accounts, std::vector<uint32_t>{42});
    EXPECT_TRUE(all->accounts.empty());
    EXPECT_TRUE(none->accounts.empty());
    // The 7 is an account here, not a group. Sent from the "All" frame, it reaches both frames in
    // group 1 and skips the one without a group.
    all->LinkAccount(7);
    EXPECT_EQ(red->accounts, (std::vector<uint32_t>{42, 7}));
    EXPECT_EQ(publisher->accounts, std::vector<uint32_t>{7});
    EXPECT_TRUE(none->accounts.empty());
    // Symbols are remembered per group, but an account is only passed on, so the array must still
    // be empty.
    for (const QString& symbol : LinkGroupSymbols)
        EXPECT_TRUE(symbol.isEmpty());
}

TEST_F(FrameBase, ChoosingAColourAdoptsItsSymbolOrPublishesTheFramesOwn)
{
    TempProgramDir dir;
    GetActionLog().Open(dir.Path());
    TestFrame* red = Open(1);
    TestFrame* joiner = Open(0, "  Level 2");

    // Red has a symbol: the joiner shows it.
    LinkGroupSymbols[1] = "IBM";
    joiner->OnCommand(int(FrameCommand::LinkRed));
    EXPECT_EQ(joiner->GetLinkID(), 1);
    EXPECT_EQ(joiner->symbols, (ShownSymbols{{"IBM", 0}}));
    // Adopting the group's symbol is a one-way step: the frames already in the group are not told
    // again.
    EXPECT_TRUE(red->symbols.empty());

    // Yellow has none: the joiner's own symbol becomes Yellow's and reaches its frames.
    TestFrame* yellow = Open(2);
    // Sets the frame's own symbol without a SetSymbol call, so the joiner's record still has just
    // the IBM entry after it publishes.
    joiner->SetCurSymbol("AAPL");
    joiner->OnCommand(int(FrameCommand::LinkYellow));
    EXPECT_EQ(LinkGroupSymbols[2], "AAPL");
    EXPECT_EQ(yellow->symbols, (ShownSymbols{{"AAPL", 0}}));
    EXPECT_EQ(joiner->symbols.size(), 1u);

    // "All" and "None" only set the group.
    joiner->OnCommand(int(FrameCommand::LinkAll));
    EXPECT_EQ(joiner->GetLinkID(), 7);
    joiner->OnCommand(int(FrameCommand::LinkNone));
    EXPECT_EQ(joiner->GetLinkID(), 0);
    EXPECT_EQ(yellow->symbols.size(), 1u);

    // Closed before the text is read back, and before the temporary directory goes away with the
    // log still open in it.
    GetActionLog().Close();
    const std::string log = dir.ActionLogText();
    for (const char* line : {"Level 2: set link id 1", "Level 2: set link id 2", "Level 2: set link id 7", "Level 2: set link id 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(FrameBase, DroppedGroupJoinsOnlyAColour)
{
    TestFrame* frame = Open(4);
    struct Case
    {
        int dropped;
        int group;
    } cases[] = {{0, 4}, {7, 4}, {9, 4}, {-2, 4}, {2, 2}, {6, 6}};
    for (const Case& c : cases) {
        // Each case starts again from group 4, so a kept 4 means the drop was ignored. SetLinkID
        // differs: it turns an unknown id into 0.
        frame->SetLinkID(4);
        frame->SetLinkGroup(c.dropped);
        EXPECT_EQ(frame->GetLinkID(), c.group) << c.dropped;
    }
}

// --- typing a symbol into the caption ---

struct TypingCase
{
    const char* keys;            // typed into the frame's view; \r Enter, \x1b Escape, \b Backspace
    ShownSymbols symbols;        // SetSymbol calls
    const char* windowText;      // shown afterwards
    std::vector<std::string> messages;
};

class TypingCases : public FrameFixture, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(TypingCases, TypedKeysReachTheCaption)
{
    const TypingCase& c = GetParam();
    RecordingUserNotify notify;
    TestFrame* frame = Open(0, "Quotes");
    frame->EnableSymbolTyping(true);
    // The keys are aimed at the view, which has the focus in normal use; the test is whether they
    // still end up in the frame's caption.
    frame->view->setFocus();
    for (const char* key = c.keys; *key; ++key)
        QTest::keyClick(frame->view, *key);
    EXPECT_EQ(frame->symbols, c.symbols);
    EXPECT_EQ(frame->WindowText().toStdString(), c.windowText);
    EXPECT_EQ(notify.Texts(), c.messages);
}

// Letters are shown and sent in upper case. Twelve letters and Enter send the first ten and give
// one message; Enter on an empty buffer sends nothing, and Escape empties it. In the last row [,
// ^, _ and ~ drop out of the keys, leaving BRK.A1.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypingCases,
    ::testing::Values(
        TypingCase{"msft\r", {{"MSFT", 1}}, "Quotes", {}},
        TypingCase{"msf", {}, "MSF", {}},
        TypingCase{"abcdefghijkl\r", {{"ABCDEFGHIJ", 1}}, "Quotes", {"The symbol is over 10 characters!"}},
        TypingCase{"ab\b", {}, "A", {}},
        TypingCase{"a\b", {}, "Quotes", {}},
        TypingCase{"\b\r", {}, "Quotes", {}},
        TypingCase{"ibm\x1b\r", {}, "Quotes", {}},
        // Characters 91 to 96 and above 122 are not collected; '.' and digits are.
        TypingCase{"b[r^k_~.a1\r", {{"BRK.A1", 1}}, "Quotes", {}}));

TEST_F(FrameBase, TypingHoldsAtMost48Characters)
{
    TestFrame* frame = Open();
    frame->EnableSymbolTyping(true);
    // 49 characters, one past the limit; the remainder by 26 keeps each within A to Z, which are
    // accepted. This buffer limit is separate from the ten characters allowed in a symbol.
    for (int i = 0; i < 49; ++i)
        frame->OnChar('A' + i % 26);
    EXPECT_EQ(frame->TypedSymbol().size(), 48);
    // Typing off: keys go to the view, and typing on again starts empty.
    frame->EnableSymbolTyping(false);
    frame->OnChar('X');
    EXPECT_TRUE(frame->TypedSymbol().isEmpty());
}

TEST_F(FrameBase, CaptionTextKeeps99Characters)
{
    TestFrame* frame = Open();
    frame->SetCaptionText(QString(120, 'x'));
    EXPECT_EQ(frame->CaptionText().size(), 99);
    EXPECT_EQ(frame->WindowText().size(), 99);
    // While typing the typed text stays shown.
    frame->EnableSymbolTyping(true);
    frame->OnChar('q');
    // The caption is stored at once but stays hidden behind the typed text; character 27, Escape,
    // drops the typing and brings it out.
    frame->SetCaptionText("Other");
    EXPECT_EQ(frame->WindowText(), "Q");
    frame->OnChar(27);
    EXPECT_EQ(frame->WindowText(), "Other");
}

// --- caption buttons ---

class CaptionButtons : public FrameFixture
{
protected:
    QPoint Centre(frmTemplet* frame, int id) { return frame->CaptionButton(id).GetRect().center(); }
    void Click(frmTemplet* frame, int id) { QTest::mouseClick(frame, Qt::LeftButton, {}, Centre(frame, id)); }

    void TearDown() override
    {
        // The test's menu function captures local variables by reference, so it must be gone
        // before another test opens a menu.
        FrameMenuRun() = nullptr;
        FrameFixture::TearDown();
    }
};

TEST_F(CaptionButtons, ButtonsSitRightToLeftFromTheRightEdge)
{
    TestFrame* frame = Open();
    const int w = frame->width();
    for (int id = 0; id < FrameWindow::kButtonCount; ++id) {
        if (id == FrameWindow::PictureButton)
            continue;
        // Slots are 20 wide, counted from a margin of 5 at the right: id 0 starts at w - 25, id 1
        // at w - 45.
        EXPECT_EQ(frame->CaptionButton(id).GetRect(), QRect(w - 5 - 20 * (id + 1), 5, 20, 18)) << id;
    }
    EXPECT_EQ(frame->HitTestCaptionButton(QPoint(w - 6, 10)), 0);
    // w - 106 is the last pixel of slot 5, which covers w - 125 to w - 106.
    EXPECT_EQ(frame->HitTestCaptionButton(QPoint(w - 5 - 20 * 5 - 1, 10)), 5);
    // Buttons cover y from 5 to 22, so 24 is below them though still inside the caption band.
    EXPECT_EQ(frame->HitTestCaptionButton(QPoint(w - 6, 24)), -1);
    // The title ends at w - 126, one pixel left of the sixth slot.
    EXPECT_EQ(frame->TitleRect(), QRect(QPoint(10, 0), QPoint(w - 5 - 120 - 1, 29)));
}

TEST_F(CaptionButtons, HoverFollowsThePointerAndGoesWithIt)
{
    TestFrame* frame = Open();
    QTest::mouseMove(frame, Centre(frame, FrameWindow::LinkButton));
    EXPECT_EQ(frame->HoverButton(), FrameWindow::LinkButton);
    EXPECT_TRUE(frame->CaptionButton(FrameWindow::LinkButton).IsHover());
    QTest::mouseMove(frame, Centre(frame, FrameWindow::CloseButton));
    EXPECT_EQ(frame->HoverButton(), FrameWindow::CloseButton);
    // Only one button is lit at a time: entering the next one has to clear the previous one.
    EXPECT_FALSE(frame->CaptionButton(FrameWindow::LinkButton).IsHover());
    // Sent by hand, since no further mouse move reaches the frame once the pointer is outside it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(frame, &leave);
    EXPECT_EQ(frame->HoverButton(), -1);
    EXPECT_FALSE(frame->CaptionButton(FrameWindow::CloseButton).IsHover());
}

TEST_F(CaptionButtons, LinkButtonMenuSetsTheGroupAndTitleMenuOffersDetach)
{
    TestFrame* frame = Open();
    std::vector<std::pair<QString, bool>> items;
    int choice = int(FrameCommand::LinkBlue);
    // Stands in for the menu on screen: it notes the entries and returns the command to run.
    // Because choice is captured by reference, changing it below changes the next answer.
    FrameMenuRun() = [&](QMenu& menu, QPoint) {
        items.clear();
        for (QAction* action : menu.actions())
            items.emplace_back(action->text(), action->isEnabled());
        return choice;
    };
    Click(frame, FrameWindow::LinkButton);
    EXPECT_EQ(frame->GetLinkID(), 5);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].first, "None");
    EXPECT_EQ(items[7].first, "All");

    choice = int(FrameCommand::DetachWindow);
    Click(frame, FrameWindow::TitleMenuButton);
    // The enabled states are those at the moment the menu opened, before the chosen command
    // detached the frame.
    EXPECT_EQ(items, (std::vector<std::pair<QString, bool>>{{"Detach Window", true}, {"Attach Window", false}}));
    EXPECT_TRUE(frame->IsDetached());
}

TEST_F(CaptionButtons, PictureDoesNothingAndCloseClosesTheScreen)
{
    TestFrame* frame = Open();
    // QPointer becomes null when the sub-window is deleted, so the checks below can test for that
    // without touching freed memory.
    QPointer<QMdiSubWindow> sub = frame->SubWindow();
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5 - 90, 14));
    // Closing takes effect through the event queue; without running it here, a picture click that
    // wrongly closed the frame would go unnoticed.
    RunPosted();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isVisible());
    Click(frame, FrameWindow::CloseButton);
    RunPosted();
    EXPECT_FALSE(sub);
    EXPECT_EQ(FrameList, nullptr);
}

TEST_F(CaptionButtons, AMaximizedFrameKeepsItsCaptionToRestoreMinimizeAndClose)
{
    TestFrame* frame = Open();
    QPointer<QMdiSubWindow> sub = frame->SubWindow();
    Click(frame, FrameWindow::MaximizeButton);
    ASSERT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), area.viewport()->rect());
    // The caption stays over the view, its maximize button showing the restore images.
    EXPECT_EQ(frame->view->geometry().topLeft(), QPoint(6, 30));
    EXPECT_EQ(frame->CaptionButton(FrameWindow::MaximizeButton).GetRect(), QRect(frame->width() - 45, 5, 20, 18));
    // A maximized frame is not dragged away by its caption.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(60, 15));
    // Built by hand so that the move carries the left button as held, which is what makes it a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 35), frame->mapToGlobal(QPointF(90, 35)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(frame, &move);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(90, 35));
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->pos(), QPoint(0, 0));

    Click(frame, FrameWindow::MaximizeButton); // restore
    EXPECT_FALSE(sub->isMaximized());
    // The geometry from before maximizing must come back, so the attempted drag may not have
    // altered it either.
    EXPECT_EQ(sub->geometry(), QRect(20, 20, 400, 300));
    Click(frame, FrameWindow::MaximizeButton);
    Click(frame, FrameWindow::MinimizeButton);
    EXPECT_TRUE(sub->isMinimized());
    Click(frame, FrameWindow::MinimizeButton); // restore from the minimized caption
    EXPECT_FALSE(sub->isMinimized());
    Click(frame, FrameWindow::MaximizeButton);
    Click(frame, FrameWindow::CloseButton);
    RunPosted();
    EXPECT_FALSE(sub);
    EXPECT_EQ(FrameList, nullptr);
}

TEST_F(CaptionButtons, DoubleClickOnTheCaptionBandTogglesMaximized)
{
    TestFrame* frame = Open();
    // A double click on the caption band toggles; on a button it only presses it.
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_TRUE(frame->SubWindow()->isMaximized());
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_FALSE(frame->SubWindow()->isMaximized());
    QTest::mouseDClick(frame, Qt::LeftButton, {}, Centre(frame, FrameWindow::MaximizeButton));
    // Even on the maximize button a double click does not toggle; it counts as a press, which the
    // next check confirms.
    EXPECT_FALSE(frame->SubWindow()->isMaximized());
    EXPECT_TRUE(frame->CaptionButton(FrameWindow::MaximizeButton).IsPressed());
}

TEST_F(CaptionButtons, DraggingTheCaptionMovesTheFrame)
{
    TestFrame* frame = Open();
    const QPoint start = frame->SubWindow()->pos();
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(60, 15));
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 35), frame->mapToGlobal(QPointF(90, 35)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(frame, &move);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(90, 35));
    // The pointer went from (60, 15) to (90, 35), so the frame has to move by the same (30, 20).
    EXPECT_EQ(frame->SubWindow()->pos(), start + QPoint(30, 20));
}

// --- the views' messages ---

TEST_F(FrameBase, ViewsReachTheirFrameByMessage)
{
    int hints = 0;
    // Counts the hint and returns at once, where the normal runner would open a modal dialog and
    // block the test.
    dlgNoLinkHint::Runner() = [&](dlgNoLinkHint& dialog) {
        ++hints;
        EXPECT_EQ(dialog.windowTitle(), "Warning");
    };
    TestFrame* blue = Open(5);
    TestFrame* plain = Open(0);
    TestFrame* sender = Open(5);

    EXPECT_EQ(SendFrameMessage(sender->view, FrameMessage::Caption, "Level 2 MSFT"), 0);
    EXPECT_EQ(sender->WindowText(), "Level 2 MSFT");
    EXPECT_EQ(sender->CaptionText(), "Level 2 MSFT");
    EXPECT_EQ(sender->FrameTitle(), "Level 2 MSFT");

    SendFrameMessage(sender->view, FrameMessage::LinkSymbol, "QQQ");
    EXPECT_EQ(blue->symbols, (ShownSymbols{{"QQQ", 0}}));
    EXPECT_EQ(hints, 0);
    // A view whose frame has no link group gets the hint, and the symbol goes nowhere.
    SendFrameMessage(plain->view, FrameMessage::LinkSymbol, "SPY");
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(blue->symbols.size(), 1u);

    PostFrameMessage(sender->view, FrameMessage::LinkAccount, {}, 77);
    // A posted message must not act before the queue runs, unlike the sent ones above, whose
    // effect is checked straight away.
    EXPECT_TRUE(blue->accounts.empty());
    RunPosted();
    EXPECT_EQ(blue->accounts, std::vector<uint32_t>{77});

    // A widget that sits in no frame: the message finds no receiver and the call returns 0.
    QLabel loose;
    EXPECT_EQ(SendFrameMessage(&loose, FrameMessage::Caption, "nobody"), 0);
    // Puts the modal runner back; the counting one refers to a local that ends with this test.
    dlgNoLinkHint::Runner() = [](dlgNoLinkHint& dialog) { dialog.exec(); };
}

TEST_F(FrameBase, NoLinkHintSaysWhatToDo)
{
    QWidget parent;
    dlgNoLinkHint dialog(&parent);
    EXPECT_EQ(dialog.windowTitle(), "Warning");
    auto* text = dialog.findChild<QLabel*>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Please Link Window First :");
    ASSERT_NE(dialog.findChild<QPushButton*>("IDOK"), nullptr);
}

// --- placing and the detach part of the layout ---

TEST_F(FrameBase, PlaceFrameFillsMissingSizesAndBringsStrayFramesBack)
{
    TestFrame* frame = Open();
    frame->PlaceFrame(QRect(30, 40, 0, 0));
    EXPECT_EQ(frame->FrameRect(), QRect(30, 40, 650, 320));
    // Only missing sizes are replaced by 650 x 320; a height of 51 is small but given, so it is
    // kept.
    frame->PlaceFrame(QRect(50, 60, 500, 51));
    EXPECT_EQ(frame->FrameRect(), QRect(50, 60, 500, 51));
    // The new place is not one fixed point, so 20 tries check its rules: size kept, left equal to
    // top, both from 20 to 199.
    for (int i = 0; i < 20; ++i) {
        frame->PlaceFrame(QRect(-300, 5000, 400, 200));
        const QRect placed = frame->FrameRect();
        EXPECT_EQ(placed.size(), QSize(400, 200));
        EXPECT_EQ(placed.left(), placed.top());
        EXPECT_GE(placed.left(), 20);
        EXPECT_LE(placed.left(), 199);
    }
}

struct DetachPartCase
{
    std::vector<uint8_t> part;
    // Offset of this part within the whole layout, and length is the size of that whole, so length
    // - position bytes remain. The data pointer already stands at the part.
    int position;
    int length;
    int used;
    bool detached;
};

class DetachPartCases : public FrameFixture, public ::testing::WithParamInterface<DetachPartCase>
{
};

// Builds the 20 bytes of a detached frame: the mark 1, then four 32-bit numbers with the low byte
// first, so 600 becomes 58 02 00 00 in hex.
std::vector<uint8_t> Detached(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    std::vector<uint8_t> bytes = {1, 0, 0, 0};
    for (const int32_t v : {left, top, right, bottom})
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
    return bytes;
}

TEST_P(DetachPartCases, LoadsWhatTheBlobHolds)
{
    const DetachPartCase& c = GetParam();
    TestFrame* frame = Open();
    std::vector<uint8_t> part = c.part;
    // Padded to the full 20 bytes, so the short cases still have a complete buffer behind the
    // pointer while length alone says how much counts.
    part.resize(std::max<size_t>(part.size(), 20));
    EXPECT_EQ(frame->LoadDetachLayout(part.data(), c.position, c.length), c.used);
    EXPECT_EQ(frame->IsDetached(), c.detached);
    if (c.detached) {
        // The stored right and bottom lie one past the edge, while QRect's corner points are
        // inclusive: 600 and 420 become 599 and 419.
        EXPECT_EQ(frame->GetDetachFrame()->geometry(), QRect(QPoint(100, 120), QPoint(599, 419)));
    }
}

// The used count follows from length - position: 36 - 16 = 20 takes mark and rectangle, while 30 -
// 16 = 14 has the 4-byte mark but lacks the 16 bytes of the rectangle, so 4. A mark other than 1
// also uses 4 and leaves the frame attached.
INSTANTIATE_TEST_SUITE_P(
    Blobs, DetachPartCases,
    ::testing::Values(DetachPartCase{Detached(100, 120, 600, 420), 16, 36, 20, true},
                      DetachPartCase{{0, 0, 0, 0}, 16, 20, 4, false},
                      DetachPartCase{{2, 0, 0, 0}, 16, 20, 4, false},
                      DetachPartCase{Detached(100, 120, 600, 420), 16, 16, 0, false},
                      // Fewer bytes than the flag: nothing read.
                      DetachPartCase{Detached(100, 120, 600, 420), 16, 18, 0, false},
                      // The mark without its rectangle leaves the frame attached.
                      DetachPartCase{Detached(100, 120, 600, 420), 16, 30, 4, false}));

TEST_F(FrameBase, DetachPartWrittenReadsBack)
{
    TestFrame* frame = Open();
    // Filled with 0xEE so that the four zeros expected next must have been written by the call.
    uint8_t buffer[20] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(frame->SaveDetachLayout(buffer), 4);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{0, 0, 0, 0}));

    frame->Detach();
    frame->GetDetachFrame()->setGeometry(QRect(QPoint(200, 150), QPoint(699, 449)));
    // Four bytes of mark and four numbers of four bytes; the buffer needs room for all 20 once the
    // frame is detached.
    EXPECT_EQ(frame->SaveDetachLayout(buffer), 20);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 20), Detached(200, 150, 700, 450));

    TestFrame* restored = Open();
    // Loaded into a second frame, so the position can only have come from the bytes. Offset 0 and
    // length 20 give it exactly the part.
    EXPECT_EQ(restored->LoadDetachLayout(buffer, 0, 20), 20);
    ASSERT_TRUE(restored->IsDetached());
    EXPECT_EQ(restored->GetDetachFrame()->geometry(), QRect(QPoint(200, 150), QPoint(699, 449)));
}

} // namespace
