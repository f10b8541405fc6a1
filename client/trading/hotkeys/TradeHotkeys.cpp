#include "client/trading/hotkeys/TradeHotkeys.h"

#include "client/shell/HotkeyKeyEvents.h"
#include "client/trading/hotkeys/TradeWndHotkeyForm.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/window/frmTrade.h"
#include "client/trading/window/frmTradeDtc.h"
#include "core/ClientConfig.h"

namespace {

TradeWnd* WindowOf(ITradePanel& panel)
{
    return dynamic_cast<TradeWnd*>(panel.Widget());
}

frmTrade* TradeFrameOfSlot(int slot)
{
    for (frmTrade* frame : frmTrade::OpenWindows()) {
        if (frame->slotIndex == slot)
            return frame;
    }
    return nullptr;
}

std::string CommandOf(const QString& name)
{
    return GetClientConfig().hotkeys.GetCommand(name.toStdString());
}

} // namespace

TradeHotkeys& TradeHotkeys::Instance()
{
    static TradeHotkeys hotkeys;
    return hotkeys;
}

QString TradeHotkeys::TranslateKey(const QEvent& event)
{
    return TranslateHotkeyEvent(event);
}

int TradeHotkeys::ExecuteForTrade(const QString& name, int slot)
{
    frmTrade* frame = TradeFrameOfSlot(slot);
    TradeWnd* window = frame ? WindowOf(frame->GetTradeWnd()) : nullptr;
    if (!window)
        return 0;
    TradeWndHotkeyForm form(*window, frame);
    return m_interpreter.ExecuteLine(form, CommandOf(name));
}

int TradeHotkeys::ExecuteForTradeDtc(const QString& name, int slot)
{
    if (slot < 0 || slot >= static_cast<int>(DetachedTradeWindowSlots.size()))
        return 0;
    frmTradeDtc* frame = DetachedTradeWindowSlots[static_cast<size_t>(slot)];
    TradeWnd* window = frame ? WindowOf(frame->GetTradeWnd()) : nullptr;
    if (!window)
        return 0;
    TradeWndHotkeyForm form(*window, frame);
    m_interpreter.RememberOrderType(form);
    return m_interpreter.ExecuteLine(form, CommandOf(name));
}

int TradeHotkeys::ExecuteForChart(const QString& name, TradeWnd& window)
{
    TradeWndHotkeyForm form(window, nullptr);
    return m_interpreter.ExecuteLine(form, CommandOf(name));
}

int TradeHotkeys::ExecuteCommand(const QString& line, int slot)
{
    frmTrade* frame = TradeFrameOfSlot(slot);
    TradeWnd* window = frame ? WindowOf(frame->GetTradeWnd()) : nullptr;
    if (!window)
        return 0;
    TradeWndHotkeyForm form(*window, frame);
    return m_interpreter.ExecuteCommand(form, line.toStdString());
}

void RegisterHotkeys()
{
    SetTradeHotkeys(&TradeHotkeys::Instance());
    InstallHotkeyTracker();
}
