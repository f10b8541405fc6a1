/*
 * Shows one account's past orders in a grid and in exports. SendQuery asks for a day range,
 * PassesFilter picks from the buffered records, and the text and colour methods turn a record,
 * found by its index, into a row. ReadLocalFilters copies the form into members and PassesFilter
 * looks at those members alone, so an edited box has no effect until the form is read again.
 * Tickets that come with the answer are kept beside the order buffer, and ClearBuffer drops both
 * together.
 */
#include "client/backoffice/history/ViewHisOrders.h"

#include "client/backoffice/history/HistoryTexts.h"
#include "client/managers/trade/OrderRowTexts.h"
#include "core/text/TypedNumber.h"
#include "core/time/TimeHelper.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace hisorders {
namespace {

using Col = ViewHisOrders::Column;

// One title per Column value, in enum order (23 of each). A new column needs its enum value, its
// title and its text in RecordTexts at the same position, or the cells shift under the wrong
// headings.
const std::vector<const char*> kTitles = {
    "X",       "Status",    "Symb",       "B/S",         "Qty",      "Open",     "Price",    "Route",
    "Type",    "Time",      "Shrt",       "TIF",         "Broker",   "Account",  "Token",    "EnterTime",
    "EnterID", "RangeOrder", "RangeStatus", "HiPrice",   "LowPrice", "CoverQty", "CoverID",
};
// Parallel to kTitles by position, but it ends at kEnterId: 17 keys for 23 titles. The range, box
// price and cover columns have no key.
const std::vector<const char*> kLangKeys = {
    nullptr,  "status",  "symbol", "buy_sell", "share",      "open",     "price",
    "route",  "type",    "time",   "short",    "time_force", "broker",   "account",
    "token",  "enter_time", "enter_id",
};

HistoryReportView::HistoryTraits OrderTraits()
{
    HistoryReportView::HistoryTraits t;
    t.records = "Order";
    t.logUpdate = true;
    // Both exports stop at kToken, column 14. ExportAllFields must therefore return 14 fields,
    // kStatus to kToken.
    t.exportLastColumn = Col::kToken;
    t.exportAllLastColumn = Col::kToken;
    t.numericColumns = {Col::kQty, Col::kPrice};
    return t;
}

// The ticket store's key: the ticket's date as yyyymmdd, then its order id.
uint64_t TicketKey(const itemTicket& ticket)
{
    // A day of 5 March 2024 has tm_year 124 and tm_mon 2, which gives 2024 * 10000 + 3 * 100 + 5 =
    // 20240305. If the time can't be converted the date half is 0, and such tickets sort before
    // all dated ones. The date is 64 bits wide before the shift, so its digits survive the move to
    // the high half.
    const std::optional<std::tm> day = GetMarketTimer().LocalTime(ticket.e_date);
    const uint64_t date = day ? uint64_t((day->tm_year + 1900) * 10000 + (day->tm_mon + 1) * 100 + day->tm_mday) : 0;
    return date << 32 | ticket.orderid;
}

} // namespace
} // namespace hisorders

ViewHisOrders::ViewHisOrders(QWidget* parent)
    : HistoryReport(hisorders::OrderTraits(), &HistoryReportSlots::orders, &HistoryReportSlots::orderAnswers, parent)
{
    setObjectName(QStringLiteral("ViewHisOrders"));
}

ViewHisOrders::~ViewHisOrders() = default;

// The short flag changes the meaning of both sides: a buy with it is "BC", a sale with it "SS".
QString ViewHisOrders::SideText(const itemOrder& order)
{
    if (order.IsBuy())
        return order.IsShort() ? QStringLiteral("BC") : QStringLiteral("B");
    return order.IsShort() ? QStringLiteral("SS") : QStringLiteral("S");
}

void ViewHisOrders::AddExecution(const itemTicket& ticket)
{
    // Tickets that arrive while TakesRecords is false are dropped. An order filled in parts has
    // several tickets under one key on the same day; the multimap keeps them all, where a map
    // would keep just the first.
    if (TakesRecords())
        m_tickets.emplace(hisorders::TicketKey(ticket), ticket);
}

void ViewHisOrders::BuildFilterFields()
{
    // PassesFilter compares the chosen status with GetStatusText, so the entries must be spelled
    // exactly as that method returns them. "Open" is the exception, and the empty first entry
    // means any status.
    m_categoryBox = AddCategory("Catogary");
    m_statusBox = AddCombo("1034", "Status", "status",
                           {"", "Open", "Accepted", "Canceled", "Rejected", "Executed", "Closed", "Time out", "Sending",
                            "Confirming"},
                           true);
    m_routeBox = AddCombo("1309", "Route", "route",
                          {"", "SMTG", "DOT", "", "ISLD", "ARCA", "REDI", "BRUT", "HRZG", "NITE", "", "KEP", "OPRA"},
                          true);
    m_symbolEdit = AddEdit("1026", "Symbol", "symbol");
    m_tokenEdit = AddEdit("1313", "Token", "token");
}

void ViewHisOrders::SetUpColumns(CGridCtrl& grid)
{
    SetHistoryHeaders(grid, hisorders::kTitles, hisorders::kLangKeys);
}

bool ViewHisOrders::ReadLocalFilters()
{
    m_status = ManagerFilterPanel::FieldText(m_statusBox->currentText(), 20);
    m_category = CategoryOf(*m_categoryBox);
    m_route = ManagerFilterPanel::FieldText(m_routeBox->currentText(), 10);
    m_symbol = ManagerFilterPanel::FieldText(m_symbolEdit->text(), 10);
    m_token = ManagerFilterPanel::FieldText(m_tokenEdit->text(), 20);
    // Nothing typed here can be refused, so the read succeeds whatever the boxes hold.
    return true;
}

void ViewHisOrders::ClearOwnFields()
{
    // Index 0 is the empty entry of the status and route boxes. Only the widgets change here; the
    // filter members keep their values until ReadLocalFilters runs.
    for (QComboBox* box : {m_statusBox, m_routeBox, m_categoryBox})
        box->setCurrentIndex(0);
    m_symbolEdit->clear();
    m_tokenEdit->clear();
}

void ViewHisOrders::ClearBuffer()
{
    // The tickets have to go with the orders: emplace on a multimap never replaces, so those of an
    // earlier answer would stay among the new ones.
    HistoryReport::ClearBuffer();
    m_tickets.clear();
}

bool ViewHisOrders::PassesFilter(size_t index) const
{
    const itemOrder& order = At(index);
    // "Open" asks IsActive instead of comparing texts, so an active order passes whatever its
    // status text is. Any other choice must equal the text exactly, case included.
    const bool statusPasses =
        m_status.empty() || (m_status == "Open" ? order.IsActive() : m_status == order.GetStatusText());
    return histext::MatchesCategory(m_category, order.IsTraining()) && statusPasses &&
           histext::Matches(m_symbol, TextOf(order.secsym)) && histext::Matches(m_route, TextOf(order.route)) &&
           histext::Matches(m_token, TextOf(order.token));
}

int ViewHisOrders::SendQuery(uint32_t accountId, uint32_t from, uint32_t to)
{
    return RequestOrderHistory(accountId, from, to, 0, 0);
}

std::string ViewHisOrders::RowKey(const itemOrder& order) const
{
    // The order id alone is the key, without a date, so two records with the same id count as the
    // same row. Trades and tickets add their date.
    return std::to_string(order.orderid);
}

QStringList ViewHisOrders::RecordTexts(size_t index) const
{
    const itemOrder& o = At(index);
    // The texts follow the Column enum one for one. The Time column takes m_date and the EnterTime
    // column c_date, and Open shows lvsqty.
    return {
        QString::number(o.orderid),
        QString::fromLatin1(o.GetStatusText()),
        histext::Field(o.secsym),
        SideText(o),
        QString::number(o.qty),
        QString::number(o.lvsqty),
        histext::Number(o.price),
        histext::RouteText(histext::Field(o.route), o.accid),
        ordertab::TypeText(o),
        histext::LongTime(o.m_date),
        ordertab::ShortMarker(o),
        QString::fromStdString(o.GetTIFText()),
        histext::Field(o.bkrsym),
        histext::AccountText(o.accid),
        histext::Field(o.token),
        histext::LongTime(o.c_date),
        histext::TraderText(o.entrid),
        ordertab::RangeKindText(o),
        ordertab::RangeStatusText(o),
        QString::fromStdString(DecimalText(o.highPrice, kBoxDigits)),
        QString::fromStdString(DecimalText(o.lowPrice, kBoxDigits)),
        QString::number(o.coverQty),
        QString::number(o.coverOrderId),
    };
}

HistoryReportView::RowColours ViewHisOrders::RecordColours(size_t index) const
{
    // The side alone picks the text colour: "BC" looks like "B", and "SS" like "S".
    return {At(index).IsBuy() ? kBuyText : kSellText, kDarkBack};
}

QStringList ViewHisOrders::ExportAllFields(size_t index) const
{
    const itemOrder& o = At(index);
    // Starts at kStatus, as the order id is left out, so each field sits one place before its
    // column number. Unlike the grid, it writes the route as stored, without RouteText, and the
    // short form of the time.
    return {QString::fromLatin1(o.GetStatusText()),
            histext::Field(o.secsym),
            SideText(o),
            QString::number(o.qty),
            QString::number(o.lvsqty),
            histext::Number(o.price),
            histext::Field(o.route),
            ordertab::TypeText(o),
            histext::ShortTime(o.m_date),
            ordertab::ShortMarker(o),
            QString::fromStdString(o.GetTIFText()),
            histext::Field(o.bkrsym),
            histext::AccountText(o.accid),
            histext::Field(o.token)};
}

std::string ViewHisOrders::StatisticLines() const
{
    int buys = 0, sales = 0;
    double buyAmount = 0, saleAmount = 0;
    // Runs over the whole buffer without asking PassesFilter, so the totals ignore the filters.
    // The amount uses lvsqty, not qty: two buys, one with lvsqty 100 at 10.5 and one with lvsqty 0
    // at 20, give "buy:2,$amt:1050.000000".
    for (const itemOrder& o : Buffer()) {
        (o.IsBuy() ? buys : sales) += 1;
        (o.IsBuy() ? buyAmount : saleAmount) += o.lvsqty * o.price;
    }
    return QString::asprintf("buy:%d,$amt:%f\r\nsale:%d,$amt:%f\r\n", buys, buyAmount, sales, saleAmount).toStdString();
}
