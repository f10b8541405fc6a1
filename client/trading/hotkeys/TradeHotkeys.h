#pragma once

#include "client/trading/hotkeys/HotkeyInterpreter.h"
#include "client/trading/tradewnd/ITradeHotkeys.h"

class TradeWnd;

// The hot keys of the trading windows: names the keys through the configuration's
// hot-key table and runs their lines on the window of a trading-window slot, of a
// detached trading-window slot, or on a chart's own order form.
class TradeHotkeys final : public ITradeHotkeys
{
public:
    QString TranslateKey(const QEvent& event) override;
    int ExecuteForTrade(const QString& name, int slot) override;
    int ExecuteForTradeDtc(const QString& name, int slot) override;
    int ExecuteForChart(const QString& name, TradeWnd& window);
    QPushButton* MakeHotButton(TradeWnd& window, int index) override;
    bool ConfigureHotButtons(TradeWnd& window) override;
    void RunHotkeyRow(TradeWnd& window, int row) override;
    // A line given in full (a hot button's), on the window of a trading-window slot;
    // 1 also for an empty line, 0 when no window has the slot or a token failed.
    int ExecuteCommand(const QString& line, int slot);

    HotkeyInterpreter& Interpreter() { return m_interpreter; }

    // The one instance, set as the trading windows' hot keys.
    static TradeHotkeys& Instance();

private:
    HotkeyInterpreter m_interpreter;
};

// Makes the trading windows use the hot-key table and tracks the keys of the whole
// application.
void RegisterHotkeys();
