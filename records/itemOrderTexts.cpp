/*
 * Translates an order's fields to and from the short texts used for type, time in force, side,
 * route and account. The setters write status bits, and several clear the bits they own first, so
 * the order of calls matters: side before type code, because SetSideCode clears the stop bit and a
 * range is stored by side. Setters with a result return 0 for text they refuse, though bits may
 * already have changed by then. The getters pick the first matching state, so their tests run from
 * the most specific to the most general.
 */
#include "core/text/TypedNumber.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/OrderFieldRules.h"
#include "records/itemTrader.h"
#include "records/StatusText.h"

#include <QString>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Words stand for 0 and the negative codes; other values of tmforce are minutes.
const struct
{
    int16_t code;
    const char* word;
} kTimeInForce[] = {
    {0, "IOC"}, {-1, "DAY"}, {-2, "FOK"}, {-3, "GTC"}, {-4, "MOO"},
    {-5, "MOC"}, {-6, "LOO"}, {-7, "LOC"}, {-8, "ALL"},
};

// Strips spaces only, not tabs or line ends.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string itemOrder::GetTypeCode(bool withValues) const
{
    if (!IsStop())
        return IsMarket() ? "M" : "L";
    // Trailing and range are tested before market, because SetTypeCode sets the market bit for
    // them too and they would otherwise come out as "SM".
    if (status & kTrailing) {
        // A trail amount of at least the field's minimum marks a dollar trail; below it the order
        // is shown as a percentage, where a stopprice of 0.05 is 5 percent.
        if (trailprice >= RuleOf(OrderField::TrailAmount).min)
            return withValues ? "S$:" + DecimalText(trailprice) : "S$";
        // The percentage is the stop price times 100, rounded to the digits a typed one has.
        return withValues ? "S%:" + DecimalText(stopprice * 100, kBoxDigits) : "S%";
    }
    if (IsRange()) {
        if (!withValues)
            return "SR";
        // Mirrors the storing in SetTypeCode: a buy keeps the high price in stopprice, a sell
        // keeps the low one there.
        const double low = IsBuy() ? trailprice : stopprice, high = IsBuy() ? stopprice : trailprice;
        return "SR:" + DecimalText(low) + "/" + DecimalText(high);
    }
    if (IsMarket())
        return withValues ? "SM:" + DecimalText(stopprice) : "SM";
    return withValues ? "SL:" + DecimalText(stopprice) : "SL";
}

// The old type bits go first, so a refused code still loses the previous type and may leave new
// bits set. Callers must look at the result. "S$:0.5" sets stop, trailing and market, with a
// trailprice of 0.5 if the field's range allows it.
int itemOrder::SetTypeCode(const char* code, bool withValues)
{
    status &= ~(kMarket | kStop | kTrailing | kStopRange);
    if (!code)
        return 0;
    // What follows L or M is not looked at.
    if (code[0] == 'L')
        return 1;
    if (code[0] == 'M') {
        status |= kMarket;
        return 1;
    }
    if (code[0] != 'S')
        return 0;
    status |= kStop;
    const char kind = code[1];
    switch (kind) {
    case '$':
    case '%':
        status |= kTrailing | kMarket;
        break;
    case 'L':
        break;
    case 'M':
        status |= kMarket;
        break;
    case 'R':
        status |= kStopRange | kMarket;
        break;
    default:
        return 0;
    }
    if (!withValues)
        return 1;
    // Reading the third character is within the string, since a bare "S" already left through the
    // default case.
    if (code[2] != ':')
        return 0;
    // Each value is read whole and must be within its field's range; a code refused sets
    // no price.
    const std::string_view values(code + 3);
    // Without a slash the whole text is the first value; for a range the missing second value then
    // causes the refusal below.
    const size_t slash = kind == 'R' ? values.find('/') : std::string_view::npos;
    const std::optional<double> first = PlainDecimal(values.substr(0, slash));
    if (!first)
        return 0;
    switch (kind) {
    case '$':
        if (!InRange(OrderField::TrailAmount, *first))
            return 0;
        trailprice = *first;
        return 1;
    case '%':
        if (!InRange(OrderField::TrailPercent, *first))
            return 0;
        // Stored as a fraction: "S%:5" gives 0.05.
        stopprice = *first / 100;
        return 1;
    case 'R': {
        // "low/high": a buy stops at the high price and trails at the low one, a sell the other way.
        const std::optional<double> second =
            slash == std::string_view::npos ? std::nullopt : PlainDecimal(values.substr(slash + 1));
        // The low price must be strictly below the high one, and both are checked before either is
        // stored. For a buy, "SR:9.5/10.5" puts 9.5 in trailprice and 10.5 in stopprice.
        if (!second || !InRange(OrderField::Stop, *first) || !InRange(OrderField::Stop, *second) || !(*second > *first))
            return 0;
        (IsBuy() ? trailprice : stopprice) = *first;
        (IsBuy() ? stopprice : trailprice) = *second;
        return 1;
    }
    default:
        if (!InRange(OrderField::Stop, *first))
            return 0;
        stopprice = *first;
        return 1;
    }
}

std::string itemOrder::GetTIFText() const
{
    for (const auto& entry : kTimeInForce) {
        if (entry.code == tmforce)
            return entry.word;
    }
    // A tmforce of 30 gives "30 M", which SetTIFText reads back.
    return std::to_string(tmforce) + " M";
}

int itemOrder::SetTIFText(std::string_view text)
{
    // Upper-casing makes the words and suffixes match in any case.
    const std::string word = QString::fromUtf8(Trim(text).data(), static_cast<qsizetype>(Trim(text).size()))
                                 .toUpper()
                                 .toStdString();
    // Blank text means DAY.
    if (word.empty()) {
        tmforce = -1;
        return 1;
    }
    for (const auto& entry : kTimeInForce) {
        if (word == entry.word) {
            tmforce = entry.code;
            return 1;
        }
    }
    // Minutes ("30", "30MIN", and "30 M" as GetTIFText writes them) or seconds ("120SEC"),
    // read whole: "DAYY", "SOON" and "5x" are no time in force.
    std::string_view number = word;
    bool seconds = false;
    // The length test keeps a bare "MIN" from turning into an empty number.
    if (number.size() > 3 && number.ends_with("MIN")) {
        number.remove_suffix(3);
    } else if (number.ends_with("SEC")) {
        number.remove_suffix(3);
        seconds = true;
    } else if (number.size() > 2 && number.ends_with(" M")) {
        number.remove_suffix(2);
    }
    const std::optional<int64_t> read = TypedWhole(number);
    if (!read)
        return 0;
    // Seconds become whole minutes, rounded down: "120SEC" is 2 and "90SEC" is 1.
    const int64_t value = seconds ? *read / 60 : *read;
    // Tested on the 64-bit value, before the cast narrows it to 16 bits.
    if (!InRange(OrderField::TimeInForce, static_cast<double>(value)))
        return 0;
    tmforce = static_cast<int16_t>(value);
    return 1;
}

// Takes a wide integer so that a code can be tested before it is narrowed to tmforce. Word codes
// pass whatever the field's range says.
bool itemOrder::IsTimeInForce(int64_t code)
{
    for (const auto& entry : kTimeInForce) {
        if (entry.code == code)
            return true;
    }
    return InRange(OrderField::TimeInForce, static_cast<double>(code));
}

// One entry for both directions: mode 'i' or 'I' reads the buffer into the order, other modes
// write to it. Reading stops at size even without a terminator; writing cuts the text to fit, and
// a size of 0 writes nothing.
int itemOrder::TIFText(char mode, char* buffer, size_t size)
{
    if (mode == 'i' || mode == 'I')
        return SetTIFText(std::string_view(buffer, strnlen(buffer, size)));
    if (size)
        std::snprintf(buffer, size, "%s", GetTIFText().c_str());
    return 1;
}

// The first match wins, so the order of tests is the priority. An inactive order with shares left
// is "Closed" even if it was canceled or partly executed.
const char* itemOrder::GetStatusText() const
{
    if (lvsqty != 0 && !IsActive())
        return "Closed";
    if (status & kCanceledBit)
        return (flags2 & kManualClosed) ? "Manual Closed" : "Canceled";
    if (status & kRejected)
        return "Rejected";
    // With 60 of 100 shares left this gives "P/Executed".
    if (status & kExecuted)
        return lvsqty > 0 ? "P/Executed" : "Executed";
    if (status & kTimedOut)
        return "Time out";
    if (status & kCancelPending)
        return "Cxl Pending";
    if (status & kFlatOut)
        return "Accepted-R";
    if (status & kAccepted)
        return "Accepted";
    // Only an order with no shares left gets this far while inactive; the first test caught the
    // others.
    if (!IsActive())
        return "Closed";
    if (IsConfirming())
        return "Confirming";
    if (IsPending())
        return "Pending";
    return "Sending";
}

const char* itemOrder::GetSideCode() const
{
    if (IsBuy())
        return "B";
    return IsShort() ? "SS" : "S";
}

// Unknown text returns 0 with the side bits cleared, which is the same state a plain "S" leaves,
// so the result must be checked.
int itemOrder::SetSideCode(std::string_view text)
{
    // The side parser resets what a side can mean: buy, short and the stop bit.
    status &= ~(kBuy | kShort | kStop);
    if (text == "SS")
        status |= kShort;
    else if (text == "B")
        status |= kBuy;
    else if (text != "S")
        return 0;
    return 1;
}

// Only adds bits. It clears none, so an earlier type must be removed before the call, and an
// unknown word changes nothing.
void itemOrder::SetTypeText(std::string_view word)
{
    if (word == "MARKET")
        status |= kMarket;
    else if (word == "STOP LIMIT" || word == "STOP" || word == "TRAILING(%)" || word == "TRAILING($)" ||
             word == "RANGE")
        status |= kStop;
}

void itemOrder::SetInstructionText(std::string_view word)
{
    // The old instruction is removed first, so instructions replace each other and an unknown word
    // leaves none.
    status &= ~kAON;
    ClearPeg();
    if (word == "AON")
        status |= kAON;
    else if (word == "ALO")
        SetALO();
    else if (word == "MPP")
        SetMPP();
    else if (word == "MPEG")
        SetMidPeg();
    else if (word == "PPEG")
        SetPrimaryPeg();
    else if (word == "VWAP")
        SetVWAP();
    else if (word == "TWAP")
        SetTWAP();
    else if (word == "POV")
        SetPOV();
}

// The last letter may carry the order type: "ABCDM" is route "ABCD" as a market order. Codes must
// have 3 to 6 characters. The type flags are cleared even when the code is refused.
int itemOrder::SetRouteCode(const char* code)
{
    ClearTypeFlags();
    if (!code)
        return 0;
    const std::string_view text(code);
    if (text.size() < 3 || text.size() > 6)
        return 0;
    const std::string_view base = text.substr(0, text.size() - 1);
    switch (text.back()) {
    case 'L':
        SetRoute(base);
        break;
    case 'M':
        SetRoute(base);
        status |= kMarket;
        break;
    case 'S':
        SetRoute(base);
        status |= kStop;
        break;
    case 'N':
        // In a shorter code the N belongs to the route's name, so "ABCN" is kept whole while
        // "ABCDN" is split.
        if (text.size() >= 5) {
            SetRoute(base);
            status |= kRouteN;
        } else {
            SetRoute(text);
        }
        break;
    default:
        SetRoute(text);
        break;
    }
    return 1;
}

// Accepts "account" or "login:account". The ids are stored before the link is tested, so a result
// of 0 can leave them changed.
int itemOrder::SetAccountText(uint32_t defaultTrader, std::string_view text)
{
    const size_t colon = text.find(':');
    const std::string_view accountPart = colon == std::string_view::npos ? text : text.substr(colon + 1);
    const itemAccount* account = FindAccountByName(accountPart);
    if (!account || !account->IsOpen())
        return 0;
    accid = account->main.id;
    if (colon != std::string_view::npos) {
        // An unknown login leaves trid as it was, and the link test then decides with that trader.
        if (const itemTrader* trader = FindTraderByLogin(text.substr(0, colon)))
            trid = trader->id;
    } else {
        trid = defaultTrader;
    }
    return FindAcctLink(trid, accid) ? 1 : 0;
}

// Letters for the type come first, then the side: a stop market buy gives "SM Buy", a plain short
// sale "Short Sell".
std::string itemOrder::GetTypeSideText() const
{
    std::string text;
    if (status & kTrailing)
        text += 'T';
    if (IsStop())
        text += 'S';
    if (IsMarket())
        text += 'M';
    if (status & kCash)
        text += 'C';
    if (IsShort())
        text += text.empty() ? "Short" : " Short";
    if (!text.empty())
        text += ' ';
    text += IsBuy() ? "Buy" : "Sell";
    return text;
}

std::string GetBranchText(uint32_t branchId, bool shortName)
{
    if (branchId == 0)
        return "";
    const itemBranch* branch = FindBranch(branchId);
    // An id without a record is shown as its number, so it stays visible.
    if (!branch)
        return std::to_string(branchId);
    return shortName ? std::string(TextOf(branch->shortName)) : branch->GetText();
}
