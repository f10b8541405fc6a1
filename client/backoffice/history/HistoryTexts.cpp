/*
 * Formats record values as cell texts and holds the two matching tests for local filters, looking
 * accounts and traders up on each call and keeping no state of its own.
 */
#include "client/backoffice/history/HistoryTexts.h"

#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"

namespace histext {

QString AccountText(uint32_t accountId)
{
    std::string name;
    GetAccountNameText(accountId, name);
    return QString::fromStdString(name);
}

QString TraderText(uint32_t traderId)
{
    const itemTrader* trader = FindTrader(traderId);
    return trader ? Field(trader->login) : QString::number(traderId);
}

QString RouteText(const QString& route, uint32_t accountId)
{
    const itemAccount* account = FindAccount(accountId);
    // Both flags are needed to blank the route; an unknown account, or one with a single flag,
    // keeps it.
    return account && account->IsCFD() && account->IsHedge() ? QString() : route;
}

QString LongTime(std::time_t t)
{
    return QString::fromStdString(GetMarketTimer().FormatDateTimeLong(t));
}

QString ShortTime(std::time_t t)
{
    return QString::fromStdString(GetMarketTimer().FormatDateTime(t));
}

QString Number(double value)
{
    return QString::fromStdString(FormatNumber(value));
}

QString General(double value)
{
    // At most six significant digits: 2.50 becomes 2.5 and 1234567 becomes 1.23457e+06.
    return QString::asprintf("%g", value);
}

bool Matches(const std::string& wanted, std::string_view field)
{
    return wanted.empty() || wanted == field;
}

bool MatchesCategory(int category, bool cfd)
{
    // A category outside 0 to 2 matches nothing, so callers should pass what CategoryOf returns.
    return category == 0 || (category == 1 && !cfd) || (category == 2 && cfd);
}

} // namespace histext
