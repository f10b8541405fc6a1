#include "client/shell/FileDialogs.h"

#include "core/ProgramDir.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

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

// Runs a file dialog in the start folder, `name` offered in it; the path chosen, or
// empty. The toolkit's own dialog (where no desktop gives one) sizes its Size, Type and
// Date columns to what they show and gives the names the rest.
QString Choose(QWidget* parent, const QString& title, const QString& filter, const QString& name, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, title, StartPath(name), filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView& header = *files->header();
        header.setStretchLastSection(false);
        header.setSectionResizeMode(0, QHeaderView::Stretch);
        for (int col = 1; col < header.count(); ++col)
            header.setSectionResizeMode(col, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return Remember(dialog.selectedFiles().constFirst());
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
    return Choose(parent, title, filter, name, QFileDialog::AcceptOpen);
}

QString SaveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& name)
{
    return Choose(parent, title, filter, name, QFileDialog::AcceptSave);
}

} // namespace filedialogs
