#pragma once

#include "records/Notifier.h"

#include <cstdint>

class IssueInfo;
struct QuoteLstEntry;
struct TradePrint;

// The market screens' listeners for changes of the market records. Screens register in
// the list of their kind when they open and unregister when they close; each listener
// picks the symbols it shows. The lists are called in the order given here.
struct MarketScreens
{
    // A level-1 change (record, change mask of quote message 10; 0 = everything), in
    // this order: trading windows, the chart link, option-chain windows (which compare
    // the record with their underlying), the option-strategy window, then the
    // quote-information windows, which always receive mask 0.
    Notifier<const IssueInfo&, int> tradeLevel1;
    Notifier<const IssueInfo&, int> chartLevel1;
    Notifier<const IssueInfo&, int> optionLevel1;
    Notifier<const IssueInfo&, int> strategyLevel1;
    Notifier<const IssueInfo&, int> quoteInfoLevel1;

    // A market-maker entry changed (record, side 0 bid / 1 ask, the entry or null when it
    // left the book): trading windows. Called whatever the user's rights.
    Notifier<const IssueInfo&, int, const QuoteLstEntry*> marketMakers;

    // One print for the time-and-sales views (record, print), as it trades.
    Notifier<const IssueInfo&, const TradePrint&> timeSales;
    // The record's stored prints received again as a whole (a print list, a replay): each
    // view replaces the rows of the times they cover with them.
    Notifier<const IssueInfo&> timeSalesList;

    // Level-1 ticker windows: a quote (record, bid and ask before the message) and a
    // print (record, price, size, time).
    Notifier<const IssueInfo&, double, double> tickerQuote;
    Notifier<const IssueInfo&, double, int32_t, uint32_t> tickerPrint;

    // The fundamentals changed: quote-information windows (record, 0), then trading
    // windows (record, 0).
    Notifier<const IssueInfo&, int> quoteInfoIssueRecord;
    Notifier<const IssueInfo&, int> tradeIssueRecord;

    // An order-book or price-level entry changed (record, side 0 bid / 1 ask, or -1 when
    // a whole book was replaced): the level-2 panes.
    Notifier<const IssueInfo&, int> depthBooks;
};

MarketScreens& GetMarketScreens();
