// The position manager's actions: the expired options (Show All, Close All), the hidden
// Close Selected and Import CSV, and Position Edit. Each handler repeats its button's
// rights check.
#include "client/backoffice/positions/viewPosition.h"

#include "client/backoffice/positions/OptionExpiry.h"
#include "client/backoffice/positions/PositionImportCheck.h"
#include "client/backoffice/positions/dlgAdmPositionEdit.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/RegularFile.h"
#include "records/FileImports.h"
#include "records/StatusText.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <QFile>
#include <QFileInfo>

#include <numeric>

bool viewPosition::IsExpiredOption(const itemPosition& position) const
{
    // A symbol that does not parse as an option yields no expiry and so is never expired. The
    // expiry day itself still counts as live: an option expiring on the 19th is first expired on
    // the 20th.
    const std::optional<OptionExpiry> expiry = OptionExpiry::Of(TextOf(position.secsym));
    if (!expiry)
        return false;
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    return expiry->IsBefore(today.year(), today.month(), today.day());
}

void viewPosition::OnShowAll()
{
    ShowRows(Listing::ExpiredOptions);
}

void viewPosition::OnCloseAll()
{
    if (!CurrentTrader.IsAdmin())
        return;
    std::vector<PositionKeyIds::Key> expired;
    ForEachPosition([&](itemPosition& position) {
        // The key owns a copy of the symbol, so it stays usable if the record changes or goes
        // while the question is open.
        if (IsInUserBranch(position) && IsExpiredOption(position))
            expired.push_back({position.accid, std::string(TextOf(position.secsym)), position.type});
    });
    // With nothing expired no question is asked, yet the grid is still emptied below. Cancel
    // returns before that, leaving grid and positions as they were.
    if (!expired.empty()) {
        const std::string question =
            QString::asprintf("%d expired option positions will be closed. Continue?", int(expired.size()))
                .toStdString();
        if (ShowMessage(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
            return;
    }
    ShowRows(Listing::None);
    // The question ran the event loop: each position is looked up again, a batch per
    // turn of the event loop. The run keeps its own keys: it goes on after the screen
    // closes.
    std::vector<uint32_t> places(expired.size());
    // The batch runner passes plain numbers, so each one is an index into the keys: three expired
    // positions give places 0, 1 and 2. The list must be sized before the keys are moved into the
    // lambda.
    std::iota(places.begin(), places.end(), 0u);
    RunBatched(std::move(places), [keys = std::move(expired)](uint32_t place) {
        const PositionKeyIds::Key& key = keys[place];
        // A position that has left the store since the question is skipped.
        if (itemPosition* position = FindPosition(key.account, key.symbol, key.type))
            ClosePosition(*position);
    });
}

void viewPosition::OnCloseSelected()
{
    if (!CurrentTrader.IsAdmin())
        return;
    const int row = FocusRow();
    if (row < 0)
        return;
    const uint32_t id = RowId(row);
    // The row's own position (its type too), not the first of its account and symbol.
    itemPosition* position = PositionOf(id);
    if (!position)
        return;
    ClosePosition(*position);
    // The row is dropped by its key id, not by the row number read earlier, so the call does not
    // depend on where the row stands after the update.
    DropRow(id);
}

void viewPosition::ClosePosition(itemPosition& position)
{
    // The value is set first because the send names only the field's bit and takes no number.
    position.initShares = 0;
    position.SendUpdate(itemPosition::kBitInitShares);
}

void viewPosition::OnImportCsv()
{
    if (!CurrentTrader.IsAdmin())
        return;
    const QString path = pickImportFile ? pickImportFile()
                                        : filedialogs::OpenFileName(this, QStringLiteral("Import File"),
                                                                  QStringLiteral("CSV File(*.csv)"));
    if (path.isEmpty())
        return;
    // The limit is 67,108,864 bytes, passed to the reader together with the path.
    constexpr size_t kMaxImportFileBytes = 64 * 1024 * 1024;
    std::vector<std::string> lines;
    std::string error;
    if (!ReadRegularFileLines(QFile::encodeName(path).toStdString(), kMaxImportFileBytes, lines, &error)) {
        GetActionLog().Write(1, "Import CSV %s not read (%s)", qPrintable(path),
                             error.empty() ? "no such file" : error.c_str());
        ShowMessage(ReadFailureText("Open File Error!", QFile::encodeName(path).toStdString(), error));
        return;
    }
    // All lines are checked before any is sent. Two refused entries give two log lines but one
    // message, shown after the import so that the box does not hold up the good lines.
    const PositionImportCheck check = PositionImportCheck::Of(lines, QFileInfo(path).fileName().toStdString());
    for (const std::string& refused : check.refused.Entries())
        GetActionLog().Write(1, "Import CSV %s: not imported: %s", path.toStdString().c_str(), refused.c_str());
    ImportPositionFile(check.good);
    if (!check.refused.Empty())
        ShowMessage(check.Summary());
}

void viewPosition::EditPosition(const itemPosition* position)
{
    if (!CurrentTrader.IsAdmin())
        return;
    // The dialog works on a copy, so the stored position may change or go while exec runs its
    // event loop. Nothing is read back here: any saving has to happen inside the dialog.
    dlgAdmPositionEdit dialog(position ? *position : itemPosition(), this);
    dialog.exec();
}
