/*
 * Shows one order and lets an administrator close it, with or without booking a fill. The
 * constructor builds the controls and OnInitDialog fills them from the order. Only the order id is
 * kept, and each action looks the record up again. Both closing buttons go through OrderToClose,
 * which checks the right, the order and any typed fill and then asks for confirmation. After that
 * the close is sent, followed for Close/Add Trade by the trade that BuildFillTrade makes.
 */
#include "client/backoffice/orders/dlgAdmOrderModify.h"

#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/orders/AdmOrderFilter.h"
#include "client/trading/OrderPrice.h"
#include "client/managers/trade/DialogButton.h"
#include "client/shell/CClientApp.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBoxText.h"
#include "ui/controls/TimeBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>
#include <string_view>

namespace {

// Every field of the trade: a fill is booked as a whole new record.
constexpr uint32_t kEveryTradeField = 0xFFFFFFFF;
// Status bits 16-17 of a trade: the capacity; 2 ("RLS") for a fill the back office books.
constexpr uint32_t kCapacityMask = 3u << 16;
// The value 2 moved up to bit 16 is 0x20000, within the mask 0x30000.
constexpr uint32_t kCapacityRLS = 2u << 16;

// A record's fixed text for an edit box.
template <size_t N>
QString RecordText(const char (&text)[N])
{
    // The length goes along with the pointer, so the conversion does not rely on a closing null
    // character.
    const std::string_view view = TextOf(text);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QLineEdit* DetailsEdit(QWidget* parent, const char* id, bool enabled)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setEnabled(enabled);
    return edit;
}

TimeBox* DetailsPicker(QWidget* parent, const char* id, bool enabled)
{
    TimeBox* picker = MakeMarketTimePicker(parent, id);
    picker->setEnabled(enabled);
    return picker;
}

// A label and its field in one row of the grid.
void AddDetailsRow(QGridLayout* grid, int row, int column, const char* label, QWidget* field)
{
    // One row takes two grid columns, so the order's fields use columns 0 and 1 and the fill side
    // uses 2 and 3.
    grid->addWidget(new QLabel(QString::fromLatin1(label), field->parentWidget()), row, column);
    grid->addWidget(field, row, column + 1);
}

} // namespace

dlgAdmOrderModify::dlgAdmOrderModify(uint32_t orderId, QWidget* parent) : QDialog(parent), m_orderId(orderId)
{
    setObjectName(QStringLiteral("dlgAdmOrderModify"));
    setWindowTitle(QStringLiteral("Order Details"));

    // Fields made with false only display the order. The fill time, price and quantity and the
    // liquidity box are the user's input.
    m_symbol = DetailsEdit(this, "1539", false);
    m_route = DetailsEdit(this, "1496", false);
    m_side = DetailsEdit(this, "1497", false);
    m_id = DetailsEdit(this, "1673", false);
    m_token = DetailsEdit(this, "1674", false);
    m_status = DetailsEdit(this, "1682", false);
    m_orderTime = DetailsPicker(this, "1198", false);
    m_orderPrice = DetailsEdit(this, "1680", false);
    m_orderQty = DetailsEdit(this, "1679", false);
    m_openQty = DetailsEdit(this, "1681", false);
    m_fillTime = DetailsPicker(this, "1675", true);
    m_fillPrice = DetailsEdit(this, "1677", true);
    m_fillQty = DetailsEdit(this, "1676", true);
    m_liquidity = new QCheckBox(QStringLiteral("+Liquidity"), this);
    m_liquidity->setObjectName(QStringLiteral("1678"));

    m_justClose = MakeDialogButton("1672", "Just Close", {}, this);
    m_closeAddTrade = MakeDialogButton("1019", "Close/Add Trade", {}, this);
    QPushButton* showTrades = MakeDialogButton("2165", "Show Trades", {}, this);
    QPushButton* cancel = MakeDialogButton("2", "Cancel", {}, this);
    connect(m_justClose, &QPushButton::clicked, this, &dlgAdmOrderModify::OnJustClose);
    connect(m_closeAddTrade, &QPushButton::clicked, this, &dlgAdmOrderModify::OnCloseAddTrade);
    connect(showTrades, &QPushButton::clicked, this, &dlgAdmOrderModify::OnShowTrades);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The order on the left, the fill on the right.
    auto* grid = new QGridLayout;
    AddDetailsRow(grid, 0, 0, "Symbol:", m_symbol);
    AddDetailsRow(grid, 1, 0, "Route:", m_route);
    AddDetailsRow(grid, 2, 0, "B/S/SS:", m_side);
    AddDetailsRow(grid, 3, 0, "OrderID", m_id);
    AddDetailsRow(grid, 4, 0, "Token", m_token);
    AddDetailsRow(grid, 5, 0, "Status:", m_status);
    AddDetailsRow(grid, 6, 0, "Order Time", m_orderTime);
    AddDetailsRow(grid, 0, 2, "Order Price", m_orderPrice);
    AddDetailsRow(grid, 1, 2, "Order QTY:", m_orderQty);
    AddDetailsRow(grid, 2, 2, "Open QTY:", m_openQty);
    AddDetailsRow(grid, 3, 2, "Fill Time", m_fillTime);
    AddDetailsRow(grid, 4, 2, "Fill Price", m_fillPrice);
    AddDetailsRow(grid, 5, 2, "Fill QTY:", m_fillQty);
    grid->addWidget(m_liquidity, 6, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_justClose);
    buttons->addWidget(m_closeAddTrade);
    buttons->addWidget(showTrades);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Comes last because it writes into the controls made above.
    OnInitDialog();
}

void dlgAdmOrderModify::OnInitDialog()
{
    const itemOrder* order = m_orderId ? FindOrder(m_orderId) : nullptr;
    // Decided once, when the dialog opens. The order may change while it is shown, so OrderToClose
    // checks again on the click.
    const bool mayClose = order && CurrentTrader.IsAdmin() && IsActiveOrder(*order);
    m_justClose->setEnabled(mayClose);
    m_closeAddTrade->setEnabled(mayClose);
    // Without an order the fields stay blank and both closing buttons stay disabled.
    if (!order)
        return;
    // The figure also prefills the fill quantity. It is the same qty less cxlqty that OrderToClose
    // uses as its limit: 1000 less 300 gives 700, and a typed fill of 701 is refused.
    const QString openQty = QString::number(order->qty - order->cxlqty);
    const QString price = NumberBoxText(order->price);
    m_symbol->setText(RecordText(order->secsym));
    m_route->setText(RecordText(order->route) + QLatin1Char(' ') + QString::fromStdString(order->GetTypeCode(false)));
    m_side->setText(QString::fromLatin1(order->GetSideCode()));
    m_id->setText(QString::number(order->orderid));
    m_token->setText(RecordText(order->token));
    m_status->setText(QString::fromLatin1(order->GetStatusText()));
    SetPickerTime(*m_orderTime, order->c_date);
    m_orderPrice->setText(price);
    m_orderQty->setText(QString::number(order->qty));
    m_openQty->setText(openQty);
    // The fill starts with the order's creation time and price as a suggestion, which the user can
    // overwrite.
    SetPickerTime(*m_fillTime, order->c_date);
    m_fillPrice->setText(price);
    m_fillQty->setText(openQty);
    m_liquidity->setChecked(false);
}

const itemOrder* dlgAdmOrderModify::OrderToClose(bool checkFill)
{
    // Returns the order only when every check has passed and the user has agreed; on null the
    // callers stop and the dialog stays open. The fill is checked only when checkFill is set.
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("Only Admin can close Trade!");
        return nullptr;
    }
    const itemOrder* order = m_orderId ? FindOrder(m_orderId) : nullptr;
    if (!order) {
        ShowMessage("Can't find this order!");
        return nullptr;
    }
    if (!IsActiveOrder(*order)) {
        ShowMessage("this order is not active!");
        return nullptr;
    }
    // FillShares gives 0 for text it cannot read or a number out of range, so this one test covers
    // those as well as a typed 0. The focus goes to the box to correct.
    if (checkFill && FillShares() <= 0) {
        ShowMessage("Invalid Fill QTY!");
        m_fillQty->setFocus();
        return nullptr;
    }
    // A fill books no more shares than the order has open.
    const int64_t open = int64_t{order->qty} - order->cxlqty;
    if (checkFill && FillShares() > open) {
        ShowMessage("Invalid Fill QTY! The order has " + std::to_string(open) + " shares open.");
        m_fillQty->setFocus();
        return nullptr;
    }
    // FillPrice likewise turns an unusable text into 0, which is refused here.
    if (checkFill && FillPrice() <= 0) {
        ShowMessage("Invalid Fill Price!");
        m_fillPrice->setFocus();
        return nullptr;
    }
    if (checkFill && !ReadPickerTime(*m_fillTime, "Fill Time")) {
        m_fillTime->setFocus();
        return nullptr;
    }
    // Asked last, so the user confirms only input that has passed the checks. Any answer but Yes
    // counts as a refusal.
    if (ShowMessage("Please check order status with market center first! Do you want to proceed with closing this "
                    "order?",
                    PromptButtons::YesNo) != PromptAnswer::Yes)
        return nullptr;
    return order;
}

void dlgAdmOrderModify::OnJustClose()
{
    // No fill is booked on this path, so whatever the fill boxes hold is not checked.
    const itemOrder* order = OrderToClose(false);
    if (!order)
        return;
    order->SendManualClose();
    accept();
}

void dlgAdmOrderModify::OnCloseAddTrade()
{
    // With true the quantity, price and time are checked first; BuildFillTrade reads the same
    // boxes again without checks of its own and must not run before this.
    const itemOrder* order = OrderToClose(true);
    if (!order)
        return;
    order->SendManualClose();
    BuildFillTrade(*order).SendUpdate(kEveryTradeField);
    accept();
}

void dlgAdmOrderModify::OnShowTrades()
{
    // Needs neither the administrator's right nor an active order, only that the order can still
    // be found.
    if (!m_orderId || !FindOrder(m_orderId)) {
        ShowMessage("Can't find this order!");
        return;
    }
    theApp.ShowTradesOfOrder(m_orderId);
    accept();
}

itemTrade dlgAdmOrderModify::BuildFillTrade(const itemOrder& order) const
{
    itemTrade trade;
    // Must come first: the lines below replace some of the values taken from the order with the
    // typed fill and the current user.
    trade.InitFromOrder(order);
    trade.entrid = CurrentTrader.id;
    trade.price = FillPrice();
    trade.qty = FillShares();
    // A single time serves both dates of the trade.
    const auto filled = static_cast<uint32_t>(FillTime());
    trade.e_date = filled;
    trade.m_date = filled;
    // A trade without a token gets the order id as text, so order 4512 gives "4512"; a token
    // already there is kept.
    if (TextOf(trade.token).empty())
        CopyText(trade.token, std::to_string(order.orderid));
    // The bit is set or cleared outright, so the check box decides and not the status the trade
    // started with.
    trade.status = m_liquidity->isChecked() ? trade.status | itemTrade::kAddsLiquidity
                                            : trade.status & ~itemTrade::kAddsLiquidity;
    // Both capacity bits are cleared before the new value goes in. Adding 2 to an old value of 1
    // without that would leave 3.
    trade.status = (trade.status & ~kCapacityMask) | kCapacityRLS;
    trade.commision = -1; // no commission given
    // Bit 27 carries the trade's original executed shares.
    trade.origExecQty = static_cast<uint32_t>(trade.qty);
    return trade;
}

double dlgAdmOrderModify::FillPrice() const
{
    // A missing value becomes 0, which OrderToClose treats as an invalid price.
    return OrderPrice::ReadAboveZero(m_fillPrice->text().toStdString()).value_or(0);
}

std::time_t dlgAdmOrderModify::FillTime() const
{
    const std::optional<QDateTime> typed = m_fillTime->Typed();
    // An incomplete entry has no typed value and gives 0.
    return typed ? PickedMarketTime(*typed) : 0;
}

int32_t dlgAdmOrderModify::FillShares() const
{
    // The number is read in 64 bits and checked against the allowed share range before it is
    // narrowed. Narrowing first would turn a typed 5000000000 into 705032704, which looks like a
    // plausible quantity.
    const int64_t shares = TypedWhole(m_fillQty->text().toStdString()).value_or(0);
    return InRange(OrderField::Shares, static_cast<double>(shares)) ? static_cast<int32_t>(shares) : 0;
}
