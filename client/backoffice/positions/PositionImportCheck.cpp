/*
 * Each non-blank line meets a chain of checks, and the first that fails names its one problem, so
 * a line ends in good or in refused, never in both. Summary then words the refused ones as one
 * message.
 */
#include "client/backoffice/positions/PositionImportCheck.h"

#include "records/FileImports.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"

#include <QString>

namespace {

// The last byte of the field stays free for the closing null: a 26-byte field takes 25.
constexpr int kImportSymbolMax = static_cast<int>(sizeof itemPosition::secsym) - 1;

} // namespace

PositionImportCheck PositionImportCheck::Of(const std::vector<std::string>& lines, std::string fileName)
{
    PositionImportCheck check{{}, FileLineProblems(std::move(fileName))};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (QString::fromStdString(lines[i]).trimmed().isEmpty())
            continue;
        // Read as the import reads it, so that a line passed on is imported as it stands.
        const PositionImportLine read = ReadPositionImportLine(lines[i]);
        // Trimmed for the check only; good receives the untouched line.
        const QString symbol =
            QString::fromUtf8(read.symbol.data(), static_cast<qsizetype>(read.symbol.size())).trimmed();
        if (!read.why.empty())
            check.refused.Add(i + 1, read.field, read.why);
        else if (!FindAccountByName(read.account))
            check.refused.Add(i + 1, "Account", "unknown account");
        else if (symbol.isEmpty() || symbol.toUtf8().size() > kImportSymbolMax)
            check.refused.Add(i + 1, "Symbol",
                              "empty or longer than " + std::to_string(kImportSymbolMax) + " characters");
        else
            check.good.push_back(lines[i]);
    }
    return check;
}

std::string PositionImportCheck::Summary() const
{
    if (refused.Empty())
        return {};
    const bool one = refused.Count() == 1;
    return refused.Text(std::to_string(refused.Count()) + (one ? " line" : " lines") + " of the position file " +
                        (one ? "was" : "were") + " not imported:");
}
