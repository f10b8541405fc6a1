#pragma once

#include <QObject>

// Passes every event of the application to the plug-in's filter before the client
// handles it, except key and input-method events of password fields and of the login
// dialog, which the plug-in never sees. An event the filter consumes goes no further.
class ZUDurEventFilter : public QObject
{
public:
    using QObject::QObject;

    // True for an event the plug-in may not see.
    static bool IsShielded(QObject* receiver, QEvent* event);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
};
