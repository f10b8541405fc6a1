// The order form's steppers, positions, keys and symbol entry.
#include "client/trading/tradewnd/TradeWnd.h"

#include "client/trading/OrderPrice.h"
#include "client/trading/OrderShares.h"
#include "client/trading/tradewnd/ITradeHotkeys.h"
#include "client/trading/tradewnd/TradeWndRules.h"
#include "client/trading/window/frmTrade.h"
#include "client/trading/window/frmTradeDtc.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/text/TypedNumber.h"
#include "records/OptInfo.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "ui/controls/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

using namespace tradewnd;

namespace {

// A missing position counts as 0, so callers can add up the types without checking each one.
int32_t PositionOf(uint32_t account, const std::string& symbol, uint8_t type)
{
    const itemPosition* position = FindPosition(account, symbol, type);
    return position ? position->shares : 0;
}

} // namespace

// --- steppers ---

void TradeWnd::StepShares(int direction, int value)
{
    QLineEdit* box = Edit(kShareBox);
    if (!box)
        return;
    // Options move by single contracts; other symbols move by the share unit typed into
    // kShareUnitBox.
    const int32_t step = m_optionRecord ? 1 : m_shareUnit;
    // A step from the count the order would take; a text that is no count stays as typed.
    const std::optional<int64_t> shares = OrderShares::StepBase(box->text().toStdString());
    // An up or down step needs a readable count to start from. Direction 0 does not: it goes on
    // with a base of 0 when the text cannot be read.
    if (direction != 0 && !shares)
        return;
    // No result from StepShareText means the box stays as it is.
    if (const auto text = StepShareText(static_cast<int32_t>(shares.value_or(0)), direction, value, step))
        box->setText(QString::fromStdString(*text));
}

void TradeWnd::StepReserve(int direction, int value)
{
    QLineEdit* box = Edit(kReserveBox);
    if (!box)
        return;
    const QString type = GetOrderType();
    // The enabled state is set before the text is examined, so it follows the order type even when
    // no step is made. SetEntryText relies on this when it calls StepReserve(0, 0).
    box->setEnabled(type == QLatin1String("LIMIT") || type == QLatin1String("STOP LIMIT"));
    const int32_t step = m_optionRecord ? 1 : 100;
    const std::optional<int64_t> reserve = ReserveCount();
    if (direction != 0 && !reserve)
        return;
    if (const auto text = StepShareText(static_cast<int32_t>(reserve.value_or(0)), direction, value, step))
        box->setText(QString::fromStdString(*text));
}

// The sign of kind is the direction and its magnitude, 1 to 4, selects the step. The spin buttons
// pass 1 or 2 with a sign, and the up and down keys pass 2 or -2.
void TradeWnd::StepPrice(int kind, int boxId)
{
    QLineEdit* box = Edit(boxId);
    if (!box)
        return;
    const std::string text = box->text().toStdString();
    // A step from the price the order would take; a text that is no price stays as typed.
    const std::optional<double> typed = OrderPrice::Read(text);
    if (!typed)
        return;
    double value = *typed;
    // A price of 0 is no useful base, so the quote price chosen by SeedQuoteKind takes its place
    // and the step is then applied to that. A seed of 0 means there is no such quote for this
    // kind, and the box is left alone.
    if (value == 0) {
        const int seed = SeedQuoteKind(kind);
        if (seed == 0)
            return;
        value = GetQuotePrice(seed);
    }
    // The slash is looked for in the typed text because the parsed number no longer shows whether
    // the price was written as a fraction.
    const bool fraction = text.find('/') != std::string::npos;
    if (std::abs(kind) < 1 || std::abs(kind) > 4)
        return;
    const double result = StepPriceValue(value, kind, fraction, PriceSteps{m_leftUnit, m_rightUnit});
    box->setText(QString::fromStdString(DecimalText(result, kBoxDigits)));
    box->setCursorPosition(box->text().size());
}

void TradeWnd::OnSpinButton(int step, int spinId)
{
    struct SpinBox
    {
        int spin, box, kind; // kind 0: shares, -1: reserve, else the price kind
    };
    // Each price box has two spin buttons, the plain one with kind 1 and the fine one with kind 2.
    // A new spin button needs a row here, since an id without one is ignored.
    static constexpr SpinBox kSpinBoxes[] = {
        {kReserveSpin, kReserveBox, -1},      {kShareSpin, kShareBox, 0},          {kLimitSpin, kLimitBox, 1},
        {kLimitFineSpin, kLimitBox, 2},       {kStopSpin, kStopBox, 1},            {kStopFineSpin, kStopBox, 2},
        {kTrailingSpin, kTrailingBox, 1},     {kTrailingFineSpin, kTrailingBox, 2}, {kRangeHighSpin, kRangeHighBox, 1},
        {kRangeHighFineSpin, kRangeHighBox, 2}, {kRangeLowSpin, kRangeLowBox, 1},  {kRangeLowFineSpin, kRangeLowBox, 2},
    };
    // The trigger price is handled apart from the table because it moves by a fixed 0.01, not by
    // the form's arrow units.
    if (spinId == kTriggerSpin) {
        QLineEdit* box = Edit(kTriggerPrice);
        // Any step value other than up or down clears the box and puts the cursor there for
        // typing.
        if (step != CSpinButton::kStepUp && step != CSpinButton::kStepDown) {
            box->clear();
            box->setFocus();
            return;
        }
        // The trigger as the order reads it; a text that is no number stays as typed.
        const QString text = box->text();
        // A blank box reads as 0, which leads to the quote price below; text that cannot be read
        // ends the step instead.
        const std::optional<double> typed = text.trimmed().isEmpty() ? 0 : TypedDecimal(text.toStdString());
        if (!typed)
            return;
        const bool up = step == CSpinButton::kStepUp;
        // From 0 the box takes the quote price itself, kind 2 for up and kind 1 for down, with no
        // cent added. From 12.34 an up step adds 0.01 and a down step takes it off.
        const double value = *typed == 0 ? GetQuotePrice(up ? 2 : 1) : SumAtDecimals(*typed, up ? 0.01 : -0.01);
        box->setText(QString::fromStdString(DecimalText(value, kBoxDigits)));
        return;
    }
    for (const SpinBox& entry : kSpinBoxes) {
        if (entry.spin != spinId)
            continue;
        // For price boxes the direction multiplies the kind: a down step on kLimitFineSpin calls
        // StepPrice(-2, kLimitBox). A step that is neither up nor down clears the box and makes no
        // use of the direction.
        const int direction = step == CSpinButton::kStepUp ? 1 : -1;
        if (step != CSpinButton::kStepUp && step != CSpinButton::kStepDown)
            Edit(entry.box)->clear();
        else if (entry.kind == 0)
            StepShares(direction, 0);
        else if (entry.kind == -1)
            StepReserve(direction, 0);
        else
            StepPrice(direction * entry.kind, entry.box);
        return;
    }
}

// The focused box decides which argument counts: price boxes take priceKind, the share and reserve
// boxes take shareDirection. With the focus elsewhere nothing is stepped.
void TradeWnd::OnArrowKey(int priceKind, int shareDirection)
{
    const QWidget* focus = focusWidget();
    if (!focus)
        return;
    for (int id : {kLimitBox, kRangeHighBox, kStopBox, kRangeLowBox, kTrailingBox})
        if (focus == Control(id)) {
            StepPrice(priceKind, id);
            return;
        }
    if (focus == Control(kShareBox))
        StepShares(shareDirection, 0);
    else if (focus == Control(kReserveBox))
        StepReserve(shareDirection, 0);
}

// --- positions ---

int32_t TradeWnd::GetPositionShares() const
{
    const itemAcctLink* link = GetAccountLink();
    if (!link)
        return 0;
    std::string symbol;
    // Option positions are looked up with a leading "+", which is added only when absent: "ABC"
    // becomes "+ABC", while "+ABC" stays as it is.
    if (m_optionRecord) {
        symbol = m_optionRecord->symbol;
        if (symbol.empty() || symbol[0] != '+')
            symbol = "+" + symbol;
    } else {
        symbol = m_quoteSymbol.toStdString();
    }
    if (symbol.empty())
        return 0;
    // Cash and margin shares are added up as the long side, and NetPosition sets the short
    // position against that sum.
    const int32_t longShares = PositionOf(link->accountId, symbol, itemPosition::kCash) +
                               PositionOf(link->accountId, symbol, itemPosition::kMargin);
    return NetPosition(longShares, PositionOf(link->accountId, symbol, itemPosition::kShortType));
}

// Works on the symbol passed in, not on the one the form shows, and uses the name exactly as
// given. Without an account or a symbol the box gets the text for 0 shares.
void TradeWnd::ShowPositionShares(const QString& symbol)
{
    int32_t shares = 0;
    if (const itemAcctLink* link = GetAccountLink(); link && !symbol.isEmpty()) {
        const std::string name = symbol.toStdString();
        const int32_t longShares = PositionOf(link->accountId, name, itemPosition::kCash) +
                                   PositionOf(link->accountId, name, itemPosition::kMargin);
        shares = NetPosition(longShares, PositionOf(link->accountId, name, itemPosition::kShortType));
    }
    Edit(kShareBox)->setText(QString::fromStdString(PositionText(shares)));
}

void TradeWnd::OnPositionButton()
{
    Edit(kShareBox)->setText(QString::fromStdString(PositionText(GetPositionShares())));
}

// --- symbols ---

void TradeWnd::RequestSymbol(const QString& text)
{
    const QString symbol = text.trimmed();
    if (auto* frame = qobject_cast<QWidget*>(m_host); frame) {
        if (auto* trade = dynamic_cast<frmTrade*>(frame)) {
            trade->PostTradeMessage(frmTrade::kRequestSymbol, symbol);
            return;
        }
        if (auto* twin = dynamic_cast<frmTradeDtc*>(frame)) {
            // The queued call runs after the current event has been dealt with, by which time the
            // window may be gone. The QPointer turns null in that case, so the lambda tests it
            // before use.
            QPointer<frmTradeDtc> target(twin);
            QMetaObject::invokeMethod(
                twin, [target, symbol] {
                    if (target)
                        target->OnTradeMessage(frmTrade::kRequestSymbol, symbol, 0);
                },
                Qt::QueuedConnection);
        }
    }
}

// The symbol joins the list even when there is no host to send the request to.
void TradeWnd::CommitSymbol()
{
    const QString text = GetSymbolText().trimmed();
    AddSymbolToList(text);
    if (m_host)
        RequestSymbol(text);
}

void TradeWnd::NextPreferredRoute()
{
    // The leading :: is needed: without it the name would resolve to this method and not to the
    // free function that works out the next route.
    const std::string route = ::NextPreferredRoute(GetClientConfig().preferredRoutes, GetRoute().toStdString());
    SelectRoute(QString::fromStdString(route));
    OnRouteSelChange();
}

// Unlike NextPreferredRoute this picks the row itself and does not run OnRouteSelChange; it resets
// the limit price and the strategy here instead.
void TradeWnd::CyclePreferredRoute()
{
    const QString next = QString::fromStdString(::NextPreferredRoute(GetClientConfig().preferredRoutes, GetRoute().toStdString()));
    QComboBox* route = Combo(kRouteBox);
    for (int row = 0; row < route->count(); ++row) {
        // A row matches when it begins with the route name, whatever its case, and the first such
        // row wins. If none matches the selection stays, but the boxes below are still cleared.
        if (route->itemText(row).startsWith(next, Qt::CaseInsensitive)) {
            route->setCurrentIndex(row);
            break;
        }
    }
    if (!(GetClientConfig().defOrderFlags & OrderHandleFlags::kKeepPriceOnRoute))
        Edit(kLimitBox)->clear();
    QComboBox* strategy = Combo(kStrategyBox);
    // Row -1 deselects the strategy; an editable box can also hold typed text, which has to be
    // emptied separately.
    strategy->setCurrentIndex(-1);
    if (strategy->isEditable())
        strategy->setEditText(QString());
}

void TradeWnd::OnTabKey()
{
    const QWidget* focus = focusWidget();
    auto at = m_tabOrder.end();
    for (auto it = m_tabOrder.begin(); it != m_tabOrder.end(); ++it)
        if (focus && focus == Control(*it))
            at = it;
    if (at != m_tabOrder.end()) {
        // Entries that are missing, disabled or hidden are passed over, so the focus lands on a
        // control that can be used.
        for (auto it = at + 1; it != m_tabOrder.end(); ++it) {
            QWidget* control = Control(*it);
            if (control && control->isEnabled() && control->isVisible()) {
                control->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    // Reached when the focus is outside the tab order or no usable control follows it. front()
    // requires that m_tabOrder is not empty.
    if (QWidget* first = Control(m_tabOrder.front()))
        first->setFocus(Qt::TabFocusReason);
}

// Sees the keys of the child controls before they do, because ConnectControls installs it on each
// of them. Returning true keeps the key from the control.
bool TradeWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        OnTabKey();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // handled stays false, so after the symbol is committed Enter can still run a hotkey or
        // reach the focused control.
        CommitSymbol();
        break;
    case Qt::Key_End:
        NextPreferredRoute();
        handled = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With the setting off, the arrows keep their normal meaning in the control, such as
        // moving the text cursor, unless a hotkey takes them.
        if (!GetClientConfig().arrowKeys)
            break;
        // Left and right change the share count whichever box has the focus; up and down go
        // through OnArrowKey and act on the focused box.
        if (key->key() == Qt::Key_Left)
            StepShares(-1, 0);
        else if (key->key() == Qt::Key_Right)
            StepShares(1, 0);
        else if (key->key() == Qt::Key_Up)
            OnArrowKey(2, 1);
        else
            OnArrowKey(-2, -1);
        handled = true;
        break;
    default:
        break;
    }
    ITradeHotkeys& hotkeys = GetTradeHotkeys();
    // The hotkey lookup also runs for arrows and End that were already acted on above, so one key
    // can do both. Tab returned earlier and never gets here.
    m_lastHotKey = hotkeys.TranslateKey(*event);
    if (!m_lastHotKey.isEmpty() && m_host) {
        int used = 0;
        if (dynamic_cast<frmTrade*>(m_host))
            used = hotkeys.ExecuteForTrade(m_lastHotKey, m_slot);
        else if (dynamic_cast<frmTradeDtc*>(m_host))
            used = hotkeys.ExecuteForTradeDtc(m_lastHotKey, m_slot);
        // A result of 1 means the hotkey took the key; with any other result the handled flag
        // decides.
        if (used == 1)
            return true;
    }
    return handled || QWidget::eventFilter(watched, event);
}

// A right click ends here, while a left click moves the focus to the symbol and then gets the
// normal widget handling.
void TradeWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        OnContextMenu();
        return;
    }
    if (event->button() == Qt::LeftButton)
        FocusSymbol();
    QWidget::mousePressEvent(event);
}
