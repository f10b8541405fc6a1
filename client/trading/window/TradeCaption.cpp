/*
 * Turns a quote record into a window's title, choosing the form by the record and, for stocks, by
 * the current trader's flags.
 */
#include "client/trading/window/TradeCaption.h"

#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/itemTrader.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr uint32_t kDemoTrader = 0x80;

QString Number(double value)
{
    return QString::fromStdString(FormatNumber(value));
}

} // namespace

QString TradeCaption(const IssueInfo* record)
{
    if (!record)
        return QStringLiteral("Trading");
    // Tested before the demo flag, so an index caption looks the same for a demo trader. With last
    // 101.5 and prevClose 100 the change is 1.5.
    if (record->marketCode == 'I')
        return QStringLiteral("%1 %2 [%3]").arg(Number(record->last), Number(record->last - record->prevClose), QString::fromUtf8(record->symbol));
    if (CurrentTrader.flags & kDemoTrader)
        return QStringLiteral("   %1 - %2   Demo").arg(Number(record->bid), Number(record->ask));
    // A single arg call fills the three markers in one pass, so a marker such as %1 inside the
    // company name stays as text.
    return QStringLiteral("   %1 - %2    %3").arg(Number(record->bid), Number(record->ask), QString::fromUtf8(record->companyName));
}

QString OptionTradeCaption(const OptInfo* record)
{
    if (!record)
        return QStringLiteral("Trading");
    const time_t expiry = record->expiry;
    tm date{};
    // Read as UTC, so the month does not depend on the machine's time zone.
    gmtime_r(&expiry, &date);
    char month[16] = {};
    std::strftime(month, sizeof month, "%b%y", &date);
    // The chained arg calls fill the lowest markers still open, so their order matters. The strike
    // is held in thousandths and shown with six significant digits: 152500 gives 152.5.
    return QStringLiteral("   %1(%2 %3 %4)  %5    %6")
        .arg(QString::fromUtf8(record->underlying), QString::fromLatin1(month))
        .arg(record->strike / 1000.0, 0, 'g', 6)
        .arg(record->IsCall() ? QStringLiteral("Call") : QStringLiteral("Puts"), Number(record->bid), Number(record->ask));
}
