/*
 * Carries out the interpreter's form requests on the real widgets and records of one TradeWnd. A
 * box or check role becomes a control id, the control is looked up by id and widget type, and a
 * control that is missing or of another type reads as empty, -1 or unchecked and ignores writes.
 * Select only sets the row, so the caller has to run the matching change step itself. Prices come
 * from the stock quote when there is one and otherwise from the option quote. Order buttons are
 * queued, while the other steps run at once.
 */
#include "client/trading/hotkeys/TradeWndHotkeyForm.h"

#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/window/frmTrade.h"
#include "core/IUserNotify.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

namespace {

using namespace tradewnd;

int BoxId(IHotkeyForm::Box box)
{
    using Box = IHotkeyForm::Box;
    // There is no default case, so a compiler can warn when a new box role has no id here.
    switch (box) {
    case Box::Account: return kAccountBox;
    case Box::Route: return kRouteBox;
    case Box::SubRoute: return kSubRouteBox;
    case Box::OrderType: return kTypeBox;
    case Box::TimeForce: return kTifBox;
    case Box::Strategy: return kStrategyBox;
    case Box::Shares: return kShareBox;
    case Box::Limit: return kLimitBox;
    case Box::Stop: return kStopBox;
    case Box::Trailing: return kTrailingBox;
    case Box::RangeHigh: return kRangeHighBox;
    case Box::RangeLow: return kRangeLowBox;
    case Box::Reserve: return kReserveBox;
    }
    return 0;
}

int CheckId(IHotkeyForm::Check box)
{
    using Check = IHotkeyForm::Check;
    switch (box) {
    case Check::Display: return kDisplayBox;
    case Check::LockAccount: return kLockAccount;
    case Check::ImplementRange: return kImplementRange;
    }
    return 0;
}

// Adds a half and rounds down: 12.346 at 2 decimals becomes 1234.6, then 1235.1, then 1235, giving
// 12.35. Negative halves also go up, so -1.5 at 0 decimals gives -1.
double RoundHalfUp(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5) / scale;
}

// The mid of an option's bid and ask, rounded by its size.
double OptionMid(const OptInfo& option)
{
    const double mid = (option.bid + option.ask) / 2;
    // Ordered from large to small, and the first limit the mid exceeds decides the decimals. Bid
    // 1.00 and ask 1.25 give 1.125, above 1.0, so two decimals and 1.13. A mid of exactly 1.0
    // falls to the 0.1 step with three decimals; 0.0001 or less is returned unrounded.
    const struct
    {
        double above;
        int decimals;
    } kSteps[] = {{1.0, 2}, {0.1, 3}, {0.01, 4}, {0.001, 5}, {0.0001, 6}};
    for (const auto& step : kSteps) {
        if (mid > step.above)
            return RoundHalfUp(mid, step.decimals);
    }
    return mid;
}

} // namespace

std::vector<std::string> TradeWndHotkeyForm::Entries(Box box) const
{
    std::vector<std::string> entries;
    if (const auto* combo = m_window.ControlAs<QComboBox>(BoxId(box))) {
        for (int row = 0; row < combo->count(); ++row)
            entries.push_back(combo->itemText(row).toStdString());
    }
    return entries;
}

int TradeWndHotkeyForm::Selection(Box box) const
{
    const auto* combo = m_window.ControlAs<QComboBox>(BoxId(box));
    return combo ? combo->currentIndex() : -1;
}

void TradeWndHotkeyForm::Select(Box box, int row)
{
    if (auto* combo = m_window.ControlAs<QComboBox>(BoxId(box)))
        combo->setCurrentIndex(row);
}

std::string TradeWndHotkeyForm::Text(Box box) const
{
    QWidget* control = m_window.Control(BoxId(box));
    // The same role may be an edit box or a list box, so both are tried; anything else reads as
    // empty.
    if (const auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text().toStdString();
    if (const auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText().toStdString();
    return {};
}

void TradeWndHotkeyForm::SetText(Box box, const std::string& text)
{
    if (auto* edit = m_window.ControlAs<QLineEdit>(BoxId(box))) {
        edit->setText(QString::fromStdString(text));
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    }
}

void TradeWndHotkeyForm::RouteChanged()
{
    m_window.OnRouteSelChange();
}

void TradeWndHotkeyForm::SubRouteChanged()
{
    m_window.OnSubRouteSelChange();
}

void TradeWndHotkeyForm::OrderTypeChanged()
{
    m_window.OnOrderTypeChanged();
}

bool TradeWndHotkeyForm::IsChecked(Check box) const
{
    const auto* check = m_window.ControlAs<QCheckBox>(CheckId(box));
    return check && check->isChecked();
}

void TradeWndHotkeyForm::SetChecked(Check box, bool on)
{
    if (auto* check = m_window.ControlAs<QCheckBox>(CheckId(box)))
        check->setChecked(on);
}

void TradeWndHotkeyForm::ImplementRangeChanged()
{
    m_window.OnImplementRange();
}

std::string TradeWndHotkeyForm::QuoteSymbol() const
{
    return m_window.QuoteSymbol().toStdString();
}

double TradeWndHotkeyForm::MarketPrice(int kind) const
{
    // A stock record settles the price alone, even when it answers 0; the option record is used
    // only without one.
    if (const IssueInfo* issue = m_window.QuoteRecord())
        return issue->GetPrice(kind);
    const OptInfo* option = m_window.OptionRecord();
    if (!option)
        return 0;
    switch (kind) {
    // For an option, the level-2 kinds 3 and 4 give the same bid and ask as kinds 1 and 2.
    case 1:
    case 3: return option->bid;
    case 2:
    case 4: return option->ask;
    case 5: return OptionMid(*option);
    case 7: return option->high;
    case 8: return option->low;
    default: return 0;
    }
}

double TradeWndHotkeyForm::LastPrice() const
{
    const IssueInfo* issue = m_window.QuoteRecord();
    return issue ? issue->last : 0;
}

double TradeWndHotkeyForm::AverageCost() const
{
    const itemAcctLink* shown = m_window.GetAccountLink();
    if (!shown)
        return 0;
    // The shown account is looked up again under the current trader; a link that is not found
    // there, or has no flags set, counts as no position.
    const itemAcctLink* own = FindAcctLink(CurrentTrader.id, shown->accountId);
    if (!own || own->flags == 0)
        return 0;
    const std::string symbol = QuoteSymbol();
    double cost = 0;
    bool found = false;
    ForEachPositionOf(own->accountId, [&](itemPosition& position) {
        // The walk cannot be stopped from here, so `found` keeps the first matching position and
        // later ones are ignored.
        if (!found && symbol == position.secsym) {
            found = true;
            cost = RoundHalfUp(position.avgCost, 2);
        }
    });
    return cost;
}

int TradeWndHotkeyForm::NetPosition() const
{
    return m_window.GetPositionShares();
}

std::optional<int> TradeWndHotkeyForm::DefaultShares() const
{
    const DefOrderCfg* record = m_window.GetDefaultOrder();
    // No record is kept apart from a record of zero shares, which a plain 0 could not do.
    if (!record)
        return std::nullopt;
    return record->GetShares();
}

void TradeWndHotkeyForm::ApplyDefaultOrder()
{
    m_window.OnDefaultButton();
}

void TradeWndHotkeyForm::NextPreferredRoute()
{
    m_window.CyclePreferredRoute();
}

void TradeWndHotkeyForm::SwitchWindow()
{
    // Only a trading frame has this step; for a detached twin or a null frame the cast fails and
    // nothing happens.
    if (auto* frame = dynamic_cast<frmTrade*>(m_frame))
        frame->OnTradeMessage(frmTrade::kNextWindow, {}, 0);
}

void TradeWndHotkeyForm::PostButton(int buttonId)
{
    // The call waits in the event queue, so the window may be gone by the time it runs; the
    // QPointer is null then and the press is dropped.
    QPointer<TradeWnd> window(&m_window);
    QMetaObject::invokeMethod(
        &m_window,
        [window, buttonId] {
            if (window)
                window->OnOrderButton(buttonId);
        },
        Qt::QueuedConnection);
}

void TradeWndHotkeyForm::Message(const std::string& text)
{
    ShowMessage(text);
}

void TradeWndHotkeyForm::Status(const std::string& text)
{
    m_window.ShowStatus(QString::fromStdString(text));
}

std::string TradeWndHotkeyForm::SymbolText() const
{
    const auto* box = m_window.ControlAs<QComboBox>(tradewnd::kSymbolBox);
    // Blanks are trimmed before the cut, so leading blanks do not use up any of the 19 characters.
    return box ? box->currentText().trimmed().toUpper().left(19).toStdString() : std::string();
}

const itemOrder* TradeWndHotkeyForm::LastOrder() const
{
    // Not null here, unlike the base class; the record belongs to the window and must not be kept
    // beyond it.
    return &m_window.LastOrder();
}
