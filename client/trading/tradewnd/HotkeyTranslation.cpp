/*
 * Supplies a default translator that recognises no key, and the pointer through which another can
 * replace it.
 */
#include "client/trading/tradewnd/HotkeyTranslation.h"

namespace {

HotkeyTranslation g_default;
HotkeyTranslation* g_translation = &g_default;

} // namespace

QString HotkeyTranslation::TranslateKey(const QEvent&)
{
    return {};
}

int HotkeyTranslation::ExecuteForTrade(const QString&, int)
{
    return 0;
}

int HotkeyTranslation::ExecuteForTradeDtc(const QString&, int)
{
    return 0;
}

HotkeyTranslation& GetHotkeyTranslation()
{
    return *g_translation;
}

void SetHotkeyTranslation(HotkeyTranslation* translation)
{
    // Ownership is not taken: the caller keeps the translator alive while installed.
    g_translation = translation ? translation : &g_default;
}
