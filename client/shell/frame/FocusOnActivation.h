#pragma once

#include <QMdiSubWindow>
#include <QMetaObject>

// A frame that gives the keys to one of its widgets each time its sub-window comes
// forward: `focus` runs once the sub-window has put the focus back where it was, and
// only while the sub-window is still in front (focusing a window behind another would
// bring it forward again).
template <class Focus>
void FocusOnActivation(QMdiSubWindow* subWindow, QObject* context, Focus focus)
{
    QObject::connect(subWindow, &QMdiSubWindow::windowStateChanged, context,
                     [subWindow, context, focus](Qt::WindowStates before, Qt::WindowStates now) {
                         if (!(now & Qt::WindowActive) || (before & Qt::WindowActive))
                             return;
                         QMetaObject::invokeMethod(
                             context,
                             [subWindow, focus] {
                                 if (subWindow->windowState() & Qt::WindowActive)
                                     focus();
                             },
                             Qt::QueuedConnection);
                     });
}
