/*
 * Queues calls for the application's event loop, or runs them at once when there is no application
 * object.
 */
#include "core/DeferredMessage.h"

#include "core/IUserNotify.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

void ShowMessageLater(const std::string& text)
{
    // Captured by copy, as the caller's string may be gone when the call runs.
    RunLater([text] { ShowMessage(text); });
}

void RunLater(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}
