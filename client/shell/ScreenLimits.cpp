/*
 * Holds the window-count limits as plain globals that start at built-in defaults and are
 * overwritten from VersionConfig. A key that reads 0 leaves its limit as it stands, so a second
 * read without a reset keeps the earlier values.
 */
#include "client/shell/ScreenLimits.h"

#include "core/DBHelper.h"

int MarketWatchSectionCount = 5;
int MarketWatchRowLimit = 40;
int ChartWindowLimit = 10;
int TradingWindowLimit = 5;
int ChartWindowsAllowed = 0;

int ClampLimit(int setting, int current, int max)
{
    if (setting == 0)
        return current;
    return setting > max ? max : setting;
}

void ReadWindowLimits()
{
    const DBHelper& db = DBHelper::GetInstance();
    MarketWatchSectionCount = ClampLimit(db.GetInt("VersionConfig", "MarketWatch"), MarketWatchSectionCount, 10);
    // The 0 test has to come before the plus 1, or a 0 setting would become a limit of 1. A
    // setting of 40 gives 41; 100 and above give 101.
    if (const int rows = db.GetInt("VersionConfig", "MarketWatchMaxRow"); rows != 0)
        MarketWatchRowLimit = ClampLimit(rows + 1, MarketWatchRowLimit, 101);
    ChartWindowLimit = ClampLimit(db.GetInt("VersionConfig", "Chart"), ChartWindowLimit, 30);
}

void ReadTradingWindowLimit()
{
    TradingWindowLimit = ClampLimit(DBHelper::GetInstance().GetInt("VersionConfig", "TradingWindow"), TradingWindowLimit, 30);
}

void ResetWindowLimits()
{
    MarketWatchSectionCount = 5;
    MarketWatchRowLimit = 40;
    ChartWindowLimit = 10;
    TradingWindowLimit = 5;
    ChartWindowsAllowed = 0;
}
