/*
 * Handles the two administrator actions that go beyond the form's fields: importing notes from a
 * text file and setting up two-factor login. The import picks a file, reads its lines, splits them
 * into good and refused ones, reports the refused and passes on the good. The two-factor handler
 * opens a dialog on a copy of the shown extension.
 */
#include "client/backoffice/traders/viewTrader.h"

#include "client/backoffice/traders/TraderNoteLines.h"
#include "client/shell/DlgTwoFactorSetup.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/RegularFile.h"
#include "records/FileImports.h"

#include <QFile>

namespace traderfiles {
namespace {

// The largest notes file read.
constexpr size_t kMaxNoteFileBytes = 16 * 1024 * 1024;

// The file's lines without their line ends; false (logged and told, naming the file and
// why) when it is missing, no plain file or too large.
bool ReadLines(const QString& path, std::vector<std::string>& lines)
{
    std::string error;
    // Reading stops at the limit of 16 MiB. A failure with an empty error text means the file does
    // not exist, which the log line below spells out.
    if (ReadRegularFileLines(QFile::encodeName(path).toStdString(), kMaxNoteFileBytes, lines, &error))
        return true;
    GetActionLog().Write(1, "Import Note: %s not read (%s)", qPrintable(path),
                         error.empty() ? "no such file" : error.c_str());
    ShowMessage(ReadFailureText("Open File Error!", QFile::encodeName(path).toStdString(), error));
    return false;
}

void ReportRefused(const std::vector<int>& refused)
{
    if (refused.empty())
        return;
    std::string text = "The trader file format is not right, please check format and try again.\nSkipped lines:";
    for (int line : refused) {
        GetActionLog().Write(1, "Import Note: line %d skipped (no note)", line);
        text.append(" ").append(std::to_string(line));
    }
    ShowMessage(text);
}

} // namespace
} // namespace traderfiles

void viewTrader::OnImportNote()
{
    // The rights are tested here too, since OnCommand gets here whatever the state of the button.
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No Authority!");
        return;
    }
    const QString path = pickImportFile ? pickImportFile()
                                        : filedialogs::OpenFileName(this, QStringLiteral("Import File"));
    // An empty path means the choice was cancelled, so it ends without a message.
    if (path.isEmpty())
        return;
    std::vector<std::string> lines;
    if (!traderfiles::ReadLines(path, lines))
        return;
    const TraderNoteLines split = TraderNoteLines::Split(lines);
    // Bad lines do not stop the import; they are reported first, then the good ones are used.
    traderfiles::ReportRefused(split.refused);
    if (!split.good.empty())
        ImportTraderFile(split.good);
}

void viewTrader::OnTwoFactor()
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No Authority!");
        return;
    }
    // A new trader has no id to attach the setup to.
    if (m_trader.id == 0) {
        ShowMessage("Please select an account to add the function");
        return;
    }
    DlgTwoFactorSetup dialog(this);
    // The dialog gets its own copy, so its changes do not reach m_ext directly. Record and id must
    // be in place before OnInitDialog.
    dialog.record = m_ext;
    // Never the logged-in user's own record by accident.
    dialog.record.traderId = m_trader.id;
    dialog.OnInitDialog();
    dialog.exec();
}
