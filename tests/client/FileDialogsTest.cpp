// The program's file dialogs through the screens that open them: the program directory
// the first time, then the folder of the file last chosen in any of them; a cancelled
// dialog changes nothing.
#include "client/backoffice/history/ViewHisTrades.h"
#include "client/backoffice/reconcile/DlgLoadData.h"
#include "client/backoffice/reconcile/dlgUpdateStockInfor.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "client/shell/FileDialogs.h"
#include "client/shell/ShellCommands.h"
#include "client/trading/basket/viewBasketOrder.h"
#include "core/ProgramDir.h"
#include "tests/client/ShellFixture.h"
#include "tests/client/WhenDialogShown.h"
#include "ui/grid/CGridCtrl.h"

#include <QDir>
#include <QFileDialog>

#include <functional>

namespace filedialogs_test {
namespace {

QString Canonical(const QString& folder)
{
    return QDir(folder).canonicalPath();
}

// Acts on the next file dialog: notes the folder it opened in, then picks `file` (or
// cancels for an empty one).
void WhenFileDialogShown(QString& openedIn, const QString& file)
{
    WhenDialogShown<QFileDialog>([&openedIn, file](QFileDialog& dialog) {
        openedIn = Canonical(dialog.directory().absolutePath());
        if (file.isEmpty()) {
            dialog.reject();
            return;
        }
        dialog.selectFile(file);
        static_cast<QDialog&>(dialog).accept(); // QFileDialog's own accept is protected
    });
}

class FileDialogs : public ShellFixture
{
};

TEST_F(FileDialogs, BackOfficeDialogsShareTheLastFolder)
{
    RecordingUserNotify notify;
    filedialogs::ForgetLastFolder();
    const QString programDir = Canonical(QString::fromStdString(ProgramDirectory()));
    const QString samples = Canonical(QStringLiteral(VARENTA_SAMPLES_DIR));
    ASSERT_NE(programDir, samples);

    // Corporate Action's import, the first dialog: the program directory.
    dlgUpdateStockInfor action;
    QString openedIn;
    WhenFileDialogShown(openedIn, samples + QStringLiteral("/corporate-action.txt"));
    action.OnImport();
    EXPECT_EQ(openedIn, programDir);

    // Load Data's database, cancelled: in the samples folder, which stays the last used.
    DlgLoadData load;
    openedIn.clear();
    WhenFileDialogShown(openedIn, QString());
    load.OnLoadOrders();
    EXPECT_EQ(openedIn, samples);
    EXPECT_EQ(Canonical(filedialogs::StartFolder()), samples);

    filedialogs::ForgetLastFolder();
    EXPECT_EQ(Canonical(filedialogs::StartFolder()), programDir);
}

TEST_F(FileDialogs, EveryScreenOpensInTheProgramDirectoryThenInTheFolderLastUsed)
{
    StartApp();
    const QString programDir = Canonical(QString::fromStdString(ProgramDirectory()));
    const QString samples = Canonical(QStringLiteral(VARENTA_SAMPLES_DIR));
    CGridCtrl grid(1, 1);
    ViewHisTrades history;
    const struct
    {
        const char* site;
        std::function<void()> open;
    } sites[] = {
        {"Open Screen", [] { theApp.OnCommand(cmd::FileOpenScreen); }},
        {"Save Screen", [] { theApp.OnCommand(cmd::FileSaveScreen); }},
        {"a manager's Export To CSV", [&grid] { ManagerGridExport("OrderManager.csv").ExportByDialog(nullptr, grid); }},
        {"a history report's Export", [&history] { history.OnExport(); }},
        {"the basket's Read File", [] { viewBasketOrder::FileChooser()(false); }},
    };
    for (const auto& s : sites) {
        filedialogs::ForgetLastFolder();
        QString openedIn;
        WhenFileDialogShown(openedIn, QString());
        s.open();
        EXPECT_EQ(openedIn, programDir) << s.site << ": the first dialog";

        WhenFileDialogShown(openedIn, samples + QStringLiteral("/corporate-action.txt"));
        filedialogs::OpenFileName(nullptr);
        openedIn.clear();
        WhenFileDialogShown(openedIn, QString());
        s.open();
        EXPECT_EQ(openedIn, samples) << s.site << ": after a file was chosen elsewhere";
    }
}

} // namespace
} // namespace filedialogs_test
