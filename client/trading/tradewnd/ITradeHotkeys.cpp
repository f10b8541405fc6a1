/*
 * Supplies the hot-key behaviour used until another object is installed: no key is named, no
 * command runs and hot buttons are disabled.
 */
#include "client/trading/tradewnd/ITradeHotkeys.h"

#include "client/trading/tradewnd/TradeWnd.h"

#include <QPushButton>

namespace {

ITradeHotkeys g_default;
ITradeHotkeys* g_hotkeys = &g_default;

} // namespace

QString ITradeHotkeys::TranslateKey(const QEvent&)
{
    return {};
}

int ITradeHotkeys::ExecuteForTrade(const QString&, int)
{
    return 0;
}

int ITradeHotkeys::ExecuteForTradeDtc(const QString&, int)
{
    return 0;
}

QPushButton* ITradeHotkeys::MakeHotButton(TradeWnd& window, int index)
{
    // Index 0 is labelled "HotButton1"; the window is the parent and deletes the button.
    auto* button = new QPushButton(QStringLiteral("HotButton%1").arg(index + 1), &window);
    button->setEnabled(false);
    return button;
}

bool ITradeHotkeys::ConfigureHotButtons(TradeWnd&)
{
    return false;
}

void ITradeHotkeys::RunHotkeyRow(TradeWnd&, int) {}

ITradeHotkeys& GetTradeHotkeys()
{
    return *g_hotkeys;
}

void SetTradeHotkeys(ITradeHotkeys* hotkeys)
{
    // Only the pointer is kept, so the installed object must outlive its use.
    g_hotkeys = hotkeys ? hotkeys : &g_default;
}
