/*
 * Writes a manager grid to CSV by two routes: a grid's cells go out in one call, while a list of
 * records is handed to a ListCsvWriter that reports through a callback. Either way the outcome
 * ends in TellExported for an export by dialog and in MinuteWritten for a minute tick. Each of the
 * two exports has its own writer, so a long one by dialog doesn't hold up the minute file.
 */
#include "client/managers/grids/ManagerGridExport.h"

#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/WholeFile.h"
#include "ui/grid/WriteGridCsv.h"

#include <QFileInfo>

QString ManagerGridExport::PickPath(QWidget* parent) const
{
    QString path;
    if (pickFile)
        path = pickFile();
    else
        path = filedialogs::SaveFileName(parent, QStringLiteral("Export File"), QStringLiteral("CSV File(*.csv)"));
    // Just the last part of the path is checked, so a dot in a folder name doesn't count: "orders"
    // becomes "orders.csv", while "orders.txt" stays as it is.
    if (!path.isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
        path += QStringLiteral(".csv");
    return path;
}

void ManagerGridExport::TellExported(bool written, const QString& reason)
{
    ShowMessage(written ? std::string("Exporting successful!") : WriteFailureText("Open File Error!", reason));
}

void ManagerGridExport::ExportByDialog(QWidget* parent, const CGridCtrl& grid)
{
    const QString path = PickPath(parent);
    if (path.isEmpty())
        return;
    QString reason;
    const bool written = Write(grid, path, &reason);
    TellExported(written, reason);
}

void ManagerGridExport::ExportByDialog(QWidget* parent, const std::function<ListCsvWriter::Rows()>& rows)
{
    // Checked before the dialog opens, so the user isn't asked for a file that the busy writer
    // would then refuse.
    if (m_byDialog.IsWriting())
        return;
    const QString path = PickPath(parent);
    // The dialog ran the event loop: the list is taken as it is now.
    if (!path.isEmpty())
        m_byDialog.Write(path, rows(), &ManagerGridExport::TellExported);
}

QString ManagerGridExport::MinutePath() const
{
    const std::string dir = directory.empty() ? ProgramDirectory() : directory;
    // No separator is put between the two parts, so a `directory` that is set has to end with one.
    return QString::fromStdString(dir) + QLatin1String(m_fileName);
}

void ManagerGridExport::Tick(const CGridCtrl& grid)
{
    const QString path = MinutePath();
    QString reason;
    const bool written = Write(grid, path, &reason);
    MinuteWritten(written, path, reason);
}

void ManagerGridExport::Tick(ListCsvWriter::Rows rows)
{
    const QString path = MinutePath();
    // Capturing `this` holds because m_minute is a member: its pending turns go with it, so the
    // callback can't run after this object is gone. A tick refused by a busy writer calls no
    // callback and leaves the failure streak as it was.
    m_minute.Write(path, std::move(rows),
                   [this, path](bool written, const QString& reason) { MinuteWritten(written, path, reason); });
}

void ManagerGridExport::MinuteWritten(bool written, const QString& path, const QString& reason)
{
    if (written) {
        m_failing = false;
        return;
    }
    // Never a modal box from the timer: a log line each time, one notice per failure streak.
    GetActionLog().Write(1, "Auto export to %s failed.. %s", path.toStdString().c_str(), reason.toStdString().c_str());
    // Ticks that fail, fail, succeed and fail again give three log lines but two notices, since
    // the success cleared m_failing.
    if (m_failing)
        return;
    m_failing = true;
    if (notify)
        notify(QString::fromStdString(WriteFailureText("Open File Error!", reason)));
}

bool ManagerGridExport::AskToStart() const
{
    const std::string question = std::string("System will write the window content into a file, ") + m_fileName +
                                 ", every one minute. Continue?";
    return ShowMessage(question, PromptButtons::OkCancel) == PromptAnswer::Ok;
}

bool ManagerGridExport::Write(const CGridCtrl& grid, const QString& path, QString* reason)
{
    return WriteWholeFile(path, [&](QIODevice& file) { WriteGridCsv(grid, file); }, reason);
}

int ManagerGridExport::ReadSwitch(const char* section, const char* key)
{
    return DBHelper::GetInstance().GetInt(section, key) == 1 ? 1 : 0;
}

void ManagerGridExport::StoreSwitch(const char* section, const char* key, bool on)
{
    DBHelper& db = DBHelper::GetInstance();
    db.SetInt(section, key, on ? 1 : 0);
    db.Save();
}
