// Symbol drag and drop between frames: the record, what a frame answers while
// dragging, what a drop changes, and the two drag sources.
#include "client/shell/frame/EDSecDrag.h"
#include "client/shell/frame/StaSecDrag.h"
#include "client/shell/frame/SymbolDrag.h"
#include "client/shell/frame/SymbolDragRecord.h"
#include "tests/client/FrameFixture.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

// As unsigned bytes in a vector, two records can be compared with plain number lists, and a failed
// comparison prints the values.
std::vector<uint8_t> ByteList(const QByteArray& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Sets the three fields a test can choose; the rest of the record keeps its defaults.
QByteArray RecordBytes(int serial, const char* symbol, int group)
{
    SymbolDragRecord record;
    record.windowSerial = serial;
    record.SetSymbol(symbol);
    record.linkGroup = group;
    return record.Encode();
}

// The caller keeps ownership: drag and drop events only point to the data, so it must outlive the
// events sent with it.
std::unique_ptr<QMimeData> SymbolData(const QByteArray& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(SymbolDragFormat, bytes);
    return data;
}

// Sends drag events straight to a widget, so no pointer has to move and the platform's drag loop
// is not needed.
class SymbolDrops : public FrameFixture
{
protected:
    // The drop effect a frame window answers when a drag enters it.
    static Qt::DropAction Enter(QWidget* target, const QMimeData* data, bool* accepted = nullptr)
    {
        // All three actions are offered, so the one that comes back is the window's own choice and
        // not the only one left.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        if (accepted)
            *accepted = enter.isAccepted();
        // The event may carry a drop action even when it was not accepted, so a refusal is
        // reported as IgnoreAction.
        return enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    }
    // A drop goes to the window that took the drag's entry.
    static bool Drop(QWidget* target, const QMimeData* data)
    {
        Enter(target, data);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // The runner is shared by all drag sources, and the tests replace it with lambdas over their
    // own locals, so the real one is put back before the frames are taken down.
    void TearDown() override
    {
        SymbolDragRunner() = [](QDrag& drag) { drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction); };
        FrameFixture::TearDown();
    }
};

TEST(SymbolDragRecordTest, RecordIs24LittleEndianBytes)
{
    // Four fields: a leading 1 that the record fills in itself, the serial, 12 bytes of symbol and
    // the link group. The serial 0x0102 is stored low byte first as 02 01 00 00, and the unused
    // symbol bytes are 0.
    EXPECT_EQ(ByteList(RecordBytes(0x0102, "MSFT", 3)),
              (std::vector<uint8_t>{1, 0, 0, 0, 0x02, 0x01, 0, 0, 'M', 'S', 'F', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    // Ten characters fit; the field keeps at most 11 and its NUL.
    SymbolDragRecord record;
    record.SetSymbol("ABCDEFGHIJ");
    EXPECT_EQ(record.Symbol(), "ABCDEFGHIJ");
    record.SetSymbol("ABCDEFGHIJKLMN");
    EXPECT_EQ(record.Symbol(), "ABCDEFGHIJK");
}

TEST(SymbolDragRecordTest, ShortPayloadIsRefusedAndTheSymbolAlwaysEnds)
{
    SymbolDragRecord record;
    // One byte short of the full 24 is already refused.
    EXPECT_FALSE(SymbolDragRecord::Decode(RecordBytes(1, "IBM", 2).left(23), record));
    QByteArray unterminated = RecordBytes(9, "", 4);
    // Overwrites the whole symbol field, bytes 8 to 19, so that no NUL is left in it. Decoding
    // must still end the text and give 11 letters out of 12.
    unterminated.replace(8, 12, QByteArray(12, 'Z'));
    // Bytes after the record do no harm: only a payload that is too short is refused.
    ASSERT_TRUE(SymbolDragRecord::Decode(unterminated + "extra", record));
    EXPECT_EQ(record.Symbol(), "ZZZZZZZZZZZ");
    EXPECT_EQ(record.windowSerial, 9);
    EXPECT_EQ(record.linkGroup, 4);
}

TEST_F(SymbolDrops, FrameAnswersLinkForSymbolsCopyForTextAndNothingElse)
{
    TestFrame* frame = Open();
    const auto symbol = SymbolData(RecordBytes(1, "IBM", 2));
    QMimeData text;
    text.setText("IBM");
    QMimeData other;
    other.setData("image/png", "x");
    EXPECT_EQ(Enter(frame, symbol.get()), Qt::LinkAction);
    // The view inside the frame must give the same answer, since it lies under the pointer for
    // most of the window.
    EXPECT_EQ(Enter(frame->view, symbol.get()), Qt::LinkAction);
    EXPECT_EQ(Enter(frame, &text), Qt::CopyAction);
    EXPECT_EQ(Enter(frame, &other), Qt::IgnoreAction);
    // Text shows as copyable but is not taken.
    EXPECT_FALSE(Drop(frame, &text));
    EXPECT_TRUE(frame->symbols.empty());
}

// The link groups of the source and the target before the drop, and the target's group after it.
struct DropCase
{
    int sourceGroup;
    int targetGroup;
    int groupAfter;
};

class DropCases : public SymbolDrops, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DropCases, DropSetsTheSymbolAndJoinsAColour)
{
    const DropCase& c = GetParam();
    TestFrame* target = Open(c.targetGroup);
    const auto data = SymbolData(RecordBytes(5, "MSFT", c.sourceGroup));
    EXPECT_TRUE(Drop(target, data.get()));
    // The 1 marks the frame the symbol was dropped on; frames that get it through their link group
    // show 0, as in the handle test below.
    EXPECT_EQ(target->symbols.front(), (std::pair<QString, int>{"MSFT", 1}));
    EXPECT_EQ(target->GetLinkID(), c.groupAfter);
}

// A source in a colour passes it on, even to a target that has another: 6 dropped on 1 gives 6.
// Group 0 has no colour to give, so 4 stays 4. Group 7 is not passed on either, so targets in 0
// and 5 stay where they were.
INSTANTIATE_TEST_SUITE_P(Groups, DropCases,
                         ::testing::Values(DropCase{2, 0, 2}, DropCase{3, 0, 3}, DropCase{0, 4, 4}, DropCase{7, 0, 0},
                                           DropCase{7, 5, 5}, DropCase{6, 1, 6}));

TEST_F(SymbolDrops, ShortPayloadIsRefused)
{
    TestFrame* frame = Open();
    // Twenty bytes hold the complete symbol but not the group. The drop must change nothing at
    // all, not even the symbol that could be read.
    const auto data = SymbolData(RecordBytes(5, "MSFT", 2).left(20));
    EXPECT_FALSE(Drop(frame, data.get()));
    EXPECT_TRUE(frame->symbols.empty());
    EXPECT_EQ(frame->GetLinkID(), 0);
}

TEST_F(SymbolDrops, DetachedTwinRefusesEveryDrag)
{
    TestFrame* frame = Open();
    frame->Detach();
    TestTwin* twin = frame->Twin();
    const auto data = SymbolData(RecordBytes(5, "MSFT", 2));
    // Starts as true, so the check below passes only if the event was really refused.
    bool accepted = true;
    EXPECT_EQ(Enter(twin, data.get(), &accepted), Qt::IgnoreAction);
    EXPECT_FALSE(accepted);
    // The twin's view is tried as well, so that the drop cannot get in through the child widget.
    EXPECT_FALSE(Drop(twin->view, data.get()));
    EXPECT_TRUE(twin->symbols.empty());
    EXPECT_EQ(frame->GetLinkID(), 0);
}

TEST_F(SymbolDrops, HandleDragCarriesTheOwnersSymbolToAnotherFrame)
{
    TestFrame* source = Open(3);
    source->SetWindowSerial(7);
    source->SetCurSymbol("AAPL");
    TestFrame* target = Open(0);
    TestFrame* green = Open(3);
    // The frame is the handle's parent and deletes it; being a child does not make the frame its
    // source, which SetSource has to name.
    auto* handle = new StaSecDrag(source);
    handle->setGeometry(10, 40, 20, 20);
    handle->show();

    QByteArray carried;
    // Makes the drop at once in place of the blocking drag loop, so its effects can be checked
    // right after the mouse move.
    SymbolDragRunner() = [&](QDrag& drag) {
        carried = drag.mimeData()->data(SymbolDragFormat);
        EXPECT_TRUE(Drop(target, drag.mimeData()));
    };
    // Without an owner nothing starts.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(handle, QPoint(8, 8));
    EXPECT_TRUE(carried.isEmpty());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(8, 8));

    handle->SetSource('T', source);
    // A source is set but no button is down since the release, so a bare move must not start a
    // drag.
    QTest::mouseMove(handle, QPoint(6, 6));
    EXPECT_TRUE(carried.isEmpty());
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(handle, QPoint(8, 8));
    // Serial, symbol and group all come from the frame given to SetSource.
    EXPECT_EQ(ByteList(carried), ByteList(RecordBytes(7, "AAPL", 3)));
    EXPECT_EQ(target->symbols, (ShownSymbols{{"AAPL", 1}}));
    // The target joined green, which had no symbol yet: the dropped one became
    // green's and reached the other green frames.
    EXPECT_EQ(target->GetLinkID(), 3);
    EXPECT_EQ(LinkGroupSymbols[3], "AAPL");
    EXPECT_EQ(green->symbols, (ShownSymbols{{"AAPL", 0}}));
    // The source gets its own symbol back through the group with 0, the same way as the other
    // green frame.
    EXPECT_EQ(source->symbols, (ShownSymbols{{"AAPL", 0}}));
}

TEST_F(SymbolDrops, EntryDragsWhenThePointerLeavesItAndSelectsAllOnFocus)
{
    TestFrame* source = Open(6);
    source->SetCurSymbol("GE");
    auto* entry = new EDSecDrag(source);
    entry->SetOwner(source);
    entry->setGeometry(10, 40, 80, 20);
    entry->setText("GE");
    entry->show();
    int drags = 0;
    QByteArray carried;
    SymbolDragRunner() = [&](QDrag& drag) {
        ++drags;
        carried = drag.mimeData()->data(SymbolDragFormat);
    };
    // The press alone starts nothing; what follows is decided by where the pointer is while the
    // button stays down.
    QTest::mousePress(entry, Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand so that the left button counts as held during the move. The entry is 80 by 20:
    // the point (20, 5) is inside it, and (20, 40) lies below its lower edge.
    QMouseEvent inside(QEvent::MouseMove, QPointF(20, 5), entry->mapToGlobal(QPointF(20, 5)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(entry, &inside);
    EXPECT_EQ(drags, 0);
    QMouseEvent outside(QEvent::MouseMove, QPointF(20, 40), entry->mapToGlobal(QPointF(20, 40)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(entry, &outside);
    EXPECT_EQ(drags, 1);
    // The serial is 0 because this frame was never given one.
    EXPECT_EQ(ByteList(carried), ByteList(RecordBytes(0, "GE", 6)));
    QTest::mouseRelease(entry, Qt::LeftButton, {}, QPoint(20, 40));

    // A partial selection comes first, so that the focus event has something to widen to the whole
    // text.
    entry->SelectText(0, 1);
    EXPECT_EQ(entry->selectedText(), "G");
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(entry, &focus);
    EXPECT_EQ(entry->selectedText(), "GE");
}

} // namespace
