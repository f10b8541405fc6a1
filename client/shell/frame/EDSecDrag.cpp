/*
 * Adds select-all and drag-out behaviour to a line edit by letting QLineEdit handle each event
 * first and then acting on top of it.
 */
#include "client/shell/frame/EDSecDrag.h"

#include "client/shell/frame/SymbolDrag.h"
#include "client/shell/frame/frmTemplet.h"

#include <QMouseEvent>

#include <cassert>

EDSecDrag::EDSecDrag(QWidget* parent) : QLineEdit(parent) {}

void EDSecDrag::SelectText(int first, int last)
{
    // The end is exclusive, while setSelection wants a length: 1 and 3 select two characters, and
    // a negative end means the text's length.
    const int end = last < 0 ? int(text().size()) : last;
    setSelection(first, end - first);
}

void EDSecDrag::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    // Moves outside the entry arrive while it holds the mouse.
    if ((event->buttons() & Qt::LeftButton) && !rect().contains(event->position().toPoint())) {
        assert(m_owner);
        if (m_owner)
            StartSymbolDrag(this, *m_owner, 'T');
    }
}

void EDSecDrag::mousePressEvent(QMouseEvent* event)
{
    const bool hadFocus = hasFocus();
    QLineEdit::mousePressEvent(event);
    // Selecting comes after the base handler, which places the cursor and would clear the
    // selection.
    if (hadFocus && event->button() == Qt::LeftButton)
        SelectText(0, -1);
}

void EDSecDrag::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    SelectText(0, -1);
}
