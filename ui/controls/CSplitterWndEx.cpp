/*
 * Passes keyboard focus on to the parent widget, with the original focus reason, once QSplitter
 * has handled the event.
 */
#include "ui/controls/CSplitterWndEx.h"

#include <QFocusEvent>

CSplitterWndEx::CSplitterWndEx(QWidget* parent) : QSplitter(parent)
{
}

CSplitterWndEx::CSplitterWndEx(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
}

void CSplitterWndEx::focusInEvent(QFocusEvent* event)
{
    QSplitter::focusInEvent(event);
    if (QWidget* parent = parentWidget())
        parent->setFocus(event->reason());
}
