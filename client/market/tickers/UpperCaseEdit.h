#pragma once

#include <QKeyEvent>
#include <QPlainTextEdit>

// A multi-line edit of symbols, one per line, that upper-cases what is typed.
class UpperCaseEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        if (!text.isEmpty() && text != text.toUpper()) {
            QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper());
            QPlainTextEdit::keyPressEvent(&upper);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};
