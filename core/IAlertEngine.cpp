/*
 * Keeps the installed factory in a function-local static, built on first use, and runs it on
 * request.
 */
#include "core/IAlertEngine.h"

namespace {

AlertEngineFactory& Factory()
{
    static AlertEngineFactory factory;
    return factory;
}

} // namespace

void SetAlertEngineFactory(AlertEngineFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<IAlertEngine> MakeAlertEngine()
{
    return Factory() ? Factory()() : nullptr;
}
