/*
 * Builds a line edit that rewrites its text in upper case after each edit by the user.
 */
#include "client/backoffice/security/UpperCaseLineEdit.h"

#include <QLineEdit>

QLineEdit* MakeUpperCaseLineEdit(QWidget* parent, int id, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // setText puts the cursor at the end, so its place is restored for typing in the middle.
        // It does not emit textEdited, so the handler does not call itself.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    return edit;
}
