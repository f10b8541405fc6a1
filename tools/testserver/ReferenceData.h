#pragma once

#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace testserver {

// The reference data a test quote server serves, and its messages: fundamentals of a
// symbol (13), top lists (18 and 20), symbol status words (32), option chains of an
// underlying (35: series, quotes, per-exchange quotes), news (71: story ids, headlines,
// story text in chunks) and 52-week high/low events (90 and 91). Tests and scripts
// fill it; QuoteTestServer sends from it on subscriptions and requests.
class ReferenceData
{
public:
    struct Fundamentals
    {
        std::string company;
        double peRatio = 0;
        uint32_t avgVolume = 0;
        double high52 = 0;
        double low52 = 0;
        double vwap = 0;
        double dividendYield = 0;
        double dividendAmount = 0;
        uint32_t payDate = 0;       // year x 10000 + month x 100 + day
        uint32_t exDividendDate = 0;
        uint32_t sharesOutstanding = 0; // thousands
        std::string description = {};   // the company name when empty
        double marketCap = 0;           // millions
    };
    struct Option
    {
        std::string symbol; // without '+', e.g. "OPX\\26C20\\150.0"
        double bid = 0;
        double ask = 0;
        double last = 0;
        uint32_t bidSize = 0;
        uint32_t askSize = 0;
        uint32_t volume = 0;
        uint32_t openInterest = 0;
        // Per-exchange quotes: letter -> (bid, ask), sizes 10.
        std::map<char, std::pair<double, double>> exchanges;
        // The terms (sub-code 3), sent when the strike is set: strike times 1000,
        // class letter, contract size, expiry (seconds since 1970).
        int32_t strike = 0;
        char classLetter = 'A';
        int32_t contractSize = 100;
        uint32_t expiry = 0;
    };
    struct Series
    {
        std::string name; // the option symbols of the series
        char classLetter = 'A';
        uint8_t yearCode = 0;
        uint16_t contractSize = 100;
    };
    struct Chain
    {
        std::vector<Series> series;
        std::vector<Option> options;
    };
    struct Story
    {
        uint32_t time = 0;
        uint32_t category = 1;
        std::string headline;
        std::string symbols;
        std::string text;
    };
    struct HighLow
    {
        std::string symbol;
        uint8_t type = 3;
        uint8_t state = 1;
        uint32_t time = 0;
    };

    std::map<std::string, Fundamentals> fundamentals;
    // (band, type) -> up to 20 symbols in slot order.
    std::map<std::pair<int, int>, std::vector<std::string>> topLists;
    std::map<std::string, Chain> chains;
    std::map<uint32_t, Story> stories;
    std::vector<HighLow> highLows;
    // Single events sent after the list, in order (day highs and lows among them).
    std::vector<HighLow> highLowEvents;

    // --- messages ---
    testpeer::Bytes FundamentalsMessage(const std::string& symbol) const;
    // One message per band that has lists (18 for band 0, 20 for the others).
    std::vector<testpeer::Bytes> TopListMessages() const;
    static testpeer::Bytes StatusWords(const std::vector<std::pair<std::string, uint32_t>>& words);
    // The series, the terms of every option, then per option its quote and its
    // per-exchange quotes.
    std::vector<testpeer::Bytes> ChainMessages(const std::string& underlying) const;
    // What a watched option (its symbol without '+') gets: its terms, which file the
    // option at the client, then its quote; nothing for an option no chain holds.
    std::vector<testpeer::Bytes> OptionMessages(const std::string& optionSymbol) const;
    // One option's quote (sub-code 1) and, when it has any, its per-exchange quotes
    // (sub-code 2); nothing for an option no chain holds.
    std::vector<testpeer::Bytes> OptionQuoteMessages(const std::string& optionSymbol) const;
    // The option of that symbol (without '+') in any chain; null for none.
    const Option* FindOption(const std::string& optionSymbol) const;
    // Prices an option from its underlying's price at `now`: worth what a market without
    // interest pays at a volatility of 25% a year until its expiry, never less than
    // exercising it gives; quoted a dime wide in cents (bid at least 0.05 and never below
    // that intrinsic value, last in the middle), its exchanges' quotes moving with it,
    // and one more contract traded. False, and nothing changed, when the quote stays as
    // it was or the option has no strike or expiry.
    static bool PriceFromUnderlying(Option& option, double underlying, std::time_t now);
    // Sub-code 3: every story id, for the client to ask for the ones it lacks.
    testpeer::Bytes StoryIds(uint32_t requestId) const;
    // The headlines and the text (in chunks of at most `chunk` bytes) of the stories
    // asked for; unknown ids are skipped.
    std::vector<testpeer::Bytes> StoryMessages(uint32_t requestId, const std::vector<uint32_t>& ids,
                                               size_t chunk = 1000) const;
    // Sub-code 2: the headlines of the stories listed (unknown ids skipped, at most 127);
    // empty when none is known.
    testpeer::Bytes HeadlineMessage(uint32_t requestId, const std::vector<uint32_t>& ids) const;
    // The ids of the stories below `below` whose symbol list holds a token of `filter`
    // (tokens split at commas and blanks on both sides, compared exactly), every story's
    // for an empty filter, "ALL" or "*"; the newest 127 in ascending order.
    std::vector<uint32_t> MatchingStories(const std::string& filter, uint32_t below) const;
    testpeer::Bytes HighLowList() const;
    static testpeer::Bytes HighLowEvent(const HighLow& event);
    // What a market-wide high/low subscription gets: the list when there is one, then
    // each scripted event.
    std::vector<testpeer::Bytes> HighLowMessages() const;
    // The scripted single events of one symbol, again: what a level-1 subscription of
    // the symbol gets while the market-wide high/low subscription stands, so a ticker
    // that starts to show the symbol has its events.
    std::vector<testpeer::Bytes> HighLowEventsOf(const std::string& symbol) const;
};

// What the test server program serves on a day (`now`, seconds since 1970) with DEMO
// at `demoPrice`: fundamentals of "DEMO" around its price (a 52-week range about it,
// dividend dates to come), an option chain of DEMO with the terms of its options (calls
// and puts of the next expiry still to come and of the one three months later, at three
// strikes around the price, then the call of January 2030 at 20 that the shipped
// settings' first market watch lists, all priced from DEMO's price), all six top lists in each of the
// three bands, three
// stories, and two 52-week events followed by three single high/low events, all of the
// hour before `now`.
ReferenceData DemoReferenceData(std::time_t now, double demoPrice);
// The same on a fixed day, 5 March 2026 at 14:07:03 UTC, with DEMO at 44 (tests pin it).
inline constexpr std::time_t kDemoDay = 1772719623;
ReferenceData DemoReferenceData();

} // namespace testserver
