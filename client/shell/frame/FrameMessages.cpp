/*
 * Carries a view's request up the parent chain to the nearest frame, either at once or from the
 * event loop.
 */
#include "client/shell/frame/FrameMessages.h"

#include "client/shell/frame/FrameWindow.h"

#include <QMetaObject>
#include <QPointer>

int SendFrameMessage(QWidget* view, FrameMessage message, const QString& text, int64_t param)
{
    for (QWidget* widget = view; widget; widget = widget->parentWidget()) {
        if (auto* frame = dynamic_cast<FrameWindow*>(widget))
            return frame->OnFrameMessage(message, text, param);
    }
    return 0;
}

void PostFrameMessage(QWidget* view, FrameMessage message, const QString& text, int64_t param)
{
    // The pointer turns null if the view dies first; the frame is looked up when the call runs.
    QPointer<QWidget> target(view);
    QMetaObject::invokeMethod(
        view,
        [target, message, text, param] {
            if (target)
                SendFrameMessage(target, message, text, param);
        },
        Qt::QueuedConnection);
}
