#include "client/backoffice/traders/TraderListText.h"

#include "client/backoffice/traders/TraderListColumns.h"
#include "ui/grid/CGridCtrl.h"

#include <QSaveFile>

bool WriteTraderListText(const CGridCtrl& grid, const QString& path)
{
    using namespace traderlist;
    static constexpr int kExported[] = {kLogon, kBranch, kType, kStatus, kRestrict, kOwner, kAddress1, kNote, kCreate};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray line;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        line.clear();
        for (int col : kExported) {
            if (col != kExported[0])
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
    if (file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
