#include "client/managers/grids/ManagerGridExport.h"

#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/WholeFile.h"
#include "ui/grid/WriteGridCsv.h"

#include <QFileInfo>

void ManagerGridExport::ExportByDialog(QWidget* parent, const CGridCtrl& grid)
{
    QString path;
    if (pickFile)
        path = pickFile();
    else
        path = filedialogs::SaveFileName(parent, QStringLiteral("Export File"), QStringLiteral("CSV File(*.csv)"));
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += QStringLiteral(".csv");
    QString reason;
    if (!Write(grid, path, {}, &reason)) {
        ShowMessage(WriteFailureText("Open File Error!", reason));
        return;
    }
    ShowMessage("Exporting successful!");
}

QString ManagerGridExport::MinutePath() const
{
    const std::string dir = directory.empty() ? ProgramDirectory() : directory;
    return QString::fromStdString(dir) + QLatin1String(m_fileName);
}

void ManagerGridExport::Tick(const CGridCtrl& grid, const GridRowTexts& rowTexts)
{
    const QString path = MinutePath();
    QString reason;
    if (Write(grid, path, rowTexts, &reason)) {
        m_failing = false;
        return;
    }
    // Never a modal box from the timer: a log line each time, one notice per failure streak.
    GetActionLog().Write(1, "Auto export to %s failed.. %s", path.toStdString().c_str(), reason.toStdString().c_str());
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

bool ManagerGridExport::Write(const CGridCtrl& grid, const QString& path, const GridRowTexts& rowTexts,
                              QString* reason)
{
    return WriteWholeFile(path, [&](QIODevice& file) { WriteGridCsv(grid, file, rowTexts); }, reason);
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
