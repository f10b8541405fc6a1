#pragma once

#include <QString>

#include <cstdint>

struct itemTrader;

// The trader list's cell texts of one trader, without widgets.
namespace traderrow {

// Restriction letters: "B" for Disable Pre M, "A" for Disable Post M, joined by "|".
QString RestrictionLetters(uint32_t flags);
// "Never Login" for a time before the year 2000, else the time.
QString LastLoginText(uint32_t time);
// "%Y/%m/%d %H:%M:%S" of the market clock.
QString TimeText(uint32_t time);
// The text of `column` (a traderlist::Column) for the trader; the AgrmtStatus column
// reads the trader's extension record and stays empty without one.
QString CellText(const itemTrader& trader, int column);

} // namespace traderrow
