/*
 * Translates an order into display texts and shows them in a two-column grid with Yes and No. The
 * setters only store the order and two texts; the first time the dialog becomes visible,
 * OnInitDialog() has PreviewTexts() work out every string and then writes them to labels found by
 * numeric id. PreviewTexts() is static and touches no control, so the wording and the estimated
 * amount can be had without a dialog. The ids in kRows tie the two halves together: a label exists
 * only if its id is listed there.
 */
#include "client/trading/dialogs/dlgOrderConfirmation.h"

#include "client/trading/dialogs/OrderPriceText.h"
#include "core/text/strfuncs.h"
#include "records/itemAccount.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A price label or value left blank.
const QString kBlank = QStringLiteral("   ");

// The replacement of "MARKET" or "LIMIT" for pegged and algorithm orders; empty when
// none applies (an order with both algorithm bits keeps its word).
QString PegText(const itemOrder& order)
{
    // The tests run by precedence: a peg value wins over ALO, and ALO over the algorithm bits.
    const uint32_t peg = order.flags2 & itemOrder::kPegMask;
    const bool vwap = order.flags2 & itemOrder::kVWAP;
    const bool twap = order.flags2 & itemOrder::kTWAP;
    if (peg == 3)
        return QStringLiteral("MID POINT");
    if (peg == 1)
        return QStringLiteral("PRIMARY PEGGING");
    if (peg == 2)
        return QStringLiteral("MARKET PEGGING");
    if (order.flags2 & itemOrder::kALO)
        return QStringLiteral("ALO");
    if (vwap && !twap)
        return QStringLiteral("VWAP");
    if (twap && !vwap)
        return QStringLiteral("TWAP");
    return {};
}

// For options the short flag tells opening from closing: a buy with it closes and a sell with it
// opens. For other orders it outranks the side, so SHORT is shown whatever IsBuy() says.
QString SideText(const itemOrder& order)
{
    if (order.IsOption()) {
        if (order.IsBuy())
            return order.IsShort() ? QStringLiteral("BUY TO CLOSE") : QStringLiteral("BUY TO OPEN");
        return order.IsShort() ? QStringLiteral("SELL TO OPEN") : QStringLiteral("SELL TO CLOSE");
    }
    if (order.IsShort())
        return QStringLiteral("SHORT");
    return order.IsBuy() ? QStringLiteral("BUY") : QStringLiteral("SELL");
}

QString AmountText(double amount)
{
    // The fraction is dropped, not rounded: 1234.99 is shown as 1234, with grouping.
    return QString::fromStdString(FormatIntGrouped(static_cast<int64_t>(std::trunc(amount))));
}

// Both ids become object names. The captions of 1722 and 1946 are only starting texts, since
// OnInitDialog() replaces them to suit the order type.
struct ValueDef
{
    int labelId;
    const char* label;
    int valueId;
};

// The preview's rows, top to bottom.
constexpr ValueDef kRows[] = {
    {1656, "Symbol", 1657},  {1715, "Last", 1718},          {1716, "Bid", 1719},   {1717, "Ask", 1720},
    {1658, "Side", 1659},    {1721, "Qty", 1724},           {1945, "Route", 1725}, {1723, "TiF", 1726},
    {1660, "Type", 1661},    {1722, "Limit", 1727},         {1946, "Stop", 1728},  {1662, "Account", 1663},
    {1729, "Est. Amount", 1730}, {1666, "Range Implement", 1667}, {1731, "High Range", 1732},
    {1947, "Low Range", 1733},
};

// Values drawn in the side colour on a transparent background.
constexpr int kSideColoured[] = {1659, 1724, 1725, 1726};

} // namespace

dlgOrderConfirmation::dlgOrderConfirmation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgOrderConfirmation"));
    setWindowTitle(QStringLiteral("Order Preview"));
    auto* grid = new QGridLayout;
    int row = 0;
    for (const ValueDef& def : kRows)
        AddRow(*grid, row++, def.labelId, def.label, def.valueId);

    auto* buttons = new QDialogButtonBox;
    QPushButton* yes = buttons->addButton(QStringLiteral("Yes"), QDialogButtonBox::AcceptRole);
    yes->setObjectName(QStringLiteral("IDOK"));
    yes->setDefault(true);
    QPushButton* no = buttons->addButton(QStringLiteral("No"), QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// Both labels are children of the dialog, which is what lets Value() find them later by name.
QLabel* dlgOrderConfirmation::AddRow(QGridLayout& grid, int row, int labelId, const char* label, int valueId)
{
    auto* caption = new QLabel(QString::fromLatin1(label), this);
    caption->setObjectName(QString::number(labelId));
    auto* value = new QLabel(this);
    value->setObjectName(QString::number(valueId));
    // Order and account texts are shown literally, even if they contain something that looks like
    // markup.
    value->setTextFormat(Qt::PlainText);
    value->setMinimumWidth(140);
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(16);
    bold.setWeight(QFont::Bold);
    value->setFont(bold);
    grid.addWidget(caption, row, 0);
    grid.addWidget(value, row, 1);
    return value;
}

QLabel* dlgOrderConfirmation::Value(int id) const
{
    // Gives null for an id that no row has created.
    return findChild<QLabel*>(QString::number(id));
}

void dlgOrderConfirmation::SetOrder(const itemOrder& order)
{
    m_order.CopyAll(order);
}

void dlgOrderConfirmation::SetLastText(const QString& text)
{
    // The cut text is also what a market order's estimate is computed from.
    m_lastText = text.left(kLastTextMax);
}

void dlgOrderConfirmation::SetTimeForceText(const QString& text)
{
    m_timeForceText = text.left(kTimeForceTextMax);
}

// The type branches go from special to general and the first match wins, so their order matters: a
// plain STOP is what remains after stop limit, the two trailing kinds and range. Labels a branch
// does not set keep the defaults of Texts, "Limit" and "Stop".
dlgOrderConfirmation::Texts dlgOrderConfirmation::PreviewTexts(const itemOrder& order, const QString& lastText,
                                                               const QString& tifText)
{
    Texts t;
    t.symbol = QString::fromLatin1(order.secsym);
    t.last = lastText;
    t.bid = OrderPriceText(order.bidprice);
    t.ask = OrderPriceText(order.askprice);
    t.side = SideText(order);
    t.buy = order.IsBuy();
    t.qty = QString::number(order.qty);
    t.route = QString::fromLatin1(order.route);
    t.tif = tifText;
    const double multiplier = order.IsOption() ? 100 : 1;
    // Stays '$' unless IsTrailing() writes another kind through the pointer.
    char trailKind = '$';
    const bool trailing = order.IsTrailing(&trailKind);
    // A stop that is not a market order has a limit as well. It is tested before trailing and
    // range, so those flags do not change its wording. The estimate uses the limit, not the
    // trigger: 100 at 25.5 gives 2550.
    if (order.IsStop() && !order.IsMarket()) {
        t.type = QStringLiteral("STOP LIMIT");
        t.firstPriceLabel = QStringLiteral("Stop");
        t.firstPrice = OrderPriceText(order.stopprice);
        t.secondPriceLabel = QStringLiteral("Limit");
        t.secondPrice = OrderPriceText(order.price);
        t.amount = AmountText(order.qty * order.price);
    } else if (order.IsStop() && trailing && trailKind == '%') {
        t.type = QStringLiteral("STOP TRAILING(%)");
        t.firstPriceLabel = QStringLiteral("Trailing(%)");
        // For this kind stopprice holds a fraction: 0.25 is shown as 25%.
        t.firstPrice = OrderPriceText(order.stopprice * 100) + QLatin1Char('%');
        t.secondPriceLabel = kBlank;
        t.amount = QStringLiteral("N/A");
    } else if (order.IsStop() && trailing) {
        t.type = QStringLiteral("STOP TRAILING($)");
        t.firstPriceLabel = QStringLiteral("Trailing($)");
        t.firstPrice = OrderPriceText(order.trailprice);
        t.secondPriceLabel = kBlank;
        t.secondPrice = kBlank;
        t.amount = QStringLiteral("N/A");
    } else if (order.IsStop() && order.IsRange()) {
        t.type = QStringLiteral("STOP RANGE");
        t.firstPriceLabel = QStringLiteral("Low");
        // The two bounds swap fields with the side. A buy with trailprice 10 and stopprice 12
        // shows Low 10 and High 12; a sell shows the same when stopprice is 10 and trailprice 12.
        t.firstPrice = OrderPriceText(order.IsBuy() ? order.trailprice : order.stopprice);
        t.secondPriceLabel = QStringLiteral("High");
        t.secondPrice = OrderPriceText(order.IsBuy() ? order.stopprice : order.trailprice);
        t.amount = QStringLiteral("N/A");
    } else if (order.IsStop()) {
        t.type = QStringLiteral("STOP");
        t.firstPriceLabel = QStringLiteral("Stop");
        t.firstPrice = OrderPriceText(order.stopprice);
        t.secondPriceLabel = kBlank;
        t.amount = AmountText(order.qty * order.stopprice);
    } else if (order.IsMarket()) {
        t.type = QStringLiteral("MARKET");
        t.firstPriceLabel = kBlank;
        t.secondPriceLabel = kBlank;
        // A market order has no price of its own, so the last-price text is turned back into a
        // number: 100 shares with a last of 25 give 2500.
        t.amount = AmountText(order.qty * WrittenPriceValue(lastText.toStdString()) * multiplier);
    } else {
        t.type = QStringLiteral("LIMIT");
        t.firstPrice = OrderPriceText(order.price);
        t.secondPriceLabel = kBlank;
        // The multiplier is 100 for options: 2 contracts at 1.50 come to 300.
        t.amount = AmountText(order.qty * order.price * multiplier);
    }
    // Only the type word is replaced; price, labels and amount stay as the MARKET or LIMIT branch
    // set them. Stop orders keep their own wording.
    if (!order.IsStop()) {
        const QString peg = PegText(order);
        if (!peg.isEmpty())
            t.type = peg;
    }
    std::string account;
    // Only a result of 1 counts as found; otherwise the account stays empty and accountKnown
    // false.
    if (GetAccountNameText(order.accid, account) == 1) {
        t.account = QString::fromStdString(account);
        t.accountKnown = true;
    }
    // Independent of the order type above, so any type can carry these range prices.
    if (order.IsImplementRange()) {
        t.range = QStringLiteral("Range Order");
        t.rangeHigh = OrderPriceText(order.highPrice);
        t.rangeLow = OrderPriceText(order.lowPrice);
    } else {
        t.range = QStringLiteral("None Range Order");
        t.rangeHigh = kBlank;
        t.rangeLow = kBlank;
    }
    return t;
}

void dlgOrderConfirmation::OnInitDialog()
{
    m_initialised = true;
    const Texts t = PreviewTexts(m_order, m_lastText, m_timeForceText);
    const struct
    {
        int id;
        // References into `t`, which must therefore outlive the table; as a named local it does.
        const QString& text;
    } values[] = {
        {1657, t.symbol}, {1718, t.last},   {1719, t.bid},  {1720, t.ask},       {1659, t.side},
        {1724, t.qty},    {1725, t.route},  {1726, t.tif},  {1661, t.type},      {1727, t.firstPrice},
        {1728, t.secondPrice}, {1730, t.amount}, {1667, t.range}, {1732, t.rangeHigh}, {1733, t.rangeLow},
        {1722, t.firstPriceLabel}, {1946, t.secondPriceLabel},
    };
    for (const auto& value : values)
        if (QLabel* label = Value(value.id))
            label->setText(value.text);
    // For an unknown account the label keeps the empty text it was built with.
    if (t.accountKnown)
        Value(1663)->setText(t.account);
    const QString colour = t.buy ? QStringLiteral("color: rgb(0,139,0); background: transparent;")
                                 : QStringLiteral("color: rgb(255,0,0); background: transparent;");
    // No null test here, so each id in kSideColoured must also be a value id in kRows.
    for (int id : kSideColoured)
        Value(id)->setStyleSheet(colour);
}

// Hiding passes straight through, and a later show keeps the texts of the first, so the setters
// must be called before exec().
void dlgOrderConfirmation::setVisible(bool visible)
{
    // Written before the dialog takes its size: the values take their room.
    if (visible && !m_initialised)
        OnInitDialog();
    QDialog::setVisible(visible);
}
