/*
 * Edits the order-handle flag word, the three-state bid/ask switch and two price-check bands. One
 * table, kFlags, drives the check boxes, their bits and their translations. The caller sets the
 * public members, runs OnInitDialog to copy them into the controls, and reads them back after
 * acceptance. OnOK writes them only once both bands have been read, so a refused or cancelled
 * dialog leaves them as they were.
 */
#include "client/trading/DlgOrderHandle.h"

#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "core/DefOrderRule.h"
#include "core/Globalization.h"
#include "core/text/TypedNumber.h"
#include "ui/controls/NumberBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace {

// One check box: object name, bit, English caption and translation key. OnInitDialog finds the box
// again by id, so an id must be unique among the check boxes.
struct FlagText
{
    const char* id;
    int32_t bit;
    const char* text;
    const char* key;
};

namespace F = OrderHandleFlags;

// In the dialog's order; the bid/ask box (1276) is the three-state one.
constexpr FlagText kFlags[] = {
    {"1251", F::kConfirm, "Enable Send Order Confirm", "enable_confirm"},
    {"1247", F::kDefaultToPosition, "Default To Position -- When Symbol Entered", "default_position"},
    {"1252", F::kResetShares, "Reset Default Shares -- After Placement", "reset_share"},
    {"1080", F::kResetRoute, "Reset Default Route -- After Placement", "reset_route"},
    {"1276", F::kBuyBidSellAsk, "Default Buy Bid ,Sell Ask Except SOES", "default_soes"},
    {"1277", F::kKeepPriceOnRoute, "Price Does Not Change When Route Changes", "price_not_change"},
    {"1278", F::kConstantShares, "Constant Shares -- Shares Do Not Decline with Execution", "constant_share"},
    {"1288", F::kShortAddCent, "Add 0.01$ to Short Price on Down Arrow", "add_0.01"},
    {"1388", F::kClearPriceAfterFill, "Clear Price -- After Execution", "clear_price"},
    {"1282", F::kPriceCheck, "Price Check", "price_check"},
};

// A band as its box reads it back, every digit kept.
QString BandText(double value)
{
    return QString::fromStdString(DecimalText(value, kBoxDigits));
}

// A band box's whole text; empty reads 0 (a negative band is off). Nothing, once the
// refusal naming the box has been shown, for a text that is no number.
std::optional<double> BandValue(const QLineEdit* edit, const char* label)
{
    // The limits are the ends of the double range, so no finite number is refused for its size,
    // negative ones included.
    return ReadDecimalBox(edit->text(), DecimalBox{label, std::numeric_limits<double>::lowest(),
                                                   std::numeric_limits<double>::max(), 0.0});
}

} // namespace

DlgOrderHandle::DlgOrderHandle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgOrderHandle"));
    setWindowTitle(QStringLiteral("Order Handle Control"));
    auto* layout = new QVBoxLayout(this);
    for (const FlagText& flag : kFlags) {
        auto* box = new QCheckBox(QString::fromLatin1(flag.text), this);
        box->setObjectName(QString::fromLatin1(flag.id));
        layout->addWidget(box);
        // Kept out of m_boxes: the loop over them in OnOK asks isChecked(), which has two answers
        // and would lose the undecided state.
        if (flag.bit == F::kBuyBidSellAsk) {
            box->setTristate(true);
            bidAskBox = box;
            continue;
        }
        if (flag.bit == F::kPriceCheck)
            priceCheckBox = box;
        m_boxes.push_back({box, flag.bit});
    }
    percentEdit = new QLineEdit(this);
    percentEdit->setObjectName(QStringLiteral("1283"));
    dollarEdit = new QLineEdit(this);
    dollarEdit->setObjectName(QStringLiteral("1284"));
    orLabel = new QLabel(QStringLiteral("%  or"), this);
    orLabel->setObjectName(QStringLiteral("1689"));
    auto* bands = new QHBoxLayout;
    bands->addWidget(percentEdit);
    bands->addWidget(orLabel);
    bands->addWidget(dollarEdit);
    bands->addWidget(new QLabel(QStringLiteral("$"), this));
    layout->addLayout(bands);
    // clicked comes from the user, not from setChecked, so OnInitDialog calls EnableBands itself.
    // The connect must follow the loop, which sets priceCheckBox.
    connect(priceCheckBox, &QCheckBox::clicked, this, &DlgOrderHandle::EnableBands);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("IDOK"));
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    connect(okButton, &QPushButton::clicked, this, &DlgOrderHandle::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &DlgOrderHandle::reject);
    layout->addWidget(buttons);
}

void DlgOrderHandle::OnInitDialog()
{
    GetActionLog().Write(0, "Open order handle config..");
    for (const FlagBox& flag : m_boxes)
        flag.box->setChecked(flags & flag.bit);
    // With bidAskChosen at 0 the box opens undecided, whatever the bit says.
    if (bidAskChosen)
        bidAskBox->setCheckState(flags & F::kBuyBidSellAsk ? Qt::Checked : Qt::Unchecked);
    else
        bidAskBox->setCheckState(Qt::PartiallyChecked);
    percentEdit->setText(BandText(percentBand));
    dollarEdit->setText(BandText(dollarBand));
    EnableBands();

    SetWndLangText(this, "order_control");
    for (const FlagText& flag : kFlags)
        SetWndLangText(findChild<QCheckBox*>(QString::fromLatin1(flag.id)), flag.key);
    SetWndLangTextAffix(orLabel, "or", "% ", true);
    SetWndLangText(okButton, "ok");
    SetWndLangText(cancelButton, "cancel");
}

// Greys the bands when the price check is off; their texts stay, and OnOK still reads both.
void DlgOrderHandle::EnableBands()
{
    const bool on = priceCheckBox->isChecked();
    percentEdit->setEnabled(on);
    dollarEdit->setEnabled(on);
}

void DlgOrderHandle::OnOK()
{
    // The bands first: a refused one keeps the dialog open with nothing taken.
    const std::optional<double> percent = BandValue(percentEdit, "Price Check %");
    // BandValue has shown its message by the time it returns nothing, so what is left is to move
    // the focus to the refused box.
    if (!percent) {
        percentEdit->setFocus();
        return;
    }
    const std::optional<double> dollars = BandValue(dollarEdit, "Price Check $");
    if (!dollars) {
        dollarEdit->setFocus();
        return;
    }
    // Each box touches its own bit, so bits without a box pass through: with flags 12 and a box
    // for bit 4, checked gives 12 and unchecked gives 8.
    for (const FlagBox& flag : m_boxes)
        flags = flag.box->isChecked() ? flags | flag.bit : flags & ~flag.bit;
    switch (bidAskBox->checkState()) {
    case Qt::Checked:
        flags |= F::kBuyBidSellAsk;
        bidAskChosen = 1;
        break;
    case Qt::Unchecked:
        flags &= ~F::kBuyBidSellAsk;
        bidAskChosen = 1;
        break;
    // Undecided leaves the bid/ask bit as it came in and, through the 0, tells the caller to leave
    // open windows as they are.
    case Qt::PartiallyChecked:
        bidAskChosen = 0;
        break;
    }
    percentBand = *percent;
    dollarBand = *dollars;
    accept();
}

// Runs for OK and Cancel alike, as QDialog's accept() and reject() go through done().
void DlgOrderHandle::done(int result)
{
    GetActionLog().Write(0, "Close order handle config..");
    QDialog::done(result);
}
