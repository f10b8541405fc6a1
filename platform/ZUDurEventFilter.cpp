/*
 * Decides for each event whether the plug-in's filter gets to see it, and stops the event when
 * that filter answers non-zero. Only key and input-method types are checked against their
 * receiver; other types pass on at once.
 */
#include "platform/ZUDurEventFilter.h"

#include "platform/ZUDurPlugin.h"

#include <QEvent>
#include <QLineEdit>

bool ZUDurEventFilter::IsShielded(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return true; // keys reach windows; an unknown receiver is not trusted
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->echoMode() != QLineEdit::Normal)
        return true;
    // A parent or window can receive the key while a password field inside it has the focus, so
    // the focus holder is tested too.
    if (QWidget* focus = widget->focusWidget())
        if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && edit->echoMode() != QLineEdit::Normal)
            return true;
    return widget->window() && widget->window()->objectName() == QLatin1String("DlgLogin");
}

bool ZUDurEventFilter::eventFilter(QObject* receiver, QEvent* event)
{
    const ZUDurPlugin& plugin = GetZUDurPlugin();
    if (!plugin.module || !plugin.QAFilterDllMsg || IsShielded(receiver, event))
        return false;
    return plugin.QAFilterDllMsg(receiver, event) != 0;
}
