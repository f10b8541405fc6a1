/*
 * Turns the text typed into a symbol cell into a cleared, refused or upper-cased entry, and a
 * security record into the five texts that follow the symbol in its row.
 */
#include "client/managers/trade/SymbolRows.h"

#include "records/SecInfo.h"

namespace SymbolRows {

Entry Typed(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {Entry::Cleared, {}};
    // Measured after trimming, so ten characters with spaces around them still pass.
    if (trimmed.size() > kSymbolMax)
        return {Entry::TooLong, {}};
    return {Entry::Symbol, trimmed.toUpper()};
}

std::array<QString, kColumnCount - 1> AttributeTexts(const SecInfo& record)
{
    const auto yes = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    // Same order as the grid's columns after the symbol; a zero market code gives an empty text.
    return {
        record.marketCode ? QString(QChar::fromLatin1(record.marketCode)) : QString(),
        yes(record.IsHighRisk()),
        QString::number(record.GetShortableSize()),
        yes(!(record.flags & SecInfo::kNonMarginable)),
        yes(record.IsTradeable()),
    };
}

} // namespace SymbolRows
