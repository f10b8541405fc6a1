/*
 * Writes ten chosen columns of the account list's grid to a text file.
 */
#include "client/backoffice/accounts/AccountListText.h"

#include "client/backoffice/accounts/AccListColumns.h"
#include "core/WholeFile.h"
#include "ui/grid/WriteGridCsv.h"

bool WriteAccountListText(const CGridCtrl& grid, const QString& path, QString* reason)
{
    // The array's order is the order in the file; the id, address and modify date are left out.
    static constexpr int kColumns[] = {acclist::kAccount, acclist::kBranch,  acclist::kStatus, acclist::kAcctType,
                                       acclist::kRrno,    acclist::kClearId, acclist::kLinkBP, acclist::kOwner,
                                       acclist::kNote,    acclist::kCreateDate};
    return WriteWholeFile(path, [&grid](QIODevice& file) { WriteGridColumnsText(grid, kColumns, file); }, reason);
}
