#pragma once

#include <QString>

class QEvent;

// The hot-key translator the order forms hand every message to. It names a completed
// hot key and runs its command line on a trading window. Until the hot-key table is
// loaded it names no key.
class HotkeyTranslation
{
public:
    virtual ~HotkeyTranslation() = default;
    // The name of the hot key the event completes, or an empty text.
    virtual QString TranslateKey(const QEvent& event);
    // Runs the named key's command line on the trading window of the slot (in its MDI
    // frame or in its detached twin); 1 when the key was used.
    virtual int ExecuteForTrade(const QString& name, int slot);
    virtual int ExecuteForTradeDtc(const QString& name, int slot);
};

// The process-wide translator; SetHotkeyTranslation(nullptr) puts the default back.
HotkeyTranslation& GetHotkeyTranslation();
void SetHotkeyTranslation(HotkeyTranslation* translation);
