// The position's figures against the market model, its combined views and its chart
// hand-off.
#include "records/itemPosition.h"

#include "core/time/TimeHelper.h"
#include "net/IChartLibrary.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"

namespace {

// GetMarketPrice takes a price below this as missing and tries the next source. A small positive
// bound, unlike a test for zero, also catches rounding residue and negative values.
constexpr double kNoPrice = 0.000001;

// The caller's flag counts only while the market is shut; during market hours a nonzero flag
// changes nothing.
bool ClosedRule(int closedFlag)
{
    return closedFlag != 0 && !TimeHelper::GetInstance().IsMarketOpen();
}

} // namespace

// With a null record the position's own symbol is looked up. Returns the record used, so that
// GetValues can read its quotes without a second lookup; on null both outputs are left untouched.
const IssueInfo* itemPosition::CalcEquityPnL(const IssueInfo* record, int closedFlag, double& unrealizedOut,
                                             double& basisOut)
{
    if (!record)
        record = GetIssueInfo(TextOf(secsym), 0);
    if (!record)
        return nullptr;
    const Quote quote{record->bid, record->ask, record->last, record->prevClose};
    CalcEquityPnL(quote, ClosedRule(closedFlag), unrealizedOut, basisOut);
    return record;
}

const OptInfo* itemPosition::CalcOptionPnL(const OptInfo* record, int closedFlag, double& unrealizedOut,
                                           double& basisOut)
{
    if (!record) {
        std::string_view symbol = TextOf(secsym);
        // The option lookup takes the symbol without its leading '+'. The empty test comes first
        // because front() on an empty view is undefined.
        if (!symbol.empty() && symbol.front() == '+')
            symbol.remove_prefix(1);
        record = GetOptInfo(symbol, 0);
    }
    if (!record)
        return nullptr;
    // Per-unit differences become money through this: 3 contracts of size 100 give a scale of 300,
    // so a gain of 0.50 comes out as 150.
    const double scale = static_cast<double>(shares) * record->contractSize;
    double u = 0, basis = 0;
    if (IsLong() || IsShortPosition()) {
        const bool isLong = IsLong();
        if (ClosedRule(closedFlag)) {
            u = basis = isLong ? record->last - avgCost : avgCost - record->last;
        } else {
            const PnLSwitches sw = PnLSwitches::FromConfig();
            const double mark = isLong ? record->bid : record->ask;
            double reference = avgCost;
            double price = mark;
            // The switches take effect only when one from each pair is on; otherwise the basis is
            // the mark against the average cost. Within a pair avgPx beats yClosePx and l1AskBidPx
            // beats lastPx. Long, avgCost 2.00, initPrice 1.80, bid 2.30 with avgPx and
            // l1AskBidPx: basis is 0.50 per unit, while u stays 0.30.
            if ((sw.avgPx || sw.yClosePx) && (sw.l1AskBidPx || sw.lastPx)) {
                reference = sw.avgPx ? initPrice : record->prevClose;
                price = sw.l1AskBidPx ? mark : record->last;
            }
            // A short position gains when the price falls below its basis.
            basis = isLong ? price - reference : reference - price;
            u = isLong ? record->bid - avgCost : avgCost - record->ask;
        }
    }
    unrealized = u * scale;
    unrealizedOut = unrealized;
    basisOut = basis * scale;
    return record;
}

// A result of 0 means no record was found: only out.unrealized is cleared, and the other fields
// keep what the caller had in them.
int itemPosition::GetValues(int closedFlag, Values& out)
{
    const bool option = secsym[0] == '+';
    double u = 0, basis = 0;
    double bid = 0, ask = 0, last = 0, prevClose = 0, multiplier = 1;
    if (option) {
        const OptInfo* record = CalcOptionPnL(nullptr, closedFlag, u, basis);
        if (!record) {
            out.unrealized = 0;
            return 0;
        }
        bid = record->bid, ask = record->ask, last = record->last, prevClose = record->prevClose;
        multiplier = record->contractSize;
    } else {
        const IssueInfo* record = CalcEquityPnL(nullptr, closedFlag, u, basis);
        if (!record) {
            out.unrealized = 0;
            return 0;
        }
        bid = record->bid, ask = record->ask, last = record->last, prevClose = record->prevClose;
    }
    out.unrealized = u;
    // Two contracts at 1.50 with a size of 100 cost 300; for equities the multiplier stays 1.
    out.cost = shares * avgCost * multiplier;
    out.bid = bid;
    out.ask = ask;
    out.last = last;
    out.prevClose = prevClose;
    out.basis = basis;
    return 1;
}

double itemPosition::GetMarketValue(double factor, bool signedValue) const
{
    if (!(IsLong() || IsShortPosition()))
        return 0;
    const std::optional<PositionMark> mark = MarkOfSymbol(TextOf(secsym));
    if (!mark)
        return 0;
    const SecInfo* security = FindSecInfo(TextOf(secsym));
    // The factor applies only to securities flagged kNonMarginable; a symbol with no security
    // record counts at full value, like the unflagged ones.
    if (!security || !(security->flags & SecInfo::kNonMarginable))
        factor = 1;
    const double value = factor * shares * mark->multiplier * mark->last;
    return IsShortPosition() && signedValue ? -value : value;
}

std::optional<PositionMark> MarkOfSymbol(std::string_view symbol)
{
    if (!symbol.empty() && symbol.front() == '+') {
        const OptInfo* option = GetOptInfo(WithoutPlus(symbol), 0);
        if (!option)
            return std::nullopt;
        return PositionMark{option->last, static_cast<double>(option->contractSize)};
    }
    const IssueInfo* record = GetIssueInfo(symbol, 0);
    if (!record)
        return std::nullopt;
    return PositionMark{record->last, 1};
}

// A short is priced at the ask, anything else at the bid. A missing price falls back to the last,
// then the previous close, then initPrice, which also serves when the symbol has no record.
double itemPosition::GetMarketPrice() const
{
    double price = 0;
    if (const IssueInfo* record = GetIssueInfo(TextOf(secsym), 0)) {
        price = IsShortPosition() ? record->ask : record->bid;
        if (price < kNoPrice)
            price = record->last;
        if (price < kNoPrice)
            price = record->prevClose;
    }
    if (price < kNoPrice)
        price = initPrice;
    return price;
}

// Reads only the lastPx switch and, unlike CalcOptionPnL, stores nothing in the position.
double itemPosition::GetUnrealized(const Quote& quote) const
{
    const bool last = PnLSwitches::FromConfig().lastPx;
    if (IsLong())
        return ((last ? quote.last : quote.bid) - avgCost) * shares;
    if (IsShortPosition())
        return (avgCost - (last ? quote.last : quote.ask)) * shares;
    return 0;
}

double itemPosition::GetPrevClose() const
{
    const IssueInfo* record = GetIssueInfo(TextOf(secsym), 0);
    return record && record->prevClose > 0.00001 ? record->prevClose : 0;
}

// Returns 1 also when nothing is sent because the current trader has no link to the account; 0
// means the account record is missing.
int itemPosition::SendToChart() const
{
    if (!FindAcctLink(CurrentTrader.id, accid))
        return 1;
    const itemAccount* account = FindAccount(accid);
    if (!account)
        return 0;
    ChartPosition chart;
    CopyText(chart.account, account->GetDisplayName());
    CopyText(chart.symbol, TextOf(secsym));
    chart.shares = static_cast<uint32_t>(shares);
    chart.averageCost = avgCost;
    chart.type = type;
    ChartLibrary().Chart_SendPosition(chart);
    return 1;
}

bool GetCombinedPosition(uint32_t accid, std::string_view symbol, itemPosition& combined)
{
    combined = itemPosition();
    double initCost = 0, cost = 0;
    bool found = false;
    for (const uint8_t type : {itemPosition::kCash, itemPosition::kMargin, itemPosition::kShortType}) {
        const itemPosition* p = FindPosition(accid, symbol, type);
        if (!p)
            continue;
        if (!found) {
            combined = *p;
            // The first position found supplies the descriptive fields; its sums are zeroed
            // because the lines below add it in again. Unrealized is not summed and stays 0.
            combined.initShares = combined.shares = 0;
            combined.realized = combined.unrealized = 0;
            found = true;
        }
        combined.initShares += p->initShares;
        combined.shares += p->shares;
        combined.realized += p->realized;
        initCost += p->initShares * p->initPrice;
        cost += p->shares * p->avgCost;
    }
    // Averages are weighted by shares: 100 at 10 and 300 at 12 give 4600 / 400 = 11.5. A zero
    // share sum gives 0 instead of a division.
    combined.initPrice = combined.initShares ? initCost / combined.initShares : 0;
    combined.avgCost = combined.shares ? cost / combined.shares : 0;
    return found;
}

double GetRealizedSum(uint32_t accid, std::string_view symbol)
{
    double sum = 0;
    for (const uint8_t type : {itemPosition::kCash, itemPosition::kMargin, itemPosition::kShortType}) {
        if (const itemPosition* p = FindPosition(accid, symbol, type))
            sum += p->realized;
    }
    return sum;
}

// Short positions are left out. 500 held with 200 in open sells leaves 300; the result is not
// clamped, so larger open sells make it negative.
int32_t GetSellableShares(const itemOrder& order)
{
    const std::string_view symbol = TextOf(order.secsym);
    int32_t held = 0;
    for (const uint8_t type : {itemPosition::kCash, itemPosition::kMargin}) {
        if (const itemPosition* p = FindPosition(order.accid, symbol, type))
            held += p->shares;
    }
    return held - GetOpenSellShares(order.accid, symbol);
}
