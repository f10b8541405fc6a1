#pragma once

#include <QString>

class IssueInfo;
class OptInfo;

// The caption of a trading window with the level-1 quote: an index "last change
// [symbol]", another stock "   bid - ask    company" ("   bid - ask   Demo" for a
// demonstration trader); "Trading" without a record.
QString TradeCaption(const IssueInfo* record);
// An option: "   underlying(MonYY strike Call|Puts)  bid    ask"; "Trading" without one.
QString OptionTradeCaption(const OptInfo* record);
