/*
 * Draws the screen for merging open trades and holds its state between commands. A search copies
 * the entered values into members, empties the three grids and the map of combinations, then lists
 * the matching open trades as buys or sells. Combining takes the selected rows out of one grid,
 * records their ids in m_picked under the first id and adds the dialog's result as one row of the
 * combination grid. Splitting looks that row's id up in m_picked, lists the trades again and drops
 * the entry. Rows carry their trade id as item data, which links grids, map and records.
 */
#include "client/backoffice/allocation/viewAdmTradeCombination.h"

#include "client/backoffice/allocation/AllocationForm.h"
#include "client/backoffice/allocation/AllocationMath.h"
#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/dlgAdmTradeComb.h"
#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/backoffice/security/UpperCaseLineEdit.h"
#include "client/managers/grids/ManagerFilterPanel.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "records/itemAccount.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridColumnWidths.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace allocation;

constexpr int kInputLength = 9;
constexpr int kAverageDecimals = 6;

FormGridView::Options GridOptions(bool singleRow)
{
    FormGridView::Options o;
    // One title per Column value, in the enum's order; a column added to one has to be added to
    // the other and to the texts in AddTradeRow.
    o.titles = {"", "Account", "Trader", "B/S", "Symbol", "QTY", "Price", "Route", "Time", "Type"};
    o.listMode = true;
    // Set for the combination grid alone, where OnSplit handles one row at a time.
    o.singleRow = singleRow;
    o.headerSort = true;
    return o;
}

} // namespace

viewAdmTradeCombination::viewAdmTradeCombination(QWidget* parent)
    : QWidget(parent), m_account(ManagerFilterPanel::MakeEdit(this, "1546")),
      m_symbol(MakeUpperCaseLineEdit(this, kSymbol, kInputLength)),
      m_tradeType(ManagerFilterPanel::MakeCombo(this, "1052", {"CASH", "MARGIN"})),
      m_route(ManagerFilterPanel::MakeCombo(
          this, "1034", {"", "EDGX", "BATS", "ISLD", "ARCA", "SNET", "SMTG", "DOT", "GNET", "HALV"}, true)),
      m_buys(new FormGridView(kBuyGrid, GridOptions(false), this)),
      m_sells(new FormGridView(kSellGrid, GridOptions(false), this)),
      m_combinations(new FormGridView(kCombinationGrid, GridOptions(true), this))
{
    setObjectName(QStringLiteral("viewAdmTradeCombination"));
    m_tradeType->setCurrentText(QStringLiteral("MARGIN"));
    m_route->lineEdit()->setMaxLength(kInputLength);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Account :"), this));
    search->addWidget(m_account);
    search->addWidget(MakeButton(this, kSelectAccount, ".."));
    search->addWidget(new QLabel(QStringLiteral("Symbol :"), this));
    search->addWidget(m_symbol);
    search->addWidget(new QLabel(QStringLiteral("Trade Type :"), this));
    search->addWidget(m_tradeType);
    search->addWidget(new QLabel(QStringLiteral("Route :"), this));
    search->addWidget(m_route);
    search->addWidget(MakeButton(this, kSearch, "Search Trades"));
    search->addWidget(MakeButton(this, kClear, "Clear"));
    search->addStretch(1);

    const auto beside = [this](FormGridView* grid, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(grid, 1);
        row->addWidget(button);
        return row;
    };
    auto* picked = new QVBoxLayout;
    picked->addWidget(new QLabel(QStringLiteral("Buy Trades :"), this));
    picked->addLayout(beside(m_buys, MakeButton(this, kCombineBuys, ">>")), 1);
    picked->addWidget(new QLabel(QStringLiteral("Sell and Short Trades :"), this));
    picked->addLayout(beside(m_sells, MakeButton(this, kCombineSells, ">>")), 1);
    auto* combined = new QVBoxLayout;
    combined->addWidget(new QLabel(QStringLiteral("Combination Trades :"), this));
    combined->addWidget(m_combinations, 1);
    auto* grids = new QHBoxLayout;
    grids->addLayout(picked, 1);
    grids->addWidget(MakeButton(this, kSplit, "<<"));
    grids->addLayout(combined, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(this, kSubmit, "Submit"));
    bottom->addWidget(MakeButton(this, kExit, "Exit"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(grids, 1);
    layout->addLayout(bottom);

    // Buttons are wired by id from one table. Button() searches by the id written as a decimal
    // object name, so 1547 finds the search button, and a button has to exist before the loop
    // below runs.
    const struct
    {
        ControlId id;
        std::function<void()> run;
    } commands[] = {
        {kSelectAccount, [this] { OnSelectAccount(); }},
        {kSearch, [this] { OnSearchTrades(); }},
        {kClear, [this] { OnClear(); }},
        {kCombineBuys, [this] { OnCombine(*m_buys); }},
        {kCombineSells, [this] { OnCombine(*m_sells); }},
        {kSplit, [this] { OnSplit(); }},
        {kSubmit, [this] { OnSubmit(); }},
        {kExit, [this] {
             if (onClose)
                 onClose();
         }},
    };
    for (const auto& command : commands)
        connect(Button(command.id), &QPushButton::clicked, this, command.run);
    // The sorted column's title keeps room for its mark.
    for (FormGridView* grid : {m_buys, m_sells, m_combinations}) {
        grid->Grid()->SetSortColumn(kColTime);
        grid->Grid()->AutoSizeColumns();
    }
}

viewAdmTradeCombination::~viewAdmTradeCombination() = default;

QPushButton* viewAdmTradeCombination::Button(ControlId id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

// The pointer goes into m_picked itself, so it is invalid once a search clears the map or a split
// erases the entry.
const std::vector<uint32_t>* viewAdmTradeCombination::Combination(uint32_t firstTradeId) const
{
    const auto it = m_picked.find(firstTradeId);
    return it == m_picked.end() ? nullptr : &it->second;
}

void viewAdmTradeCombination::OnSelectAccount()
{
    dlgSelectAccount dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const itemAccount* account = FindAccount(dialog.AccountId());
    m_account->setText(account ? FieldText(account->main.name) : QString());
}

void viewAdmTradeCombination::OnClear()
{
    m_account->clear();
    m_symbol->clear();
    // Index -1 leaves the type text empty, which MatchesSearch takes as both cash and margin.
    m_tradeType->setCurrentIndex(-1);
    m_route->setCurrentIndex(0);
    m_route->setCurrentText(QString());
}

// --- Search ---

void viewAdmTradeCombination::OnSearchTrades()
{
    const QString symbol = m_symbol->text().trimmed().left(kInputLength);
    const QString route = m_route->currentText().trimmed().left(kInputLength);
    const QString name = m_account->text().trimmed();
    if (symbol.isEmpty()) {
        ShowMessage("Please Input the Equity Symbol.");
        return;
    }
    if (route.isEmpty()) {
        ShowMessage("Please Input or Choose the Route.");
        return;
    }
    if (name.isEmpty()) {
        ShowMessage("Please Input the Account Name.");
        return;
    }
    const itemAccount* account = FindAccountByName(name.toStdString());
    if (!account) {
        ShowMessage("Account is not exist!");
        return;
    }
    // The values are kept once all checks have passed, so a refused search leaves the former
    // values, grids and combinations in place.
    m_symbolValue = symbol;
    m_routeValue = route;
    m_typeValue = m_tradeType->currentText();
    m_accountId = account->Id();

    // m_picked is emptied together with the combination grid because its keys are the ids of that
    // grid's rows; a new search drops the combinations made so far.
    m_picked.clear();
    for (FormGridView* grid : {m_buys, m_sells, m_combinations})
        grid->Clear();
    ForEachTrade([this](itemTrade& trade) {
        if (MatchesSearch(trade))
            AddTradeRow(trade.IsBuy() ? *m_buys : *m_sells, trade);
    });
    Arrange(*m_buys);
    Arrange(*m_sells);
}

// Account, symbol and route have to be equal in full, with no prefix match or case folding here: a
// route typed as "edgx" does not match "EDGX". A type text other than the two known ones lets both
// kinds of trade pass.
bool viewAdmTradeCombination::MatchesSearch(const itemTrade& trade) const
{
    if (trade.accid != m_accountId || FieldText(trade.secsym) != m_symbolValue ||
        FieldText(trade.route) != m_routeValue)
        return false;
    if (m_typeValue == QLatin1String("MARGIN"))
        return !trade.IsCash();
    if (m_typeValue == QLatin1String("CASH"))
        return trade.IsCash();
    return true;
}

void viewAdmTradeCombination::AddTradeRow(FormGridView& grid, const itemTrade& trade)
{
    // Skips a trade that is not open and one whose id is already listed, so adding twice gives one
    // row. The id is cast to int32_t for the grid's item data and back to uint32_t on reading,
    // which keeps its value.
    if (!trade.IsOpen() || grid.RowOfData(static_cast<int32_t>(trade.tradeid)) >= 0)
        return;
    const int row = grid.AddTopRowOfData(QString::number(trade.tradeid), static_cast<int32_t>(trade.tradeid));
    CGridCtrl& cells = *grid.Grid();
    const QString texts[] = {
        AccountNameText(trade.accid),
        TraderLoginText(trade.trid),
        SideMarkText(trade),
        FieldText(trade.secsym),
        QString::number(trade.qty),
        QString::fromStdString(FormatNumber(trade.price)),
        FieldText(trade.route),
        QString::fromStdString(GetMarketTimer().FormatTime(trade.e_date)),
        TradeTypeText(trade),
    };
    // texts starts at kColAccount, so column 1 takes texts[0] and column 9, kColType, takes
    // texts[8]; column 0 is left to AddTopRowOfData.
    for (int col = kColAccount; col < kColumnCount; ++col)
        cells.SetItemText(row, col, texts[col - kColAccount]);
    grid.SetRowTextColour(row, SideColour(trade));
}

// Works by trade id because row numbers taken before a deletion go stale: the rows below the
// deleted one move up.
void viewAdmTradeCombination::RemoveRowByTradeId(FormGridView& grid, uint32_t tradeId)
{
    const int row = grid.RowOfData(static_cast<int32_t>(tradeId));
    if (row < 0) {
        ShowMessage("Can not delete row!");
        return;
    }
    grid.Grid()->DeleteRow(row);
}

void viewAdmTradeCombination::Arrange(FormGridView& grid)
{
    // Sorted first: the title of the sorted column keeps room for its mark.
    grid.Grid()->SortTextItems(kColTime, true);
    grid.Grid()->AutoSizeColumns();
    WidenColumnsToFill(*grid.Grid());
    grid.Grid()->Refresh();
}

// --- combining and splitting ---

void viewAdmTradeCombination::OnCombine(FormGridView& grid)
{
    const std::vector<int> rows = grid.SelectedRows();
    if (rows.empty())
        return;
    const CGridCtrl& cells = *grid.Grid();
    dlgAdmTradeComb::Picked sums;
    double amount = 0;
    std::vector<uint32_t> picked;
    // Quantity and price come from the cell texts, fees and commission from the trade record; a
    // trade that is not found adds its quantity and amount but no fees.
    for (int row : rows) {
        const int qty = cells.GetItemText(row, kColQty).toInt();
        sums.shares += qty;
        amount += qty * cells.GetItemText(row, kColPrice).toDouble();
        const auto id = static_cast<uint32_t>(cells.GetItemData(row, kColTradeId));
        if (const itemTrade* trade = FindTrade(id)) {
            sums.secondFees += trade->serverValue;
            sums.ecnFees += trade->ecnFee;
            // One trade with a value other than -1 sets the flag for the whole combination.
            if (trade->commision != -1)
                sums.commission = true;
        }
        picked.push_back(id);
    }
    // Share-weighted average: 100 at 10 and 200 at 10.01 give 3002 / 300 = 10.006667 after
    // rounding to six decimals. The zero test avoids a division by zero, as when the quantity
    // texts are not numbers and toInt gives 0.
    sums.average = sums.shares == 0 ? 0 : RoundHalfUp(amount / sums.shares, kAverageDecimals);
    const itemTrade* first = FindTrade(picked.front());
    dlgAdmTradeComb dialog(first ? *first : itemTrade{}, sums, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Nothing has changed up to here, so a cancelled dialog leaves rows and map as they were. The
    // first picked id becomes the key, and OnSplit finds the entry by the id on the combination
    // row, so the dialog's result has to carry that same id.
    m_picked[picked.front()] = picked;
    for (uint32_t id : picked)
        RemoveRowByTradeId(grid, id);
    grid.Grid()->Refresh();
    AddTradeRow(*m_combinations, dialog.Result());
    Arrange(*m_combinations);
    Button(kSubmit)->setEnabled(true);
}

void viewAdmTradeCombination::OnSplit()
{
    const std::vector<int> rows = m_combinations->SelectedRows();
    if (rows.empty())
        return;
    const int row = rows.front();
    const auto it = m_picked.find(static_cast<uint32_t>(m_combinations->Grid()->GetItemData(row, kColTradeId)));
    if (it == m_picked.end())
        return;
    // The side is read from each trade, and AddTradeRow leaves out those that are no longer open.
    for (uint32_t id : it->second)
        if (const itemTrade* trade = FindTrade(id))
            AddTradeRow(trade->IsBuy() ? *m_buys : *m_sells, *trade);
    // The entry is erased after the loop that reads it. The row number is still valid, since that
    // loop adds rows to the buy and sell grids alone.
    m_picked.erase(it);
    m_combinations->Grid()->DeleteRow(row);
    for (FormGridView* grid : {m_buys, m_sells, m_combinations})
        Arrange(*grid);
}
