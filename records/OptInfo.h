#pragma once

#include <cstdint>
#include <string>
#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <string_view>
#include <vector>

class CPkgBuff;

// How the option symbols of one underlying are read: the series symbol, its
// underlying, class letter, year code, contract size and, when the server gives one,
// the expiry.
struct OptSeriesDef
{
    char underlying[11] = {};
    char symbol[27] = {};
    int32_t values[26] = {}; // one per letter, carried as sent
    char classLetter = 0;
    uint16_t contractSize = 0;
    char yearCode = 0;
    uint32_t expiry = 0; // 0: computed from the option symbol
};

// One exchange's quote on one side of an option.
struct OptExchQuote
{
    virtual ~OptExchQuote() = default;
    char exchange = 0;
    char condition = 0;
    double price = 0;
    int32_t size = 0;
    uint32_t reserved = 0;
};

bool OptExchQuoteLess(const OptExchQuote& a, const OptExchQuote& b);

// An option symbol without the leading '+' the servers put in front, when it has one.
inline std::string_view WithoutPlus(std::string_view symbol)
{
    return !symbol.empty() && symbol.front() == '+' ? symbol.substr(1) : symbol;
}

// One option contract, keyed by its symbol without the leading '+'.
class OptInfo
{
public:
    virtual ~OptInfo() = default;

    // Reads the symbol by its series: underlying, class letter, contract size and the
    // expiry (the series' own, else the third Friday of the symbol's month). 0 when the
    // symbol is too short, its series is unknown or its month letter is not A-X.
    int ParseSymbol(std::string_view optionSymbol);
    // 1 for a call: the third character after the first backslash is below 'M'.
    int IsCall() const;
    // 1 monthly, 2 weekly (a Friday outside the 15th-21st), 3 quarter end, 4 two or
    // more years out, 5 other; `now` gives the current year.
    int GetExpiryType(std::time_t now) const;
    // Sets (or, for size 0 or no price, removes) one exchange's quote on side 0 (asks,
    // ascending) or 1 (bids, descending). Returns 0.
    int UpdateExchQuote(int side, char exchange, char condition, double price, int32_t size);
    // Flag 1 level 1 (kind 0), flag 2 level 2 (kind 1) of the symbol with '+' in front.
    // Return 1.
    int Subscribe(int kinds);
    int Unsubscribe(int kinds);
    // Order message 1026 into the caller's started packet, finished: the option, its
    // terms, the market clock and the underlying's price (last, else bid) x 1000.
    // 1, or 0 when it did not fit.
    int BuildOptionRequest(CPkgBuff& packet);
    // The symbol as the servers take it: with '+' in front.
    std::string ServerSymbol() const;

    char symbol[26] = {};
    char underlying[12] = {};
    int32_t strike = 0; // x 1000
    char classLetter = 0;
    int32_t contractSize = 0;
    uint32_t expiry = 0;
    int32_t openInterest = 0;
    double ask = 0;
    int32_t askSize = 0;
    char askExchange = 0;
    double bid = 0;
    int32_t bidSize = 0;
    char bidExchange = 0;
    double last = 0;
    int32_t volume = 0;
    double prevClose = 0;
    double extraPrice1 = 0;
    double extraPrice2 = 0;
    double high = 0;
    double low = 0;
    std::list<OptExchQuote> quotes[2];
};

// The expiry of a series' month letter ('A'-'L' calls, 'M'-'X' puts, January to
// December) and year code, seen from `now`: the third Friday, 00:00 local time; 0 for
// any other letter.
std::time_t ComputeOptionExpiry(char monthLetter, char yearCode, std::time_t now);

// --- containers ---
int InitOptInfoMaps();
int FreeAllOptInfos();
OptSeriesDef* GetOptSeriesDef(std::string_view seriesSymbol, std::string_view underlying, int create);
int IsSeriesKnown(std::string_view underlying);
// The option of a symbol; with `create` a new record is parsed and filed, and not made
// when parsing fails.
OptInfo* GetOptInfo(std::string_view optionSymbol, int create);
// The record among the adjusted options (symbol holding the underlying followed by '7').
OptInfo* FindAdjustedOptInfo(std::string_view optionSymbol);
OptInfo* FindOptInfo(std::string_view underlying, uint32_t expiry, double strike, int call);
// Every option filed under the underlying, in the map's order.
void ForEachOptInfoOfUnderlying(std::string_view underlying, const std::function<void(OptInfo&)>& action);
// The option of quote 36/0: found by its symbol (without '+') or made with the
// underlying and filed; null when the symbol cannot be keyed.
OptInfo* GetOptInfoForRoot(std::string_view underlying, std::string_view optionSymbol);
// The option of quotes 35/3 and 36/3: found, or made with symbol and underlying as
// given and filed; null when the symbol cannot be keyed.
OptInfo* GetOptInfoBySymbol(std::string_view optionSymbol, std::string_view underlying);

// Expiry to the sorted distinct strikes (strike / 1000) of one underlying's options,
// for the option-strategy picker.
using StrikeTable = std::map<uint32_t, std::vector<double>>;
void BuildStrikeTable(std::string_view underlying);
void ClearStrikeTable();
const StrikeTable& GetStrikeTable();
