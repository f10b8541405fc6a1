/*
 * Swaps QSplitter's bars for ones that accept mouse presses, moves and releases without calling
 * the base class, so a drag never starts. QSplitter calls createHandle whenever it needs a bar.
 */
#include "ui/controls/FixedSplitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace {

// A splitter bar that takes no part in mouse presses or moves.
class FixedHandle final : public QSplitterHandle
{
public:
    FixedHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent)
    {
        // Replaces the split cursor QSplitterHandle sets, which would suggest dragging.
        setCursor(Qt::ArrowCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

FixedSplitter::FixedSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(3);
}

QSplitterHandle* FixedSplitter::createHandle()
{
    return new FixedHandle(orientation(), this);
}
