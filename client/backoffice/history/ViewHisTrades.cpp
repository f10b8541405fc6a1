/*
 * Shows the executions of one account over a range of days, with buy and sale totals.
 * ReadLocalFilters stores the form's values, SendQuery writes the request, and PassesFilter then
 * tests buffered trades against the stored values. RecordTexts and ExportAllFields format the same
 * trade separately, so a new field has to be added to each of them. The row colours are borrowed
 * from the order history.
 */
#include "client/backoffice/history/ViewHisTrades.h"

#include "client/backoffice/history/HistoryTexts.h"
#include "client/backoffice/history/ViewHisOrders.h"
#include "records/OrderRequest.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace histrades {
namespace {

using Col = ViewHisTrades::Column;

// Twelve titles, matched to the Column enum by position alone.
const std::vector<const char*> kTitles = {
    "X", "Time", "Symb", "B/S", "Price", "Qty", "Route", "Broker", "Account", "Type", "Token", "Trade ID",
};
const std::vector<const char*> kLangKeys = {
    nullptr, "time", "symbol", "buy_sell", "exe_price", "share", "route", "broker", "account", "type", "token", "traderid",
};

HistoryReportView::HistoryTraits TradeTraits()
{
    HistoryReportView::HistoryTraits t;
    t.records = "Trade";
    t.fromId = 1942;
    t.toId = 1941;
    t.exportAllId = 1922;
    // The two exports end at different columns: Export includes the trade id, while Export All
    // stops one column earlier, at kToken, where ExportAllFields ends.
    t.exportLastColumn = Col::kTradeId;
    t.exportAllLastColumn = Col::kToken;
    t.numericColumns = {Col::kPrice, Col::kQty};
    return t;
}

// Gives the side only. A short sale is "S" here too, not "SS" as in the order history; the short
// flag shows in TypeText instead.
QString SideText(const itemTrade& trade)
{
    return trade.IsBuy() ? QStringLiteral("B") : QStringLiteral("S");
}

} // namespace
} // namespace histrades

ViewHisTrades::ViewHisTrades(QWidget* parent)
    : HistoryReport(histrades::TradeTraits(), &HistoryReportSlots::trades, &HistoryReportSlots::tradeAnswers, parent)
{
    setObjectName(QStringLiteral("ViewHisTrades"));
}

ViewHisTrades::~ViewHisTrades() = default;

// The cash bit is tested first, so a trade with both the cash and the short bit reads "Cash".
// "Margin" is what remains when neither is set.
QString ViewHisTrades::TypeText(const itemTrade& trade)
{
    if (trade.status & itemTrade::kCash)
        return QStringLiteral("Cash");
    return trade.status & itemTrade::kShort ? QStringLiteral("Short") : QStringLiteral("Margin");
}

void ViewHisTrades::BuildFilterFields()
{
    m_categoryBox = AddCategory("Catogary");
    m_routeBox = AddCombo("1309", "Route", "route",
                          {"", "SMTG", "DOT", "", "ISLD", "ARCA", "REDI", "BRUT", "HRZG", "NITE", "", "KEP", "OPRA"},
                          true);
    m_symbolEdit = AddEdit("1026", "Symbol", "symbol");
    m_tokenEdit = AddEdit("1313", "Token", "token");
}

void ViewHisTrades::SetUpColumns(CGridCtrl& grid)
{
    SetHistoryHeaders(grid, histrades::kTitles, histrades::kLangKeys);
}

bool ViewHisTrades::ReadLocalFilters()
{
    m_category = CategoryOf(*m_categoryBox);
    m_route = ManagerFilterPanel::FieldText(m_routeBox->currentText(), 10);
    m_symbol = ManagerFilterPanel::FieldText(m_symbolEdit->text(), 10);
    m_token = ManagerFilterPanel::FieldText(m_tokenEdit->text(), 20);
    // No value is checked, so this read can't fail.
    return true;
}

void ViewHisTrades::ClearOwnFields()
{
    // The empty route entry is at index 0. The stored filters keep their old values until
    // ReadLocalFilters runs.
    m_routeBox->setCurrentIndex(0);
    m_categoryBox->setCurrentIndex(0);
    m_symbolEdit->clear();
    m_tokenEdit->clear();
}

bool ViewHisTrades::PassesFilter(size_t index) const
{
    const itemTrade& trade = At(index);
    // The category is decided by the kCFD bit here, where the order history asks IsTraining. All
    // four conditions must hold for a row to show.
    return histext::MatchesCategory(m_category, trade.status & itemTrade::kCFD) &&
           histext::Matches(m_symbol, TextOf(trade.secsym)) && histext::Matches(m_route, TextOf(trade.route)) &&
           histext::Matches(m_token, TextOf(trade.token));
}

int ViewHisTrades::SendQuery(uint32_t accountId, uint32_t from, uint32_t to)
{
    // The fields are written in a fixed order: query byte, first day, last day, two zeros,
    // account. The zeros hold their places in the layout; without them the account would be
    // written eight bytes too early, assuming four bytes for each PutInt.
    return SendOrderRequest(kHistoryCode, [&](CPkgBuff& b) {
        b.PutByte(kHistoryQuery);
        b.PutInt(static_cast<int32_t>(from));
        b.PutInt(static_cast<int32_t>(to));
        b.PutInt(0);
        b.PutInt(0);
        b.PutInt(static_cast<int32_t>(accountId));
    });
}

std::string ViewHisTrades::RowKey(const itemTrade& trade) const
{
    return std::to_string(trade.tradeid) + ' ' + std::to_string(trade.e_date);
}

QStringList ViewHisTrades::RecordTexts(size_t index) const
{
    const itemTrade& t = At(index);
    // One text per column in enum order, starting with an empty one for kBlank. The route passes
    // through RouteText together with the account, so the cell may differ from the stored route.
    return {
        QString(),
        histext::LongTime(t.e_date),
        histext::Field(t.secsym),
        histrades::SideText(t),
        histext::Number(t.price),
        QString::number(t.qty),
        histext::RouteText(histext::Field(t.route), t.accid),
        histext::Field(t.bkrsym),
        histext::AccountText(t.accid),
        TypeText(t),
        histext::Field(t.token),
        QString::number(t.tradeid),
    };
}

HistoryReportView::RowColours ViewHisTrades::RecordColours(size_t index) const
{
    // Uses the order history's constants, so a colour changed there changes here as well.
    return {At(index).IsBuy() ? ViewHisOrders::kBuyText : ViewHisOrders::kSellText, kDarkBack};
}

QStringList ViewHisTrades::ExportAllFields(size_t index) const
{
    const itemTrade& t = At(index);
    // Ten fields, kTime to kToken, with neither the blank column nor the trade id. The route is
    // written as stored and the time in its short form.
    return {histext::ShortTime(t.e_date),  histext::Field(t.secsym),     histrades::SideText(t),
            histext::Number(t.price),      QString::number(t.qty),       histext::Field(t.route),
            histext::Field(t.bkrsym),      histext::AccountText(t.accid), TypeText(t),
            histext::Field(t.token)};
}

std::string ViewHisTrades::StatisticLines() const
{
    int buys = 0, sales = 0;
    double buyAmount = 0, saleAmount = 0;
    // Counts the whole buffer, whatever the filters hide. Amounts use the full qty, where the
    // order history uses lvsqty. A buy of 100 at 10 and a sale of 100 at 10.5 give 1000 and 1050,
    // so the last line reads "sale-buy:50.000000"; it is negative when more was bought than sold.
    // An empty buffer gives zeros throughout.
    for (const itemTrade& t : Buffer()) {
        (t.IsBuy() ? buys : sales) += 1;
        (t.IsBuy() ? buyAmount : saleAmount) += t.qty * t.price;
    }
    return QString::asprintf("buy:%d,$amt:%f\r\nsale:%d,$amt:%f\r\nsale-buy:%f\r\n", buys, buyAmount, sales,
                             saleAmount, saleAmount - buyAmount)
        .toStdString();
}
