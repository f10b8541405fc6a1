#pragma once

#include "client/market/timesales/frmTimeSell.h"
#include "records/IssueInfo.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCtrl.h"

#include <QTest>

// The figures a trading day brings to the screens, the widest of their kinds: values of
// seven digits, option symbols, long order statuses and trailing types, and a print
// whose every field is as wide as a day's get. Screens checked for cut texts show these.
namespace dayfigures {

// An option's symbol as a day's list shows it.
inline constexpr const char* kOptionSymbol = "+DEMO\\26L125";

// Demo-seed lines: for alice, mark and zed a position worth seven digits, an option
// position, a trailing order of seven-digit shares and one that waits for confirmation.
inline constexpr const char* kSeedLines = R"(
position 1001  DEMO           margin  12345  181.25  -12345.67
position 1001  +DEMO\26L125   margin     20    4.59      0
order 4901  101  1001  ARCA  DEMO  B   1234567  1234.56  DAY  trail$:0.25
order 4902  101  1001  ARCA  DEMO  SS      100   181.25  GTC  confirming
order 4903  101  1001  ARCA  +DEMO\26L125  B  20  4.59  DAY
order 4904  101  1001  ARCA  DEMO  S       100        0  DAY  trail%:12.5
position 1004  DEMO           margin  12345  181.25  -12345.67
position 1004  +DEMO\26L125   margin     20    4.59      0
order 4911  201  1004  ARCA  DEMO  B   1234567  1234.56  DAY  trail$:0.25
order 4912  201  1004  ARCA  DEMO  SS      100   181.25  GTC  confirming
position 4001  DEMO           margin  12345  181.25  -12345.67
order 4921  401  4001  ARCA  DEMO  B   1234567  1234.56  DAY  trail$:0.25
)";

// A print of a day's widest figures: a four-digit price to four places, seven-digit
// sizes.
inline TradePrint WidestPrint()
{
    TradePrint print;
    print.price = 1234.5678;
    print.size = 1234567;
    print.flags = 'W' << 8;
    print.time = 1765990799;
    print.exchange = 'T';
    print.bid = 1234.5678;
    print.ask = 1234.5678;
    print.bidSize = 1234567;
    print.askSize = 1234567;
    print.quoteTime = print.time;
    return print;
}

// Shows the widest print in a time-and-sales window, once its grid has painted it.
inline void ShowDayPrint(frmTimeSell& screen)
{
    CGridCtrl* grid = screen.findChild<CGridCtrl*>();
    ASSERT_NE(grid, nullptr);
    // The window shows what it is given; the record only names the print's market.
    const IssueInfo* record = GetIssueInfo("DEMO", 1);
    ASSERT_NE(record, nullptr);
    const int rows = grid->GetRowCount();
    screen.AddTimeSale(*record, WidestPrint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->GetRowCount() > rows; }, kTestWaitMs));
}

} // namespace dayfigures
