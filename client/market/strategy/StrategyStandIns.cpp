/*
 * Turns the record calls of the picker and display panes into recorded text, such as
 * "ShowOptionData ABC 2" for symbol ABC and kind 2.
 */
#include "client/market/strategy/StrategyStandIns.h"

#include "records/IssueInfo.h"
#include "records/OptInfo.h"

void StrategyPickerStandIn::ShowLevel1(const IssueInfo& record)
{
    const QString symbol = QString::fromUtf8(record.symbol);
    RecordSymbol("ShowLevel1 " + symbol, symbol);
}

void StrategyDisplayStandIn::ShowOptionData(const OptInfo& record, int kind)
{
    const QString symbol = QString::fromUtf8(record.symbol);
    RecordSymbol(QStringLiteral("ShowOptionData %1 %2").arg(symbol).arg(kind), symbol);
}
