/*
 * Completes the stop part of an order in a modal dialog. Edit copies the caller's order in,
 * OnInitDialog fills the boxes from it and, on a stop route, asks the caution question, and accept
 * checks the prices and writes them into the dialog's own copy. That copy goes back only after OK,
 * so a Cancel or a declined question leaves the caller's order as it was. The text of the type box
 * steers both OnTypeChange and accept, so the two must know the same item strings.
 */
#include "client/trading/orderroad/DlgStopOrder.h"

#include "client/shell/LangUi.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndRules.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

constexpr const char* kStopRoutes[] = {"ARCA", "EDGX", "NSDQ", "FAN", "CFDR", "SMRT"};

template <class W>
W* Named(W* widget, int id)
{
    // The number becomes the object name, by which OnInitDialog later finds the controls that have
    // no member pointer (1689, 1 and 2).
    widget->setObjectName(QString::number(id));
    return widget;
}

void Refuse(const char* key, const char* english)
{
    ShowMessage(GetLangTextDef(key, english));
}

} // namespace

DlgStopOrder::DlgStopOrder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("225"));
    setWindowTitle(QStringLiteral("Stop Order"));
    auto* grid = new QGridLayout(this);
    summary = Named(new QLabel(QStringLiteral("Static"), this), 1292);
    summary->setWordWrap(true);
    summary->setMinimumSize(414, 60);
    grid->addWidget(summary, 0, 0, 1, 4);
    grid->addWidget(Named(new QLabel(QStringLiteral("Type"), this), 1689), 1, 0);
    typeBox = Named(new QComboBox(this), 1052);
    grid->addWidget(typeBox, 1, 1);
    triggerLabel = Named(new QLabel(QStringLiteral("Trigger Price"), this), 1509);
    triggerEdit = Named(new QLineEdit(this), 1293);
    limitLabel = Named(new QLabel(QStringLiteral("Limit Price"), this), 1508);
    limitEdit = Named(new QLineEdit(this), 1024);
    trailingLabel = Named(new QLabel(QStringLiteral("Trailing (%)"), this), 1507);
    trailingEdit = Named(new QLineEdit(this), 1025);
    grid->addWidget(triggerLabel, 2, 0);
    grid->addWidget(triggerEdit, 2, 1);
    grid->addWidget(limitLabel, 2, 2);
    grid->addWidget(limitEdit, 2, 3);
    grid->addWidget(trailingLabel, 3, 0);
    grid->addWidget(trailingEdit, 3, 1);
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), 1);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), 2);
    ok->setDefault(true);
    grid->addWidget(ok, 4, 2);
    grid->addWidget(cancel, 4, 3);
    connect(ok, &QPushButton::clicked, this, &DlgStopOrder::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgStopOrder::reject);
    // The activated signal comes only from the user's own choice, not from setCurrentIndex. So
    // OnInitDialog has to call OnTypeChange itself, and putting an old index back in there does
    // not call it again.
    connect(typeBox, &QComboBox::activated, this, [this] { OnTypeChange(); });
}

bool DlgStopOrder::IsStopRoute(std::string_view route)
{
    for (const char* name : kStopRoutes)
        if (route == name)
            return true;
    return false;
}

const char* DlgStopOrder::CautionText()
{
    return "Caution! Stop orders are triggered by the Level I quote.\r\nBad Level I quotes can cause your Stop order to "
           "Malfunction.";
}

bool DlgStopOrder::OnStopRoute() const
{
    return IsStopRoute(TextOf(m_order.route));
}

bool DlgStopOrder::OnInitDialog()
{
    const bool buy = m_order.IsBuy(), shortSale = m_order.IsShort();
    // An order may carry both bits, which is a case of its own (BTC); it has to be tested first or
    // it would read as Buy.
    const char* side = buy && shortSale ? "BTC " : buy ? "Buy " : shortSale ? "Short " : "Sell ";
    char line[128];
    // A buy of 100 ABC on ARCA reads "Buy ABC 100 ARCA" in the end; snprintf cuts a symbol and
    // count that would not fit the buffer.
    std::snprintf(line, sizeof line, "%s %d ", std::string(TextOf(m_order.secsym)).c_str(), int(m_order.qty));
    std::string text = side + std::string(line) + std::string(TextOf(m_order.route));
    const bool stopRoute = OnStopRoute();
    if (stopRoute)
        text += std::string("\r\n") + CautionText();
    summary->setText(QString::fromStdString(text));

    // These strings are also the keys that OnTypeChange and accept compare with, so they stay as
    // they are while the captions below go through the language table.
    typeBox->clear();
    typeBox->addItems({QStringLiteral("Market"), QStringLiteral("Limit")});
    if (stopRoute)
        typeBox->addItems({QStringLiteral("Trailing (%)"), QStringLiteral("Trailing ($)"), QStringLiteral("Range")});
    typeBox->setCurrentIndex(0);
    OnTypeChange();
    // A price the order already has is offered as the limit; 0 counts as none.
    if (m_order.price != 0)
        limitEdit->setText(QString::fromStdString(DecimalText(m_order.price, kBoxDigits)));

    if (stopRoute) {
        char question[256];
        std::snprintf(question, sizeof question, "%s\r\n\r\nDo you want to continue?", CautionText());
        if (ShowMessage(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
            return false;
    }
    // The captions are set after OnTypeChange, which writes English text into the trigger and
    // limit labels and would overwrite them.
    SetWndLangText(this, "stop_order");
    SetWndLangText(findChild<QLabel*>(QStringLiteral("1689")), "type");
    SetWndLangText(triggerLabel, "trigger_price");
    SetWndLangText(limitLabel, "limit_price");
    SetWndLangTextAffix(trailingLabel, "trailing", " (%)", false);
    SetWndLangText(findChild<QPushButton*>(QStringLiteral("1")), "ok");
    SetWndLangText(findChild<QPushButton*>(QStringLiteral("2")), "cancel");
    return true;
}

void DlgStopOrder::OnTypeChange()
{
    // Range renames these two labels, so each change starts from the plain captions; otherwise
    // Limit chosen after Range would still show Low Price and High Price.
    triggerLabel->setText(QStringLiteral("Trigger Price"));
    limitLabel->setText(QStringLiteral("Limit Price"));
    const QString type = typeBox->currentText();
    const bool stopRoute = OnStopRoute();
    const bool special = type.startsWith(QLatin1String("Trailing")) || type == QLatin1String("Range");
    if (special && !stopRoute) {
        Refuse("cant_trail_o", "Does not allow Trailing Stop Order");
        typeBox->setCurrentIndex(m_shownType);
        return;
    }
    auto enable = [&](bool trigger, bool limit, bool trailing) {
        triggerEdit->setEnabled(trigger);
        limitEdit->setEnabled(limit);
        trailingEdit->setEnabled(trailing);
    };
    if (type == QLatin1String("Market")) {
        enable(true, false, false);
    } else if (type == QLatin1String("Limit")) {
        enable(true, true, false);
    } else if (type == QLatin1String("Trailing (%)") || type == QLatin1String("Trailing ($)")) {
        enable(false, false, true);
        trailingLabel->setText(type);
    } else if (type == QLatin1String("Range")) {
        enable(true, true, false);
        triggerLabel->setText(QStringLiteral("Low Price"));
        limitLabel->setText(QStringLiteral("High Price"));
    }
    m_shownType = typeBox->currentIndex();
}

void DlgStopOrder::accept()
{
    // All three boxes are read, cut to 100 characters, but each branch below uses only its own, so
    // text left in a disabled box has no effect. Each branch finishes its checks before it writes,
    // so a refusal leaves m_order unchanged.
    const double trigger = ReadStopEntry(triggerEdit->text().left(100).toStdString());
    const double limit = ReadStopEntry(limitEdit->text().left(100).toStdString());
    const double trailing = ReadStopEntry(trailingEdit->text().left(100).toStdString());
    const QString type = typeBox->currentText();
    itemOrder& order = m_order;
    if (type == QLatin1String("Market")) {
        if (!InRange(OrderField::Stop, trigger))
            return Refuse("inv_stop", "The stop price is invalid!");
        order.stopprice = trigger;
        order.status |= itemOrder::kMarket;
    } else if (type == QLatin1String("Limit")) {
        if (!InRange(OrderField::Stop, trigger))
            return Refuse("inv_stop", "Stop price is invalid");
        if (!InRange(OrderField::Stop, limit))
            return Refuse("inv_limit", "The limit price is invalid!");
        order.stopprice = trigger;
        order.price = limit;
        // The order may come in with the market bit set, so it is cleared here; the other four
        // types set it.
        order.status &= ~itemOrder::kMarket;
    } else if (type == QLatin1String("Trailing (%)")) {
        if (!InRange(OrderField::TrailPercent, trailing))
            return Refuse("inv_trail_range", "Trailing (%) is invalid,should be between 0.01 to 99.99");
        // The percentage is stored as a fraction in stopprice: 5 typed becomes 0.05. trailprice is
        // zeroed because a trailing amount goes there under the same status bits, and the field
        // that is set is what tells the two kinds apart.
        order.stopprice = trailing / 100;
        order.price = 0;
        order.trailprice = 0;
        order.status |= itemOrder::kMarket | itemOrder::kTrailing;
    } else if (type == QLatin1String("Trailing ($)")) {
        if (!InRange(OrderField::TrailAmount, trailing))
            return Refuse("inv_trail", "Trailing ($) is invalid!");
        order.trailprice = trailing;
        order.price = 0;
        order.stopprice = 0;
        order.status |= itemOrder::kMarket | itemOrder::kTrailing;
    } else if (type == QLatin1String("Range")) {
        const double low = trigger, high = limit;
        if (!InRange(OrderField::Stop, low) || !InRange(OrderField::Stop, high))
            return Refuse("inv_price", "price is invalid");
        // Equal prices are refused as well: 10 and 10 span no range.
        if (!(low < high))
            return Refuse("hip_lowp", "High Price should be more than Low price");
        // The bound that goes into stopprice depends on the side, and trailprice takes the other
        // one. With low 10 and high 12 a buy gets stopprice 12 and trailprice 10, a sell gets
        // stopprice 10 and trailprice 12.
        order.stopprice = order.IsBuy() ? high : low;
        order.trailprice = order.IsBuy() ? low : high;
        order.price = 0;
        order.status |= itemOrder::kMarket | itemOrder::kStopRange;
    }
    QDialog::accept();
}

bool DlgStopOrder::Edit(itemOrder& order)
{
    DlgStopOrder dialog;
    dialog.SetOrder(order);
    // OnInitDialog has to follow SetOrder, since the side, route and price it shows come from that
    // copy.
    if (!dialog.OnInitDialog())
        return false;
    if (TradeWnd::DialogRunner()(dialog) != QDialog::Accepted)
        return false;
    order = dialog.Order();
    return true;
}
