/*
 * Lets the user confirm or adjust the one trade that several picked trades are merged into. The
 * constructor builds the form, fills it from the first picked trade and the sums handed in, and
 * only then listens to the side box. A changed side has to be confirmed or it is put back. OK
 * works on a fresh copy of the record, checks quantity, price, time and commission in that order,
 * and stores the copy as the result once all have passed, so a refusal leaves the earlier result
 * untouched.
 */
#include "client/backoffice/allocation/dlgAdmTradeComb.h"

#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/trading/OrderPrice.h"
#include "core/IUserNotify.h"
#include "ui/controls/NumberBox.h"
#include "ui/controls/NumberBoxText.h"
#include "ui/controls/TimeBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr const char* kWrongPrice = "Is this Price correct?";

// Gives a widget its control id as object name, in decimal text, and returns the same pointer so
// that creating, naming and storing fit in one expression.
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

dlgAdmTradeComb::dlgAdmTradeComb(const itemTrade& record, const Picked& picked, QWidget* parent)
    : QDialog(parent), m_record(record), m_picked(picked)
{
    setWindowTitle(QStringLiteral("Combination Trade Config"));
    m_tradeId = Named(new QLineEdit(this), kTradeId);
    m_side = Named(new QComboBox(this), kSide);
    m_side->addItems({QStringLiteral("BUY"), QStringLiteral("SELL"), QStringLiteral("SHORT")});
    m_qty = Named(new QLineEdit(this), kQty);
    m_symbol = Named(new QLineEdit(this), kSymbol);
    m_price = Named(new QLineEdit(this), kPrice);
    m_type = Named(new QLineEdit(this), kType);
    m_date = Named(MakeMarketTimePicker(this, "", "MM/dd/yyyy"), kDate);
    m_time = Named(MakeMarketTimePicker(this, "", "HH:mm:ss"), kTime);
    m_commission = Named(new QLineEdit(this), kCommission);

    auto* group = new QGroupBox(QStringLiteral("New Trade Info"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Trade ID ( Original ID ) :"), m_tradeId);
    form->addRow(QStringLiteral("B/S"), m_side);
    form->addRow(QStringLiteral("QTY"), m_qty);
    form->addRow(QStringLiteral("Secsym"), m_symbol);
    form->addRow(QStringLiteral("Price"), m_price);
    form->addRow(QStringLiteral("Type"), m_type);
    form->addRow(QStringLiteral("Date"), m_date);
    form->addRow(QStringLiteral("Time"), m_time);
    form->addRow(QStringLiteral("Commision"), m_commission);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (OnOK())
            accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(box);

    // Connected after the fill, so choosing the record's own side does not count as a change by
    // the user.
    FillFields();
    connect(m_side, &QComboBox::currentIndexChanged, this, [this] { OnSideChanged(); });
}

void dlgAdmTradeComb::FillFields()
{
    // Kept for the life of the dialog: OnSideChanged compares with it and falls back to it.
    m_startSide = m_record.IsBuy() ? QStringLiteral("BUY")
                  : m_record.IsShort() ? QStringLiteral("SHORT")
                                       : QStringLiteral("SELL");
    m_side->setCurrentText(m_startSide);
    m_qty->setText(QString::number(static_cast<long long>(m_picked.shares)));
    m_symbol->setText(allocation::FieldText(m_record.secsym));
    // OnOK compares the box with this same NumberBoxText form to tell whether the price is still
    // the filled-in one.
    m_price->setText(NumberBoxText(m_picked.average));
    m_tradeId->setText(QString::number(m_record.tradeid));
    m_type->setText(m_record.IsCash() ? QStringLiteral("CASH") : QStringLiteral("MARGIN"));
    SetPickerTime(*m_date, m_record.e_date);
    SetPickerTime(*m_time, m_record.e_date);
    // Starts at -1, the default, whatever the picked trades carried; the box opens for typing only
    // when one of them had a commission of its own.
    m_commission->setText(QStringLiteral("-1"));
    m_commission->setEnabled(m_picked.commission);
    // Disabled boxes still hold their text, and OnOK reads quantity and price back from them.
    for (QWidget* fixed : std::initializer_list<QWidget*>{m_tradeId, m_qty, m_symbol, m_price, m_type, m_date})
        fixed->setEnabled(false);
}

void dlgAdmTradeComb::OnSideChanged()
{
    // Going back to the opening side needs no confirmation.
    if (m_side->currentText() == m_startSide)
        return;
    if (ShowMessage("Are you sure to change the trade type?", PromptButtons::OkCancel) != PromptAnswer::Ok) {
        // Without the blocker, putting the side back would raise currentIndexChanged and enter
        // this method again.
        const QSignalBlocker quiet(m_side);
        m_side->setCurrentText(m_startSide);
    }
}

bool dlgAdmTradeComb::OnOK()
{
    itemTrade record = m_record;
    const QString side = m_side->currentText();
    if (side == QLatin1String("BUY")) {
        record.status |= itemTrade::kBuy;
    } else {
        record.status &= ~itemTrade::kBuy;
        if (side == QLatin1String("SHORT"))
            record.SetShort(true);
    }
    // The upper limit is that of int32_t, so the accepted number fits the cast to the record's
    // quantity below.
    const std::optional<int64_t> qty =
        ReadWholeBox(m_qty->text(), WholeBox{"QTY", 0, std::numeric_limits<int32_t>::max(), 0, false, "How many shares?"});
    if (!qty) {
        m_qty->setFocus();
        return false;
    }
    record.qty = static_cast<int32_t>(*qty);
    // Zero lies within the limits given above, so it is refused here by its own test.
    if (record.qty == 0) {
        m_qty->setFocus();
        ShowMessage("How many shares?");
        return false;
    }
    // The picked trades' average, as filled in, or a typed price by the order price rule.
    const bool asFilled = m_picked.average > 0 && m_price->text() == NumberBoxText(m_picked.average);
    // An unchanged box takes the stored average itself rather than its text, so digits that the
    // text form drops are not lost. An average of 0 or less never counts as filled in and goes
    // through the price rule.
    const std::optional<double> price =
        asFilled ? std::optional<double>(m_picked.average) : OrderPrice::ReadAboveZero(m_price->text().toStdString());
    if (!price) {
        m_price->setFocus();
        ShowMessage(kWrongPrice);
        return false;
    }
    record.price = *price;
    // The date is the trade's own (its box is disabled); the time as typed.
    const std::optional<QDateTime> time = ReadTimeBox(*m_time, "Time");
    if (!time) {
        m_time->setFocus();
        return false;
    }
    // Joins the market date of the record's e_date with the typed time of day. Qt::UTC keeps Qt
    // from applying the machine's own time zone to these digits; PickedMarketTime turns them into
    // the time stamp.
    const std::time_t when = PickedMarketTime(QDateTime(ShownMarketTime(m_record.e_date).date(), time->time(), Qt::UTC));
    record.e_date = record.c_date = static_cast<uint32_t>(when);
    // Both fee sums come straight from the picked trades; the form does not show them.
    record.ecnFee = m_picked.ecnFees;
    record.serverValue = m_picked.secondFees;
    const std::optional<double> commission =
        ReadDecimalBox(m_commission->text(),
                       DecimalBox{"Commision", RuleOf(OrderField::Fee).min, RuleOf(OrderField::Fee).max, 0.0});
    if (!commission) {
        m_commission->setFocus();
        return false;
    }
    record.commision = *commission;
    m_result = record;
    return true;
}
