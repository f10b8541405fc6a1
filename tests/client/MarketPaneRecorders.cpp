/*
 * Turns calls made on the two panes into short text entries, the method name followed by its
 * arguments or a count, which a test can compare in order.
 */
#include "tests/client/MarketPaneRecorders.h"

#include "client/market/timesales/frmTimeSell.h"
#include "records/IssueInfo.h"

void TimeSellRecorder::SetSymbol(const QString& symbol)
{
    RecordSymbol(QStringLiteral("SetSymbol %1").arg(symbol), symbol);
    // Runs after the entry above, so prints replayed into this pane are recorded behind their
    // SetSymbol.
    ReplayStoredPrints(*this, symbol);
}

void TimeSellRecorder::AddPrint(const IssueInfo& record, const TradePrint& print)
{
    Record(QStringLiteral("AddPrint %1 %2 %3").arg(QString::fromUtf8(record.symbol)).arg(print.price).arg(print.size));
}

void TimeSellRecorder::ReplacePrints(const IssueInfo& record)
{
    Record(QStringLiteral("ReplacePrints %1 %2").arg(QString::fromUtf8(record.symbol)).arg(record.PrintCount()));
}

void MarketMinderRecorder::Init(int section)
{
    m_section = section;
    // The entry keeps the zero-based section while the symbol text counts from one: section 0
    // gives "Init 0" and "Section 1".
    RecordSymbol(QStringLiteral("Init %1").arg(section), QStringLiteral("Section %1").arg(section + 1));
}

void MarketMinderRecorder::AddChartSymbols(const std::vector<std::string>& symbols)
{
    Record(QStringLiteral("AddChartSymbols %1").arg(symbols.size()));
}
