/*
 * Gives an editable combo cell its text field, which offers each key to the owning list first and
 * treats it as ordinary typing only if the list leaves the event unaccepted.
 */
#include "ui/grid/CGridComboEdit.h"

#include "ui/grid/CGridComboList.h"

#include <QFocusEvent>
#include <QKeyEvent>

CGridComboEdit::CGridComboEdit(CGridComboList* owner) : QLineEdit(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("GridComboEdit"));
}

// QWidget's own event() would use Tab to move the focus before keyPressEvent saw it, so both Tab
// keys are routed to the handlers here.
bool CGridComboEdit::event(QEvent* event)
{
    // Tab and Shift+Tab go to the list rather than along the window's focus chain.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CGridComboEdit::keyPressEvent(QKeyEvent* event)
{
    m_owner->OnEditKeyDown(event);
    if (!event->isAccepted())
        QLineEdit::keyPressEvent(event);
}

void CGridComboEdit::keyReleaseEvent(QKeyEvent* event)
{
    m_owner->OnEditKeyUp(event);
    if (!event->isAccepted())
        QLineEdit::keyReleaseEvent(event);
}

void CGridComboEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Focus that goes to a popup or to the owning list stays within the same edit, so neither ends
    // it.
    if (event->reason() != Qt::PopupFocusReason && !m_owner->hasFocus())
        m_owner->EndEdit();
}
