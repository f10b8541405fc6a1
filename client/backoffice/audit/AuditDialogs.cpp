/*
 * Binds two menu command numbers to handlers that build their dialog on the stack and run it
 * modally, so each opening starts with a fresh dialog.
 */
#include "client/backoffice/audit/AuditDialogs.h"

#include "client/backoffice/audit/DlgAuditReport.h"
#include "client/backoffice/audit/DlgReports.h"
#include "client/shell/DialogRegistry.h"

namespace {
constexpr int kAuditCommand = 32863, kReportsCommand = 32827;
}

void RegisterAuditDialogs()
{
    RegisterDialogCommand(kAuditCommand, [](QWidget* parent) {
        DlgAuditReport dialog(parent);
        dialog.exec();
    });
    RegisterDialogCommand(kReportsCommand, [](QWidget* parent) {
        DlgReports dialog(parent);
        dialog.exec();
    });
}
