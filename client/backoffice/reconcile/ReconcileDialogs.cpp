/*
 * Ties three menu command ids to handlers that build a dialog under the given parent and run it
 * modally, so a dialog's state lasts for one opening.
 */
#include "client/backoffice/reconcile/ReconcileDialogs.h"

#include "client/backoffice/reconcile/DlgLoadData.h"
#include "client/backoffice/reconcile/dlgPositionCheck.h"
#include "client/backoffice/reconcile/dlgUpdateStockInfor.h"
#include "client/shell/DialogRegistry.h"
#include "core/mem/FreedMemory.h"

namespace {
constexpr int kPositionCheckCommand = 32864, kCorporateActionCommand = 33294, kLoadHistoryCommand = 32866;
}

void RegisterReconcileDialogs()
{
    RegisterDialogCommand(kPositionCheckCommand, [](QWidget* parent) {
        {
            // The inner block destroys the dialog, with its comparison, before ReturnFreedMemory
            // runs; in one common scope that memory would still be held.
            dlgPositionCheck dialog(parent);
            dialog.exec();
        }
        // A compare of a large file leaves much freed memory behind.
        ReturnFreedMemory();
    });
    RegisterDialogCommand(kCorporateActionCommand, [](QWidget* parent) {
        dlgUpdateStockInfor dialog(parent);
        dialog.exec();
    });
    RegisterDialogCommand(kLoadHistoryCommand, [](QWidget* parent) {
        DlgLoadData dialog(parent);
        dialog.exec();
    });
}
