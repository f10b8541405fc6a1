#pragma once

#include "records/StatusText.h"

#include <QString>

#include <cstdint>
#include <ctime>

// Cell texts the history reports share (no widgets).
namespace histext {

// A record's character field.
template <size_t N>
QString Field(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// The account's name, else its id in decimal.
QString AccountText(uint32_t accountId);
// The trader's login, else the id in decimal.
QString TraderText(uint32_t traderId);
// The route, or empty for an account known to be both a CFD and a hedge account.
QString RouteText(const QString& route, uint32_t accountId);
// "%Y/%m/%d %H:%M:%S" and "%m/%d/%y %H:%M:%S" of the market clock; empty for 0.
QString LongTime(std::time_t t);
QString ShortTime(std::time_t t);
QString Number(double value);
// "%g".
QString General(double value);
// Whether `wanted` is empty or equal to the record's field.
bool Matches(const std::string& wanted, std::string_view field);
// 0 all, 1 only records without the CFD flag, 2 only those with it.
bool MatchesCategory(int category, bool cfd);

} // namespace histext
