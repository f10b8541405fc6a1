/*
 * Builds a quote server's reference-data messages from in-memory tables and fills those tables
 * with a demo market. The message methods only read the tables and return finished packets for the
 * caller to send; a lookup that finds nothing gives an empty result. Option quotes are the part
 * that moves: PriceFromUnderlying rewrites an option in place from its underlying's price, and the
 * quote messages built afterwards carry the new values. DemoReferenceData derives prices, expiries
 * and times from one moment and one price, so its tables agree with each other.
 */
#include "tools/testserver/ReferenceData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketWriter;

namespace {

// Fills the first field of the news header, which News writes ahead of the request id.
constexpr uint32_t kUnused = 0;

// Starts a news message with the header its forms share: the request id ties an answer to its
// request, and the sub-code (1 text part, 2 headlines, 3 story ids) tells which body the caller
// appends.
PacketWriter News(uint32_t requestId, uint8_t subCode)
{
    return std::move(PacketWriter::Quote(71).U32(kUnused).U32(requestId).U8(subCode));
}

// Splits at commas and spaces. The space appended to the text flushes the last token, and empty
// tokens are dropped, so "DEMO, GADG" and "DEMO,GADG" both give two tokens.
std::vector<std::string> SymbolTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text + ' ') {
        if (c == ',' || c == ' ') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

} // namespace

// Returns an empty message for a symbol without fundamentals, which a caller must tell apart from
// a packet to send. An empty description is replaced by the company name. The fields carry no
// tags, so their order is the format.
Bytes ReferenceData::FundamentalsMessage(const std::string& symbol) const
{
    const auto found = fundamentals.find(symbol);
    if (found == fundamentals.end())
        return {};
    const Fundamentals& f = found->second;
    return PacketWriter::Quote(13)
        .Str(symbol)
        .Str(f.company)
        .F64(f.peRatio)
        .U32(f.avgVolume)
        .F64(f.high52)
        .F64(f.low52)
        .F64(f.dividendYield)
        .F64(f.dividendAmount)
        .U32(f.payDate)
        .U32(f.exDividendDate)
        .U32(f.sharesOutstanding)
        .Str(f.description.empty() ? f.company : f.description)
        .F64(f.marketCap)
        .F64(f.vwap)
        .Done();
}

// Makes one message per band that has lists. Band 0 has a message code of its own without a band
// byte, while bands 1 and 2 share a code and name the band. Each list is its type, its count and
// numbered symbols, cut at 20; the closing 0 stands where the next list's type would be.
std::vector<Bytes> ReferenceData::TopListMessages() const
{
    std::vector<Bytes> messages;
    for (int band = 0; band < 3; ++band) {
        PacketWriter w = band == 0 ? PacketWriter::Quote(18) : std::move(PacketWriter::Quote(20).U8(static_cast<uint8_t>(band)));
        bool any = false;
        for (const auto& [key, symbols] : topLists) {
            if (key.first != band)
                continue;
            any = true;
            const size_t count = std::min<size_t>(symbols.size(), 20);
            w.U8(static_cast<uint8_t>(key.second)).U8(static_cast<uint8_t>(count));
            for (size_t slot = 0; slot < count; ++slot)
                w.U8(static_cast<uint8_t>(slot)).Str(symbols[slot]);
        }
        if (any)
            messages.push_back(w.U8(0).Done());
    }
    return messages;
}

// The count goes out in one byte, so a call should pass at most 255 pairs.
Bytes ReferenceData::StatusWords(const std::vector<std::pair<std::string, uint32_t>>& words)
{
    PacketWriter w = PacketWriter::Quote(32);
    w.U8(0).U8(static_cast<uint8_t>(words.size()));
    for (const auto& [symbol, word] : words)
        w.Str(symbol).U32(word);
    return w.Done();
}

namespace {

// The prices share one base that starts at 0 in each message, so a quote can be read without an
// earlier one. The fields after the two flag bytes must stay in step with the flags: adding or
// dropping one means changing both.
Bytes QuoteOf(const ReferenceData::Option& o)
{
    double base = 0;
    return PacketWriter::Quote(35)
        .U8(1)
        .Str("+" + o.symbol)
        .U8(0x01 | 0x04 | 0x08 | 0x20 | 0x40)
        .U8(0x04 | 0x08 | 0x80) // last, volume, open interest
        .RelPrice(base, o.ask)
        .CompactQty(o.askSize)
        .RelPrice(base, o.bid)
        .CompactQty(o.bidSize)
        .RelPrice(base, o.last)
        .CompactQty(o.volume)
        .CompactQty(o.openInterest)
        .Done();
}

// Carries what identifies the contract (underlying, strike in thousandths, expiry) along with a
// first bid and ask. Here the bid is written before the ask, the reverse of QuoteOf.
Bytes TermsOf(const ReferenceData::Option& o, const std::string& underlying)
{
    double base = 0;
    return PacketWriter::Quote(35)
        .U8(3)
        .Str("+" + o.symbol)
        .Str(underlying)
        .I32(o.strike)
        .U8(static_cast<uint8_t>(o.classLetter))
        .I32(o.contractSize)
        .U32(o.expiry)
        .I32(static_cast<int32_t>(o.openInterest))
        .RelPrice(base, o.bid)
        .RelPrice(base, o.ask)
        .Done();
}

// Each exchange's pair is stored as (bid, ask) but written ask first, as in QuoteOf. One base runs
// through all the exchanges, so their order matters to the encoding. The sizes are a fixed 10.
Bytes ExchangeQuotesOf(const ReferenceData::Option& o)
{
    double base = 0;
    PacketWriter w = PacketWriter::Quote(35);
    w.U8(2).Str("+" + o.symbol).U8(static_cast<uint8_t>(o.exchanges.size()));
    for (const auto& [letter, quote] : o.exchanges)
        w.U8(static_cast<uint8_t>(letter)).U8(' ').RelPrice(base, quote.second).CompactQty(10).RelPrice(base, quote.first).CompactQty(10);
    return w.Done();
}

} // namespace

// Searches each chain in turn, since options are not indexed by symbol. The pointer refers into
// the chain's own list, so it must not be kept across a change to that list; null means unknown.
const ReferenceData::Option* ReferenceData::FindOption(const std::string& optionSymbol) const
{
    for (const auto& [underlying, chain] : chains)
        for (const Option& o : chain.options)
            if (o.symbol == optionSymbol)
                return &o;
    return nullptr;
}

// Gives the messages to resend after a price change: the quote, then the exchanges' quotes if
// there are some. The terms are left out because repricing doesn't alter them.
std::vector<Bytes> ReferenceData::OptionQuoteMessages(const std::string& optionSymbol) const
{
    const Option* o = FindOption(optionSymbol);
    if (!o)
        return {};
    std::vector<Bytes> messages{QuoteOf(*o)};
    if (!o->exchanges.empty())
        messages.push_back(ExchangeQuotesOf(*o));
    return messages;
}

namespace {

// The demo market's options are worth what a market without interest or dividends
// pays for them at this volatility a year.
constexpr double kVolatility = 0.25;
constexpr double kSecondsPerYear = 365 * 24 * 3600.0;
// The quotes are a dime wide, in cents, never below this bid.
constexpr double kSpread = 0.10, kLowestBid = 0.05;

double Cents(double value)
{
    return std::round(value * 100) / 100;
}

// The standard normal distribution function, written with erfc: Normal(0) is 0.5.
double Normal(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// The Black-Scholes call value at a zero interest rate. At or past expiry it returns the plain
// exercise value, which also avoids dividing by a zero spread. Here `spread` is the volatility
// over the remaining time, not the gap between bid and ask. With price and strike 45 and one year
// left, spread is 0.25, d1 is 0.125 and the call is worth about 4.48.
double CallValue(double underlying, double strike, double years)
{
    if (years <= 0)
        return std::max(0.0, underlying - strike);
    const double spread = kVolatility * std::sqrt(years);
    const double d1 = (std::log(underlying / strike) + spread * spread / 2) / spread;
    return underlying * Normal(d1) - strike * Normal(d1 - spread);
}

// The month letter after the root and the year's two digits: A to L calls, M to X puts.
bool IsPut(const std::string& symbol)
{
    // The letter is the third character after the first backslash: in "DEMO\26L18\45.0" that is
    // 'L', a call. A symbol without a backslash, or too short to hold the letter, counts as a
    // call.
    const size_t slash = symbol.find('\\');
    return slash != std::string::npos && slash + 3 < symbol.size() && symbol[slash + 3] >= 'M' &&
           symbol[slash + 3] <= 'X';
}

} // namespace

// Returns true only when the quote changed, so a caller can send just those options. False also
// covers an option that can't be priced: no strike, no expiry or no underlying price. For a put at
// strike 45 with the underlying at 44 on expiry, value and intrinsic are both 1, giving bid 1.00,
// ask 1.10 and last 1.05.
bool ReferenceData::PriceFromUnderlying(Option& o, double underlying, std::time_t now)
{
    if (o.strike <= 0 || o.expiry == 0 || underlying <= 0)
        return false;
    const double strike = o.strike / 1000.0;
    const double years = std::max<double>(0, static_cast<double>(o.expiry) - static_cast<double>(now)) / kSecondsPerYear;
    const double call = CallValue(underlying, strike, years);
    const bool put = IsPut(o.symbol);
    // Put-call parity without interest: a put is worth the call minus the underlying plus the
    // strike, so one formula serves both kinds.
    const double value = put ? call - underlying + strike : call;
    // The bid rounds this up to a whole cent. The 1e-6 taken off there keeps floating-point noise
    // from adding a cent, as when 1.1 * 100 comes out slightly above 110.
    const double intrinsic = std::max(0.0, put ? strike - underlying : underlying - strike);
    // The bid is never below what exercising gives, in whole cents.
    const double bid =
        std::max({kLowestBid, std::ceil(intrinsic * 100 - 1e-6) / 100, Cents(value - kSpread / 2)});
    const double ask = Cents(bid + kSpread);
    const double last = Cents(bid + kSpread / 2);
    // Exact comparison works because the stored prices came from the same rounding to cents.
    // Leaving here keeps the volume and the exchanges' quotes untouched when nothing moved.
    if (bid == o.bid && ask == o.ask && last == o.last)
        return false;
    // The exchanges' quotes keep their places about the option's quote.
    const double move = last - o.last;
    // The move needs the old last price, so this runs before o.last is replaced. If last goes from
    // 1.05 to 1.25, an exchange at 0.95/1.15 moves to 1.15/1.35. The floors keep each bid at 0.05
    // or more and each ask at least 0.05 above its bid.
    for (auto& [letter, quote] : o.exchanges) {
        quote.first = std::max(kLowestBid, Cents(quote.first + move));
        quote.second = std::max(Cents(quote.first + kLowestBid), Cents(quote.second + move));
    }
    o.bid = bid;
    o.ask = ask;
    o.last = last;
    ++o.volume;
    return true;
}

// For an option asked for by itself, outside its chain. It walks the chains rather than calling
// FindOption because the terms need the underlying's name, which is the chain's key.
std::vector<Bytes> ReferenceData::OptionMessages(const std::string& optionSymbol) const
{
    for (const auto& [underlying, chain] : chains)
        for (const Option& o : chain.options)
            if (o.symbol == optionSymbol)
                return {TermsOf(o, underlying), QuoteOf(o)};
    return {};
}

// Sends the series list, then all terms, then all quotes with their exchanges' quotes. An unknown
// underlying gives no messages at all, not an empty series list.
std::vector<Bytes> ReferenceData::ChainMessages(const std::string& underlying) const
{
    const auto found = chains.find(underlying);
    if (found == chains.end())
        return {};
    const Chain& chain = found->second;
    std::vector<Bytes> messages;
    PacketWriter series = PacketWriter::Quote(35);
    series.U8(0).Str(underlying).U8(static_cast<uint8_t>(chain.series.size()));
    for (const Series& s : chain.series) {
        series.Str(s.name).U8(static_cast<uint8_t>(s.classLetter)).U8(s.yearCode).U16(s.contractSize);
        // Each series entry has 26 further values, written as 0 here; leaving them out would shift
        // the entries that follow.
        for (int i = 0; i < 26; ++i)
            series.RelIntWide(0, 0);
    }
    messages.push_back(series.Done());
    // The terms first: an option quote then finds its strike and expiry filed.
    for (const Option& o : chain.options) {
        // An option without a strike has no terms to send but still gets its quote below.
        if (o.strike != 0)
            messages.push_back(TermsOf(o, underlying));
    }
    for (const Option& o : chain.options) {
        messages.push_back(QuoteOf(o));
        if (!o.exchanges.empty())
            messages.push_back(ExchangeQuotesOf(o));
    }
    return messages;
}

// Lists at most the first 127 stories. Without stories it still returns a message, with a count of
// 0, so the request is answered.
Bytes ReferenceData::StoryIds(uint32_t requestId) const
{
    PacketWriter w = News(requestId, 3);
    const size_t count = std::min<size_t>(stories.size(), 127);
    w.U8(static_cast<uint8_t>(count));
    size_t n = 0;
    for (auto it = stories.begin(); n < count; ++it, ++n)
        w.U32(it->first);
    return w.Done();
}

// Sends the headlines first, with each text's full size, then each text in parts marked with their
// offset. Unknown ids are skipped. At a chunk of 2000 the 3027 characters of demo story 1002 go as
// 2000 at offset 0 and 1027 at offset 2000; an empty text has no parts.
std::vector<Bytes> ReferenceData::StoryMessages(uint32_t requestId, const std::vector<uint32_t>& ids, size_t chunk) const
{
    std::vector<Bytes> messages;
    std::vector<uint32_t> known;
    for (uint32_t id : ids) {
        if (stories.count(id))
            known.push_back(id);
    }
    if (known.empty())
        return messages;
    messages.push_back(HeadlineMessage(requestId, known));
    // A chunk of 0 would never advance the loop below, and the upper limit keeps a part's size
    // within its two-byte field.
    chunk = std::clamp<size_t>(chunk, 1, 2000);
    for (uint32_t id : known) {
        const std::string& text = stories.at(id).text;
        for (size_t offset = 0; offset < text.size(); offset += chunk) {
            const std::string part = text.substr(offset, chunk);
            messages.push_back(News(requestId, 1)
                                   .U8(1)
                                   .U32(id)
                                   .U32(static_cast<uint32_t>(offset))
                                   .U16(static_cast<uint16_t>(part.size()))
                                   .Raw(std::string_view(part))
                                   .Done());
        }
    }
    return messages;
}

// The ids are filtered before writing because the count precedes the entries. Unknown ids are
// dropped, only the first 127 known ones are kept, and if none is left the result is empty.
Bytes ReferenceData::HeadlineMessage(uint32_t requestId, const std::vector<uint32_t>& ids) const
{
    std::vector<uint32_t> known;
    for (uint32_t id : ids) {
        if (stories.count(id) && known.size() < 127)
            known.push_back(id);
    }
    if (known.empty())
        return {};
    PacketWriter headlines = News(requestId, 2);
    headlines.U8(static_cast<uint8_t>(known.size()));
    for (uint32_t id : known) {
        const Story& s = stories.at(id);
        headlines.U32(id).U32(s.time).U32(static_cast<uint32_t>(s.text.size())).U32(s.category).Str(s.headline).Str(s.symbols);
    }
    return headlines.Done();
}

// Finds the stories that share a symbol with the filter, compared with case. A filter without
// tokens, "ALL" or "*" takes all of them. `below` is exclusive, so passing the lowest id already
// received continues with the ones under it. In the demo data "GADG" finds 1002 and 1003, and with
// `below` 1003 only 1002.
std::vector<uint32_t> ReferenceData::MatchingStories(const std::string& filter, uint32_t below) const
{
    const std::vector<std::string> wanted = SymbolTokens(filter);
    const bool all = wanted.empty() || filter == "ALL" || filter == "*";
    std::vector<uint32_t> ids;
    for (const auto& [id, story] : stories) {
        // Stopping here relies on the stories being kept in ascending id order.
        if (id >= below)
            break;
        bool match = all;
        for (const std::string& token : SymbolTokens(story.symbols))
            match = match || std::find(wanted.begin(), wanted.end(), token) != wanted.end();
        if (match)
            ids.push_back(id);
    }
    // Keeps the highest ids. HeadlineMessage cuts to the first 127 it is given, so without this
    // step a long result would lose its highest ids instead.
    if (ids.size() > 127)
        ids.erase(ids.begin(), ids.end() - 127);
    return ids;
}

Bytes ReferenceData::HighLowList() const
{
    PacketWriter w = PacketWriter::Quote(90);
    w.U16(static_cast<uint16_t>(highLows.size()));
    for (const HighLow& e : highLows)
        w.Str(e.symbol).U8(e.type).U8(e.state).U32(e.time);
    return w.Done();
}

Bytes ReferenceData::HighLowEvent(const HighLow& e)
{
    return PacketWriter::Quote(91).Str(e.symbol).U8(e.type).U8(e.state).U32(e.time).Done();
}

// The list goes first, and only when it has entries, followed by each scripted event as a message
// of its own.
std::vector<Bytes> ReferenceData::HighLowMessages() const
{
    std::vector<Bytes> messages;
    if (!highLows.empty())
        messages.push_back(HighLowList());
    for (const HighLow& e : highLowEvents)
        messages.push_back(HighLowEvent(e));
    return messages;
}

// Looks through the scripted events only; the entries of the high/low list are not repeated for a
// symbol.
std::vector<Bytes> ReferenceData::HighLowEventsOf(const std::string& symbol) const
{
    std::vector<Bytes> messages;
    for (const HighLow& e : highLowEvents)
        if (e.symbol == symbol)
            messages.push_back(HighLowEvent(e));
    return messages;
}

namespace {

// A day as year x 10000 + month x 100 + day (UTC).
uint32_t DateNumber(std::time_t at)
{
    std::tm day{};
    gmtime_r(&at, &day);
    return static_cast<uint32_t>((day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday);
}

// The third Friday of a month (months counted from January 1900), 00:00 UTC.
std::time_t ThirdFriday(int months)
{
    // Dividing by 12 lets a caller add months across a year's end. December 2026 is month 1523,
    // giving year 126 and month index 11; its first day is a Tuesday (2), so the first Friday is 1
    // + (5 - 2 + 7) % 7 = 4 and the third is the 18th. The 7 added keeps the remainder from going
    // negative on a Saturday.
    std::tm first{};
    first.tm_year = months / 12;
    first.tm_mon = months % 12;
    first.tm_mday = 1;
    const std::time_t firstDay = timegm(&first);
    std::tm day{};
    gmtime_r(&firstDay, &day);
    const int firstFriday = 1 + (5 - day.tm_wday + 7) % 7;
    first.tm_mday = firstFriday + 14;
    return timegm(&first);
}

// An option's symbol as the system writes it: the root, a backslash, the expiry's year (two
// digits), month letter ('A' to 'L' calls, 'M' to 'X' puts) and day (two digits), a
// backslash and the strike with at least one decimal, as in "DEMO\26L18\45.0".
std::string OptionSymbol(const std::string& root, std::time_t expiry, bool call, int32_t strikeThousandths)
{
    std::tm day{};
    gmtime_r(&expiry, &day);
    char text[64];
    std::snprintf(text, sizeof text, "%s\\%02d%c%02d\\%d.%03d", root.c_str(), day.tm_year % 100,
                  static_cast<char>((call ? 'A' : 'M') + day.tm_mon), day.tm_mday, strikeThousandths / 1000,
                  strikeThousandths % 1000);
    std::string symbol = text;
    // Strips trailing zeros but keeps the one right after the point: 45000 becomes "45.000" and
    // then "45.0", 42500 becomes "42.5".
    while (symbol.back() == '0' && symbol[symbol.size() - 2] != '.')
        symbol.pop_back();
    return symbol;
}

} // namespace

// Times are set relative to `now` and DEMO's figures to `demoPrice`; a price of 0 or less falls
// back to 44.
ReferenceData DemoReferenceData(std::time_t now, double demoPrice)
{
    constexpr std::time_t kDay = 24 * 3600;
    const double price = demoPrice > 0 ? demoPrice : 44.0;
    ReferenceData data;
    // Shares outstanding in thousands, market capitalisation in millions.
    constexpr uint32_t kShares = 57000;
    // At a price of 44 the 52-week range is 31.24 to 58.08, and the capitalisation is 57000 * 44 /
    // 1000 = 2508 million. The ex-dividend day falls two weeks before the pay day.
    data.fundamentals["DEMO"] = {"Demo Widgets Inc", 21.5, 1250000, Cents(price * 1.32), Cents(price * 0.71),
                                 Cents(price * 1.0005), 1.8, Cents(price * 0.0045), DateNumber(now + 30 * kDay),
                                 DateNumber(now + 16 * kDay), kShares, "Widgets and gadgets for the demo market",
                                 std::round(kShares * price / 1000)};
    // Every band has all six lists (active, gainers, losers of NASDAQ, then of NYSE):
    // the band's own names first, then the demo names, rotated per list.
    const std::vector<std::string> bandNames[3] = {
        {"DEMO", "WIDG", "GADG", "SPRK", "NOVA", "ORBT", "PIXL", "QUAD", "RAIL", "SOLR"},
        {"LOWP", "PENN", "DIME", "CENT", "MICR", "NICK", "PEBL", "SPEK", "TINY", "MITE"},
        {"BIGC", "MEGA", "TITN", "GRND", "APEX", "PEAK", "CRWN", "ROYL", "ATLS", "SUMT"}};
    for (int band = 0; band < 3; ++band) {
        const std::vector<std::string>& names = bandNames[band];
        for (int type = 1; type <= 6; ++type) {
            std::vector<std::string> list;
            for (size_t i = 0; i < 20; ++i) {
                // Ten names fill twenty places: the start shifts by three per type, and the second
                // pass adds a letter so that no symbol repeats in a list. In band 0, type 1 starts
                // at "SPRK", and its eleventh entry is "SPRKQ".
                const std::string& name = names[(i + static_cast<size_t>(type) * 3) % names.size()];
                list.push_back(i < names.size() ? name : name + (type <= 3 ? "Q" : "N"));
            }
            data.topLists[{band, type}] = list;
        }
    }
    // Calls and puts of the next monthly expiry still to come and of the one three months
    // later, at three strikes around the price.
    std::tm today{};
    gmtime_r(&now, &today);
    int month = today.tm_year * 12 + today.tm_mon;
    // Compares with the next midnight UTC, so on the expiry day itself the following month is
    // already used and the options have time value left.
    if (ThirdFriday(month) < now - now % kDay + kDay) // today's or a past expiry
        ++month;
    // At 44 the step is 5 and the middle rounds to 45, giving strikes 40, 45 and 50. The middle is
    // at least one step, so a very low price can't produce a negative strike.
    const double step = price < 25 ? 1 : 5;
    const double middle = std::max(step, std::round(price / step) * step);
    ReferenceData::Chain chain;
    // Adds one contract to the chain twice, as a series entry and as an option under the same
    // symbol, so the two lists stay in step.
    const auto list = [&](std::time_t expiry, bool call, double strike) {
        const std::string symbol = OptionSymbol("DEMO", expiry, call, static_cast<int32_t>(strike * 1000));
        chain.series.push_back({symbol, 'D', 0, 100});
        const uint32_t openInterest = 1000u + static_cast<uint32_t>(strike);
        // Bid, ask and last start at 0 and are filled by the pricing call below.
        ReferenceData::Option option{symbol, 0, 0, 0, 10, 12, 250, openInterest, {}};
        option.strike = static_cast<int32_t>(strike * 1000);
        option.classLetter = 'D';
        option.expiry = static_cast<uint32_t>(expiry);
        // Priced from DEMO's price: the first quote's volume is the day's so far.
        ReferenceData::PriceFromUnderlying(option, price, now);
        // Pricing counted one trade for the change from 0, so the volume is set back.
        option.volume = 250;
        // Set after pricing, since these quotes are built from the option's bid and ask: 'C'
        // matches them and 'A' is five cents wider on each side, with its bid held at 0.05 or
        // more.
        option.exchanges = {{'C', {option.bid, option.ask}},
                            {'A', {std::max(0.05, Cents(option.bid - 0.05)), Cents(option.ask + 0.05)}}};
        chain.options.push_back(option);
    };
    for (const bool call : {true, false})
        for (const int expiryMonth : {month, month + 3})
            for (const double strike : {middle - step, middle, middle + step})
                list(ThirdFriday(expiryMonth), call, strike);
    // The sample option of the shipped settings' first market watch, whatever the day:
    // the call of January 2030 at 20.
    list(ThirdFriday((2030 - 1900) * 12), true, 20);
    data.chains["DEMO"] = chain;
    // The news and the high/low events of the last hour.
    const auto ago = [now](int minutes) { return static_cast<uint32_t>(now - 60 * minutes); };
    // The ids rise with the story times, so MatchingStories' cut to the highest ids keeps the
    // latest news.
    data.stories[1001] = {ago(50), 9, "Demo Widgets upgraded to buy", "DEMO",
                          "An analyst raised Demo Widgets to buy on strong orders."};
    // Longer than the largest chunk, so this text always needs more than one part.
    data.stories[1002] = {ago(40), 15, "Gadget Corp raises its dividend", "GADG",
                          std::string("Gadget Corp will pay more. ") + std::string(3000, '.')};
    data.stories[1003] = {ago(30), 1, "Markets open higher", "DEMO,GADG",
                          "Stocks rose at the open. More at http://www.example.com/markets today.\n"};
    data.highLows = {{"DEMO", 3, 1, ago(55)}, {"PENN", 4, 1, ago(45)}};
    data.highLowEvents = {{"GADG", 1, 1, ago(35)}, {"WIDG", 3, 1, ago(25)}, {"DEMO", 2, 1, ago(15)}};
    return data;
}

// Uses a fixed day and price, so expiries and option prices don't depend on when a test runs.
ReferenceData DemoReferenceData()
{
    return DemoReferenceData(kDemoDay, 44.0);
}

} // namespace testserver
