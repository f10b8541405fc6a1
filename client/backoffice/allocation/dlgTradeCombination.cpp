/*
 * Groups a house account's open trades into combinations by moving them between two grids.
 * OnFilter fills the left grid, OnAddCombination turns its selected rows into one
 * TradeCombinationObject with a row on the right, and OnRemoveCombination takes that back. The
 * item data of column 0 is a trade id on the left but a key into m_built on the right, which ties
 * a row to its object. OnOK moves the objects into m_result, from where TakeCombinations hands
 * them over. SetHouseAccount has to come before OnFilter, which looks the account up by that name.
 */
#include "client/backoffice/allocation/dlgTradeCombination.h"

#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/backoffice/allocation/TradeCombinationObject.h"
#include "client/backoffice/security/UpperCaseLineEdit.h"
#include "client/managers/grids/ManagerFilterPanel.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridColumnWidths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace allocation;

// In the order of the Column enum; column 0 has no title but shows the trade id.
constexpr const char* kCombinationTitles[] = {"", "Account", "Trader", "B/S", "Symbol", "QTY", "Price", "Route", "Time"};
constexpr int kFilterLength = 9;

// Both grids get the same columns, so AddTradeRow can fill either one.
CGridCtrl* MakeCombinationGrid(QWidget* parent, int id)
{
    auto* grid = new CGridCtrl(1, dlgTradeCombination::kColumnCount, 1, 1, parent);
    grid->setObjectName(QString::number(id));
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->EnableTitleTips(false);
    for (int col = 0; col < dlgTradeCombination::kColumnCount; ++col)
        grid->SetItemText(0, col, QLatin1String(kCombinationTitles[col]));
    return grid;
}

} // namespace

dlgTradeCombination::dlgTradeCombination(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Trade Combination"));
    m_symbol = MakeUpperCaseLineEdit(this, kSymbol, kFilterLength);
    m_side = ManagerFilterPanel::MakeCombo(this, "1035", {"", "BUY", "SELL", "SHORT"});
    m_route = ManagerFilterPanel::MakeCombo(this, "1034", {"", "EDGX", "BATS", "ISLD", "ARCA", "SNET"}, true);
    m_trades = MakeCombinationGrid(this, kTradeGrid);
    m_trades->SetHeaderSort(true);
    m_combinations = MakeCombinationGrid(this, kCombinationGrid);
    // OnRemoveCombination takes back one combination at a time; the left grid has no such limit,
    // since a combination is made from several rows.
    m_combinations->SetSingleRowSelection(true);

    // The member pointer is captured by value because the connection outlives the constructor's
    // locals.
    const auto button = [this](int id, const char* caption, void (dlgTradeCombination::*run)()) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QString::number(id));
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Symbol :"), this));
    filters->addWidget(m_symbol);
    filters->addWidget(new QLabel(QStringLiteral("Buy / Sell :"), this));
    filters->addWidget(m_side);
    filters->addWidget(new QLabel(QStringLiteral("Route :"), this));
    filters->addWidget(m_route);
    filters->addWidget(button(kFilter, "Filter", &dlgTradeCombination::OnFilter));
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QString::number(kClear));
    // Resets the boxes only; the grids and the filter values in use stay as they are until Filter
    // is pressed.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_symbol->clear();
        m_side->setCurrentIndex(0);
        m_route->setCurrentIndex(0);
        m_route->setCurrentText(QString());
    });
    filters->addWidget(clear);

    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(button(kAdd, ">>", &dlgTradeCombination::OnAddCombination));
    moves->addWidget(button(kRemove, "<<", &dlgTradeCombination::OnRemoveCombination));
    moves->addStretch(1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(m_trades, 1);
    grids->addLayout(moves);
    grids->addWidget(m_combinations, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(grids, 1);
    layout->addWidget(box);
    resize(900, 480);
}

// Defined here, where TradeCombinationObject is a complete type; the header only declares it, and
// destroying the unique_ptr members needs the full definition.
dlgTradeCombination::~dlgTradeCombination() = default;

void dlgTradeCombination::DropCombinations()
{
    // Destroys the objects but leaves m_nextKey running, so a key is not used twice.
    m_built.clear();
}

void dlgTradeCombination::OnFilter()
{
    // A count of 1 keeps the title row. Both grids and the built combinations go before the
    // account is looked up, so an unknown account leaves an empty screen and combinations not yet
    // confirmed are lost.
    m_trades->SetRowCount(1);
    m_combinations->SetRowCount(1);
    DropCombinations();
    const itemAccount* house = FindAccountByName(m_houseAccount.toStdString());
    if (!house) {
        ShowMessage("Account is not exist!");
        return;
    }
    m_houseAccountId = house->Id();
    m_symbolFilter = m_symbol->text().trimmed().left(kFilterLength);
    m_sideFilter = SideCodeOfText(m_side->currentText());
    m_routeFilter = m_route->currentText().trimmed().left(kFilterLength);
    std::vector<const itemTrade*> kept;
    ForEachTrade([&](itemTrade& trade) {
        if (MatchesFilter(trade))
            kept.push_back(&trade);
    });
    // Rows are added after the walk over the trade table has ended. Since each later row goes in
    // at the top, trades 1, 2, 3 of the table show as 3, 2, 1.
    for (const itemTrade* trade : kept)
        AddTradeRow(*m_trades, *trade);
    Fit(*m_trades);
}

bool dlgTradeCombination::MatchesFilter(const itemTrade& trade) const
{
    // Only open trades: a cancelled one is no execution to hand out.
    if (!trade.IsOpen() || trade.status & TradeCombinationObject::kInCombination || trade.accid != m_houseAccountId)
        return false;
    // An empty filter lets everything pass; a filled one has to equal the whole symbol, not just
    // its beginning.
    if (!m_symbolFilter.isEmpty() && FieldText(trade.secsym) != m_symbolFilter)
        return false;
    if (!m_sideFilter.empty() && m_sideFilter != trade.GetSideCode())
        return false;
    return m_routeFilter.isEmpty() || FieldText(trade.route) == m_routeFilter;
}

int dlgTradeCombination::AddTradeRow(CGridCtrl& grid, const itemTrade& trade)
{
    // The search for a row with the same id is left out for id 0, so several trades without an id
    // can stand in one grid.
    if (trade.tradeid != 0)
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (static_cast<uint32_t>(grid.GetItemData(row, kColTradeId)) == trade.tradeid)
                return -1;
    const QString id = QString::number(trade.tradeid);
    const int row = grid.GetRowCount() == 1 ? grid.InsertRow(id) : grid.InsertRow(id, 1);
    // Item data is signed, so the id is cast here and cast back wherever it is read.
    grid.SetItemData(row, kColTradeId, static_cast<int32_t>(trade.tradeid));
    const QString texts[] = {
        id,
        AccountNameText(trade.accid),
        TraderLoginText(trade.trid),
        SideMarkText(trade),
        FieldText(trade.secsym),
        QString::number(trade.qty),
        QString::asprintf("%.3f", trade.price),
        FieldText(trade.route),
        QString::fromStdString(GetMarketTimer().FormatTime(trade.e_date)),
    };
    for (int col = 0; col < kColumnCount; ++col) {
        grid.SetItemText(row, col, texts[col]);
        grid.SetItemFgColour(row, col, SideColour(trade));
    }
    return row;
}

void dlgTradeCombination::Fit(CGridCtrl& grid)
{
    // Fitting comes first, because it sets the widths anew and would undo the widening.
    grid.AutoSizeColumns();
    WidenColumnsToFill(grid);
    grid.Refresh();
}

// Changes neither grid until the combination trade has been built: an early return leaves the rows
// in place and the unique_ptr frees the unfinished object.
void dlgTradeCombination::OnAddCombination()
{
    const CCellRange range = m_trades->GetSelectedCellRange();
    // A selection that reaches into the title row is refused as a whole.
    if (!m_trades->IsValid(range) || range.GetMinRow() < 1)
        return;
    auto combination = std::make_unique<TradeCombinationObject>();
    const int first = range.GetMinRow();
    const QString symbol = m_trades->GetItemText(first, kColSymbol);
    const QString side = m_trades->GetItemText(first, kColSide);
    double shares = 0, amount = 0;
    std::vector<uint32_t> picked;
    for (int row = first; row <= range.GetMaxRow(); ++row) {
        // The range runs from the lowest to the highest selected row and may hold unselected ones:
        // with rows 2 and 5 selected, 3 and 4 are passed over here.
        if (!m_trades->IsCellSelected(row, kColAccount))
            continue;
        if (m_trades->GetItemText(row, kColSymbol) != symbol || m_trades->GetItemText(row, kColSide) != side) {
            ShowMessage("Please Choose same symbol and same buy/sell/short side.");
            return;
        }
        // Sums for an average weighted by quantity: 100 at 10 and 300 at 12 give 400 shares and an
        // amount of 4600, or 11.5 a share. The price is read from the cell, so it has the three
        // decimals shown there.
        const double qty = m_trades->GetItemText(row, kColQty).toDouble();
        shares += qty;
        amount += qty * m_trades->GetItemText(row, kColPrice).toDouble();
        const uint32_t id = static_cast<uint32_t>(m_trades->GetItemData(row, kColTradeId));
        if (const itemTrade* trade = FindTrade(id))
            combination->AddSourceTrade(*trade);
        picked.push_back(id);
    }
    combination->SetTotal(static_cast<int>(shares), TradeCombinationObject::RoundedAverage(amount, shares));
    if (!combination->BuildCombinationTrade())
        return;
    // Rows are looked up again by id, because each deletion moves the rows below it up and row
    // numbers noted earlier would no longer fit.
    for (uint32_t id : picked) {
        int found = -1;
        for (int row = 1; row < m_trades->GetRowCount() && found < 0; ++row)
            if (static_cast<uint32_t>(m_trades->GetItemData(row, kColTradeId)) == id)
                found = row;
        if (found < 0)
            ShowMessage("Can not delete row!");
        else
            m_trades->DeleteRow(found);
    }
    m_trades->Refresh();
    const int row = AddTradeRow(*m_combinations, combination->CombinationTrade());
    // Replaces the trade id that AddTradeRow stored with the key under which the object goes into
    // m_built; OnRemoveCombination and OnOK find it by this key.
    m_combinations->SetItemData(row, kColTradeId, m_nextKey);
    m_built[m_nextKey++] = std::move(combination);
    Fit(*m_combinations);
}

void dlgTradeCombination::OnRemoveCombination()
{
    const CCellRange range = m_combinations->GetSelectedCellRange();
    if (!m_combinations->IsValid(range) || range.GetMinRow() < 1)
        return;
    const int row = range.GetMinRow();
    const auto it = m_built.find(m_combinations->GetItemData(row, kColTradeId));
    if (it == m_built.end())
        return;
    // The source trades are read afresh from the trade table, so they return with their present
    // values. They go in at the top, not at their former place, and one no longer in the table is
    // left out.
    for (uint32_t id : it->second->SourceTrades())
        if (const itemTrade* trade = FindTrade(id))
            AddTradeRow(*m_trades, *trade);
    Fit(*m_trades);
    // Erased only after the loop, which reads the object's list of source trades.
    m_built.erase(it);
    m_combinations->DeleteRow(row);
    m_combinations->Refresh();
}

void dlgTradeCombination::OnOK()
{
    m_result.clear();
    // Walks the rows rather than the map, because the map is ordered by key, oldest first, while
    // new combinations are inserted at the top of the grid.
    for (int row = 1; row < m_combinations->GetRowCount(); ++row) {
        const auto it = m_built.find(m_combinations->GetItemData(row, kColTradeId));
        if (it != m_built.end()) {
            m_result.push_back(std::move(it->second));
            // The moved-from entry is taken out too, so m_built keeps no null pointers.
            m_built.erase(it);
        }
    }
    accept();
}

std::vector<std::unique_ptr<TradeCombinationObject>> dlgTradeCombination::TakeCombinations()
{
    // Moving empties m_result, so a second call returns an empty list until OnOK runs again.
    return std::move(m_result);
}
