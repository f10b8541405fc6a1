/*
 * Checks the market record kept for each symbol: its trade prints, previous prices, best and
 * middle prices, tick direction and index quote right, together with the helpers for exchange
 * names and rounding. GetIssueInfo hands out the records, creating a missing one when its second
 * argument is 1 and only looking it up when it is 0. The records stay in a shared table after a
 * test ends, so the tests use different symbols to keep out of each other's state. The screen
 * listeners and the trader's flags are shared too, and a test that touches them puts them back.
 */
#include "records/IssueInfo.h"

#include "records/MarketScreens.h"
#include "records/itemTrader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The record is new only if no earlier test used the symbol, since an existing one is returned as
// it stands. The reference stays good while more symbols are added.
IssueInfo& Fresh(const std::string& symbol)
{
    IssueInfo* record = GetIssueInfo(symbol, 1);
    EXPECT_NE(record, nullptr);
    return *record;
}

TEST(IssueInfo, FoundOrCreatedBySymbol)
{
    EXPECT_EQ(GetIssueInfo("II_NEW", 0), nullptr);
    IssueInfo* record = GetIssueInfo("II_NEW", 1);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->symbol, "II_NEW");
    EXPECT_EQ(GetIssueInfo("II_NEW", 0), record);
    EXPECT_EQ(GetIssueInfo("II_NEW", 1), record);
    // A symbol may have up to 25 characters. One of 26 is refused, not shortened, and so is an
    // empty one, even when creation is asked for.
    EXPECT_EQ(GetIssueInfo(std::string(25, 'L'), 1)->symbol, std::string(25, 'L'));
    EXPECT_EQ(GetIssueInfo(std::string(26, 'L'), 1), nullptr);
    EXPECT_EQ(GetIssueInfo("", 1), nullptr);
}

// Thousands of symbols, prefixes of one another among them: each finds its own record
// after the table has grown many times, and a symbol never created finds none.
TEST(IssueInfo, ManySymbolsEachFindTheirOwnRecord)
{
    std::vector<IssueInfo*> records;
    for (int i = 0; i < 6000; ++i)
        records.push_back(GetIssueInfo("II_MANY" + std::to_string(i), 1));
    // The second pass starts only after all 6000 symbols exist, so a pointer taken early must
    // still be the right one: growth may neither move nor lose a record.
    for (int i = 0; i < 6000; ++i) {
        const std::string symbol = "II_MANY" + std::to_string(i);
        ASSERT_NE(records[size_t(i)], nullptr) << symbol;
        ASSERT_EQ(GetIssueInfo(symbol, 0), records[size_t(i)]) << symbol;
        ASSERT_STREQ(records[size_t(i)]->symbol, symbol.c_str());
    }
    // "II_MANY" is the beginning of every stored symbol and "II_MANY60000" continues the stored
    // "II_MANY600", so a lookup comparing only part of the text would wrongly find a record.
    EXPECT_EQ(GetIssueInfo("II_MANY", 0), nullptr);
    EXPECT_EQ(GetIssueInfo("II_MANY60000", 0), nullptr);
}

TEST(IssueInfo, The31stPrintReplacesTheOldest)
{
    IssueInfo& record = Fresh("II_PRINTS");
    // Each print's size is its own number, so sizes identify prints: after 31 of them, number 1 is
    // gone and 2 to 31 remain.
    for (int i = 1; i <= 31; ++i)
        record.AddTradePrint(i, i, 0, static_cast<uint32_t>(i), 'Q', 0, 0, 0, 0, 0);
    EXPECT_EQ(record.PrintCount(), 30);
    EXPECT_EQ(record.OldestPrint()->size, 2);
    EXPECT_EQ(record.NewestPrint()->size, 31);
    std::vector<int> replayed;
    // The listener walks the whole list each time it is called, so 30 collected sizes mean that
    // the replay called it once for this record. One call per print would collect 900.
    const int id = GetMarketScreens().timeSalesList.Add([&](const IssueInfo& r) {
        if (&r == &record)
            for (const TradePrint* p = r.OldestPrint(); p; p = p->next)
                replayed.push_back(p->size);
    });
    record.ReplayTradePrints();
    GetMarketScreens().timeSalesList.Remove(id);
    ASSERT_EQ(replayed.size(), 30u);
    EXPECT_EQ(replayed.front(), 2);
    EXPECT_EQ(replayed.back(), 31);
    // Walking back from the newest shows that the previous links, too, were mended when the oldest
    // print was replaced.
    int backwards = 0;
    for (const TradePrint* p = record.NewestPrint(); p; p = p->previous)
        ++backwards;
    EXPECT_EQ(backwards, 30);
    record.ClearTradePrints();
    EXPECT_EQ(record.PrintCount(), 0);
    EXPECT_EQ(record.OldestPrint(), nullptr);
}

TEST(IssueInfo, PreviousBidAndPreviousLastRules)
{
    IssueInfo& record = Fresh("II_PREV");
    // The two rules differ on a repeated price. A second bid of 10 makes the previous bid 10, but
    // a second last of 6 leaves the previous last at 5, the last different price.
    record.SetBid(10.0);
    record.SetBid(10.0);
    EXPECT_EQ(record.prevBid, 10.0);
    record.SetLast(5.0);
    record.SetLast(6.0);
    record.SetLast(6.0);
    EXPECT_EQ(record.prevLast, 5.0);
}

TEST(IssueInfo, BestPricesFromTheBooks)
{
    IssueInfo& record = Fresh("II_BEST");
    const uint32_t complete = QuoteLstEntry::kComplete;
    // Index 0 is the bid side. The closed maker's 10.10 is the higher bid, yet the open maker's
    // 10.00 is the answer; the order book's 10.05 then beats it.
    record.marketMakers[0].Update(0, 1, complete | 'C', 10.10, 100, 0);
    record.marketMakers[0].Update(0, 2, complete | 'A', 10.00, 100, 0);
    EXPECT_EQ(record.GetPrice(3), 10.00);
    record.orderBook[0].AddOrder(9, 'B', 10.05, 100, 0);
    EXPECT_EQ(record.GetPrice(3), 10.05);
    record.marketMakers[0].Update(0, 2, complete | 'C', 10.00, 100, 0);
    EXPECT_EQ(record.GetPrice(3), 10.05); // every maker closed: the order book's best
    record.orderBook[0].RemoveAll();
    EXPECT_EQ(record.GetPrice(3), 0.0);

    record.orderBook[1].AddOrder(9, 'S', 10.20, 100, 0);
    // The ask side does not mirror the bid side: with no usable maker ask the order book's 10.20
    // is not used and the price is 0. Once a maker asks 10.30, the lower 10.20 is the best.
    EXPECT_EQ(record.GetPrice(4), 0.0); // no usable maker ask
    record.marketMakers[1].Update(1, 3, complete | 'A', 10.30, 100, 0);
    EXPECT_EQ(record.GetPrice(4), 10.20);
    record.ClearBooks();
    EXPECT_EQ(record.GetPrice(4), 0.0);
}

TEST(IssueInfo, MidPriceRoundsByItsSize)
{
    // The average of 1.001 and 1.002 is 1.0015 and comes back as 1.0, while 0.375 and 0.00005 keep
    // their finer digits.
    const struct
    {
        double bid, ask, mid;
    } cases[] = {{3.0, 3.5, 3.25}, {0.25, 0.5, 0.375}, {0.00005, 0.00005, 0.00005}, {1.001, 1.002, 1.0}};
    IssueInfo& record = Fresh("II_MID");
    for (const auto& c : cases) {
        record.bid = c.bid;
        record.ask = c.ask;
        EXPECT_DOUBLE_EQ(record.GetPrice(5), c.mid) << c.bid << " / " << c.ask;
    }
    // The values serve only to tell the two fields apart, so a high below the low does no harm
    // here.
    record.high = 7;
    record.low = 8;
    EXPECT_EQ(record.GetPrice(7), 7);
    EXPECT_EQ(record.GetPrice(8), 8);
    EXPECT_EQ(record.GetPrice(6), 0);
    // Bid and ask still hold the last case of the loop above.
    EXPECT_EQ(record.GetPrice(1), record.bid);
    EXPECT_EQ(record.GetPrice(2), record.ask);
}

TEST(IssueInfo, TickDirection)
{
    IssueInfo& record = Fresh("II_TICK");
    // For 'N' the last is compared with the previous last, giving 3 for up and 4 for down; for 'Q'
    // the bid is compared with the previous bid, giving 1 and 2. Equal prices or no previous price
    // give 0.
    record.marketCode = 'N';
    record.last = 10;
    EXPECT_EQ(record.GetTickDirection(), 0); // no previous last yet
    record.prevLast = 9;
    EXPECT_EQ(record.GetTickDirection(), 3);
    record.prevLast = 11;
    EXPECT_EQ(record.GetTickDirection(), 4);
    record.marketCode = 'Q'; // bids, not lasts
    record.bid = 5;
    record.prevBid = 4;
    EXPECT_EQ(record.GetTickDirection(), 1);
    record.prevBid = 6;
    EXPECT_EQ(record.GetTickDirection(), 2);
    record.prevBid = 5;
    EXPECT_EQ(record.GetTickDirection(), 0);
    // The last is still 10 against a previous 11, which would be 4 by the rule for 'N', so the 0
    // shows that 'U' does not follow it.
    record.marketCode = 'U';
    EXPECT_EQ(record.GetTickDirection(), 0);
}

TEST(IssueInfo, IndexQuotesNeedTheRight)
{
    IssueInfo& record = Fresh("II_INDEX");
    record.marketCode = 'I';
    // The flags belong to the whole program and are restored at the end. The checks in between are
    // EXPECTs, which go on after a failure, so the restoring lines are still reached.
    const uint32_t saved = CurrentTrader.flags;
    CurrentTrader.flags = 0;
    int calls = 0;
    const int id = GetMarketScreens().tradeLevel1.Add([&](const IssueInfo&, int) { ++calls; });
    EXPECT_EQ(record.IsQuoteAllowed(), 0);
    record.NotifyLevel1(0);
    EXPECT_EQ(calls, 0);
    CurrentTrader.flags = IssueInfo::kIndexQuoteRight;
    EXPECT_EQ(record.IsQuoteAllowed(), 1);
    record.NotifyLevel1(0);
    EXPECT_EQ(calls, 1);
    GetMarketScreens().tradeLevel1.Remove(id);
    CurrentTrader.flags = saved;
}

TEST(IssueInfo, CompanyNameIsSetOnceAndShortened)
{
    IssueInfo& record = Fresh("II_NAME");
    // The character code &#38; becomes "&", and "Company" and "Limited" become "Co." and "Ltd.".
    // The second call changes nothing because a name is already there.
    record.SetCompanyName("Smith &#38; Jones Company Limited");
    EXPECT_STREQ(record.companyName, "Smith & Jones Co. Ltd.");
    record.SetCompanyName("Other Corporation");
    EXPECT_STREQ(record.companyName, "Smith & Jones Co. Ltd.");
}

TEST(IssueInfo, ExchangeNames)
{
    // The letter's case matters: 'c' is ISE and 'C' is CINC. A letter of 0 leaves the choice to
    // the market, so 'Q' gives NSDQ, and a market without a name of its own is answered with its
    // letter, as "X".
    const struct
    {
        char market, letter;
        const char* name;
    } cases[] = {{'Q', 'c', "ISE"}, {'N', 'C', "CINC"}, {'X', 'q', "X"}, {'N', 'Q', "NSDQ"}, {'A', 'u', "AMEX"},
                 {'N', 'p', "ARCA"}, {'Q', 0, "NSDQ"}, {'V', 'v', "IEXG"}, {'N', 'z', "BATS"}, {'U', '?', "OTCB"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetExchangeName(c.market, c.letter), c.name) << c.market << " " << c.letter;
    const char* first = GetExchangeName('X', 0);
    GetExchangeName('Y', 0);
    EXPECT_STREQ(first, "X"); // an earlier answer is not overwritten
}

TEST(IssueInfo, RoundToDecimals)
{
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.005, 1), 1.0);
    // Halves go up here: 2.5 becomes 3 and 0.125 becomes 0.13, where rounding to the even digit
    // would give 2 and 0.12. Both inputs are exact in binary, so these are true halves.
    EXPECT_DOUBLE_EQ(RoundToDecimals(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(0.125, 2), 0.13);
}

} // namespace
