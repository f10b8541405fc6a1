#include "client/backoffice/positions/PositionImportCheck.h"

#include "records/itemAccount.h"
#include "records/itemPosition.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace {

constexpr int kImportFields = 8;
constexpr int kImportSymbolMax = static_cast<int>(sizeof itemPosition::secsym) - 1;

// Why the import would refuse the line or send something else than it says; empty
// when it takes it as it stands.
std::string ImportRefusalOf(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() < kImportFields)
        return "fewer than 8 fields";
    // The import looks the account up by the field as it stands.
    if (!FindAccountByName(fields[1].toStdString()))
        return "unknown account";
    const QString symbol = fields[2].trimmed();
    if (symbol.isEmpty() || symbol.toUtf8().size() > kImportSymbolMax)
        return "symbol empty or longer than " + std::to_string(kImportSymbolMax) + " characters";
    bool ok = false;
    const int type = fields[3].trimmed().toInt(&ok);
    if (!ok || type < 1 || type > 3)
        return "type not 1, 2 or 3";
    fields[4].trimmed().toInt(&ok);
    if (!ok)
        return "shares not a number";
    const double price = fields[7].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(price))
        return "price not a number";
    return {};
}

} // namespace

PositionImportCheck PositionImportCheck::Of(const std::vector<std::string>& lines)
{
    PositionImportCheck check;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromStdString(lines[i]);
        if (line.trimmed().isEmpty())
            continue;
        std::string why = ImportRefusalOf(line);
        if (why.empty())
            check.good.push_back(lines[i]);
        else
            check.refused.push_back({static_cast<int>(i + 1), std::move(why)});
    }
    return check;
}

std::string PositionImportCheck::Summary() const
{
    if (refused.empty())
        return {};
    const bool one = refused.size() == 1;
    std::string text = std::to_string(refused.size()) + (one ? " line" : " lines") + " of the position file " +
                       (one ? "was" : "were") + " not imported:";
    for (size_t i = 0; i < refused.size(); ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(refused[i].line);
    return text;
}
