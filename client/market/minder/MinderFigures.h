#pragma once

#include <cstdint>
#include <string>

class IssueInfo;
class OptInfo;

// What one market-watch row shows of a market record, as texts and colour roles; no
// widgets, so the formats are tested alone.

// A change cell pair (Change and %Change%, or OpenChg and OpenChg%).
struct MinderChange
{
    // No usable price or base: both texts empty on the plain background, and the
    // cells keep the direction they had.
    bool missing = true;
    std::string change;  // "%.3f" of the difference, trailing zeros removed
    std::string percent; // "%.1f" beyond +-1 percent, else "%.2f", trailing zeros removed
    int direction = 0;   // 1 up, -1 down, 0 unchanged
};

// `option`: an option row, where only prices below the thresholds count as missing.
MinderChange ComputeMinderChange(double last, double base, bool option);

struct MinderFigures
{
    std::string symbol;
    int image = -1; // tick image of the shared list; -1 none
    MinderChange change;     // against the previous close
    MinderChange openChange; // against the open
    std::string last, bid, ask, high, low, open, yClose;
    std::string spread;
    std::string size;   // "bid size x ask size"
    std::string volume; // grouped, right-aligned in 13 characters
};

// The image of IssueInfo::GetTickDirection: bid up 0, bid down 1, uptick 6, downtick 7.
int MinderTickImage(int direction);
std::string MinderPriceText(double price);
std::string MinderVolumeText(int64_t volume);

MinderFigures StockFigures(const IssueInfo& record);
// Options have no tick: the flag shows image 1. The symbol keeps its "+".
MinderFigures OptionFigures(const OptInfo& record);
