// A quote-analysis plug-in for the tests: it keeps the last call of each feed entry as
// text (TestAnalyserLastCall), makes a label as its window, and its filter consumes
// '#' key presses and keeps the text of every key event it sees (TestAnalyserSeenKeys).
// Built once more without QAAddQuote, a library the client refuses.
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include <cstdint>
#include <cstdio>
#include <string>

#define VARENTA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

char g_lastCall[256];
std::string g_seenKeys;

} // namespace

VARENTA_EXPORT void QAAddL1(const char* symbol, double ask, double bid, int32_t time)
{
    std::snprintf(g_lastCall, sizeof g_lastCall, "L1 %s %.2f %.2f %d", symbol, ask, bid, time);
}

#ifndef VARENTA_TEST_PLUGIN_WITHOUT_QUOTE
VARENTA_EXPORT void QAAddQuote(const char* symbol, uint32_t participant, uint32_t flags, double price, int32_t size,
                               int32_t time)
{
    std::snprintf(g_lastCall, sizeof g_lastCall, "Q %s %u %u %.2f %d %d", symbol, participant, flags, price, size, time);
}
#endif

VARENTA_EXPORT void QAAddTrade(const char* symbol, double price, int32_t size, uint16_t condition, int32_t time)
{
    std::snprintf(g_lastCall, sizeof g_lastCall, "T %s %.2f %d %u %d", symbol, price, size, unsigned{condition}, time);
}

VARENTA_EXPORT int QAISExist()
{
    return 1;
}

VARENTA_EXPORT QWidget* QACreateWnd(QWidget* parent, int childId)
{
    auto* window = new QLabel(QStringLiteral("Quote analysis %1").arg(childId, 0, 16), parent);
    window->setObjectName(QStringLiteral("TestAnalyserWindow"));
    window->setFocusPolicy(Qt::StrongFocus);
    return window;
}

VARENTA_EXPORT int QAFilterDllMsg(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    auto* key = static_cast<QKeyEvent*>(event);
    g_seenKeys += key->text().toStdString();
    return key->text() == QStringLiteral("#") ? 1 : 0;
}

VARENTA_EXPORT const char* TestAnalyserLastCall()
{
    return g_lastCall;
}

VARENTA_EXPORT const char* TestAnalyserSeenKeys()
{
    return g_seenKeys.c_str();
}
