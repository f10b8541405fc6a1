/*
 * Hot keys, hot buttons and configured rows all end in this code, which finds the order window
 * they are meant for and runs their line on it. An entry point resolves a slot or takes a window,
 * wraps it in a TradeWndHotkeyForm that lives for that one call, and hands form and line to the
 * single shared interpreter. Key names are first turned into lines through the configuration's
 * hot-key table. A slot without a usable window gives 0 and runs nothing. RegisterHotkeys connects
 * the shared instance to the trading windows and to the shell.
 */
#include "client/trading/hotkeys/TradeHotkeys.h"

#include "client/shell/HotkeyKeyEvents.h"
#include "client/shell/DialogRegistry.h"
#include "client/trading/hotkeys/DlgCfgHotButtons.h"
#include "client/trading/hotkeys/HotButton.h"
#include "client/trading/hotkeys/HotkeyVerbs.h"
#include "client/trading/hotkeys/dlgCfgHotKey.h"
#include "client/trading/hotkeys/TradeWndHotkeyForm.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/frmTrade.h"
#include "client/trading/window/frmTradeDtc.h"
#include "core/ClientConfig.h"

namespace {

// Null when the panel's widget is not a TradeWnd; the callers treat that like a missing window.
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

// The frame that hosts the window: a trading frame, its detached twin, or none.
QWidget* HostOf(TradeWnd& window)
{
    // The walk starts at the parent and stops at the nearest trading frame of either kind, however
    // many plain widgets lie between.
    for (QWidget* w = window.parentWidget(); w; w = w->parentWidget())
        if (dynamic_cast<frmTrade*>(w) || dynamic_cast<frmTradeDtc*>(w))
            return w;
    return nullptr;
}

HotButton* HotButtonOf(TradeWnd& window, int index)
{
    // Hot-button ids are consecutive, so index 0 is kHotButton1 and index 3 is kHotButton1 + 3.
    return dynamic_cast<HotButton*>(window.Control(tradewnd::kHotButton1 + index));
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
    // The range is checked before the cast, as a negative slot would become a huge index; a slot
    // in range may still be empty.
    if (slot < 0 || slot >= static_cast<int>(DetachedTradeWindowSlots.size()))
        return 0;
    frmTradeDtc* frame = DetachedTradeWindowSlots[static_cast<size_t>(slot)];
    TradeWnd* window = frame ? WindowOf(frame->GetTradeWnd()) : nullptr;
    if (!window)
        return 0;
    TradeWndHotkeyForm form(*window, frame);
    // Has to come before the line runs, while the form still shows the order type it had when the
    // key was pressed.
    m_interpreter.RememberOrderType(form);
    return m_interpreter.ExecuteLine(form, CommandOf(name));
}

int TradeHotkeys::ExecuteForChart(const QString& name, TradeWnd& window)
{
    // Without a frame, a window-switch step in the line does nothing.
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

QPushButton* TradeHotkeys::MakeHotButton(TradeWnd& window, int index)
{
    HotButtonDefs defs;
    LoadHotButtons(defs);
    auto* button = new HotButton(&window);
    button->SetDef(defs.at(static_cast<size_t>(index)));
    // The handler keeps a reference to the window, which holds because the button is the window's
    // child and is deleted with it.
    button->SetActionHandler([&window](int type, int value) { window.OnHotButtonAction(type, value); });
    return button;
}

bool TradeHotkeys::ConfigureHotButtons(TradeWnd& window)
{
    HotButtonDefs defs;
    // Editing starts from what the buttons hold now, not from the stored definitions.
    for (int i = 0; i < static_cast<int>(defs.size()); ++i)
        if (HotButton* button = HotButtonOf(window, i))
            defs[static_cast<size_t>(i)] = button->GetDef();
    DlgCfgHotButtons editor(&window);
    editor.SetDefs(defs);
    // Cancel also returns true, so the result does not tell whether anything changed.
    if (DlgCfgHotButtons::Runner()(editor) != QDialog::Accepted)
        return true;
    defs = editor.GetDefs();
    SaveAllHotButtons(defs);
    for (int i = 0; i < static_cast<int>(defs.size()); ++i)
        if (HotButton* button = HotButtonOf(window, i))
            button->SetDef(defs[static_cast<size_t>(i)]);
    return true;
}

void TradeHotkeys::RunHotkeyRow(TradeWnd& window, int row)
{
    TradeWndHotkeyForm form(window, HostOf(window));
    HotkeyTranslation& hotkeys = GetClientConfig().hotkeys;
    // Comes before the lookup, so that the row id is read from the table as this call leaves it.
    hotkeys.FollowFile();
    m_interpreter.ExecuteCommand(form, hotkeys.GetCommandById(row));
}

void RegisterHotkeys()
{
    SetTradeHotkeys(&TradeHotkeys::Instance());
    InstallHotkeyTracker();
    RegisterHotkeyVerbs();
    RegisterDialogCommand(32868, RunHotKeyConfig);
}
