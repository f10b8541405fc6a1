// The account form's file actions: the list's CSV export and the hidden batch rename.
#include "client/backoffice/accounts/viewAccInfo.h"
#include "client/backoffice/accounts/viewAccLst.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/RegularFile.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/backoffice/AccountRenameFile.h"
#include "records/itemTrader.h"

#include <QFile>

// Does nothing while the account list has not been created, since the export reads the rows
// straight from its grid.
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
    // The right to commit is checked before a file is chosen, so a refused user sees neither the
    // dialog nor a partial run.
    if (!MayCommit()) {
        ShowMessage("No Authority!");
        return;
    }
    // A set pickRenameFile replaces the dialog; an empty path from either one ends the action
    // without a message.
    const QString path = pickRenameFile ? pickRenameFile() : filedialogs::OpenFileName(this);
    if (path.isEmpty())
        return;
    constexpr size_t kMaxRenameFileBytes = 16 * 1024 * 1024;
    std::string text, error;
    // At most 16,777,216 bytes are accepted. A failed read is written to the action log and shows
    // no message box.
    if (!ReadRegularTextFile(QFile::encodeName(path).toStdString(), kMaxRenameFileBytes, text, &error)) {
        GetActionLog().Write(0, "Batch rename: cannot open %s (%s)", path.toLocal8Bit().constData(),
                             error.empty() ? "no such file" : error.c_str());
        return;
    }
    const AccountRenameList list = ReadAccountRenames(text);
    for (const AccountRename& rename : list.entries) {
        const itemAccount* found = FindAccountByName(rename.name);
        if (!found) {
            GetActionLog().Write(0, "Batch rename: no account %s", rename.name.c_str());
            continue;
        }
        // The edit is made on a copy, so the stored record stays as it was and Compare can work
        // out the difference between the two.
        itemAccount renamed;
        renamed.CopyMain(*found);
        CopyText(renamed.main.name, rename.newName);
        CopyText(renamed.main.rrno, rename.newRrno);
        renamed.main.modifyTime = static_cast<uint32_t>(GetMarketTimer().Now());
        // OR with 0x1 keeps the update mask non-zero even when Compare returns 0.
        SendAccountUpdate(renamed, renamed.Compare(*found) | 0x1, 0x1, nullptr, nullptr);
    }
    // The readable entries have already been sent by now, so a bad line does not hold back the
    // others. Names without an account appear in the log but not in this summary.
    if (list.skipped.empty())
        return;
    std::string summary = "Batch rename: " + std::to_string(list.skipped.size()) + " line(s) skipped:";
    for (const std::string& line : list.skipped) {
        GetActionLog().Write(0, "Batch rename: %s", line.c_str());
        summary += "\n" + line;
    }
    ShowMessage(summary);
}
