#pragma once

#include <QApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QMetaObject>

// True when the focus is in the sub-window's widget under the mouse (or in the widget
// that one hands its focus to, as a combo box's edit does).
inline bool ClickedBoxHasFocus(const QMdiSubWindow* subWindow)
{
    const QWidget* focused = QApplication::focusWidget();
    const QWidget* at = QApplication::widgetAt(QCursor::pos());
    return focused && at && subWindow->isAncestorOf(focused) && (at == focused || at->focusProxy() == focused);
}

// A frame that gives the keys to one of its widgets each time its sub-window comes
// forward: `focus` runs once the sub-window has put the focus back where it was, and
// only while the sub-window is still in front (focusing a window behind another would
// bring it forward again). A click that brought the window forward by putting the focus
// into the box under the mouse leaves the keys in that box.
template <class Focus>
void FocusOnActivation(QMdiSubWindow* subWindow, QObject* context, Focus focus)
{
    QObject::connect(subWindow, &QMdiSubWindow::windowStateChanged, context,
                     [subWindow, context, focus](Qt::WindowStates before, Qt::WindowStates now) {
                         if (!(now & Qt::WindowActive) || (before & Qt::WindowActive))
                             return;
                         const bool byClick = QApplication::mouseButtons() != Qt::NoButton;
                         QMetaObject::invokeMethod(
                             context,
                             [subWindow, focus, byClick] {
                                 if (!(subWindow->windowState() & Qt::WindowActive))
                                     return;
                                 if (byClick && ClickedBoxHasFocus(subWindow))
                                     return;
                                 focus();
                             },
                             Qt::QueuedConnection);
                     });
}
