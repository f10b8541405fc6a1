// The order form's order buttons, the tracking of its last order and the prices that
// the frames and the chart put into it.
#include "client/trading/tradewnd/TradeWnd.h"

#include "client/trading/OrderShares.h"
#include "client/trading/TradingLangText.h"
#include "client/trading/tradewnd/ITradeOrderRoad.h"
#include "client/trading/tradewnd/TradeOrderButton.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/Globalization.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "platform/chart/ChartStandIn.h"
#include "records/StatusText.h"
#include "records/itemOrderEvent.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

using namespace tradewnd;

namespace {

// OnLockButton and RedrawOrderButtons both walk this list, so a button added here is disabled by
// the lock and redrawn with the armed state.
constexpr int kOrderButtons[] = {kBuyButton, kBtcButton, kSellButton, kShortButton, kCancelButton};

// The size bounds the comparison because these are fixed arrays; it stops earlier at a terminating
// zero.
bool SameText(const char* a, const char* b, size_t size)
{
    return strncmp(a, b, size) == 0;
}

} // namespace

// --- tracking the last order ---

bool TradeWnd::OnOrderUpdate(const itemOrder& order, uint32_t mask)
{
    itemOrder& last = m_lastOrder;
    bool matches = false;
    if (last.origtkn != 0 && order.origtkn == last.origtkn) {
        // Our own order by its client token: never another window's.
        matches = true;
    } else if (last.orderid != 0) {
        // Once the order id is known, the looser comparison below is no longer tried; another id
        // is another order.
        matches = order.orderid == last.orderid;
    } else if (last.accid != 0 && (last.origtkn == 0 || order.origtkn == 0)) {
        constexpr uint32_t kSideAndType = 0x1FC0; // status bits 6 to 12
        // An update whose mask marks the trader, account or symbol is refused here, since those
        // are the very fields this comparison relies on.
        matches = !(mask & (itemOrder::kBitTrader | itemOrder::kBitAccount | itemOrder::kBitSymbol)) &&
                  order.accid == last.accid && order.trid == last.trid &&
                  SameText(order.secsym, last.secsym, sizeof order.secsym) &&
                  (order.status & kSideAndType) == (last.status & kSideAndType);
    }
    if (!matches)
        return false;
    // The id is announced once, on the first matching update. This must come before Copy, which
    // may fill in last.orderid and so make the test fail.
    if (last.orderid == 0)
        ShowStatus(QStringLiteral("Order ID:%1,%2").arg(order.orderid).arg(QString::fromUtf8(TextOf(order.conftxt).data(), int(TextOf(order.conftxt).size()))));
    last.Copy(order, mask);
    // If the copy left the id at 0 it is taken from the update directly. Later matching uses it,
    // and OnCancelOrder reports no order without it.
    if (last.orderid == 0)
        last.orderid = order.orderid;
    return true;
}

// Finds the order much as OnOrderUpdate does, then adjusts the share and price boxes and shows the
// event in the status line. Returning false leaves the event to the next form.
bool TradeWnd::OnOrderEvent(const itemOrderEvent& event)
{
    itemOrder& last = m_lastOrder;
    if (last.origtkn != 0 && event.origtkn == last.origtkn) {
        if (last.orderid == 0)
            last.orderid = event.orderid;
    } else if (last.orderid != 0) {
        if (event.orderid != last.orderid)
            return false;
    } else if (last.origtkn != 0 && event.origtkn != 0) {
        // Both sides carry a token and the tokens differ, so this is somebody else's order and the
        // comparison by account must not be tried.
        return false;
    } else {
        if (last.accid == 0 || event.accid != last.accid || event.trid != last.trid ||
            !SameText(event.secsym, last.secsym, sizeof event.secsym))
            return false;
        // The first event that fits by account, trader and symbol ties the form to its order id;
        // from then on only the token or that id is accepted.
        last.orderid = event.orderid;
    }
    const int32_t flags = GetClientConfig().defOrderFlags;
    if (event.GetCode() == 9) {
        // The event's quantity comes off the count in the box and stops at 0: 500 less 200 leaves
        // 300, while 100 less 200 leaves 0.
        int64_t left = OrderShares::Read(BoxText(kShareBox, kWholeText).toStdString()) - int64_t(event.qty);
        if (left < 0)
            left = 0;
        // With kConstantShares the box keeps its count, and the reset to the default is skipped
        // too, since it depends on the count having been run down to 0.
        if (!(flags & OrderHandleFlags::kConstantShares)) {
            Edit(kShareBox)->setText(QString::number(left));
            if (left == 0 && (flags & OrderHandleFlags::kResetShares))
                ResetSharesToDefault();
        }
        if (flags & OrderHandleFlags::kClearPriceAfterFill)
            Edit(kLimitBox)->clear();
    }
    const std::string text = TranslateStatusText(event.GetText());
    const std::string note = TranslateStatusText(TextOf(event.note));
    const std::string price = FormatNumber(event.price);
    const std::string time = GetMarketTimer().FormatTime(static_cast<std::time_t>(event.logtime));
    const std::string symbol(TextOf(event.secsym));
    const std::string route(TextOf(event.route));
    char line[512];
    // If the event text has no translation, the untranslated text and note are used together.
    // snprintf cuts a line that would not fit the buffer.
    if (!text.empty())
        std::snprintf(line, sizeof line, "%s %d %s %s  %s  \"%s\"  %s", text.c_str(), int(event.qty), symbol.c_str(),
                      price.c_str(), time.c_str(), note.c_str(), route.c_str());
    else
        std::snprintf(line, sizeof line, "%s %d %s %s   %s  \"%s\"  %s", event.GetText().c_str(), int(event.qty),
                      symbol.c_str(), price.c_str(), time.c_str(), std::string(TextOf(event.note)).c_str(), route.c_str());
    ShowStatus(QString::fromUtf8(line));
    return true;
}

// A stored count of -1 means the box is left blank. Without a default record the box keeps its
// present text.
void TradeWnd::ResetSharesToDefault()
{
    const DefOrderCfg* record = GetDefaultOrder();
    if (!record)
        return;
    Edit(kShareBox)->setText(record->GetShares() == -1 ? QString() : QString::number(record->GetShares()));
}

// The request is logged before the lock is tested, so a call on a locked form leaves a trace as
// well.
void TradeWnd::OnCancelOrder()
{
    GetActionLog().Write(0, "Cancel order..");
    if (m_locked)
        return;
    // With a price side chosen, the call only arms the cancel button: 0x11 becomes 0x81, where the
    // upper bits are replaced and the side is kept.
    if (m_priceSideMode & 3) {
        m_priceSideMode = (m_priceSideMode & ~0xF0) | 0x80;
        RedrawOrderButtons();
        return;
    }
    // The checks run from no order known, through order closed, to no shares left, so the user
    // reads the first reason that applies. The cancel is sent only when none does.
    if (m_lastOrder.orderid == 0) {
        ShowStatus(LangText("msg_no_order", "No Order to cancel!"));
        return;
    }
    if (!m_lastOrder.IsActive()) {
        ShowStatus(LangText("msg_close", "The order is closed!"));
        return;
    }
    if (m_lastOrder.lvsqty < 1) {
        ShowStatus(LangText("msg_no_share", "No shares left to cancel!"));
        return;
    }
    m_lastOrder.SendCancel(0);
}

// --- the order buttons ---

void TradeWnd::OnOrderButton(int buttonId)
{
    if (buttonId == kBuyButton)
        GetActionLog().Write(0, "Place buy order..");
    else if (buttonId == kSellButton)
        GetActionLog().Write(0, "Place sell order..");
    else if (buttonId == kShortButton)
        GetActionLog().Write(0, "Place short order..");
    if (m_locked)
        return;
    if (m_priceSideMode & 3) {
        // One armed value is kept at a time in bits 4 to 7. kBtcButton shares 0x10 with buy and
        // kShortExButton shares 0x20 with sell; whatever remains gets 0x40. With side 1 chosen, a
        // sell click gives 0x21 and no order is placed.
        const int armed = buttonId == kBuyButton || buttonId == kBtcButton     ? 0x10
                          : buttonId == kSellButton || buttonId == kShortExButton ? 0x20
                                                                                  : 0x40;
        m_priceSideMode = (m_priceSideMode & ~0xF0) | armed;
        RedrawOrderButtons();
        return;
    }
    GetTradeOrderRoad().PlaceOrder(*this, buttonId);
}

void TradeWnd::RedrawOrderButtons()
{
    // The whole group of four bits is compared, not single bits, so at most one button is lit. A
    // value of 0 puts them all out.
    const int armed = m_priceSideMode & 0xF0;
    for (int id : kOrderButtons) {
        auto* button = dynamic_cast<TradeOrderButton*>(Control(id));
        if (!button)
            continue;
        const bool on = (armed == 0x10 && id == kBuyButton) || (armed == 0x20 && id == kSellButton) ||
                        (armed == 0x40 && id == kShortButton) || (armed == 0x80 && id == kCancelButton);
        button->SetArmed(on);
        button->update();
    }
}

void TradeWnd::OnLockButton()
{
    // The order handlers test m_locked themselves as well, so the lock also holds for calls that
    // do not come from a click on a disabled button.
    m_locked = !m_locked;
    for (int id : kOrderButtons)
        SetEnabled(id, !m_locked);
    if (auto* lock = dynamic_cast<TradeStateButton*>(Control(kLockButton)))
        lock->SetState(m_locked);
}

void TradeWnd::OnBidAskButton()
{
    SetBidAskSwitch(!m_bidAskSwitch);
}

// The switch is stored whether or not the form has the button; the button merely shows it.
void TradeWnd::SetBidAskSwitch(bool on)
{
    m_bidAskSwitch = on;
    if (auto* button = dynamic_cast<TradeStateButton*>(Control(kBidAskButton)))
        button->SetState(on);
}

void TradeWnd::OnImplementRange()
{
    const bool on = Check(kImplementRange)->isChecked();
    const int ids[] = {kRangeHighBox, kRangeLowBox, kRangeHighSpin, kRangeHighFineSpin, kRangeLowSpin, kRangeLowFineSpin};
    if (on) {
        for (int id : ids)
            SetEnabled(id, true);
        ChartStandIn::GetInstance().Chart_SetComplexOrder(1);
        return;
    }
    // The focus is moved while the boxes are still enabled. Once a focused box is disabled, Qt
    // takes the focus from it and this test could no longer find it there.
    if (FocusIn({kRangeHighBox, kRangeLowBox}))
        FocusSymbol();
    for (int id : ids)
        SetEnabled(id, false);
    // The chart is not told while the count is still 0; the count grows with each switching off,
    // so later ones do send 2.
    if (m_rangeOffCount > 0)
        ChartStandIn::GetInstance().Chart_SetComplexOrder(2);
    ++m_rangeOffCount;
}

void TradeWnd::SetImplementRange(bool on)
{
    // setChecked does not raise clicked, the signal ConnectControls listens to, so the handler has
    // to be called by hand.
    Check(kImplementRange)->setChecked(on);
    OnImplementRange();
}

// --- prices from the frames and the chart ---

void TradeWnd::SetLimitPrice(double price)
{
    if (!Combo(kTypeBox) || !Edit(kLimitBox))
        return;
    const QString type = GetOrderType().left(100);
    const bool limit = type == QLatin1String("LIMIT") || type == QLatin1String("STOP LIMIT");
    const bool range = type == QLatin1String("RANGE");
    // A RANGE order borrows the two price boxes: the limit box becomes the high price here, and
    // SetStopPrice makes the stop box the low price. For other types the box is disabled, yet the
    // price is still shown in it.
    SetEnabled(kLimitBox, limit || range);
    Label(kLimitLabel)->setText(range ? QStringLiteral("High Price") : QStringLiteral("Limit Price"));
    ShowPriceIn(kLimitBox, price);
}

void TradeWnd::SetStopPrice(double price)
{
    if (!Edit(kStopBox))
        return;
    const QString type = GetOrderType();
    const bool stop = type == QLatin1String("STOP") || type == QLatin1String("STOP LIMIT");
    const bool range = type == QLatin1String("RANGE");
    SetEnabled(kStopBox, stop || range);
    Label(kStopLabel)->setText(range ? QStringLiteral("Low Price") : QStringLiteral("Stop Price"));
    ShowPriceIn(kStopBox, price);
}

void TradeWnd::SetTrailing(double amount)
{
    if (!Edit(kTrailingBox))
        return;
    const QString type = GetOrderType();
    const bool percent = type == QLatin1String("TRAILING(%)");
    const bool dollars = type == QLatin1String("TRAILING($)");
    SetEnabled(kTrailingBox, percent || dollars);
    // For other order types the label keeps its last wording, and the box is disabled.
    if (percent || dollars)
        Label(kTrailingLabel)->setText(percent ? QStringLiteral("Trailing(%)") : QStringLiteral("Trailing($)"));
    ShowPriceIn(kTrailingBox, amount);
}

void TradeWnd::SetHighRange(double price)
{
    ShowPriceIn(kRangeHighBox, price);
}

void TradeWnd::SetLowRange(double price)
{
    ShowPriceIn(kRangeLowBox, price);
}

void TradeWnd::SetEntryText(Entry entry, const QString& text)
{
    // The box's own setter with no number first: it enables the box and names it by the
    // order type; then the text as it is.
    switch (entry) {
    case Entry::Reserve:
        StepReserve(0, 0);
        break;
    case Entry::Limit:
        SetLimitPrice(0);
        break;
    case Entry::Stop:
        SetStopPrice(0);
        break;
    case Entry::Trailing:
        SetTrailing(0);
        break;
    case Entry::Shares:
    case Entry::RangeHigh:
    case Entry::RangeLow:
        break;
    }
    // The text is set after the setter above, which writes a number of its own into the box and
    // would otherwise overwrite it.
    if (QLineEdit* box = Edit(EntryBox(entry))) {
        box->setText(text);
        box->setCursorPosition(box->text().size());
    }
}

// Picks one target box from the order type and the dragged marker, puts price into it, and for
// some types fills the limit box from a second value as well.
void TradeWnd::SetPricesFromChart(double price, double second, double third, int typeIndex, int flag, const QString& marker)
{
    // The range check covers only the accompanying price; the main price is written without it.
    auto inBand = [](double value) { return value >= 0 && value <= 10000; };
    int target = kLimitBox;
    switch (typeIndex) {
    case 2:
        // "Up" puts price into the limit box, anything else into the stop box. With a marker that
        // is neither "Up" nor "Dn" both are set: price 50 and third 49 give stop 50 and limit 49.
        if (marker == QLatin1String("Up")) {
            target = kLimitBox;
        } else {
            target = kStopBox;
            if (marker != QLatin1String("Dn") && inBand(third))
                ShowPriceIn(kLimitBox, third);
        }
        break;
    case 3:
        target = kStopBox;
        break;
    case 4:
        // The mirror image of type 2: here "Dn" means the limit box, and the accompanying limit
        // price comes from second instead of third.
        if (marker == QLatin1String("Dn")) {
            target = kLimitBox;
        } else {
            target = kStopBox;
            if (marker != QLatin1String("Up") && inBand(second))
                ShowPriceIn(kLimitBox, second);
        }
        break;
    case 5:
        target = kTrailingBox;
        break;
    default:
        break;
    }
    // The range markers override the target chosen above, so this has to follow the switch. A
    // limit price already filled in there stays.
    if (flag == 1 && m_chartMarkers) {
        if (marker == QLatin1String("CUp"))
            target = kRangeHighBox;
        else if (marker == QLatin1String("CDn"))
            target = kRangeLowBox;
    }
    if (QLineEdit* box = Edit(target)) {
        // A pointer position: six significant digits, as a price the order reads.
        box->setText(QString::fromStdString(DecimalText(price, 6)));
        box->setCursorPosition(box->text().size());
    }
}
