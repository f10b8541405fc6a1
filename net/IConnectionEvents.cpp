#include "net/IConnectionEvents.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

class NullConnectionEvents final : public IConnectionEvents
{
public:
    void ConnectionStatusChanged() override {}
    void SwitchLine() override {}
};

NullConnectionEvents g_nullEvents;
IConnectionEvents* g_events = &g_nullEvents;

} // namespace

IConnectionEvents& ConnectionEvents()
{
    return *g_events;
}

void SetConnectionEvents(IConnectionEvents* events)
{
    g_events = events ? events : &g_nullEvents;
}

void PostSwitchLine()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Looked up when it runs, so a window that has gone meanwhile is not called.
    QMetaObject::invokeMethod(app, [] { ConnectionEvents().SwitchLine(); }, Qt::QueuedConnection);
}
