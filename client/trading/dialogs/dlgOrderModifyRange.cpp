/*
 * Shows a range order's stored prices and collects a new high and low, leaving the order itself
 * unchanged. SetOrder copies the order into members, the first show writes those members into the
 * boxes, and accept moves checked box values back into the members the caller reads. SetOrder
 * writes no controls, so it must run before the dialog is first shown.
 */
#include "client/trading/dialogs/dlgOrderModifyRange.h"

#include "client/trading/OrderPrice.h"
#include "client/trading/dialogs/OrderPriceText.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Reads a number box; false when its whole text is not a number.
bool ReadNumber(const QLineEdit* edit, double& value)
{
    const std::optional<double> number = TypedDecimal(edit->text().toStdString());
    value = number.value_or(0);
    return number.has_value();
}

} // namespace

dlgOrderModifyRange::dlgOrderModifyRange(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgOrderModifyRange"));
    setWindowTitle(QStringLiteral("Modify Range"));
    auto* form = new QFormLayout;
    // Each box takes its control number as object name; one that is not editable is also disabled,
    // which keeps it out of the tab order.
    auto add = [&](int id, const char* label, bool editable) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setReadOnly(!editable);
        edit->setEnabled(editable);
        form->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    m_idEdit = add(1673, "Order ID", false);
    m_symbolEdit = add(1539, "Symbol", false);
    m_typeEdit = add(2083, "Order Type", false);
    m_currentHighEdit = add(1032, "Orig High Range", false);
    m_currentLowEdit = add(1037, "Orig Low Range", false);
    m_newHighEdit = add(1029, "New High Range", true);
    m_newLowEdit = add(1030, "New Low Range", true);

    auto* buttons = new QDialogButtonBox;
    QPushButton* send = buttons->addButton(QStringLiteral("Send Modify"), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("IDOK"));
    send->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgOrderModifyRange::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The form layout and the button box start without a parent; this layout brings both under the
    // dialog's ownership.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString dlgOrderModifyRange::FormatTypeSummary(const itemOrder& order)
{
    if (!order.IsStop())
        return order.IsMarket() ? QStringLiteral("M") : QStringLiteral("L");
    if (!order.IsMarket())
        return QStringLiteral("SL:") + OrderPriceText(order.stopprice);
    // Starts as a dollar trail, so a kind that IsTrailing leaves unset is shown with '$'. A
    // percent trail keeps its fraction in stopprice, so 0.05 is shown as 5 and a percent sign; a
    // dollar trail is read from trailprice.
    char kind = '$';
    if (order.IsTrailing(&kind)) {
        if (kind == '%')
            return QStringLiteral("TM:") + OrderPriceText(order.stopprice * 100) + QLatin1Char('%');
        return QStringLiteral("TM:$") + OrderPriceText(order.trailprice);
    }
    if (!order.IsRange())
        return QStringLiteral("SM:") + OrderPriceText(order.stopprice);
    // The two ends swap fields with the side: a buy with stopprice 12 and trailprice 10 and a sell
    // with stopprice 10 and trailprice 12 both give low 10 and high 12.
    const double low = order.IsBuy() ? order.trailprice : order.stopprice;
    const double high = order.IsBuy() ? order.stopprice : order.trailprice;
    return QStringLiteral("RM:%1/%2").arg(OrderPriceText(low), OrderPriceText(high));
}

void dlgOrderModifyRange::SetOrder(const itemOrder* order)
{
    m_order.Init();
    if (order)
        m_order.CopyAll(*order);
    if (m_order.orderid == 0)
        return;
    m_orderId = static_cast<int>(m_order.orderid);
    m_symbol = QString::fromLatin1(m_order.secsym);
    m_currentLow = m_order.lowPrice;
    m_currentHigh = m_order.highPrice;
    // NewHigh and NewLow return the current range until accept succeeds.
    m_newHigh = m_currentHigh;
    m_newLow = m_currentLow;
    m_typeSummary = FormatTypeSummary(m_order);
}

void dlgOrderModifyRange::OnInitDialog()
{
    m_initialised = true;
    m_idEdit->setText(QString::number(m_orderId));
    m_symbolEdit->setText(m_symbol);
    m_typeEdit->setText(m_typeSummary);
    m_currentHighEdit->setText(OrderPriceText(m_currentHigh));
    m_currentLowEdit->setText(OrderPriceText(m_currentLow));
    // The boxes to edit start at the stored prices, whole, in a form they read back.
    m_newHighEdit->setText(QString::fromStdString(DecimalText(m_newHigh, kBoxDigits)));
    m_newLowEdit->setText(QString::fromStdString(DecimalText(m_newLow, kBoxDigits)));
}

void dlgOrderModifyRange::showEvent(QShowEvent* event)
{
    // Filling only once keeps text the user typed when the dialog is hidden and shown again.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void dlgOrderModifyRange::accept()
{
    double high = 0, low = 0;
    // A failure on the high skips reading the low, so one message covers both boxes.
    if (!ReadNumber(m_newHighEdit, high) || !ReadNumber(m_newLowEdit, low)) {
        ShowMessage("Please enter a number.");
        return;
    }
    if (const std::string refusal = OrderPrice::RangeRefusal(high, low); !refusal.empty()) {
        ShowMessage(refusal);
        return;
    }
    // Stored only after both checks pass; a refusal returns earlier with the dialog open, the
    // typed text kept and the members unchanged.
    m_newHigh = high;
    m_newLow = low;
    QDialog::accept();
}
