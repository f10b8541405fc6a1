/*
 * Queues a message box on the application object with its own copy of the text, or shows it at
 * once when there is none.
 */
#include "net/DeferredMessage.h"

#include "core/IUserNotify.h"

#include <QCoreApplication>
#include <QMetaObject>

void ShowMessageLater(const std::string& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        ShowMessage(text);
        return;
    }
    QMetaObject::invokeMethod(app, [text] { ShowMessage(text); }, Qt::QueuedConnection);
}
