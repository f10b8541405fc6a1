/*
 * Cuts the text back to its first m_limit characters whenever textChanged fires.
 */
#include "client/backoffice/cards/LimitedTextEdit.h"

#include <QTextCursor>

LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent) : MultiLineEdit(parent), m_limit(limit)
{
    connect(this, &MultiLineEdit::textChanged, this, &LimitedTextEdit::CutToLimit);
}

void LimitedTextEdit::CutToLimit()
{
    const QString text = toPlainText();
    if (text.size() <= m_limit)
        return;
    // Without this, setPlainText would emit textChanged and enter this method again.
    const QSignalBlocker quiet(this);
    setPlainText(text.left(m_limit));
    moveCursor(QTextCursor::End);
}
