/*
 * Ties together the plug-in library, the config's pointer to its feeds and the event filter on the
 * application. Loading begins with a full unload, so a repeated or failed load leaves neither an
 * old filter nor an old feeds pointer. Unloading clears the pointer and the filter before the
 * library code goes away.
 */
#include "platform/AnalyserPlugin.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "platform/ZUDurEventFilter.h"
#include "platform/ZUDurPlugin.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

namespace {

// The application is the filter's parent and may delete it first; this then reads null and the
// later delete does nothing.
QPointer<ZUDurEventFilter> g_filter;

} // namespace

int LoadAnalyserPlugin(ClientConfig& config)
{
    UnloadAnalyserPlugin(config);
    const std::string path = config.programDirectory + kAnalyserPluginFile;
    ZUDurPlugin& plugin = GetZUDurPlugin();
    if (!plugin.Load(QString::fromStdString(path)))
        return 0;
    config.analyserModule = &plugin.feeds;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        g_filter = new ZUDurEventFilter(app);
        app->installEventFilter(g_filter);
    }
    GetActionLog().Write(0, "Quote-analysis plug-in loaded from %s", path.c_str());
    return 1;
}

void UnloadAnalyserPlugin(ClientConfig& config)
{
    config.analyserModule = nullptr;
    delete g_filter.data();
    GetZUDurPlugin().Unload();
}

bool IsAnalyserPluginLoaded()
{
    return GetZUDurPlugin().module != nullptr;
}
