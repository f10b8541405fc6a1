/*
 * Builds the trade dialog's controls and fills them from the dialog's own copy of the trade. The
 * constructor creates the widgets, connects the buttons, lays everything out and only then calls
 * FillControls, which chooses between the existing-trade and the new-trade form by the id in
 * m_loaded. New and New Copy both blank m_loaded, so a later commit is compared with an empty
 * record, but only New refills the controls. What is shown here is read back by ReadControls, so
 * the texts and list entries of the two sides have to agree.
 */
#include "client/backoffice/trades/dlgAdmTradeModify.h"

#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/trades/AdmTradeColumns.h"
#include "client/backoffice/trades/TradeCapacity.h"
#include "client/managers/trade/DialogButton.h"
#include "core/text/TypedNumber.h"
#include "core/time/TimeHelper.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "records/StatusText.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/controls/NumberBoxText.h"
#include "ui/controls/TimeBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

template <size_t N>
QString TradeFormText(const char (&text)[N])
{
    // The view carries its own length into fromLatin1, so no terminating zero is looked for, and
    // each byte becomes one character.
    const std::string_view view = TextOf(text);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// An edit named `id` that takes at most `length` characters (0: no limit).
QLineEdit* TradeEdit(QWidget* parent, const char* id, int length = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(id));
    if (length > 0)
        edit->setMaxLength(length);
    return edit;
}

QComboBox* TradeList(QWidget* parent, const char* id, std::initializer_list<const char*> entries, bool editable = false)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(id));
    combo->setEditable(editable);
    // Adding the first entry to an empty combo box makes it the current one, which is why FillNew
    // sets -1 on the lists that must start without a choice.
    for (const char* entry : entries)
        combo->addItem(QLatin1String(entry));
    return combo;
}

// The entry of `text`; -1 (no selection) when the list has none.
void SelectTradeEntry(QComboBox& combo, const char* text)
{
    // findText compares the whole text and its case by default: "Open" finds its entry, "open"
    // would find none.
    combo.setCurrentIndex(combo.findText(QLatin1String(text)));
}

// ReadControls looks this text up again as a login, so it has to name the trader in the form
// FindTraderByLogin takes.
QString TraderLoginText(uint32_t id)
{
    std::string text;
    GetTraderLoginText(id, text);
    return QString::fromStdString(text);
}

QString AccountNameText(uint32_t id)
{
    std::string text;
    GetAccountNameText(id, text);
    return QString::fromStdString(text);
}

// Short and buy are separate flags: both together are BTC, short alone is SHORT, buy alone is BUY
// and neither is SELL. The four texts must match the entries of the B/S list, or nothing gets
// selected, and the table in SideBitsOf, which turns them back into flags.
const char* TradeSideText(const itemTrade& trade)
{
    if (trade.IsShort())
        return trade.IsBuy() ? "BTC" : "SHORT";
    return trade.IsBuy() ? "BUY" : "SELL";
}

} // namespace

dlgAdmTradeModify::dlgAdmTradeModify(const itemTrade& loaded, QWidget* parent) : QDialog(parent), m_loaded(loaded)
{
    setObjectName(QStringLiteral("dlgAdmTradeModify"));
    setWindowTitle(QStringLiteral("Trade Modify"));

    m_side = TradeList(this, "1188", {"BUY", "SELL", "SHORT", "BTC"});
    m_qty = TradeEdit(this, "1160");
    // One less than the array's size leaves room for a terminating zero: an array of 8 bytes would
    // take 7 typed characters.
    m_symbol = TradeEdit(this, "1054", sizeof itemTrade::secsym - 1);
    m_price = TradeEdit(this, "1031");
    m_route = TradeList(this, "1162", {"SOES", "SNET", "ISLD", "DOT", "ARCA", "BRUT", "HRZG", "NITE"}, true);
    // The limit goes on the box's inner line edit, which exists only because the list was made
    // editable; lineEdit() gives null for a plain list.
    m_route->lineEdit()->setMaxLength(sizeof itemTrade::route - 1);
    m_broker = TradeEdit(this, "1189", sizeof itemTrade::bkrsym - 1);
    m_type = TradeList(this, "1052", {"CASH", "MARGIN"});
    m_date = MakeMarketTimePicker(this, "1097", "MM/dd/yyyy");
    m_time = MakeMarketTimePicker(this, "1197", "HH:mm:ss");
    m_rrno = TradeEdit(this, "1128", sizeof itemTrade::rrno - 1);
    m_solicit = TradeList(this, "1036", {"Discretionary", "UnSolicited"});
    m_capacity = TradeList(this, "1185", {});
    // Filling the list from kTexts makes its index the one IndexOf and WithIndex use. Entries in
    // another order would store the wrong capacity.
    for (const char* text : tradecapacity::kTexts)
        m_capacity->addItem(QLatin1String(text));
    m_comm = TradeEdit(this, "1191");
    m_ecnFee = TradeEdit(this, "1196");
    // The fee is for display only: ReadControls takes nothing from this box.
    m_ecnFee->setEnabled(false);
    m_status = TradeList(this, "1112", {"Open", "Canceled"});
    m_account = TradeEdit(this, "1150");
    m_trader = TradeEdit(this, "1138");
    m_origAccount = TradeEdit(this, "1192");
    m_origTrader = TradeEdit(this, "1193");
    m_enterTrader = TradeEdit(this, "1131");
    m_phone = TradeList(this, "1186", {"YES", "NO"});
    m_confirm = TradeEdit(this, "1194", sizeof itemTrade::conftxt - 1);
    m_properties = new MultiLineEdit(this);
    m_properties->setObjectName(QStringLiteral("1086"));
    m_properties->setReadOnly(true);
    m_orderId = TradeEdit(this, "1495");
    m_token = TradeEdit(this, "1313", sizeof itemTrade::token - 1);
    // One character at most, since the trade keeps its exchange in a single byte.
    m_exchange = TradeEdit(this, "1129", 1);
    m_liquidity = new QCheckBox(QStringLiteral("+Liquidity"), this);
    m_liquidity->setObjectName(QStringLiteral("1490"));

    m_commit = MakeDialogButton("1118", "Commit", {}, this);
    m_new = MakeDialogButton("1045", "New", {}, this);
    m_newCopy = MakeDialogButton("1264", "New Copy", {}, this);
    m_exit = MakeDialogButton("1195", "Exit", {}, this);
    connect(m_commit, &QPushButton::clicked, this, &dlgAdmTradeModify::OnCommit);
    connect(m_new, &QPushButton::clicked, this, &dlgAdmTradeModify::OnNew);
    connect(m_newCopy, &QPushButton::clicked, this, &dlgAdmTradeModify::OnNewCopy);
    connect(m_exit, &QPushButton::clicked, this, &dlgAdmTradeModify::OnExit);
    // Layout and filling both use the widget pointers, which have no value until the lines above
    // create the widgets.
    SetUpLayout();

    FillControls();
    // Exit stays enabled for everybody. The handlers of the other three buttons test the right
    // again, because they are public and can be called without a click.
    const bool admin = CurrentTrader.IsAdmin();
    for (QPushButton* button : {m_commit, m_new, m_newCopy})
        button->setEnabled(admin);
}

void dlgAdmTradeModify::SetUpLayout()
{
    // The trade on the left, who and how on the right, the other properties below.
    const struct
    {
        int row, column;
        const char* label;
        QWidget* field;
    } fields[] = {
        {0, 0, "B/S", m_side},         {1, 0, "QTY", m_qty},
        {2, 0, "Secsym", m_symbol},    {3, 0, "Price", m_price},
        {4, 0, "Route", m_route},      {5, 0, "Broker", m_broker},
        {6, 0, "Type", m_type},        {7, 0, "Date", m_date},
        {8, 0, "Time", m_time},        {9, 0, "Status", m_status},
        {10, 0, "Order ID", m_orderId}, {11, 0, "Token ID", m_token},
        {12, 0, "Exch", m_exchange},   {0, 2, "Account", m_account},
        {1, 2, "Trader", m_trader},    {2, 2, "OrigAccount", m_origAccount},
        {3, 2, "OrigTrader", m_origTrader}, {4, 2, "EnterTrader", m_enterTrader},
        {5, 2, "Rrno", m_rrno},        {6, 2, "Solicit", m_solicit},
        {7, 2, "Capacity", m_capacity}, {8, 2, "Comm", m_comm},
        {9, 2, "ECN Fee", m_ecnFee},   {10, 2, "Phone", m_phone},
        {11, 2, "Confirm text", m_confirm},
    };
    auto* grid = new QGridLayout;
    // The label goes to the entry's column and the field one column to its right. Account at {0,
    // 2} therefore has its label in column 2 and its edit in column 3, beside the left block in
    // columns 0 and 1.
    for (const auto& f : fields) {
        grid->addWidget(new QLabel(QLatin1String(f.label), this), f.row, f.column);
        grid->addWidget(f.field, f.row, f.column + 1);
    }
    // The box carries its own caption and needs no label, so it goes straight into the right
    // block's field column, in row 12, which the table leaves free there.
    grid->addWidget(m_liquidity, 12, 3);
    auto* buttons = new QHBoxLayout;
    for (QWidget* button : {m_commit, m_new, m_newCopy, m_exit})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_properties);
    layout->addLayout(buttons);
}

void dlgAdmTradeModify::FillControls()
{
    // The id alone decides, not how the dialog was opened: after OnNew has blanked the trade, the
    // same call gives the new-trade form.
    if (m_loaded.tradeid)
        FillExisting();
    else
        FillNew();
}

void dlgAdmTradeModify::FillExisting()
{
    const itemTrade& t = m_loaded;
    const MarketTimer& clock = GetMarketTimer();
    SelectTradeEntry(*m_side, TradeSideText(t));
    SelectTradeEntry(*m_status, t.IsOpen() ? "Open" : "Canceled");
    m_qty->setText(QString::number(t.qty));
    m_symbol->setText(TradeFormText(t.secsym));
    m_price->setText(NumberBoxText(t.price));
    // The edit text can show a route that is not in the list, where selecting an entry would show
    // nothing. ReadControls reads the text as well, not the index.
    m_route->setEditText(TradeFormText(t.route));
    m_broker->setText(TradeFormText(t.bkrsym));
    SelectTradeEntry(*m_type, t.IsCash() ? "CASH" : "MARGIN");
    // Both pickers get the same moment. ReadControls later joins the day of the first with the
    // clock time of the second.
    SetPickerTime(*m_date, t.e_date);
    SetPickerTime(*m_time, t.e_date);
    m_rrno->setText(TradeFormText(t.rrno));
    SelectTradeEntry(*m_solicit, (t.status & admtrades::kSolicitedBit) ? "Discretionary" : "UnSolicited");
    m_capacity->setCurrentIndex(tradecapacity::IndexOf(t.status));
    // A commission of 0 shows as an empty box, because ReadControls accepts an empty box for zero
    // but refuses a typed 0.
    m_shownComm = t.commision == 0 ? QString() : NumberBoxText(t.commision);
    m_comm->setText(m_shownComm);
    // "%g" gives six significant digits: 1.234567 shows as 1.23457.
    m_ecnFee->setText(QString::asprintf("%g", t.GetECNFee()));
    m_account->setText(AccountNameText(t.accid));
    m_origAccount->setText(AccountNameText(t.origacc));
    m_trader->setText(TraderLoginText(t.trid));
    m_origTrader->setText(TraderLoginText(t.origtrid));
    m_enterTrader->setText(TraderLoginText(t.entrid));
    SelectTradeEntry(*m_phone, (t.status & admtrades::kPhoneBit) ? "YES" : "NO");
    m_confirm->setText(TradeFormText(t.conftxt));
    m_liquidity->setChecked(t.AddsLiquidity());
    m_orderId->setText(QString::number(t.orderid));
    m_token->setText(TradeFormText(t.token));
    // A zero byte stands for no exchange and shows as an empty box, which ReadControls turns back
    // into 0.
    m_exchange->setText(t.exchange ? QString(QChar::fromLatin1(static_cast<char>(t.exchange))) : QString());
    // Strings returned by value live until the end of the statement, so their c_str() pointers
    // hold while asprintf formats the text. They must not be kept beyond it.
    m_properties->setPlainText(QString::asprintf("Other Trade Properties:\r\nBranch:%s ;ExeSeq:%d\r\nBid:%s,Ask:%s\r\n"
                                                 "Create:%s; Modify:%s",
                                                 GetBranchText(t.brid, false).c_str(), t.execnum,
                                                 DecimalText(t.bidprice, kBoxDigits).c_str(),
                                                 DecimalText(t.askprice, kBoxDigits).c_str(), clock.FormatDateTime(t.c_date).c_str(),
                                                 clock.FormatDateTime(t.m_date).c_str()));
    setWindowTitle(QStringLiteral("Modify Trade"));
}

// After OnNew the controls still hold the previous trade, so each one has to be cleared or set
// here. A control added to the form needs a line here too, or it carries an old value into the new
// trade.
void dlgAdmTradeModify::FillNew()
{
    // No choice is offered for side, route and type: ReadControls refuses an empty text in each of
    // them, so the user has to decide.
    for (QComboBox* combo : {m_side, m_route, m_type})
        combo->setCurrentIndex(-1);
    for (QLineEdit* edit : {m_qty, m_symbol, m_price, m_broker, m_rrno, m_ecnFee, m_account, m_trader, m_origAccount,
                            m_origTrader, m_confirm, m_orderId, m_token, m_exchange})
        edit->clear();
    // One reading of the clock serves both pickers. Two readings around midnight could join the
    // old day with the new time.
    const std::time_t now = GetMarketTimer().Now();
    SetPickerTime(*m_date, now);
    SetPickerTime(*m_time, now);
    SelectTradeEntry(*m_solicit, "UnSolicited");
    // ReadControls stores this entry only when it differs from the capacity of the blank trade in
    // m_loaded.
    m_capacity->setCurrentIndex(tradecapacity::kRisklessIndex);
    m_comm->setText(QStringLiteral("-1"));
    m_enterTrader->setText(TradeFormText(CurrentTrader.login));
    SelectTradeEntry(*m_phone, "NO");
    SelectTradeEntry(*m_status, "Open");
    m_properties->setPlainText(QStringLiteral("New Trade"));
    m_liquidity->setChecked(false);
    setWindowTitle(QStringLiteral("New Trade"));
}

void dlgAdmTradeModify::OnNew()
{
    if (!CurrentTrader.IsAdmin())
        return;
    // The trade is blanked before the refill, as FillControls would otherwise still find the id
    // and show the existing trade again.
    m_loaded.Init();
    FillControls();
}

void dlgAdmTradeModify::OnNewCopy()
{
    if (!CurrentTrader.IsAdmin())
        return;
    // The controls keep their values while the copy behind them becomes blank, so Compare reports
    // what differs from an empty trade. Anything the form has no control for, such as the bid and
    // ask prices, comes from the blank trade and is not copied.
    m_loaded.Init();
    setWindowTitle(QStringLiteral("New Trade!"));
}

void dlgAdmTradeModify::OnExit()
{
    done(QDialog::Rejected);
}
