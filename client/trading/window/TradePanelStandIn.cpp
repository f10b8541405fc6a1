/*
 * Backs the order-entry panel with plain fields instead of input boxes. A setter stores the value
 * it is given, turned into the text a box would show where it is a number, and notes the call
 * through Record or RecordSymbol; the header's getters read the same fields back. Numeric entries
 * can arrive as numbers (StepShares, SetLimitPrice) or as ready text (SetEntryText), and both
 * routes end in the same m_state strings, so the last call wins. Calls that only concern display
 * leave a record and, for level 1, raise a counter.
 */
#include "client/trading/window/TradePanelStandIn.h"

#include "core/text/TypedNumber.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"

TradePanelStandIn::TradePanelStandIn(QWidget* parent) : StandInPane(QStringLiteral("Trading panel"), parent)
{
    // TradeWindowPanes::PanelMinimum reports this height until SetSplitters puts another minimum
    // in its place.
    setMinimumHeight(60);
}

const QStringList& TradePanelStandIn::KnownRoutes()
{
    // Built once, on the first call. The order matters: SelectRoute falls back to the first entry.
    static const QStringList routes{"ARCA", "NSDQ", "NYSE", "EDGX", "BATS", "SMRT"};
    return routes;
}

void TradePanelStandIn::SetOwnerFrame(QWidget*)
{
    Record("SetOwnerFrame");
}

void TradePanelStandIn::SetWindowIndex(int index)
{
    m_index = index;
    Record(QStringLiteral("SetWindowIndex %1").arg(index));
}

void TradePanelStandIn::SetSymbolText(const QString& symbol)
{
    m_state.symbol = symbol;
    RecordSymbol("SetSymbolText " + symbol, symbol);
}

bool TradePanelStandIn::SelectRoute(const QString& route)
{
    Record("SelectRoute " + route);
    const bool known = KnownRoutes().contains(route);
    // An unlisted route is replaced, not refused: "ABCD" stores "ARCA" and returns false.
    // FillFromBook relies on that false to put the participant into the sub-route instead.
    m_state.route = known ? route : KnownRoutes().first();
    return known;
}

void TradePanelStandIn::SelectSubRoute(const QString& subRoute)
{
    m_state.subRoute = subRoute;
    Record("SelectSubRoute " + subRoute);
}

void TradePanelStandIn::SelectOrderType(const QString& type)
{
    m_state.orderType = type;
    Record("SelectOrderType " + type);
}

void TradePanelStandIn::SelectTIF(const QString& tif)
{
    m_state.timeInForce = tif;
    Record("SelectTIF " + tif);
}

void TradePanelStandIn::SelectLimitType()
{
    // Writes the same field as SelectOrderType, so either call overrides the other.
    m_state.orderType = QStringLiteral("LIMIT");
    Record("SelectLimitType");
}

namespace {

// A number as the real panel shows it: a count below 1 and a price below 0.000001 as an
// empty box.
QString CountText(int value)
{
    // Zero and negative counts both give an empty box; 1 gives "1".
    return value < 1 ? QString() : QString::number(value);
}

QString PriceText(double value)
{
    // Negative prices fall under the limit too and give an empty box, while 0.000001 itself is
    // still shown.
    return value < 0.000001 ? QString() : QString::fromStdString(DecimalText(value, kBoxDigits));
}

} // namespace

// Maps an entry to a pointer to member, so the const getter and SetEntryText share one table.
// RangeLow leaves the switch for the final return, which also catches a value outside the
// enumeration.
QString TradePanelState::*TradePanelStandIn::EntryField(Entry entry)
{
    switch (entry) {
    case Entry::Shares:
        return &TradePanelState::shares;
    case Entry::Reserve:
        return &TradePanelState::reserve;
    case Entry::Limit:
        return &TradePanelState::limitPrice;
    case Entry::Stop:
        return &TradePanelState::stopPrice;
    case Entry::Trailing:
        return &TradePanelState::trailing;
    case Entry::RangeHigh:
        return &TradePanelState::rangeHigh;
    case Entry::RangeLow:
        break;
    }
    return &TradePanelState::rangeLow;
}

void TradePanelStandIn::StepShares(int, int value)
{
    // The value is the new total, not an increment, and the step argument is ignored:
    // StepShares(0, 300) leaves "300" whatever stood there before.
    m_state.shares = CountText(value);
    Record(QStringLiteral("StepShares %1").arg(value));
}

void TradePanelStandIn::StepReserve(int, int value)
{
    m_state.reserve = CountText(value);
    Record(QStringLiteral("StepReserve %1").arg(value));
}

void TradePanelStandIn::SetLimitPrice(double price)
{
    m_state.limitPrice = PriceText(price);
    // The record takes the raw number, not the box text: a price of 0 empties the box but is
    // recorded as 0.
    Record(QStringLiteral("SetLimitPrice %1").arg(price));
}

void TradePanelStandIn::SetStopPrice(double price)
{
    m_state.stopPrice = PriceText(price);
    Record(QStringLiteral("SetStopPrice %1").arg(price));
}

void TradePanelStandIn::SetTrailing(double amount)
{
    m_state.trailing = PriceText(amount);
    Record(QStringLiteral("SetTrailing %1").arg(amount));
}

void TradePanelStandIn::SetHighRange(double price)
{
    m_state.rangeHigh = PriceText(price);
    Record(QStringLiteral("SetHighRange %1").arg(price));
}

void TradePanelStandIn::SetLowRange(double price)
{
    m_state.rangeLow = PriceText(price);
    Record(QStringLiteral("SetLowRange %1").arg(price));
}

void TradePanelStandIn::SetEntryText(Entry entry, const QString& text)
{
    // Text is stored exactly as given, without CountText or PriceText, so a state read from one
    // panel survives the transfer unchanged. "0" stays "0" here, whereas SetLimitPrice(0) would
    // leave an empty string.
    m_state.*EntryField(entry) = text;
    Record(QStringLiteral("SetEntryText %1 %2").arg(static_cast<int>(entry)).arg(text));
}

void TradePanelStandIn::SetImplementRange(bool on)
{
    m_state.implementRange = on;
    Record(QStringLiteral("SetImplementRange %1").arg(on ? 1 : 0));
}

void TradePanelStandIn::SelectAccountById(int accountId)
{
    m_account = accountId;
    Record(QStringLiteral("SelectAccountById %1").arg(accountId));
}

void TradePanelStandIn::ShowPositionShares(const QString& symbol)
{
    Record("ShowPositionShares " + symbol);
}

void TradePanelStandIn::AddSymbolToList(const QString& symbol)
{
    RecordSymbol("AddSymbolToList " + symbol, symbol);
}

void TradePanelStandIn::ShowLevel1(const IssueInfo& record, int mask)
{
    // Stock and option displays share this counter, and ClearLevel1 does not lower it.
    ++m_level1;
    Record(QStringLiteral("ShowLevel1 %1 %2").arg(QString::fromUtf8(record.symbol)).arg(mask));
}

void TradePanelStandIn::ShowOptionLevel1(const OptInfo& record, int mask)
{
    ++m_level1;
    Record(QStringLiteral("ShowOptionLevel1 %1 %2").arg(QString::fromUtf8(record.symbol)).arg(mask));
}

void TradePanelStandIn::ClearLevel1()
{
    Record("ClearLevel1");
}

double TradePanelStandIn::GetStep(StepBox box) const
{
    const auto it = m_steps.find(box);
    // A box never set reads as 0. The lookup uses find because operator[] would insert an entry
    // and cannot be called in a const method.
    return it == m_steps.end() ? 0 : it->second;
}

void TradePanelStandIn::SetStepText(StepBox box, const QString& text)
{
    // The number is kept, not the text; text that TypedDecimal yields no value for is stored as 0.
    m_steps[box] = TypedDecimal(text.toStdString()).value_or(0);
    Record(QStringLiteral("SetStepText %1 %2").arg(int(box)).arg(text));
}

bool TradePanelStandIn::IsChecked(CheckBox box) const
{
    const auto it = m_checks.find(box);
    // A box never set counts as unchecked.
    return it != m_checks.end() && it->second;
}

void TradePanelStandIn::SetChecked(CheckBox box, bool on)
{
    // Does not consult IsEnabled; a caller that must respect a disabled box asks first, as
    // frmTrade::LoadLayout does for the short-exempt box.
    m_checks[box] = on;
    Record(QStringLiteral("SetChecked %1 %2").arg(int(box)).arg(on ? 1 : 0));
}

void TradePanelStandIn::SetAccountText(const QString& text)
{
    m_accountText = text;
    Record("SetAccountText " + text);
}
