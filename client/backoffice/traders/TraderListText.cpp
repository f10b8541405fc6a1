/*
 * Exports nine of the trader list's columns, leaving out the id, second address, modify date,
 * agreement and last login.
 */
#include "client/backoffice/traders/TraderListText.h"

#include "client/backoffice/traders/TraderListColumns.h"
#include "core/WholeFile.h"
#include "ui/grid/WriteGridCsv.h"

bool WriteTraderListText(const CGridCtrl& grid, const QString& path, QString* reason)
{
    using namespace traderlist;
    // Columns are named by enum value, so the choice follows the list's layout.
    static constexpr int kExported[] = {kLogon, kBranch, kType, kStatus, kRestrict, kOwner, kAddress1, kNote, kCreate};
    return WriteWholeFile(path, [&grid](QIODevice& file) { WriteGridColumnsText(grid, kExported, file); }, reason);
}
