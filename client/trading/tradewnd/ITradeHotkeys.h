#pragma once

#include <QString>

class QEvent;
class QPushButton;
class TradeWnd;

// The hot keys as the order forms see them: every key message is handed over, and a
// completed hot key runs its command line on the form's trading window. Until the hot
// keys are registered no key is named.
class ITradeHotkeys
{
public:
    virtual ~ITradeHotkeys() = default;
    // The name of the hot key the event completes, or an empty text.
    virtual QString TranslateKey(const QEvent& event);
    // Runs the named key's command line on the trading window of the slot (in its MDI
    // frame or in its detached twin); 1 when the key was used.
    virtual int ExecuteForTrade(const QString& name, int slot);
    virtual int ExecuteForTradeDtc(const QString& name, int slot);

    // The window's hot button `index` (0 to 4), a child of the window; until the hot
    // buttons are registered a disabled plain button.
    virtual QPushButton* MakeHotButton(TradeWnd& window, int index);
    // The window's Hot Buttons command; false when it has nothing to offer.
    virtual bool ConfigureHotButtons(TradeWnd& window);
    // A hot button's action 2: runs the hot-key row with this number on the window.
    virtual void RunHotkeyRow(TradeWnd& window, int row);
};

// The hot keys in force (never null); SetTradeHotkeys(nullptr) puts the default back.
ITradeHotkeys& GetTradeHotkeys();
void SetTradeHotkeys(ITradeHotkeys* hotkeys);
