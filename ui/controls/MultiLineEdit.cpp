/*
 * Filters what enters a plain text box: typed keys and pasted text are upper-cased when that mode
 * is on, and sources without text are refused before QPlainTextEdit sees them.
 */
#include "ui/controls/MultiLineEdit.h"

#include <QKeyEvent>
#include <QMimeData>

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void MultiLineEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (m_upperCase && !text.isEmpty() && text != text.toUpper()) {
        // A key event's text can't be changed in place, so a copy carries the upper-case text.
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper(), event->isAutoRepeat(),
                        ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&upper);
        // The caller looks at the original event, so the copy's outcome must be carried back to
        // it.
        event->setAccepted(upper.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool MultiLineEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source)
{
    if (!canInsertFromMimeData(source))
        return;
    // Only the text goes on, in a source of our own.
    QMimeData text;
    text.setText(m_upperCase ? source->text().toUpper() : source->text());
    QPlainTextEdit::insertFromMimeData(&text);
}
