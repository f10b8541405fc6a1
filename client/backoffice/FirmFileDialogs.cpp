/*
 * Runs the back office's open and save dialogs around one remembered folder. Both dialogs start in
 * StartFolder and pass their result through Remember, which moves the folder for the next one.
 */
#include "client/backoffice/FirmFileDialogs.h"

#include "core/ProgramDir.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace firmfiles {
namespace {

// Empty until a dialog has given a file.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

QString Remember(const QString& path)
{
    // A cancelled dialog returns an empty path, which must not replace the remembered folder.
    if (!path.isEmpty())
        LastFolder() = QFileInfo(path).absolutePath();
    return path;
}

} // namespace

QString StartFolder()
{
    return LastFolder().isEmpty() ? QString::fromStdString(ProgramDirectory()) : LastFolder();
}

QString InProgramDirectory(const QString& name)
{
    // An absolute name passes through unchanged; a relative one is joined to the program
    // directory.
    return QDir(QString::fromStdString(ProgramDirectory())).absoluteFilePath(name);
}

void ForgetLastFolder()
{
    LastFolder().clear();
}

QString OpenFileName(QWidget* parent, const QString& title, const QString& filter)
{
    return Remember(QFileDialog::getOpenFileName(parent, title, StartFolder(), filter));
}

QString SaveFileName(QWidget* parent, const QString& title, const QString& filter)
{
    return Remember(QFileDialog::getSaveFileName(parent, title, StartFolder(), filter));
}

} // namespace firmfiles
