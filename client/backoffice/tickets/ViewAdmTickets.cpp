/*
 * Lists the stored tickets that pass the panel's filter, one grid row per ticket. FilteredIds
 * walks the store and Passes decides on each ticket. CellText makes the text of a single cell and
 * serves WriteCells, RowTextsOf and RankForFit alike, so written, handed-out and measured texts
 * agree. The methods take ticket ids and look the record up again on each call, because OnRefresh
 * frees the store; an id without a record is skipped or reported as false.
 */
#include "client/backoffice/tickets/ViewAdmTickets.h"

#include "client/backoffice/uploads/DlgUploadFile.h"

#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "records/IssueLists.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemDeal.h"
#include "records/itemOrder.h"
#include "records/itemTicket.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QPushButton>

#include <iterator>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace admtickets {
namespace {

constexpr COLORREF kBuyColour = RGB(0, 0, 128);
constexpr COLORREF kSellColour = RGB(128, 0, 0);
// Status word bits the ticket record has no accessor for.
constexpr uint32_t kOpen = 1u << 0, kFeeExcluded = 1u << 21, kTraining = 1u << 24;

using Col = ViewAdmTickets::Column;

// Indexed by Column, so the texts must keep the enum's order. The assertion below catches a
// missing or extra header, but not two that are swapped.
constexpr const char* kHeaders[] = {
    " ",      "Trader", "Account", "Branch", "TYPE",   "Secsym",      "QTY",     "Price",   "Route",
    "BKRSYM", "Comm.",  "ECNFee",  "E_date", "OrderID", "TradeID", "(+/-)Liquid", "AccType",
};
static_assert(std::size(kHeaders) == static_cast<size_t>(Col::kCount));

TraderManagerView::Traits TicketTraits()
{
    TraderManagerView::Traits t;
    t.periodMs = 0;
    t.plainHeader = true;
    t.fillAtOpening = false;
    return t;
}

AdminManagerView::AdminTraits TicketAdminTraits()
{
    AdminManagerView::AdminTraits a;
    a.numericColumns = {Col::kQty, Col::kPrice, Col::kCommission};
    a.newRowsOnTop = false;
    return a;
}

// Takes the array itself so that its size is known, and passes the length on, so the conversion
// does not depend on a terminating zero.
template <size_t N>
QString FieldText(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// The Status filter's text of a ticket.
const char* OpenOrCanceled(const itemTicket& ticket)
{
    return ticket.status & kOpen ? "Open" : "Canceled";
}

bool IsTraining(const itemTicket& ticket)
{
    return ticket.status & kTraining;
}

// Any value outside the listed columns, kCount included, gives an empty text. The switch has no
// default, which lets a compiler warn about a new Column without a case.
QString CellText(const itemTicket& ticket, int column)
{
    switch (static_cast<Col>(column)) {
    case Col::kId:
        return QString::number(ticket.ticketid);
    case Col::kTrader: {
        // A trader the client does not hold is shown by number instead of login.
        const itemTrader* trader = FindTrader(ticket.trid);
        return trader ? FieldText(trader->login) : QString::number(ticket.trid);
    }
    case Col::kAccount: {
        std::string name;
        GetAccountNameText(ticket.accid, name);
        return QString::fromStdString(name);
    }
    case Col::kBranch:
        return QString::fromStdString(GetBranchText(ticket.brid, true));
    case Col::kType:
        return QString::fromLatin1(ticket.GetSideCode());
    case Col::kSymbol:
        return FieldText(ticket.secsym);
    case Col::kQty:
        return QString::number(ticket.qty);
    case Col::kPrice:
        return QString::fromStdString(FormatNumber(ticket.price));
    case Col::kRoute:
        return FieldText(ticket.route);
    case Col::kBroker:
        return FieldText(ticket.bkrsym);
    case Col::kCommission:
        // %g keeps six significant digits and drops trailing zeros: 1.50 shows as 1.5, and
        // 0.1234567 as 0.123457.
        return QString::asprintf("%g", ViewAdmTickets::ShownCommission(ticket));
    case Col::kEcnFee:
        return QString::asprintf("%g", ticket.ecnFee);
    case Col::kExecTime:
        return QString::fromStdString(GetMarketTimer().FormatTime(ticket.e_date));
    case Col::kOrderId:
        return QString::number(ticket.orderid);
    case Col::kTradeId:
        return QString::number(ticket.tradeid);
    case Col::kLiquidity:
        // Left blank without a liquidity value, so that it cannot be mistaken for a received 0.
        return ticket.HasLiquidity() ? QString::number(ticket.liquidity) : QString();
    case Col::kAccType:
        return ticket.status & itemTicket::kCash ? QStringLiteral("Cash") : QStringLiteral("Marg");
    case Col::kCount:
        break;
    }
    return {};
}

} // namespace
} // namespace admtickets

ViewAdmTickets::ViewAdmTickets(QWidget* parent)
    : AdminManagerView(admtickets::TicketTraits(), admtickets::TicketAdminTraits(), parent)
{
    setObjectName(QStringLiteral("ViewAdmTickets"));
}

ViewAdmTickets::~ViewAdmTickets() = default;

double ViewAdmTickets::ShownCommission(const itemTicket& ticket)
{
    // Either condition alone returns the stored commission. Otherwise a commission of 1.25 with a
    // fee of 0.30 shows as 0.95, and with a fee of 2.00 as -0.75.
    if (GetClientConfig().feeDisplayAll || (ticket.status & admtickets::kFeeExcluded))
        return ticket.commission;
    // A fee larger than the commission shows below 0.
    return ticket.commission - ticket.GetECNFee();
}

void ViewAdmTickets::SetUpColumns(CGridCtrl& grid)
{
    SetHeaderRow(grid, kCount, [](int col) { return admtickets::kHeaders[col]; });
}

void ViewAdmTickets::BuildPanel()
{
    QWidget* panel = PanelWidget();
    ManagerFilterPanel& fields = FilterPanel();
    AddField("Catogary", fields.MakeRealTrainingCombo(panel));
    // Passes compares the chosen text with what OpenOrCanceled returns, so the two words must be
    // spelled the same in both places.
    AddField("Status", fields.MakeStatusCombo(panel, {"", "Open", "Canceled"}));
    AddField("Branch", fields.MakeBranchCombo(panel, true));
    AddField("Symbol", fields.MakeSymbolEdit(panel));
    AddField("Route", fields.MakeRouteCombo(panel, {"", "SOES", "SNET", "DOT", "", "ISLD", "ARCA", "REDI", "BRUT",
                                                    "HRZG", "NITE", "", "KEP"}));
    AddField("Trader", fields.MakeTraderEdit(panel));
    AddField("Account", fields.MakeAccountEdit(panel));
    connect(AddButton(kRefreshId, "Refresh"), &QPushButton::clicked, this, [this] { OnRefresh(); });
    QPushButton* upload = AddButton(kCreateUploadId, "CreateUpload");
    upload->setEnabled(false);
    upload->hide();
    connect(upload, &QPushButton::clicked, this, [this] { OnCreateUpload(); });
}

void ViewAdmTickets::OnSetUp()
{
    // Deals are requested only while the client holds none, so opening the screen again does not
    // repeat the request once they have arrived.
    if (GetDealCount() == 0)
        RequestDeals(0);
    AdminManagerView::OnSetUp();
}

void ViewAdmTickets::OnRefresh()
{
    // The store is emptied before the grid is filled again, so no row is left with the id of a
    // freed ticket while the reply is awaited.
    DeleteAllTicketsAndIndex();
    FillFromStore(); // nothing left: the header row alone
    // Sent only while the order connection is logged on; the store stays empty otherwise.
    RequestBranchTickets(CurrentTrader.branchId);
    IssueLists& lists = GetIssueLists();
    // Cleared before the request, so that symbols no longer sent do not linger among the new ones.
    lists.ClearUntradable();
    lists.RequestUntradable();
}

void ViewAdmTickets::OnCreateUpload()
{
    // Both conditions are needed: an administrator of branch 3 gets the message, and so does a
    // user of branch 0 who is not an administrator.
    if (!(CurrentTrader.IsAdmin() && CurrentTrader.branchId == 0)) {
        ShowMessage("Master Admin use only!");
        return;
    }
    DlgUploadFile dialog;
    dialog.exec();
}

std::vector<uint32_t> ViewAdmTickets::FilteredIds() const
{
    std::vector<uint32_t> ids;
    // The ids keep the order in which ForEachTicket visits the tickets. Passes finds each ticket
    // again by its id, so a whole fill and a check of one ticket follow the same rule.
    ForEachTicket([&](itemTicket& ticket) {
        if (Passes(ticket.ticketid))
            ids.push_back(ticket.ticketid);
    });
    return ids;
}

bool ViewAdmTickets::Passes(uint32_t id) const
{
    const itemTicket* ticket = FindTicket(id);
    // A ticket with quantity 0 is not listed, whatever the filter says.
    if (!ticket || ticket->qty == 0)
        return false;
    const ManagerFilter& f = Filter();
    // Every criterion must hold, and the first mismatch ends the test. Status has just two
    // outcomes here: a ticket without the kOpen bit counts as Canceled.
    return f.MatchesTraining(admtickets::IsTraining(*ticket)) && ManagerFilter::Matches(f.trader, ticket->trid) &&
           ManagerFilter::Matches(f.account, ticket->accid) &&
           ManagerFilter::Matches(f.status, admtickets::OpenOrCanceled(*ticket)) &&
           ManagerFilter::Matches(f.branch, ticket->brid) && ManagerFilter::Matches(f.symbol, TextOf(ticket->secsym)) &&
           ManagerFilter::Matches(f.route, TextOf(ticket->route));
}

void ViewAdmTickets::WriteCells(int row, uint32_t id, uint32_t)
{
    const itemTicket* ticket = FindTicket(id);
    CGridCtrl* grid = Grid();
    if (!ticket || !grid)
        return;
    // Only Filter writes rows, each with every column.
    for (int col = 1; col < kCount; ++col)
        grid->SetItemText(row, col, admtickets::CellText(*ticket, col));
    // The texts start at column 1 but the colour starts at column 0, so the id cell also takes the
    // colour of the ticket's side.
    const COLORREF colour = ticket->IsBuy() ? admtickets::kBuyColour : admtickets::kSellColour;
    for (int col = 0; col < kCount; ++col)
        grid->SetItemFgColour(row, col, colour);
}

bool ViewAdmTickets::RowTextsOf(uint32_t id, QStringList& texts) const
{
    const itemTicket* ticket = FindTicket(id);
    if (!ticket)
        return false;
    // The caller must pass a list that already has kCount entries, since indexing does not make it
    // grow. Entry 0 is left as the caller set it.
    for (int col = 1; col < kCount; ++col)
        texts[col] = admtickets::CellText(*ticket, col);
    return true;
}

// Fit ranks a waiting row by the texts WriteCells would write, making no cell.
bool ViewAdmTickets::RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const
{
    // With the ticket gone nothing is ranked, and false tells the caller so.
    const itemTicket* ticket = FindTicket(id);
    if (!ticket)
        return false;
    for (int col = 1; col < kCount; ++col)
        fit.RankRow(row, col, admtickets::CellText(*ticket, col));
    return true;
}

std::string ViewAdmTickets::StatisticLines() const
{
    // An empty grid shows the count alone.
    if (Grid()->GetRowCount() < 2)
        return {};
    struct Side
    {
        int count = 0;
        int shares = 0;
        double amount = 0;
    } buy, sale;
    for (uint32_t id : RowIds()) {
        const itemTicket* ticket = FindTicket(id);
        // Training tickets and test symbols stay in the grid but out of the totals, so the two
        // counts can add up to less than the number of rows.
        if (!ticket || admtickets::IsTraining(*ticket) ||
            ClientConfig::IsTestSymbol(std::string(TextOf(ticket->secsym))))
            continue;
        Side& side = ticket->IsBuy() ? buy : sale;
        ++side.count;
        side.shares += ticket->qty;
        side.amount += ticket->qty * ticket->price;
    }
    // Buying 100 at 10.00 and selling 100 at 10.50 gives amounts of 1000 and 1050, and a sale-buy
    // of 50.000000. With more bought than sold the last figure is negative.
    return QString::asprintf("buy:%d,shr:%d,$amt:%f\r\nsale:%d,shr:%d,$amt:%f\r\nsale-buy:%f\r\n", buy.count,
                             buy.shares, buy.amount, sale.count, sale.shares, sale.amount, sale.amount - buy.amount)
        .toStdString();
}
