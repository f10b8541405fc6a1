/*
 * Turns a registered window's drag events into calls on its owner frame and writes the owner's
 * answer back onto the event. Register installs this object as an event filter, so the window's
 * own drag handlers are bypassed: enter, move and drop end here whether accepted or ignored, and
 * other events pass on.
 */
#include "client/shell/frame/SecDropTargetEx.h"

#include "client/shell/frame/FrameWindow.h"

#include <QDropEvent>

void SecDropTargetEx::Register(QWidget* window, FrameWindow* owner)
{
    m_owner = owner;
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool SecDropTargetEx::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves the three
    // types.
    auto* drag = static_cast<QDropEvent*>(event);
    auto* window = static_cast<QWidget*>(watched);
    const QPoint point = drag->position().toPoint();
    if (m_disabled || !m_owner) {
        drag->setDropAction(Qt::IgnoreAction);
        drag->ignore();
        return true;
    }
    if (type == QEvent::Drop) {
        // Asked again at the drop, so the action fits the modifiers and position at release.
        const Qt::DropAction action = m_owner->OnDragOver(window, drag->mimeData(), drag->modifiers(), point);
        if (m_owner->OnDrop(window, drag->mimeData(), action, point)) {
            drag->setDropAction(action);
            drag->accept();
        } else
            drag->ignore();
        return true;
    }
    const Qt::DropAction action = type == QEvent::DragEnter
                                      ? m_owner->OnDragEnter(window, drag->mimeData(), drag->modifiers(), point)
                                      : m_owner->OnDragOver(window, drag->mimeData(), drag->modifiers(), point);
    if (action == Qt::IgnoreAction) {
        drag->ignore();
    } else {
        drag->setDropAction(action);
        drag->accept();
    }
    return true;
}
