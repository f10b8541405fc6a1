/*
 * Builds the texts that name an option and puts them in the pane's two labels.
 * ShowOptionDescription calls both text builders, and a null option clears both labels.
 */
#include "client/market/options/OptionDescription.h"

#include "client/market/options/viewOptInfo.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/OptInfo.h"

#include <QLabel>

#include <cstring>

QString OptionNumberText(double value)
{
    // Six significant digits at most and no trailing zeros: 2.50 gives "2.5".
    return QString::asprintf("%g", value);
}

QString OptionSymbolText(const OptInfo& option)
{
    const QString symbol = QString::fromLatin1(option.symbol);
    return (symbol.startsWith('+') ? symbol : QStringLiteral("+") + symbol) + ' ';
}

QString OptionDescriptionText(const OptInfo& option)
{
    const std::string date = GetMarketTimer().Format(static_cast<std::time_t>(option.expiry), "%B %d, %Y");
    const char* side = option.IsCall() ? "Call" : "Puts";
    // A backslash in the symbol selects single spaces around the strike, otherwise double ones.
    // The strike is held in thousandths, so 152500 prints as 152.5.
    const char* format = std::strchr(option.symbol, '\\') ? "%s %s %g %s" : "%s %s  %g  %s";
    return QString::asprintf(format, option.underlying, date.c_str(), option.strike / 1000.0, side);
}

void ShowOptionDescription(viewOptInfo& pane, const OptInfo* option)
{
    pane.OptionSymbol()->setText(option ? OptionSymbolText(*option) : QString());
    pane.Description()->setText(option ? OptionDescriptionText(*option) : QString());
}
