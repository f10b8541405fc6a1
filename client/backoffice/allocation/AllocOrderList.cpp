/*
 * Groups open trades into one row per order and shows them in the back-office grid. A search reads
 * the panel inputs in ReadOwnCriteria, which has BuildRows refill m_keys, the row order, and
 * m_rows, the row contents. FilteredIds, Passes, WriteCells and RowTextsOf then answer from these
 * two containers without going back to the trades, so the list stays a snapshot until the next
 * search. A double-click leaves through onOrderActivated, and the owner can put the order's values
 * back into the panel with SetInputs and Field.
 */
#include "client/backoffice/allocation/AllocOrderList.h"

#include "client/backoffice/allocation/AllocationColumns.h"
#include "client/backoffice/allocation/AllocationMath.h"
#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/backoffice/security/UpperCaseLineEdit.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

using namespace allocation;

constexpr int kInputLength = 29;
constexpr int kRouteLength = 9;
constexpr int kOrderListFilterButton = 1156, kOrderListClearButton = 1312;
// An average is shown once some trade of the order has a price above this value; otherwise its
// cell stays blank.
constexpr double kOrderPriceShown = 0.000001;

TraderManagerView::Traits OrderListTraits()
{
    return AdminManagerView::BackOfficeTraits(false);
}

AdminManagerView::AdminTraits OrderListAdminTraits()
{
    AdminManagerView::AdminTraits a;
    a.fit = false;
    a.statistic = false;
    a.numericColumns = {kExeQty, kAvgPx, kOrderId, kExeNum};
    a.newRowsOnTop = false;
    return a;
}

} // namespace

AllocOrderList::AllocOrderList(QWidget* parent)
    : AdminManagerView(OrderListTraits(), OrderListAdminTraits(), parent)
{
    setObjectName(QStringLiteral("AllocOrderList"));
}

AllocOrderList::~AllocOrderList() = default;

void AllocOrderList::SetUpColumns(CGridCtrl& grid)
{
    SetHeaderRow(grid, kOrderColumnCount, [](int col) { return kOrderTitles[col]; });
}

void AllocOrderList::BuildPanel()
{
    QWidget* panel = PanelWidget();
    m_account = MakeUpperCaseLineEdit(panel, kAccountInput, kInputLength);
    AddField("Account", m_account);
    m_symbol = MakeUpperCaseLineEdit(panel, kSymbolInput, kInputLength);
    AddField("Symbol", m_symbol);
    m_side = ManagerFilterPanel::MakeCombo(panel, "1035", {"", "BUY", "SELL", "SHORT"});
    AddField("Buy/Sell", m_side);
    m_route = ManagerFilterPanel::MakeCombo(panel, "1034", {"", "ISLD", "ARCA", "SNET", "SMTG", "DOT", "GNET", "HALV"},
                                            true);
    AddField("Route", m_route);
    const struct
    {
        ControlId id;
        const char* label;
    } fields[] = {
        {kOrderIdField, "Order ID"}, {kExeNumField, "Exe Num"}, {kExeQtyField, "Exe Qty"},
        {kAvgPxField, "Avg Px"},     {kAmountField, "Amount"},  {kLiquidityField, "Liquidity"},
    };
    for (const auto& field : fields) {
        QLineEdit* edit = ManagerFilterPanel::MakeEdit(panel, QByteArray::number(field.id).constData());
        // The order's fields cannot be typed into. They are kept in m_fields so that Field can
        // hand them out by control id.
        edit->setEnabled(false);
        AddField(field.label, edit);
        m_fields[field.id] = edit;
    }
    AddButton(kSearch, "Search");
    connect(AddButton(kClearInputs, "Clear"), &QPushButton::clicked, this, [this] { OnClear(); });
    AddButton(kAverage, "CAL");
    AddButton(kShowTrades, "...");
}

// Gives null for an id that is not one of the six order fields, such as kSymbolInput, so callers
// need to pass a field's id or check the result.
QLineEdit* AllocOrderList::Field(ControlId id) const
{
    const auto it = m_fields.find(id);
    return it == m_fields.end() ? nullptr : it->second;
}

void AllocOrderList::SetInputs(const QString& account, const QString& symbol, const QString& sideText,
                               const QString& route)
{
    m_account->setText(account);
    m_symbol->setText(symbol);
    // findText gives -1 for a text that is not in the list, and max turns this into index 0, the
    // blank entry.
    m_side->setCurrentIndex(std::max(m_side->findText(sideText), 0));
    m_route->setCurrentText(route);
}

void AllocOrderList::ClearOwnFields()
{
    m_account->clear();
    m_symbol->clear();
    m_side->setCurrentIndex(0);
    m_route->setCurrentIndex(0);
    m_route->setCurrentText(QString());
}

void AllocOrderList::OnSetUp()
{
    AdminManagerView::OnSetUp();
    Grid()->SetFixedColumnCount(1);
    // Search and Clear stand in for the family's Filter and Clear.
    for (int id : {kOrderListFilterButton, kOrderListClearButton})
        if (QPushButton* button = Button(id))
            button->hide();
}

// Reading the criteria also builds the rows, so they are ready when FilteredIds and Passes are
// asked for them. It accepts any input; one that matches nothing gives an empty list.
bool AllocOrderList::ReadOwnCriteria()
{
    BuildRows(ManagerFilterPanel::FieldText(m_account->text(), kInputLength), m_symbol->text().trimmed(),
              SideCodeOfText(m_side->currentText()), ManagerFilterPanel::FieldText(m_route->currentText(), kRouteLength));
    return true;
}

// Works in two passes: the first collects the matching trades, the second folds neighbouring
// trades of the same order into one row. The fold depends on the sort between them, because it
// compares a trade only with the current row.
void AllocOrderList::BuildRows(const std::string& account, const QString& symbol, const std::string& side,
                               const std::string& route)
{
    // The pointers are used within this call only; the rows take copies of the values they show.
    std::vector<const itemTrade*> kept;
    ForEachTrade([&](itemTrade& trade) {
        if (!trade.IsOpen())
            return;
        std::string name;
        GetAccountNameText(OriginalAccount(trade), name);
        // Compares by prefix, with case: "AB" accepts "ABC" and refuses "A". An empty input
        // accepts every name.
        if (name.compare(0, account.size(), account) != 0)
            return;
        // The symbol has to match in full, unlike the account and the route.
        if (!symbol.isEmpty() && FieldText(trade.secsym) != symbol)
            return;
        if (!side.empty() && side != trade.GetSideCode())
            return;
        if (TextOf(trade.route).substr(0, route.size()) != route)
            return;
        // A trade whose order cannot be found is kept; only a found order with an implement range
        // removes its trades.
        if (const itemOrder* order = FindOrder(trade.orderid); order && order->IsImplementRange())
            return;
        kept.push_back(&trade);
    });
    // Ascending order ids; a trade goes before those already listed for its order.
    std::reverse(kept.begin(), kept.end());
    // The sort must be stable to keep the reversed order within an order id. Trades 1, 2 and 3 of
    // orders 7, 5 and 7 are reversed to 3, 2, 1 and sorted to 2, 3, 1, so order 7 is keyed by
    // trade 3.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const itemTrade* a, const itemTrade* b) { return a->orderid < b->orderid; });

    m_keys.clear();
    m_rows.clear();
    OrderRow* current = nullptr;
    for (const itemTrade* trade : kept) {
        if (current && current->orderId == trade->orderid) {
            // The average is folded before the quantity grows, because FoldAverage needs the
            // quantity the old average stands for. With 100 at 10 and then 300 at 12, the weighted
            // average is 11.5 and the quantity 400.
            current->average = FoldAverage(current->qty, current->average, trade->qty, trade->price);
            current->qty += trade->qty;
            current->averageShown = current->averageShown || trade->price > kOrderPriceShown;
            ++current->execs;
            continue;
        }
        // Account, trader, symbol, side, route and time come from the first trade listed for the
        // order; later trades change only the quantity, the average, its shown flag and the count.
        OrderRow row;
        row.firstTrade = trade->tradeid;
        row.orderId = trade->orderid;
        row.origAccount = OriginalAccount(*trade);
        row.account = AccountNameText(row.origAccount);
        row.trader = TraderLoginText(OriginalTrader(*trade));
        row.symbol = FieldText(trade->secsym);
        row.side = QLatin1String(trade->GetSideCode());
        row.route = FieldText(trade->route);
        row.time = QString::fromStdString(GetMarketTimer().Format(trade->c_date, "%H:%M:%S"));
        row.qty = trade->qty;
        row.average = trade->price;
        row.averageShown = trade->price > kOrderPriceShown;
        row.execs = 1;
        m_keys.push_back(row.firstTrade);
        // The pointer stays valid while more rows are added, since inserting into a std::map does
        // not move its elements.
        current = &(m_rows[row.firstTrade] = row);
    }
}

std::vector<uint32_t> AllocOrderList::FilteredIds() const
{
    return m_keys;
}

bool AllocOrderList::Passes(uint32_t id) const
{
    return m_rows.count(id) != 0;
}

const AllocOrderList::OrderRow* AllocOrderList::Order(int row) const
{
    // Row 0 holds the titles, so data rows start at 1. The returned pointer leads into m_rows and
    // is lost at the next search.
    if (!Grid() || row < 1 || row >= Grid()->GetRowCount())
        return nullptr;
    const auto it = m_rows.find(RowId(row));
    return it == m_rows.end() ? nullptr : &it->second;
}

// The refresh mask is ignored and all cells after the key column are written. An id without a row
// leaves the grid as it is.
void AllocOrderList::WriteCells(int row, uint32_t id, uint32_t)
{
    CGridCtrl& grid = *Grid();
    QStringList texts(kOrderColumnCount);
    if (!RowTextsOf(id, texts))
        return;
    for (int col = 1; col < kOrderColumnCount; ++col)
        grid.SetItemText(row, col, texts[col]);
}

// The caller must pass a list of at least kOrderColumnCount texts, because entries are assigned by
// index. The key column's entry is not touched.
bool AllocOrderList::RowTextsOf(uint32_t id, QStringList& texts) const
{
    const auto it = m_rows.find(id);
    if (it == m_rows.end())
        return false;
    const OrderRow& order = it->second;
    texts[kOrigAccount] = order.account;
    texts[kOrigTrader] = order.trader;
    texts[kSymbol] = order.symbol;
    texts[kSide] = order.side;
    texts[kExeQty] = QString::number(order.qty);
    // %g keeps six significant digits and drops trailing zeros: 11.5 stays 11.5, and 123.4567
    // becomes 123.457.
    texts[kAvgPx] = order.averageShown ? QString::asprintf("%g", order.average) : QString();
    texts[kRoute] = order.route;
    texts[kTime] = order.time;
    texts[kOrderId] = QString::number(order.orderId);
    texts[kExeNum] = QString::number(order.execs);
    return true;
}

void AllocOrderList::OnRowDoubleClick(int row)
{
    if (onOrderActivated)
        onOrderActivated(row);
}
