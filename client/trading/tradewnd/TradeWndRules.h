#pragma once

#include "ui/ColorRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The order form's small rules, without widgets: the End key's preferred route, the
// price and share steps, the position text, the quote panel's change text and the
// checks of the arrow-unit boxes.

// The route after `current` in the preferred list (route names separated by CR LF):
// the line that follows the line equal to `current`, the first line when `current` is
// the last line or is not listed. At most 10 characters.
std::string NextPreferredRoute(std::string_view preferred, std::string_view current);

// The price steps of the arrow keys and spin buttons.
struct PriceSteps
{
    double left = 0.1;   // |kind| 1
    double right = 0.01; // |kind| 2
};
// `value` stepped by kind: +/-1 the left step, +/-2 the right one, +/-3 and +/-4 0.001;
// fraction texts step by 1/8, 1/32 and 1/256. The result keeps the decimals of the value
// and the step (0.011 down by 0.01 is 0.001) and is never below 0. Nothing (the value
// itself) for any other kind.
double StepPriceValue(double value, int kind, bool fraction, const PriceSteps& steps);
// The quote price kind that seeds an empty box for a step kind: 1 to 3 the bid (1),
// 4 the best bid (3), -4 the best ask (4), -3 to -1 the ask (2); 0 for other kinds.
int SeedQuoteKind(int kind);
// The share box's text after a step from `current`: direction -1 or +1 by `step`, 0
// the given value (empty for 0); never below 0. Nothing for any other direction.
std::optional<std::string> StepShareText(int32_t current, int direction, int32_t value, int32_t step);

// "%d" for a long position, "%d-" for a short one, "" for none.
std::string PositionText(int32_t shares);
// A position of long (cash + margin) against short shares: -short when short wins
// (a tie too), else long.
int32_t NetPosition(int32_t longShares, int32_t shortShares);

// The quote panel's change: "0.5   (5%)" in blue when last is above the close, black
// when equal, red when below; empty in black unless both are above 1e-8.
struct ChangeDisplay
{
    std::string text;
    COLORREF colour = RGB(0, 0, 0);
};
ChangeDisplay Level1Change(double last, double prevClose);

// The arrow-unit boxes: the message a refused value shows, or an empty text.
// Box 1130 and 1517 take prices from 0.00001 to 1, box 1519 whole shares from 1 to
// 1000000, each read from the whole text; a text that is no number is refused as below
// the range. `value` receives what the text reads as (0 for no number).
std::string CheckPriceStepText(int box, std::string_view text, double& value);
std::string CheckShareStepText(std::string_view text, int32_t& value);

// The price band of the order checks: a percentage band `percent` around bid and ask
// and a dollar band `dollars`; a negative band is off. True when the price is outside
// a band that is on.
bool IsOutOfBand(double price, double bid, double ask, double percent, double dollars);
// A price box of the stop checks read as an order reads a price ("12.5", "12 1/2",
// "1,000.50"); any other text reads as 0, which the checks refuse.
double ReadStopEntry(std::string_view text);
