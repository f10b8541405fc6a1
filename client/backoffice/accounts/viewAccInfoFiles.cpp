// The account form's file actions: the list's CSV export and the hidden batch rename.
#include "client/backoffice/accounts/viewAccInfo.h"
#include "client/backoffice/FirmFileDialogs.h"
#include "client/backoffice/accounts/viewAccLst.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "records/backoffice/AccountRenameFile.h"
#include "records/StatusText.h"
#include "records/itemTrader.h"

#include <QFile>

void viewAccInfo::OnExportCsv()
{
    if (!m_list)
        return;
    ManagerGridExport exporter("AccountList.csv");
    exporter.pickFile = pickCsvFile;
    exporter.ExportByDialog(this, m_list->Grid());
}

void viewAccInfo::OnBatchRename()
{
    if (!MayCommit()) {
        ShowMessage("No Authority!");
        return;
    }
    const QString path = pickRenameFile ? pickRenameFile() : firmfiles::OpenFileName(this);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        GetActionLog().Write(0, "Batch rename: cannot open %s", path.toLocal8Bit().constData());
        return;
    }
    const QByteArray text = file.readAll();
    const AccountRenameList list = ReadAccountRenames(std::string_view(text.constData(), text.size()));
    for (const AccountRename& rename : list.entries) {
        const itemAccount* found = FindAccountByName(rename.name);
        if (!found) {
            GetActionLog().Write(0, "Batch rename: no account %s", rename.name.c_str());
            continue;
        }
        itemAccount renamed;
        renamed.CopyMain(*found);
        CopyText(renamed.main.name, rename.newName);
        CopyText(renamed.main.rrno, rename.newRrno);
        renamed.main.modifyTime = static_cast<uint32_t>(GetMarketTimer().Now());
        SendAccountUpdate(renamed, renamed.Compare(*found) | 0x1, 0x1, nullptr, nullptr);
    }
    if (list.skipped.empty())
        return;
    std::string summary = "Batch rename: " + std::to_string(list.skipped.size()) + " line(s) skipped:";
    for (const std::string& line : list.skipped) {
        GetActionLog().Write(0, "Batch rename: %s", line.c_str());
        summary += "\n" + line;
    }
    ShowMessage(summary);
}
