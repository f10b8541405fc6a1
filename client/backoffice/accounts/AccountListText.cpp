#include "client/backoffice/accounts/AccountListText.h"

#include "client/backoffice/accounts/AccListColumns.h"
#include "ui/grid/CGridCtrl.h"

#include <QSaveFile>

bool WriteAccountListText(const CGridCtrl& grid, const QString& path)
{
    static constexpr int kColumns[] = {acclist::kAccount, acclist::kBranch,  acclist::kStatus, acclist::kAcctType,
                                       acclist::kRrno,    acclist::kClearId, acclist::kLinkBP, acclist::kOwner,
                                       acclist::kNote,    acclist::kCreateDate};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray line;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        line.clear();
        for (int col : kColumns) {
            if (!line.isEmpty() || col != kColumns[0])
                line += '\t';
            QByteArray cell = grid.GetItemText(row, col).toUtf8();
            for (char& c : cell)
                if (c == '\t' || c == '\r' || c == '\n')
                    c = ' ';
            line += cell;
        }
        line += "\r\n";
        file.write(line);
    }
    return file.commit();
}
