/*
 * Maps frame class names to factories in one table and builds frames from it. MakeScreenFrame
 * falls back to a plain ScreenFrame for a class without an entry.
 */
#include "client/shell/ScreenRegistry.h"

#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"

#include <map>
#include <string>

namespace {

std::map<std::string, ScreenFactory>& Factories()
{
    // Built on first use, so registering works even during static initialisation.
    static std::map<std::string, ScreenFactory> factories;
    return factories;
}

} // namespace

ScreenFactory RegisterScreen(const char* frameClass, ScreenFactory factory)
{
    ScreenFactory& slot = Factories()[frameClass];
    ScreenFactory previous = std::move(slot);
    slot = std::move(factory);
    // An empty factory removes the entry, so putting back an empty previous one undoes a
    // registration.
    if (!slot)
        Factories().erase(frameClass);
    return previous;
}

bool IsScreenRegistered(const char* frameClass)
{
    return Factories().count(frameClass) != 0;
}

ScreenFrame* MakeScreenFrame(const ScreenDef& def, QMdiArea* mdi)
{
    const auto it = Factories().find(def.frameClass);
    if (it != Factories().end())
        return it->second(def, mdi);
    return new ScreenFrame(def, mdi);
}
