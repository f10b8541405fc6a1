#include "client/shell/FileDialogs.h"

#include "core/ProgramDir.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace filedialogs {
namespace {

// Empty until a dialog has given a file.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

QString Remember(const QString& path)
{
    if (!path.isEmpty())
        LastFolder() = QFileInfo(path).absolutePath();
    return path;
}

// The start folder with the offered file's name in it.
QString StartPath(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    return file.isEmpty() ? StartFolder() : QDir(StartFolder()).filePath(file);
}

} // namespace

QString StartFolder()
{
    return LastFolder().isEmpty() ? QString::fromStdString(ProgramDirectory()) : LastFolder();
}

QString InProgramDirectory(const QString& name)
{
    return QDir(QString::fromStdString(ProgramDirectory())).absoluteFilePath(name);
}

void ForgetLastFolder()
{
    LastFolder().clear();
}

QString OpenFileName(QWidget* parent, const QString& title, const QString& filter, const QString& name)
{
    return Remember(QFileDialog::getOpenFileName(parent, title, StartPath(name), filter));
}

QString SaveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& name)
{
    return Remember(QFileDialog::getSaveFileName(parent, title, StartPath(name), filter));
}

} // namespace filedialogs
