/*
 * Loads the plug-in library and binds its exported functions into a single shared ZUDurPlugin.
 * Load first unloads what was there, binds into a local copy, and takes over the copy and the
 * library only when the required entries are present. A refusal at any step therefore leaves the
 * object as Unload left it, with null entries.
 */
#include "platform/ZUDurPlugin.h"

#include "core/ActionLog.h"

#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace {

// Owns the library for the whole process; ZUDurPlugin::module only borrows this pointer.
std::unique_ptr<QLibrary> g_library;

template <class Entry>
Entry Resolve(QLibrary& library, const char* name)
{
    return reinterpret_cast<Entry>(library.resolve(name));
}

} // namespace

ZUDurPlugin& GetZUDurPlugin()
{
    static ZUDurPlugin plugin;
    return plugin;
}

bool ZUDurPlugin::Load(const QString& path)
{
    Unload();
    if (!QFileInfo(path).isAbsolute()) {
        GetActionLog().Write(0, "Quote-analysis plug-in not loaded: %s is no absolute path", path.toUtf8().constData());
        return false;
    }
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        GetActionLog().Write(0, "Quote-analysis plug-in not loaded: %s", library->errorString().toUtf8().constData());
        return false;
    }
    // Filled aside, so that no caller can reach a pointer into a library that is still about to be
    // refused.
    ZUDurPlugin bound;
    bound.feeds.addLevel1 = Resolve<decltype(bound.feeds.addLevel1)>(*library, "QAAddL1");
    bound.feeds.addQuote = Resolve<decltype(bound.feeds.addQuote)>(*library, "QAAddQuote");
    bound.feeds.addTrade = Resolve<decltype(bound.feeds.addTrade)>(*library, "QAAddTrade");
    bound.QAISExist = Resolve<IsExist>(*library, "QAISExist");
    bound.QACreateWnd = Resolve<CreateWnd>(*library, "QACreateWnd");
    bound.QAFilterDllMsg = Resolve<FilterDllMsg>(*library, "QAFilterDllMsg");
    // QAISExist is left out of this table, so a library without it is still accepted.
    const struct
    {
        bool present;
        const char* name;
    } called[] = {{bound.feeds.addLevel1 != nullptr, "QAAddL1"},
                  {bound.feeds.addQuote != nullptr, "QAAddQuote"},
                  {bound.feeds.addTrade != nullptr, "QAAddTrade"},
                  {bound.QACreateWnd != nullptr, "QACreateWnd"},
                  {bound.QAFilterDllMsg != nullptr, "QAFilterDllMsg"}};
    for (const auto& entry : called) {
        if (entry.present)
            continue;
        GetActionLog().Write(0, "Quote-analysis plug-in %s refused: it has no entry %s", path.toUtf8().constData(), entry.name);
        library->unload();
        return false;
    }
    *this = bound;
    g_library = std::move(library);
    module = g_library.get();
    return true;
}

// The entries become null before the code behind them is unloaded. The explicit unload() is needed
// because destroying a QLibrary does not unload it.
void ZUDurPlugin::Unload()
{
    *this = ZUDurPlugin();
    if (g_library) {
        g_library->unload();
        g_library.reset();
    }
}
