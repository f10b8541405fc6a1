/*
 * Collects a new price and share count for an open order whose id, symbol and type are shown
 * read-only. What the setters receive waits in members until the first show, when it is copied
 * once into the controls; from then on the boxes hold the working text. Spin steps parse and
 * rewrite that text, and accept() parses it again, runs its checks and stores the result only when
 * all of them pass. After a refusal or Cancel the getters therefore still return the values set by
 * the caller, which are also the baseline for the "has anything changed" test.
 */
#include "client/trading/dialogs/DlgCxlReplaceOrder.h"

#include "client/trading/OrderPrice.h"
#include "client/trading/OrderShares.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/OrderFieldRules.h"
#include "ui/controls/CSpinButton.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The characters before the decimal point of a price as the box writes it.
constexpr int kPriceDigitsMax = 6;

// The numeric id becomes the object name, so a control can be looked up by the text of its id.
QLineEdit* MakeEdit(QWidget* parent, int id, bool enabled)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setEnabled(enabled);
    return edit;
}

// A spin button laid out in `row`.
CSpinButton* MakeSpin(QWidget* parent, QHBoxLayout* row, int id)
{
    auto* spin = new CSpinButton(parent);
    spin->setObjectName(QString::number(id));
    spin->setFixedSize(14, 22);
    row->addWidget(spin);
    return spin;
}

} // namespace

DlgCxlReplaceOrder::DlgCxlReplaceOrder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgCxlReplaceOrder"));
    setWindowTitle(QStringLiteral("Cancel Replace Order"));
    m_idEdit = MakeEdit(this, 1864, false);
    m_symbolEdit = MakeEdit(this, 1865, false);
    m_typeBox = new QComboBox(this);
    m_typeBox->setObjectName(QStringLiteral("1866"));
    m_typeBox->setEnabled(false);
    m_sharesEdit = MakeEdit(this, 1867, true);
    m_priceEdit = MakeEdit(this, 1868, true);

    auto* form = new QFormLayout;
    auto* idLabel = new QLabel(QStringLiteral("OrderID"), this);
    idLabel->setObjectName(QStringLiteral("1863"));
    form->addRow(idLabel, m_idEdit);
    form->addRow(QStringLiteral("Symbol"), m_symbolEdit);
    form->addRow(QStringLiteral("Order Type"), m_typeBox);
    auto* sharesRow = new QHBoxLayout;
    sharesRow->addWidget(m_sharesEdit);
    m_shareSpin = MakeSpin(this, sharesRow, kShareSpin);
    form->addRow(QStringLiteral("Original Qty"), sharesRow);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(m_priceEdit);
    m_coarseSpin = MakeSpin(this, priceRow, kCoarseSpin);
    m_fineSpin = MakeSpin(this, priceRow, kFineSpin);
    form->addRow(QStringLiteral("Price"), priceRow);
    // Each lambda binds its own spin id, so one handler serves all three buttons.
    connect(m_shareSpin, &CSpinButton::stepped, this, [this](int step) { OnSpin(kShareSpin, step); });
    connect(m_coarseSpin, &CSpinButton::stepped, this, [this](int step) { OnSpin(kCoarseSpin, step); });
    connect(m_fineSpin, &CSpinButton::stepped, this, [this](int step) { OnSpin(kFineSpin, step); });

    auto* buttons = new QDialogButtonBox;
    QPushButton* send = buttons->addButton(QStringLiteral("Send Replace Order"), QDialogButtonBox::AcceptRole);
    send->setObjectName(QStringLiteral("IDOK"));
    send->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    // Accepting goes through this class's override, so the default button cannot close the dialog
    // around the checks; rejecting needs none and uses the base slot.
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgCxlReplaceOrder::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The form and the button box were created without a parent; adding them to the dialog's own
    // layout gives them to the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void DlgCxlReplaceOrder::SetOrderId(int id)
{
    m_orderId = id;
}

void DlgCxlReplaceOrder::SetSymbol(const QString& symbol)
{
    m_symbol = symbol;
}

void DlgCxlReplaceOrder::SetOrderType(const QString& type)
{
    m_orderType = type;
}

void DlgCxlReplaceOrder::SetShares(int shares)
{
    m_shares = shares;
}

void DlgCxlReplaceOrder::SetPrice(double price)
{
    m_price = price;
}

// A setter called after this has run changes its member but not the box on screen.
void DlgCxlReplaceOrder::OnInitDialog()
{
    m_initialised = true;
    m_idEdit->setText(QString::number(m_orderId));
    m_symbolEdit->setText(m_symbol);
    m_typeBox->clear();
    m_typeBox->addItem(m_orderType);
    m_sharesEdit->setText(QString::number(m_shares));
    m_priceEdit->setText(QString::fromStdString(DecimalText(m_price, kBoxDigits)));
    // The enabled state also serves accept(), which applies the price range only while this box is
    // enabled.
    m_priceEdit->setEnabled(m_orderType.compare(QStringLiteral("Market"), Qt::CaseInsensitive) != 0);
}

// The flag limits the fill to the first show, so text typed before a hide is still there when the
// dialog is shown again.
void DlgCxlReplaceOrder::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void DlgCxlReplaceOrder::OnSpin(int spinId, int step)
{
    if (spinId == kShareSpin) {
        if (step == CSpinButton::kClear) {
            m_sharesEdit->clear();
            m_sharesEdit->setFocus();
            return;
        }
        // A step from the count the replace would take; a text that is no count stays as typed.
        const std::optional<int64_t> shares = OrderShares::StepBase(m_sharesEdit->text().toStdString());
        if (!shares)
            return;
        // Any step other than kClear and kStepUp counts as down.
        const int64_t stepped = *shares + (step == CSpinButton::kStepUp ? kShareStep : -kShareStep);
        // The result is held between 0 and the field limit: 250 steps up to 350, while 50 stepped
        // down gives -50 and is written as 0.
        m_sharesEdit->setText(QString::number(std::clamp<int64_t>(stepped, 0, OrderShares::kFieldLimit)));
        return;
    }
    if (spinId == kCoarseSpin || spinId == kFineSpin)
        StepPrice(step, spinId == kCoarseSpin);
}

// Clearing empties the box and focuses it for typing; the other steps parse, add or subtract, and
// rewrite the text.
void DlgCxlReplaceOrder::StepPrice(int step, bool coarse)
{
    if (step == CSpinButton::kClear) {
        m_priceEdit->clear();
        m_priceEdit->setFocus();
        return;
    }
    const std::string text = m_priceEdit->text().toStdString();
    // A step from the price the replace would take; a text that is no price stays as typed.
    const std::optional<double> typed = OrderPrice::Read(text);
    if (!typed)
        return;
    // A price typed with a slash steps by 1/8 or 1/32 instead of 0.1 or 0.01. The result is
    // written back as a decimal, so 10.5 typed as a fraction steps up coarsely to 10.625, and the
    // next coarse step adds 0.1.
    const bool fraction = text.find('/') != std::string::npos;
    const double size = fraction ? (coarse ? 1.0 / 8 : 1.0 / 32) : (coarse ? kCoarsePriceStep : kFinePriceStep);
    // A step down stops at zero: 0.05 less the coarse 0.1 becomes 0.
    const double price = std::max(0.0, SumAtDecimals(*typed, step == CSpinButton::kStepUp ? size : -size));
    m_priceEdit->setText(QString::fromStdString(DecimalText(price, kBoxDigits)));
    m_priceEdit->setCursorPosition(m_priceEdit->text().size());
}

// The checks run in a fixed order and the first failure shows its message and returns: price
// format, share count, price range, digits before the point, then whether anything changed. The
// price text must parse even when its box is disabled.
void DlgCxlReplaceOrder::accept()
{
    const std::optional<double> typedPrice = OrderPrice::Read(m_priceEdit->text().toStdString());
    if (!typedPrice) {
        ShowMessage("Price format is wrong.");
        return;
    }
    const double price = *typedPrice;
    const int64_t typed = OrderShares::Read(m_sharesEdit->text().toStdString());
    // An empty refusal text means the count is accepted; the narrowing to int below comes after
    // this check.
    if (const std::string refusal = OrderShares::Refusal(typed, 0, "Error:Invalid Shares!"); !refusal.empty()) {
        ShowMessage(refusal);
        return;
    }
    const int shares = static_cast<int>(typed);
    // A market order keeps its price of 0; a limit price is within the price's range.
    if (m_priceEdit->isEnabled() && !InRange(OrderField::Price, price)) {
        ShowMessage(price <= 0 ? "Invalid Price! \nPrice Must Be Greater Than 0." : RangeRefusal(OrderField::Price, price));
        return;
    }
    // Digits are counted on the rewritten price, not on the typed text, so the way it was typed
    // does not matter. 123456.5 has its point at index 6 and passes; 1234567 has no point, counts
    // as 7 and is refused.
    const std::string written = DecimalText(price, kBoxDigits);
    const size_t point = written.find('.');
    if (static_cast<int>(point == std::string::npos ? written.size() : point) > kPriceDigitsMax) {
        ShowMessage("Invalid Price! \nPrice is limited to 6 digits.");
        return;
    }
    // One difference is enough: 100 shares at 10 changed to 200 at 10 goes through, the same pair
    // again does not.
    if (price == m_price && shares == m_shares) {
        ShowMessage("Please change the Price or the Quantity! \nBefore sending the replace Order.");
        return;
    }
    // Stored before the base call, so code reacting to the accepted signal already reads the new
    // values.
    m_price = price;
    m_shares = shares;
    QDialog::accept();
}
