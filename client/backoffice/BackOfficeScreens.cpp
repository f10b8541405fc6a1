/*
 * Fills the screen and dialog registries with the back office's entries and installs the hooks
 * through which other modules reach it. One function does it all: a screen is entered as a pair of
 * class and name, a dialog as a command number with the function that runs it. Hooks are callables
 * stored in objects the other modules own, so those modules can call in without including a
 * back-office header. Nothing is opened here; the entries only take effect when the registries or
 * hooks are used later.
 */
#include "client/backoffice/BackOfficeScreens.h"

#include "client/backoffice/accounts/frmAcclist.h"
#include "client/backoffice/allocation/frmAdmAllocate.h"
#include "client/backoffice/allocation/frmAdmAvgPriceAllocation.h"
#include "client/backoffice/allocation/frmAdmBPAllocate.h"
#include "client/backoffice/allocation/frmAdmPOSAllocate.h"
#include "client/backoffice/allocation/frmAdmTradeCombination.h"
#include "client/backoffice/audit/AuditDialogs.h"
#include "client/backoffice/branches/frmBranch.h"
#include "client/backoffice/bank/frmBankAcctConfig.h"
#include "client/backoffice/bank/frmFlatoutNew.h"
#include "client/backoffice/confirm/frmAdmConfirmOrders.h"
#include "client/backoffice/deals/frmDealEdit.h"
#include "client/backoffice/exposure/SymExpoObj.h"
#include "client/backoffice/exposure/frmAdmSymExpo.h"
#include "client/backoffice/history/frmHisReport.h"
#include "client/backoffice/links/frmAcct_Access.h"
#include "client/backoffice/orders/frmAdmOrders.h"
#include "client/backoffice/positions/frmPosition.h"
#include "client/backoffice/reconcile/ReconcileDialogs.h"
#include "client/backoffice/routes/frmRouteCfg.h"
#include "client/backoffice/security/dlgSecurityControl.h"
#include "client/backoffice/security/dlgUntradableList.h"
#include "client/backoffice/security/frmAdmSecInfo.h"
#include "client/backoffice/tickets/frmAdmTickets.h"
#include "client/backoffice/traders/frmTraderlist.h"
#include "client/backoffice/trades/frmAdmTrades.h"
#include "client/shell/CClientApp.h"
#include "client/shell/DialogRegistry.h"
#include "client/shell/ScreenRegistry.h"
#include "client/shell/TradesOfOrder.h"

void RegisterBackOfficeScreens()
{
    // The template argument picks the class and the string is the name it is registered under. The
    // compiler does not compare the two, so renaming a class leaves its string as it was.
    RegisterScreen<frmAcclist>("frmAcclist");
    RegisterScreen<frmAdmAllocate>("frmAdmAllocate");
    RegisterScreen<frmAdmAvgPriceAllocation>("frmAdmAvgPriceAllocation");
    RegisterScreen<frmAdmTradeCombination>("frmAdmTradeCombination");
    RegisterScreen<frmAdmBPAllocate>("frmAdmBPAllocate");
    RegisterScreen<frmAdmPOSAllocate>("frmAdmPOSAllocate");
    // Lets the risk manager open the account list and the equity dialog.
    InstallAccountScreenHooks();
    RegisterScreen<frmBranch>("frmBranch");
    RegisterScreen<frmAdmConfirmOrders>("frmAdmConfirmOrders");
    RegisterScreen<frmDealEdit>("frmDealEdit");
    RegisterScreen<frmAcct_Access>("frmAcct_Access");
    RegisterScreen<frmAdmOrders>("frmAdmOrders");
    RegisterScreen<frmPosition>("frmPosition");
    RegisterScreen<frmAdmSecInfo>("frmAdmSecInfo");
    // These dialogs are entered by command number, with a function to run in place of a class.
    RegisterDialogCommand(32858, RunSecurityControl);
    RegisterDialogCommand(32942, RunUntradableList);
    RegisterScreen<frmAdmTickets>("frmAdmTickets");
    RegisterScreen<frmAdmTrades>("frmAdmTrades");
    RegisterScreen<frmTraderlist>("frmTraderlist");
    InstallTraderScreenHooks();
    // The hook accessor returns a reference, so this assignment replaces whatever search was
    // installed before.
    TradesOfOrderHook() = frmAdmTrades::SearchTradesOfOrder;
    RegisterScreen<frmAdmSymExpo>("frmAdmSymExpo");
    RegisterScreen<frmRouteCfg>("frmRouteCfg");
    RegisterScreen<frmBankAcctConfig>("frmBankAcctConfig");
    RegisterScreen<frmFlatoutNew>("frmFlatoutNew");
    RegisterScreen<frmHisOrders>("frmHisOrders");
    RegisterScreen<frmHisTrades>("frmHisTrades");
    RegisterScreen<frmHisTickets>("frmHisTickets");
    RegisterScreen<frmHisPosition>("frmHisPosition");
    RegisterAuditDialogs();
    RegisterReconcileDialogs();
    // The lambda captures nothing, so it holds no screen alive and may be called whether or not an
    // exposure window exists.
    theApp.clearSymbolExposure = [] { FreeExposureList(); };
}
