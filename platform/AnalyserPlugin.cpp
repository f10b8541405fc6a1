#include "platform/AnalyserPlugin.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/QuoteAnalyserEntries.h"

#include <QLibrary>
#include <QString>

#include <memory>

namespace {

struct LoadedPlugin
{
    QLibrary library;
    QuoteAnalyserEntries entries;
};

std::unique_ptr<LoadedPlugin> g_plugin;

} // namespace

int LoadAnalyserPlugin(ClientConfig& config)
{
    UnloadAnalyserPlugin(config);
    if (DBHelper::GetInstance().GetIntDef("Analyser", "Enable", 0) != 1)
        return 0;
    const std::string path = config.programDirectory + kAnalyserPluginFile;
    auto plugin = std::make_unique<LoadedPlugin>();
    plugin->library.setFileName(QString::fromStdString(path));
    if (!plugin->library.load()) {
        GetActionLog().Write(0, "Quote-analysis plug-in not loaded: %s", plugin->library.errorString().toUtf8().constData());
        return 0;
    }
    QLibrary& library = plugin->library;
    plugin->entries.addLevel1 = reinterpret_cast<decltype(QuoteAnalyserEntries::addLevel1)>(library.resolve("QAAddL1"));
    plugin->entries.addQuote = reinterpret_cast<decltype(QuoteAnalyserEntries::addQuote)>(library.resolve("QAAddQuote"));
    plugin->entries.addTrade = reinterpret_cast<decltype(QuoteAnalyserEntries::addTrade)>(library.resolve("QAAddTrade"));
    g_plugin = std::move(plugin);
    config.analyserModule = &g_plugin->entries;
    GetActionLog().Write(0, "Quote-analysis plug-in loaded from %s", path.c_str());
    return 1;
}

void UnloadAnalyserPlugin(ClientConfig& config)
{
    config.analyserModule = nullptr;
    if (g_plugin) {
        g_plugin->library.unload();
        g_plugin.reset();
    }
}
