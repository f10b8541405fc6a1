/*
 * Runs the two order-settings dialogs against the global configuration. Each command loads its
 * dialog from ClientConfig, runs it modally and, when accepted, copies the result back and stores
 * it through DBHelper; cancelling changes no setting. Both edit the same flag word,
 * config.defOrderFlags.
 */
#include "client/trading/OrderConfigCommands.h"

#include "client/shell/CClientApp.h"
#include "client/shell/DialogRegistry.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/DlgDefOrder.h"
#include "client/trading/DlgOrderHandle.h"
#include "client/trading/IBidAskSwitch.h"
#include "client/trading/window/ITradePanel.h"
#include "client/trading/window/frmTrade.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/DefOrderRule.h"

#include <string>

void OnDefaultOrder(QWidget* parent)
{
    ClientConfig& config = GetClientConfig();
    DlgDefOrder dialog(parent);
    // Must precede OnInitDialog, which reads it to hide the use-global box.
    dialog.globalMode = 1;
    dialog.SetDefaults(config.defOrderListed, config.defOrderOther, config.defOrderOption, config.defOrderFlags);
    dialog.OnInitDialog();
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    dialog.GetDefaults(config.defOrderListed, config.defOrderOther, config.defOrderOption, config.defOrderFlags);
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue("DEFORDN", "Global", config.defOrderListed.ToString());
    db.SetValue("DEFORDQ", "Global", config.defOrderOther.ToString());
    db.SetValue("DEFORDO", "Global", config.defOrderOption.ToString());
    db.SetInt("DEFORDFLG", "Global", config.defOrderFlags);
}

void OnOrderHandle(QWidget* parent)
{
    ClientConfig& config = GetClientConfig();
    DlgOrderHandle dialog(parent);
    dialog.flags = config.defOrderFlags;
    dialog.percentBand = config.defOrderPcent;
    dialog.dollarBand = config.defOrderDollar;
    dialog.OnInitDialog();
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    DBHelper& db = DBHelper::GetInstance();
    // A value is stored here only if it changed, unlike in OnDefaultOrder, which writes its four
    // entries on every OK.
    if (dialog.flags != config.defOrderFlags) {
        config.defOrderFlags = dialog.flags;
        db.SetInt("DEFORDFLG", "Global", config.defOrderFlags);
    }
    if (dialog.percentBand != config.defOrderPcent) {
        config.defOrderPcent = dialog.percentBand;
        db.SetDouble("DEFORDPRG", "Pcent", config.defOrderPcent);
    }
    if (dialog.dollarBand != config.defOrderDollar) {
        config.defOrderDollar = dialog.dollarBand;
        db.SetDouble("DEFORDPRG", "Dollar", config.defOrderDollar);
    }
    // An undecided bid/ask box leaves the switches of open frames alone, and without a screen
    // manager there is no frame list to walk.
    if (!dialog.bidAskChosen || !theApp.Screens())
        return;
    const bool on = config.defOrderFlags & OrderHandleFlags::kBuyBidSellAsk;
    for (ScreenFrame* frame : theApp.Screens()->Frames("frmTrade")) {
        // The switch may sit on the trading window inside a frmTrade or on the frame itself. The
        // window is tried first; a failed cast gives null and the frame is then asked, so a frame
        // with neither is skipped.
        auto* trade = dynamic_cast<frmTrade*>(frame);
        if (auto* form = trade ? dynamic_cast<IBidAskSwitch*>(&trade->GetTradeWnd()) : nullptr)
            form->SetBidAskSwitch(on);
        else if (auto* other = dynamic_cast<IBidAskSwitch*>(frame))
            other->SetBidAskSwitch(on);
    }
}
