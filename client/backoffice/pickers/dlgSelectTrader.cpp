/*
 * Lists the stored traders that are not deleted, once, while the dialog is built; choosing a row
 * and closing are left to the base class. The null label ids leave both labels without an object
 * name.
 */
#include "client/backoffice/pickers/dlgSelectTrader.h"

#include "records/StatusText.h"
#include "records/itemTrader.h"

dlgSelectTrader::dlgSelectTrader(QWidget* parent)
    : dlgSelectList("Trader", "Name", {nullptr, "1679", nullptr, "1028"}, false, parent)
{
    setObjectName(QStringLiteral("dlgSelectTrader"));
    ForEachTrader([this](const itemTrader& trader) {
        if (trader.IsDeleted())
            return;
        // Role and status share the one status column, joined by a comma.
        AddRow(trader.id, {RecordString(TextOf(trader.login)), BranchText(trader.branchId),
                           QStringLiteral("%1,%2").arg(QLatin1String(trader.GetRoleText()),
                                                       QLatin1String(trader.GetStatusText())),
                           RecordString(TextOf(trader.note)), TimeText(trader.modifyTime)});
    });
    FitRows();
}
