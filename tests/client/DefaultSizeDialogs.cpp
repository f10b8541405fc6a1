// The dialogs of the default-size check and how each opens.
#include "tests/client/DefaultSizeDialogs.h"

#include "client/alerts/AlertItem.h"
#include "client/alerts/IAlertPopups.h"
#include "client/alerts/dlgAlertItemEdit.h"
#include "client/alerts/dlgAlertPopup.h"
#include "client/alerts/dlgBPAlert.h"
#include "client/alerts/dlgConditionEdit.h"
#include "client/backoffice/accounts/dlgEquity.h"
#include "client/backoffice/allocation/dlgAdmTradeComb.h"
#include "client/backoffice/allocation/dlgAllocTradeList.h"
#include "client/backoffice/allocation/dlgTradeCombination.h"
#include "client/backoffice/bank/dlgBankAcctConfig.h"
#include "client/backoffice/cards/DlgAddServer.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "client/backoffice/confirm/dlgChangeRoute.h"
#include "client/backoffice/orders/dlgAdmOrderModify.h"
#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/backoffice/pickers/dlgSelectTrader.h"
#include "client/backoffice/positions/dlgAdmPositionEdit.h"
#include "client/backoffice/reconcile/dlgUpdateStockInforEdit.h"
#include "client/backoffice/security/dlgAdmSecInfoNewSymbol.h"
#include "client/backoffice/trades/dlgAdmTradeModify.h"
#include "client/backoffice/uploads/DlgUploadFile.h"
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/dlgCfgAcctMng.h"
#include "client/managers/grids/dlgOrderRequestNew.h"
#include "client/managers/risk/dlgLossCtrlConfig.h"
#include "client/managers/risk/dlgRiskCtrlConfig.h"
#include "client/managers/trade/DlgOrderConfigure.h"
#include "client/managers/trade/DlgSubtrades.h"
#include "client/managers/trade/DlgTradeAlertEdit.h"
#include "client/market/clock/dlgCfgMktClock.h"
#include "client/market/level2/dlgCfgLv2Color.h"
#include "client/market/minder/MKTMinderSettings.h"
#include "client/market/minder/MinderColumns.h"
#include "client/market/minder/dlgMKTMinderCfg.h"
#include "client/market/news/DlgNewsConfigure.h"
#include "client/market/options/ChainSettings.h"
#include "client/market/options/OptionLook.h"
#include "client/market/options/dlgCfgOptions.h"
#include "client/market/options/dlgOptChart.h"
#include "client/market/quoteinfo/QuoteInfoSettings.h"
#include "client/market/quoteinfo/dlgcfgQuoteInfo.h"
#include "client/market/tickers/L1TickerSettings.h"
#include "client/market/tickers/dlgCfgHiLowTicker.h"
#include "client/market/tickers/dlgCfgL1TickerNew.h"
#include "client/market/tickers/frmHiLowTicker.h"
#include "client/market/timesales/TimeSellSettings.h"
#include "client/market/timesales/dlgCfgTSColor.h"
#include "client/market/toplist/DlgToplistConfig.h"
#include "client/shell/AutoMessageBox.h"
#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/DlgAuthorizationCode.h"
#include "client/shell/DlgLogin.h"
#include "client/shell/FileDialogs.h"
#include "client/shell/DlgRouteConfigure.h"
#include "client/shell/QtUserNotify.h"
#include "client/shell/ShellCommands.h"
#include "client/shell/frame/dlgNoLinkHint.h"
#include "client/trading/basket/BasketSettings.h"
#include "client/trading/basket/dlgBasketEnter.h"
#include "client/trading/basket/dlgCfgBasket.h"
#include "client/trading/dialogs/DlgCxlReplaceOrder.h"
#include "client/trading/dialogs/dlgOrderConfirmation.h"
#include "client/trading/dialogs/dlgOrderModifyRange.h"
#include "client/trading/hotkeys/DlgCfgHotButtons.h"
#include "client/trading/orderroad/DlgStopOrder.h"
#include "client/trading/orderroad/dlgCallingTime.h"
#include "client/trading/window/BookSettings.h"
#include "client/update/CUpdateHelper.h"
#include "client/update/dlgUpgrade.h"
#include "client/update/dlgUpgradeInfo.h"
#include "core/ColumnsHelper.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemPerson.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace defaultsizedialogs {
namespace {

// Builds the table that drives the dialog half of the default-size test: for each dialog a label,
// the demo user who may open it, and a callable that brings it up. Small factories make the common
// callables, from a menu command, a dialog class with its arguments, a file dialog or a pressed
// contact card, and dialogs that need records or setters get a lambda of their own. Nothing opens
// while the table is built. The test picks the entries of the user logged on and runs each
// callable in turn, so the callables look up the main window and the demo records only at that
// moment.
QWidget* Main()
{
    return theApp.MainFrame();
}

// Runs a dialog made with `args` and the main window as its parent modally, as its
// callers do (some delete themselves when they close).
template <class D, class... Args>
std::function<void()> Run(Args... args)
{
    // The arguments are copied into the callable when the table is made, so a value such as
    // BasketSettings::Read() is read then, and for the entries of other users too. Main() is
    // called only when the dialog opens. The copies are const inside the lambda, so D's
    // constructor must accept them by value or by const reference.
    return [args...] {
        // QPointer turns null if the dialog is destroyed during exec(), so the delete below then
        // does nothing. A raw pointer would be deleted twice for a dialog that deletes itself, and
        // an object on the stack could not delete itself at all.
        QPointer<D> dialog = new D(args..., Main());
        dialog->exec();
        delete dialog.data();
    };
}

std::function<void()> Command(int id)
{
    // Only the id is kept. The application handles it at opening time, with the user and windows
    // of that moment, just as when the menu item is chosen.
    return [id] { theApp.OnCommand(id); };
}

// A file dialog opened by the command, in the program directory with a screen file in
// it (its name, size, type and date to show).
std::function<void()> FileDialogOf(int id)
{
    // The order matters: the file has to be on disk before the command opens the dialog, because
    // the check waits until the dialog's list has at least one row and then measures the texts in
    // it.
    return [id] {
        QFile file(filedialogs::InProgramDirectory(QStringLiteral("Morning.scr")));
        // WriteOnly truncates, so the second file dialog of a run finds the same 12345 bytes and
        // not a longer file. A failed open or a short write is recorded as a test failure, but the
        // dialog still opens.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(12345, 'x')) == 12345);
        // Closing flushes the buffered bytes, so the list reads the full size from the disk.
        file.close();
        // Done before each command, so that a folder remembered from an earlier file dialog does
        // not decide where this one starts.
        filedialogs::ForgetLastFolder();
        theApp.OnCommand(id);
    };
}

// A contact card pressed: its pop-up shows over it. The card goes with the main window.
template <class Card>
std::function<void()> CardPopupOf()
{
    return [] {
        // The host is left alive on purpose: the card and its pop-up must still exist after this
        // callable returns, when they may yet be checked. Its parent, the main window, deletes it.
        auto* host = new QWidget(Main());
        (new QLabel(host))->setObjectName(QStringLiteral("1"));
        // The label above carries the same number as its object name, and it is made before the
        // card is created in that host.
        Card* card = Card::Create(1, host);
        // Shown after its children are made, since Qt shows them along with their parent, while a
        // child added to a visible parent stays hidden until it is shown itself.
        host->show();
        QTest::mousePress(card, Qt::LeftButton);
        // The press gets its release, so the card is not left as if the button were still held
        // down.
        QTest::mouseRelease(card, Qt::LeftButton);
    };
}

} // namespace
} // namespace defaultsizedialogs

std::vector<DefaultSizeDialog> DefaultSizeDialogs()
{
    using namespace defaultsizedialogs;
    // The user must match a desk of the test that has its dialogs flag set, or the entry is never
    // opened. The name is what a fault report shows. The test asks for the table once per desk, so
    // settings passed through Run stay as they were at that point even if an earlier dialog
    // changes them.
    return {
        // The main menu's dialogs.
        {"Config > DefaultOrder", "alice", Command(32820)},
        {"Config > OrderHandle", "alice", Command(32831)},
        {"Config > Network", "alice", Command(cmd::NetworkConfig)},
        {"Config > Focused Market Maker List", "alice", Command(cmd::EcnList)},
        {"Config > Hot Key", "alice", Command(32868)},
        {"Logon > Logout", "alice", Command(cmd::Logout)},
        {"Logon > Change Password", "alice", Command(cmd::ChangePassword)},
        {"Tools > Network Tools", "alice", Command(cmd::NetworkTools)},
        {"Logon > Logon (the login dialog)", "alice", Run<DlgLogin>()},
        {"File > Open Screen (a file dialog)", "alice", FileDialogOf(57601)},
        {"File > Save Screen (a file dialog)", "alice", FileDialogOf(57603)},
        {"Help > About Client", "alice", Command(cmd::AppAbout)},
        {"Help > Window Background Config", "alice", Command(cmd::WindowBackground)},
        {"File > Open Screen From Server", "alice", Command(33316)},
        {"Two-factor set-up", "alice", Command(cmd::TwoFactorSetup)},
        {"Short-sale list editor", "ann", Command(33312)},
        {"Leverage alert settings", "alice", Command(33318)},
        {"Check for updates", "alice", Command(33332)},
        {"Debug console", "alice", [] { Main()->setFocus(); theApp.MainFrame()->OnCommand(33346); }},
        {"Manager > PositionCheck", "ann", Command(32864)},
        {"Manager > Extra > Corporate Action", "ann", Command(33294)},
        {"Manager > Extra > Reports", "ann", Command(32827)},
        {"Manager > Extra > OATS", "ann", Command(32863)},
        {"Manager > Extra > Load History", "ann", Command(32866)},
        {"Security control", "ann", Command(32858)},
        {"Untradable list", "ann", Command(32942)},
        // Dialogs of the trading screens.
        {"Hot buttons", "alice", Run<DlgCfgHotButtons>()},
        {"Stop Order", "alice", Run<DlgStopOrder>()},
        {"Calling time", "alice", Run<dlgCallingTime>()},
        {"Order preview", "mark",
         [] {
             // On the stack, as the order has to be set between construction and exec(). Its
             // destructor takes it off the main window's list of children, so it is not deleted a
             // second time.
             dlgOrderConfirmation dialog(Main());
             // Without order 3001 the dialog still opens, just with no order set, and its fixed
             // texts are checked all the same.
             if (const itemOrder* order = FindOrder(3001))
                 dialog.SetOrder(*order);
             dialog.exec();
         }},
        {"Modify range", "mark",
         [] {
             dlgOrderModifyRange dialog(Main());
             dialog.SetOrder(FindOrder(3008));
             // exec() returns only when the dialog closes, so the order has to be set before it.
             dialog.exec();
         }},
        {"Cancel/replace", "alice", Run<DlgCxlReplaceOrder>()},
        {"Basket Add Order", "alice", Run<dlgBasketEnter>(QStringLiteral("Add Order"), nullptr, nullptr)},
        {"Basket colours", "alice", Run<dlgCfgBasket>(BasketSettings::Read())},
        {"Trade manager Config", "alice", Run<DlgOrderConfigure>()},
        {"Executed beeper", "alice", Run<DlgTradeAlertEdit>()},
        {"Order executions", "mark",
         [] {
             DlgSubtrades dialog(Main());
             dialog.SetOrderId(3008);
             dialog.exec();
         }},
        {"Order request filter", "alice", Run<dlgOrderRequestNew>()},
        {"Account manager Config", "alice",
         [] {
             // Declared before the dialog, which is given its address: locals are destroyed in
             // reverse order, so the columns outlive the dialog.
             ColumnsHelper columns;
             for (const ColumnDef& def : accountcolumns::PositionGrid())
                 columns.AddColumn(def);
             dlgCfgAcctMng dialog(Main());
             dialog.SetMode('p');
             dialog.SetColumns(&columns);
             dialog.exec();
         }},
        // Alerts.
        {"Alert edit", "alice", Run<dlgAlertItemEdit>(AlertItem(), dlgAlertItemEdit::FindAlert())},
        {"Alert condition", "alice", Run<dlgConditionEdit>(dlgConditionEdit::Row())},
        {"Alert popup", "alice", Run<dlgAlertPopup>(AlertPopupInfo{1, "DEMO ask", "DEMO", "A4101.5"})},
        {"Buying-power alert", "alice", Run<dlgBPAlert>(uint32_t(1001))},
        // Market screens' settings.
        {"Options Config", "alice", Run<dlgCfgOptions>(OptionLook::Read(), ChainSettings())},
        {"Option strategy chart", "alice", Run<dlgOptChart>()},
        {"Level 2 Config", "alice", Run<dlgCfgLv2Color>(BookSettings())},
        {"Quote Info Config", "alice", Run<dlgcfgQuoteInfo>(QuoteInfoLook::Read())},
        {"L1 ticker settings", "alice", Run<dlgCfgL1TickerNew>(QString(), L1TickerSettings::Read())},
        {"High/low ticker settings", "alice", Run<dlgCfgHiLowTicker>(QString(), HiLowTickerSettings::Read())},
        {"Market watch Config", "alice",
         [] {
             ColumnsHelper columns;
             DefineMinderColumns(columns);
             // The columns are filled first because the constructor takes them. The settings are
             // read here at opening, unlike those handed to Run, which are read when the table is
             // made.
             dlgMKTMinderCfg dialog(columns, MKTMinderSettings::Read(), Main());
             dialog.exec();
         }},
        {"Time and sales Config", "alice", Run<dlgCfgTSColor>(TimeSellSettings::Read())},
        {"Market clock Config", "alice", Run<dlgCfgMktClock>(0, 0, 0)},
        {"News Config", "alice", Run<DlgNewsConfigure>(DlgNewsConfigure::Fields())},
        {"Top 20 Config", "alice", Run<DlgToplistConfig>()},
        // The shell's.
        {"Link hint", "alice", Run<dlgNoLinkHint>()},
        {"Authorization code", "alice", Run<DlgAuthorizationCode>()},
        {"Route Configure", "alice", Run<DlgRouteConfigure>()},
        {"Update notice", "alice", Run<AutoMessageBox>()},
        {"Update available", "alice",
         [] {
             // Written out because Run would take the result of Instance() by value while the
             // table is being made. Here it is fetched at opening, and QPointer again covers a
             // dialog that deletes itself.
             QPointer<dlgUpgradeInfo> dialog = new dlgUpgradeInfo(CUpdateHelper::Instance(), Main());
             dialog->exec();
             delete dialog.data();
         }},
        {"Update progress", "alice",
         [] {
             QPointer<dlgUpgrade> dialog = new dlgUpgrade(CUpdateHelper::Instance(), Main());
             dialog->exec();
             delete dialog.data();
         }},
        {"Refusal box", "ann",
         [] {
             // The temporary notifier lives until Prompt returns. The long one-line message tests
             // whether the box grows to fit its text.
             QtUserNotify().Prompt("Row 1: the key Route,SubRoute,Type has 31 characters, at most 29 are allowed.",
                                   "Varenta", PromptButtons::Ok);
         }},
        // Back office.
        {"Trade Modify", "ann",
         [] {
             const itemTrade* trade = FindTrade(8003);
             // The conditional yields a copy, so the dialog is not handed the stored trade itself.
             // If trade 8003 is not found, an empty trade opens the dialog instead.
             dlgAdmTradeModify dialog(trade ? *trade : itemTrade(), Main());
             dialog.exec();
         }},
        {"New Trade", "ann", Run<dlgAdmTradeModify>(itemTrade())},
        {"Order Details", "ann", Run<dlgAdmOrderModify>(uint32_t(3001))},
        {"Position Edit", "ann",
         [] {
             const itemPosition* position = FindPosition(1002, "IBM", 3);
             // As with the trade, a copy of the position, or an empty one when the lookup finds
             // none.
             dlgAdmPositionEdit dialog(position ? *position : itemPosition(), Main());
             dialog.exec();
         }},
        {"Equity", "ann",
         [] {
             dlgEquity dialog(Main());
             // A missing account only leaves the equity unset, and the dialog is still shown and
             // checked.
             if (const itemAccount* account = FindAccount(1001))
                 dialog.SetEquity(account->equity, true);
             dialog.exec();
         }},
        {"Risk settings", "ann",
         [] {
             if (itemAccount* account = FindAccount(1001)) {
                 dlgRiskCtrlConfig dialog(*account, Main());
                 dialog.exec();
             }
         }},
        {"K.O.V.A.", "ann", Run<dlgLossCtrlConfig>()},
        {"Bank account", "ann", Run<dlgBankAcctConfig>()},
        {"Select trader", "ann", Run<dlgSelectTrader>()},
        {"Select account", "ann", Run<dlgSelectAccount>()},
        {"Change route", "ann",
         Run<dlgChangeRoute>(QStringLiteral("ARCA"), std::vector<std::string>{"ARCA", "INET"})},
        {"Upload file", "ann", Run<DlgUploadFile>()},
        {"Allocation trade list", "ann", Run<dlgAllocTradeList>(uint32_t(3008))},
        {"Combination trade", "ann",
         [] {
             const itemTrade* trade = FindTrade(8003);
             // The same trade 8003 as in Trade Modify, again as a copy or an empty record, so this
             // dialog opens in either case.
             dlgAdmTradeComb dialog(trade ? *trade : itemTrade(), dlgAdmTradeComb::Picked(), Main());
             dialog.exec();
         }},
        {"Trade combination", "ann", Run<dlgTradeCombination>()},
        {"Stock change edit", "ann", Run<dlgUpdateStockInforEdit>()},
        {"New symbol", "ann", Run<dlgAdmSecInfoNewSymbol>()},
        {"Add server", "ann", Run<DlgAddServer>()},
        {"Address card", "ann", CardPopupOf<wndAddress>()},
        {"Person card", "ann", CardPopupOf<wndPerson>()},
    };
}
