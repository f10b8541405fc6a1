#include "client/market/news/NewsConfigure.h"

#include "core/ActionLog.h"

namespace {

// Until the settings dialog is part of the program the right click changes nothing.
bool RunDialog(QWidget*, NewsLook&, QString&)
{
    GetActionLog().Write(0, "News settings dialog not available");
    return false;
}

NewsConfigureRunner& Runner()
{
    static NewsConfigureRunner runner = RunDialog;
    return runner;
}

} // namespace

bool RunNewsConfigure(QWidget* parent, NewsLook& look, QString& defaultGroup)
{
    return Runner() && Runner()(parent, look, defaultGroup);
}

NewsConfigureRunner SetNewsConfigureRunner(NewsConfigureRunner runner)
{
    NewsConfigureRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}
