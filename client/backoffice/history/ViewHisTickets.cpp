/*
 * Shows the clearing tickets of one account over a range of days. ReadLocalFilters copies the form
 * into members, SendQuery asks for the history, and PassesFilter tests each buffered ticket
 * against those members. Fields builds the texts for both the grid and Export All, so a change
 * there shows up in both; the grid only adds its blank first column. Status and category are
 * worked out from bits of the ticket's status word.
 */
#include "client/backoffice/history/ViewHisTickets.h"

#include "client/backoffice/history/HistoryTexts.h"
#include "client/backoffice/tickets/ViewAdmTickets.h"
#include "records/itemOrder.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace histickets {
namespace {

using Col = ViewHisTickets::Column;

// Status word bits the ticket record has no accessor for.
constexpr uint32_t kOpen = 1u << 0, kTraining = 1u << 24;

// Eighteen titles in the order of the Column enum, the blank column included.
const std::vector<const char*> kTitles = {
    "X",     "TicketID", "Trader", "Account", "Branch",  "TYPE",    "Secsym",      "QTY",     "Price",
    "Route", "BKRSYM",   "Comm.",  "ECNFee",  "E_date",  "OrderID", "TradeID", "(+/-)Liquid", "AccType",
};
const std::vector<const char*> kLangKeys = {
    nullptr, "time",    "trader",     "account",  "branch",   "type",      "symbol",    "share",     "price",
    "route", nullptr,   "commission", "ecn_fee ", "commission", "order_id", "trade_id", "liquidity", "acct_type",
};

HistoryReportView::HistoryTraits TicketTraits()
{
    HistoryReportView::HistoryTraits t;
    t.records = "Ticket";
    t.accountLangKey = false;
    // Both exports run to the last column, which fits ExportAllFields handing out the full result
    // of Fields.
    t.exportLastColumn = Col::kAccType;
    t.exportAllLastColumn = Col::kAccType;
    t.numericColumns = {Col::kTicketId, Col::kQty,     Col::kPrice,  Col::kCommission,
                        Col::kEcnFee,   Col::kOrderId, Col::kTradeId};
    return t;
}

} // namespace
} // namespace histickets

ViewHisTickets::ViewHisTickets(QWidget* parent)
    : HistoryReport(histickets::TicketTraits(), &HistoryReportSlots::tickets, &HistoryReportSlots::ticketAnswers,
                    parent)
{
    setObjectName(QStringLiteral("ViewHisTickets"));
}

ViewHisTickets::~ViewHisTickets() = default;

void ViewHisTickets::BuildFilterFields()
{
    m_categoryBox = AddCategory("Catograry");
    // The two words must stay the same as those PassesFilter derives from the status word, or a
    // choice would match no ticket.
    m_statusBox = AddCombo("1034", "Status", "status", {"", "Open", "Canceled"}, true);
    m_routeBox = AddCombo("1309", "Route", "route",
                          {"", "SMTG", "DOT", "", "ISLD", "ARCA", "REDI", "BRUT", "HRZG", "NITE", "", "KEP", "OPRA"},
                          true);
    m_symbolEdit = AddEdit("1026", "Symbol", "symbol");
}

void ViewHisTickets::SetUpColumns(CGridCtrl& grid)
{
    SetHistoryHeaders(grid, histickets::kTitles, histickets::kLangKeys);
}

bool ViewHisTickets::ReadLocalFilters()
{
    m_status = ManagerFilterPanel::FieldText(m_statusBox->currentText(), 20);
    m_category = CategoryOf(*m_categoryBox);
    m_route = ManagerFilterPanel::FieldText(m_routeBox->currentText(), 10);
    m_symbol = ManagerFilterPanel::FieldText(m_symbolEdit->text(), 10);
    // There is no input to refuse here; any text in the boxes is accepted as a filter.
    return true;
}

void ViewHisTickets::ClearOwnFields()
{
    // Selecting index 0 puts status and route back on their empty entries. The stored filters stay
    // as they are until the form is read again.
    for (QComboBox* box : {m_statusBox, m_routeBox, m_categoryBox})
        box->setCurrentIndex(0);
    m_symbolEdit->clear();
}

bool ViewHisTickets::PassesFilter(size_t index) const
{
    const itemTicket& ticket = At(index);
    // Every ticket is one of two things: with bit 0 set it is "Open", otherwise "Canceled". Bit 24
    // is tested apart from it for the category, so a status word of 0x1000001 is an open ticket
    // with the training bit set.
    const char* status = ticket.status & histickets::kOpen ? "Open" : "Canceled";
    return histext::MatchesCategory(m_category, ticket.status & histickets::kTraining) &&
           histext::Matches(m_status, status) && histext::Matches(m_symbol, TextOf(ticket.secsym)) &&
           histext::Matches(m_route, TextOf(ticket.route));
}

int ViewHisTickets::SendQuery(uint32_t accountId, uint32_t from, uint32_t to)
{
    return RequestTicketHistory(accountId, from, to, 0, 0);
}

std::string ViewHisTickets::RowKey(const itemTicket& ticket) const
{
    // The id is joined with the raw e_date, so ticket 15 with two different e_date values makes
    // two keys, such as "15 1700000000" and "15 1700086400".
    return std::to_string(ticket.ticketid) + ' ' + std::to_string(ticket.e_date);
}

// Returns 17 texts, kTicketId to kAccType, so each one sits one place before its column number.
// The commission comes from ViewAdmTickets::ShownCommission, which ties this column to that
// screen's rule. A ticket without liquidity gets an empty text, which keeps it apart from a real
// 0. The last text is "Cash" when the kCash bit is set and "Marg" in every other case.
QStringList ViewHisTickets::Fields(const itemTicket& t) const
{
    return {QString::number(t.ticketid),
            histext::TraderText(t.trid),
            histext::AccountText(t.accid),
            QString::fromStdString(GetBranchText(t.brid, true)),
            QString::fromLatin1(t.GetSideCode()),
            histext::Field(t.secsym),
            QString::number(t.qty),
            histext::Number(t.price),
            histext::Field(t.route),
            histext::Field(t.bkrsym),
            histext::General(ViewAdmTickets::ShownCommission(t)),
            histext::General(t.GetECNFee()),
            histext::LongTime(t.e_date),
            QString::number(t.orderid),
            QString::number(t.tradeid),
            t.HasLiquidity() ? QString::number(t.liquidity) : QString(),
            t.status & itemTicket::kCash ? QStringLiteral("Cash") : QStringLiteral("Marg")};
}

QStringList ViewHisTickets::RecordTexts(size_t index) const
{
    QStringList texts = Fields(At(index));
    // Without this text each cell would land one column too far left.
    texts.prepend(QString()); // the blank column
    return texts;
}

HistoryReportView::RowColours ViewHisTickets::RecordColours(size_t) const
{
    // The colours are fixed: unlike orders and trades, tickets are not coloured by side.
    return {kText, kDarkBack};
}

// The file Export All writes: every buffered ticket with the columns of Export.
QStringList ViewHisTickets::ExportAllFields(size_t index) const
{
    // No blank text is put in front here, so the first field is the ticket id. The times keep the
    // long form of the grid, where the other history exports write the short one.
    return Fields(At(index));
}
