/*
 * Supplies the trade manager's grid, filter panel and statistics from the store's trades. A
 * changed trade reaches the listener, which passes its id and change mask on through UpdateRow,
 * and WriteCells rewrites only the columns whose bits are in the mask it gets. Cell texts come
 * from TradeCellText wherever a row is written, listed as texts or measured, so the three agree.
 * The panel's own fields take effect when ReadOwnCriteria copies them into m_criteria and m_marks,
 * not while they are being typed.
 */
#include "client/backoffice/trades/viewAdmTrades.h"

#include "client/backoffice/trades/AdmTradeColumns.h"
#include "client/backoffice/trades/TradeCapacity.h"
#include "client/managers/trade/TradeTabTexts.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemDeal.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string_view>

namespace {

constexpr COLORREF kTradeBuyColour = RGB(0, 0, 128);
constexpr COLORREF kTradeSellColour = RGB(128, 0, 0);

TraderManagerView::Traits AdmTradeTraits()
{
    return AdminManagerView::BackOfficeTraits(true);
}

AdminManagerView::AdminTraits AdmTradeAdminTraits()
{
    AdminManagerView::AdminTraits a;
    a.autoExportKey = "TradeManager";
    a.autoExportFile = "TradeManager.csv";
    a.autoExportId = "2138";
    a.numericColumns = {admtrades::kQty, admtrades::kPrice, admtrades::kRoute, admtrades::kOrderId};
    return a;
}

template <size_t N>
QString TradeFieldText(const char (&text)[N])
{
    const std::string_view view = TextOf(text);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// The route, with the trade's liquidity mark while the marks are on; the two routes
// that report none never get one.
QString RouteWithMark(const itemTrade& trade, bool marks)
{
    // With the marks on, an ARCA trade that adds liquidity shows "ARCA+" and another one "ARCA-",
    // while SOES stays "SOES". The comparison uses the whole stored route, before a mark is added.
    const std::string_view route = TextOf(trade.route);
    const QString text = TradeFieldText(trade.route);
    if (!marks || route == "SOES" || route == "SNET")
        return text;
    return text + (trade.AddsLiquidity() ? QLatin1Char('+') : QLatin1Char('-'));
}

// Gives the text of one column for a trade; column 0 falls to the default and stays empty. A
// column that starts to use another field of the trade needs that field's bit in kColumns, or its
// cell keeps the old text when only that field changes.
QString TradeCellText(const itemTrade& trade, int column, bool marks)
{
    using namespace admtrades;
    switch (column) {
    case kBranch:
        return QString::fromStdString(GetBranchText(trade.brid, true));
    case kTrader: {
        const itemTrader* trader = FindTrader(trade.trid);
        // A trader who is not found is shown by the bare id, so the cell still tells whose trade
        // it is.
        return trader ? TradeFieldText(trader->login) : QString::number(trade.trid);
    }
    case kSide:
        return TradeTabTexts::TicketSide(trade);
    case kSymbol:
        return TradeFieldText(trade.secsym);
    case kQty:
        return QString::number(trade.qty);
    case kPrice:
        return QString::fromStdString(FormatNumber(trade.price));
    case kRoute:
        return RouteWithMark(trade, marks);
    case kBroker:
        return TradeFieldText(trade.bkrsym);
    case kTime:
        return QString::fromStdString(GetMarketTimer().FormatTime(trade.e_date));
    case kAccount:
        return TradeTabTexts::AccountText(trade.accid);
    case kStat:
        return trade.IsOpen() ? QStringLiteral("O") : QStringLiteral("C");
    case kType:
        return trade.IsCash() ? QStringLiteral("Cash") : QStringLiteral("Marg");
    case kComm:
        // A negative commission, such as the -1 the dialog offers for a new trade, leaves the cell
        // empty, while 0 is shown as "0".
        return trade.commision >= 0 ? QString::asprintf("%g", trade.commision) : QString();
    case kEcnFee:
        return QString::asprintf("%g", trade.GetECNFee());
    case kRep:
        return TradeFieldText(trade.rrno);
    case kSolicit:
        return (trade.status & kSolicitedBit) ? QStringLiteral("Y") : QStringLiteral("N");
    case kCapacity:
        return QLatin1String(tradecapacity::Text(trade.status));
    case kToken:
        return TradeFieldText(trade.token);
    case kOrderId:
        return QString::number(trade.orderid);
    default:
        return {};
    }
}

} // namespace

viewAdmTrades::viewAdmTrades(QWidget* parent) : AdminManagerView(AdmTradeTraits(), AdmTradeAdminTraits(), parent)
{
    setObjectName(QStringLiteral("viewAdmTrades"));
    // Trades can change before the view is set up, and also after the frame's accepted close has
    // switched receiving off while the view still exists. Both tests keep such changes away from
    // the rows.
    m_tradeListener = {TradeChanged(), [this](const itemTrade& trade, uint32_t mask) {
                           if (IsSetUp() && IsReceiving())
                               UpdateRow(trade, mask);
                       }};
}

viewAdmTrades::~viewAdmTrades() = default;

void viewAdmTrades::SetUpColumns(CGridCtrl& grid)
{
    // Titles are taken by column number, so the entries of kColumns must stay in the order of the
    // Column enum.
    SetHeaderRow(grid, admtrades::kCount, [](int col) { return admtrades::kColumns[col].title; });
}

void viewAdmTrades::BuildPanel()
{
    QWidget* panel = PanelWidget();
    ManagerFilterPanel& fields = FilterPanel();
    AddField("Catogary", fields.MakeRealTrainingCombo(panel));
    AddField("Status", fields.MakeStatusCombo(panel, {"", "Open", "Canceled"}));
    AddField("Branch", fields.MakeBranchCombo(panel, true));
    AddField("Symbol", fields.MakeSymbolEdit(panel));
    AddField("Route", fields.MakeRouteCombo(panel, {"", "SOES", "SNET", "DOT", "", "ISLD", "ARCA", "REDI", "BRUT",
                                                    "HRZG", "NITE", "", "KEP"}));
    AddField("Trader", fields.MakeTraderEdit(panel));
    AddField("Account", fields.MakeAccountEdit(panel));
    // Token, trade id and order id are criteria of this manager alone. The view therefore keeps
    // their edits itself and has to read, clear and lock them in its own overrides.
    m_token = ManagerFilterPanel::MakeEdit(panel, "1313");
    AddField("Token", m_token);
    m_tradeId = ManagerFilterPanel::MakeEdit(panel, "1032");
    AddField("Trade ID", m_tradeId);
    m_orderId = ManagerFilterPanel::MakeEdit(panel, "1495");
    AddField("Order ID", m_orderId);
    // Checked like the marks it switches, which are on from opening.
    m_showMarks = new QCheckBox(QStringLiteral("Show +/-"), panel);
    m_showMarks->setObjectName(QStringLiteral("1489"));
    m_showMarks->setChecked(true);
    AddField("", m_showMarks);

    m_cancelTrades = AddButton(kCancelTrades, "Cancel Trades");
    connect(m_cancelTrades, &QPushButton::clicked, this, [this] { OnCancelTrades(); });
}

void viewAdmTrades::OnSetUp()
{
    if (!CurrentTrader.IsAdmin())
        DisableByRights(m_cancelTrades);
    // The commissions the dialog shows come with the deals.
    if (GetDealCount() == 0)
        RequestDeals(0);
    AdminManagerView::OnSetUp();
}

std::vector<QWidget*> viewAdmTrades::OwnExportLocked() const
{
    // These are the controls BuildPanel keeps in members of this view; the other fields belong to
    // the shared filter panel. A control added there as a member belongs in this list too.
    return {m_cancelTrades, m_token, m_showMarks, m_orderId, m_tradeId};
}

bool viewAdmTrades::OnCommand(int id)
{
    // The id may be a command this view does not know. Such a value matches no case and goes on to
    // the base class, so the switch must not answer for it.
    switch (static_cast<ViewCommand>(id)) {
    case ViewCommand::NewTrade:
        OnNewTrade();
        return true;
    }
    return AdminManagerView::OnCommand(id);
}

// --- Filter and Clear ---

bool viewAdmTrades::CheckOwnCriteria()
{
    // AutoExport switched on filters with a route of the list: entry 0 when the typed
    // text is none of them.
    QComboBox* route = FilterPanel().Route();
    // The AutoExport box may be missing, hence the null test. findText gives -1 for a typed route
    // that is not an entry.
    if (AutoExportBox() && AutoExportBox()->isChecked() && route->findText(route->currentText()) < 0) {
        route->setCurrentIndex(0);
        // The edit text is set along with the index, so the typed route cannot remain when entry 0
        // was already the current one.
        route->setEditText(route->itemText(0));
    }
    return true;
}

bool viewAdmTrades::ReadOwnCriteria()
{
    // The values are collected in a local and stored only after both ids have been accepted. A
    // refused id thus leaves the previous criteria and marks in force, and the listed rows still
    // fit them.
    AdmTradeFilter read;
    read.token = ManagerFilterPanel::FieldText(m_token->text(), ManagerFilter::kLongText);
    const std::optional<uint32_t> orderId = ManagerFilterPanel::ReadId(*m_orderId, "Order ID");
    if (!orderId)
        return false;
    const std::optional<uint32_t> tradeId = ManagerFilterPanel::ReadId(*m_tradeId, "Trade ID");
    if (!tradeId)
        return false;
    read.orderId = *orderId;
    read.tradeId = *tradeId;
    m_criteria = std::move(read);
    // Toggling the box changes nothing by itself: the route texts follow it only from the next
    // time the criteria are read.
    m_marks = m_showMarks->isChecked();
    return true;
}

// The marks box is left alone, since it chooses how routes are shown and not which trades are
// listed.
void viewAdmTrades::ClearOwnFields()
{
    m_token->clear();
    m_tradeId->clear();
    m_orderId->clear();
}

void viewAdmTrades::SearchByOrder(uint32_t orderId)
{
    // Clearing comes first, because a symbol or account left from an earlier search could hide
    // trades of this order. The number then goes through the edit and the normal filter run, as if
    // it had been typed. An id of 0 does not narrow the list, as it stands for any order.
    OnClear();
    m_orderId->setText(QString::number(orderId));
    OnFilter();
}

std::vector<uint32_t> viewAdmTrades::FilteredIds() const
{
    // Rows are known by trade id and not by pointer. The methods below look the trade up again
    // each time and must expect that FindTrade no longer finds it.
    std::vector<uint32_t> ids;
    ForEachTrade([&](itemTrade& trade) {
        if (PassesFilter(&trade))
            ids.push_back(trade.tradeid);
    });
    return ids;
}

bool viewAdmTrades::Passes(uint32_t id) const
{
    return PassesFilter(FindTrade(id));
}

// --- rows ---

void viewAdmTrades::UpdateRow(const itemTrade& trade, uint32_t mask)
{
    UpdateRecord(trade.tradeid, mask);
}

void viewAdmTrades::WriteCells(int row, uint32_t id, uint32_t mask)
{
    using namespace admtrades;
    const itemTrade* trade = FindTrade(id);
    CGridCtrl* grid = Grid();
    if (!trade || !grid)
        return;
    // A mask with only the quantity bit rewrites the QTY cell alone, while the status bit rewrites
    // B/S, Route, Stat, Type, Solicit and Capacity. Column 0 has no bits and gets no text here.
    for (int col = 1; col < kCount; ++col)
        if (mask & kColumns[col].bits)
            grid->SetItemText(row, col, TradeCellText(*trade, col, m_marks));
    // The side is part of the status word, so the colour is renewed together with the B/S cell. It
    // covers the whole row, column 0 included.
    if (mask & kColumns[kSide].bits) {
        const COLORREF colour = trade->IsBuy() ? kTradeBuyColour : kTradeSellColour;
        for (int col = 0; col < kCount; ++col)
            grid->SetItemFgColour(row, col, colour);
    }
}

bool viewAdmTrades::RowTextsOf(uint32_t id, QStringList& texts) const
{
    const itemTrade* trade = FindTrade(id);
    if (!trade)
        return false;
    // Entries are assigned by index, so the caller's list must already hold kCount of them. Entry
    // 0 is left as the caller set it.
    for (int col = 1; col < admtrades::kCount; ++col)
        texts[col] = TradeCellText(*trade, col, m_marks);
    return true;
}

// Fit ranks a waiting row by the texts WriteCells would write, making no cell.
bool viewAdmTrades::RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const
{
    const itemTrade* trade = FindTrade(id);
    if (!trade)
        return false;
    for (int col = 1; col < admtrades::kCount; ++col)
        fit.RankRow(row, col, TradeCellText(*trade, col, m_marks));
    return true;
}

std::string viewAdmTrades::StatisticLines() const
{
    // An empty grid shows the count alone.
    if (Grid()->GetRowCount() < 2)
        return {};
    int buys = 0, sales = 0;
    double buyAmount = 0, saleAmount = 0;
    // The totals cover the rows listed now, so they change with the filter. An id whose trade is
    // gone adds to neither side.
    for (uint32_t id : RowIds()) {
        const itemTrade* trade = FindTrade(id);
        if (!trade)
            continue;
        // 200 shares at 10.5 add 2100 to their side; commissions and fees are not part of it.
        const double amount = trade->qty * trade->price;
        if (trade->IsBuy()) {
            ++buys;
            buyAmount += amount;
        } else {
            ++sales;
            saleAmount += amount;
        }
    }
    // The last figure is sales less buys: 2500 sold and 2100 bought give 400, and a negative
    // figure means more was bought than sold.
    return QString::asprintf("buy:%d,$amt:%f\r\nsale:%d,$amt:%f\r\nsale-buy:%f\r\n", buys, buyAmount, sales,
                             saleAmount, saleAmount - buyAmount)
        .toStdString();
}

// --- clicks ---

void viewAdmTrades::CopyRowToPanel(int row)
{
    // Copies the row's values into the filter fields but starts no filter run, so the list stays
    // as it is until the user filters.
    const itemTrade* trade = FindTrade(RowId(row));
    if (!trade)
        return;
    const CGridCtrl& grid = *Grid();
    ManagerFilterPanel& fields = FilterPanel();
    ManagerFilterPanel::SelectByPrefix(*fields.Status(), QLatin1String(TradeStatusText(*trade)));
    // A user bound to a branch keeps his.
    if (CurrentTrader.branchId == 0)
        ManagerFilterPanel::SelectByPrefix(*fields.Branch(), grid.GetItemText(row, admtrades::kBranch));
    // The route comes from the trade and not from its cell, where a "+" or "-" may follow it and
    // would spoil the match with the list.
    ManagerFilterPanel::SelectByPrefix(*fields.Route(), TradeFieldText(trade->route));
    fields.Symbol()->setText(TradeFieldText(trade->secsym));
    fields.Trader()->setText(grid.GetItemText(row, admtrades::kTrader));
    fields.Account()->setText(grid.GetItemText(row, admtrades::kAccount));
    m_token->setText(TradeFieldText(trade->token));
    m_orderId->setText(QString::fromStdString(FormatNumber(trade->orderid)));
    m_tradeId->setText(QString::fromStdString(FormatNumber(trade->tradeid)));
}

bool viewAdmTrades::RowLink(int row, QString& symbol, uint32_t& account) const
{
    const itemTrade* trade = FindTrade(RowId(row));
    if (!trade)
        return false;
    symbol = TradeFieldText(trade->secsym);
    account = trade->accid;
    return true;
}

void viewAdmTrades::OnGridNotification(int code, int row, int col)
{
    // A double click on the header or below the last row books a new trade.
    if (code == NM_DBLCLK && Grid() && (row < 1 || row >= Grid()->GetRowCount())) {
        // Row 0 is the header and the last row is GetRowCount() - 1. In a grid of 5 rows, a double
        // click on row 0 or 5 ends here, while one on row 4 goes on to the base class. The return
        // keeps the base class from handling the same click again.
        OnRowDoubleClick(-1);
        return;
    }
    AdminManagerView::OnGridNotification(code, row, col);
}
