// The back office's file dialogs through the screens that open them: the program
// directory the first time, then the folder of the file last chosen in any of them; a
// cancelled dialog changes nothing.
#include "client/backoffice/FirmFileDialogs.h"
#include "client/backoffice/reconcile/DlgLoadData.h"
#include "client/backoffice/reconcile/dlgUpdateStockInfor.h"
#include "core/ProgramDir.h"
#include "tests/client/WhenDialogShown.h"
#include "tests/support/RecordingUserNotify.h"

#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <functional>

namespace firmfiledialogs_test {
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

TEST(FirmFileDialogs, OpenInTheProgramDirectoryThenInTheFolderLastUsed)
{
    RecordingUserNotify notify;
    firmfiles::ForgetLastFolder();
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
    EXPECT_EQ(Canonical(firmfiles::StartFolder()), samples);

    firmfiles::ForgetLastFolder();
    EXPECT_EQ(Canonical(firmfiles::StartFolder()), programDir);
}

} // namespace
} // namespace firmfiledialogs_test
