/*
 * Books the executed trades of one order again across several accounts at the order's average
 * price. A double-click in the order list runs LoadOrder, FillAccounts and CollectAccountGroups in
 * that order, since the later steps read the account, quantity and price that LoadOrder leaves in
 * m_current. The account commands then add and remove grid rows, and OnSubmit sends the order's
 * open trades as closed before it sends the new ones. The Submit button is the gate: a search, a
 * failed load and a finished submit close it, and CollectAccountGroups alone opens it.
 */
#include "client/backoffice/allocation/viewAdmAllocate.h"

#include "client/backoffice/allocation/AllocOrderList.h"
#include "client/backoffice/allocation/AllocationColumns.h"
#include "client/backoffice/allocation/AllocationGrid.h"
#include "client/backoffice/allocation/AllocationMath.h"
#include "client/backoffice/allocation/AllocationRights.h"
#include "client/backoffice/allocation/AllocationTexts.h"
#include "client/backoffice/allocation/dlgAllocTradeList.h"
#include "core/IUserNotify.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemDeal.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

using namespace allocation;

// Account texts are cut to this many bytes before they serve as map keys, so the insert in
// FillAccounts and the lookups through AllocMapKey must use the same length.
constexpr size_t kAccountTextKey = 29;
// An average at or below this leaves the price field empty instead of showing a zero.
constexpr double kLoadedPriceShown = 0.000001;
// Allocation marks of a booked trade: bit 17 for one that left the order's account or
// trader; bits 16 and 17 cleared for one that stays.
constexpr uint32_t kAllocatedAway = 1u << 17, kAllocationMarks = 3u << 16;

// Cuts by UTF-8 bytes, not characters, as FillAccounts does with the choice's text. Two texts that
// agree in their first 29 bytes therefore share one key.
std::string AllocMapKey(const QString& text)
{
    return text.toStdString().substr(0, kAccountTextKey);
}

} // namespace

viewAdmAllocate::viewAdmAllocate(QWidget* parent)
    : QWidget(parent), m_orders(new AllocOrderList(this)), m_allocations(new AllocationGrid(this))
{
    setObjectName(QStringLiteral("viewAdmAllocate"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Orders that have trades, doulbe click on grid to allocate trades"), this));
    layout->addWidget(m_orders, 1);
    layout->addWidget(m_allocations, 1);
    m_orders->OnInitialUpdate();
    m_allocations->OnInitialUpdate();

    m_orders->onOrderActivated = [this](int row) { OnOrderDblClk(row); };
    const struct
    {
        QPushButton* button;
        void (viewAdmAllocate::*run)();
    } commands[] = {
        {m_orders->Button(AllocOrderList::kSearch), &viewAdmAllocate::OnSearch},
        {m_orders->Button(AllocOrderList::kAverage), &viewAdmAllocate::OnAverage},
        {m_orders->Button(AllocOrderList::kShowTrades), &viewAdmAllocate::OnShowTrades},
        {m_allocations->Button(AllocationGrid::kAdd), &viewAdmAllocate::OnAddAccount},
        {m_allocations->Button(AllocationGrid::kRemove), &viewAdmAllocate::OnRemoveAccount},
        {m_allocations->Button(AllocationGrid::kSubmit), &viewAdmAllocate::OnSubmit},
    };
    // The member pointer is copied into the lambda, because the table is local to the constructor
    // and gone by the time a button is clicked.
    for (const auto& command : commands)
        connect(command.button, &QPushButton::clicked, this, [this, run = command.run] { (this->*run)(); });
    connect(m_allocations->Button(AllocationGrid::kCancel), &QPushButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });

    m_current.Init();
    // Deals are asked for only when none are held yet, so opening the screen again does not repeat
    // the request.
    if (GetDealCount() == 0)
        RequestDeals(0);
}

viewAdmAllocate::~viewAdmAllocate() = default;

void viewAdmAllocate::SetSubmitEnabled(bool on)
{
    m_allocations->Button(AllocationGrid::kSubmit)->setEnabled(on);
}

void viewAdmAllocate::ClearCurrentOrder()
{
    m_current.Init();
}

// --- Search and loading an order ---

void viewAdmAllocate::OnSearch()
{
    // The rows go: Submit waits for the next loaded order.
    SetSubmitEnabled(false);
    m_allocations->Reset(0);
    // Only the displayed totals go. m_current keeps the order loaded before, and OnShowTrades can
    // still open its trades.
    for (AllocOrderList::ControlId id : {AllocOrderList::kExeQtyField, AllocOrderList::kAvgPxField,
                                         AllocOrderList::kExeNumField, AllocOrderList::kAmountField})
        m_orders->Field(id)->clear();
    m_orders->Search();
    m_orders->Grid()->AutoSizeColumns();
    m_orders->Grid()->Refresh();
}

// A row that holds no order is ignored and leaves the loaded order as it is. A later failure
// empties m_current and disables Submit, so a half-loaded order cannot be booked.
void viewAdmAllocate::OnOrderDblClk(int row)
{
    if (!m_orders->Order(row))
        return;
    if (!LoadOrder(row)) {
        ClearCurrentOrder();
        SetSubmitEnabled(false);
        ShowOrderFields();
        return;
    }
    FillAccounts();
    // Without an open trade there is nothing to cancel and book again, so the order then counts as
    // not loaded.
    if (!CollectAccountGroups()) {
        ClearCurrentOrder();
        SetSubmitEnabled(false);
    }
    // The fields show the liquidity balance the groups just gave.
    ShowOrderFields();
}

// Starts from a copy of the order's first trade, then puts the row's totals over the copy's
// quantity, execution count and price. It can return false with m_current already filled, so the
// caller has to clear it.
bool viewAdmAllocate::LoadOrder(int row)
{
    ClearCurrentOrder();
    const AllocOrderList::OrderRow& order = *m_orders->Order(row);
    const itemTrade* trade = FindTrade(order.firstTrade);
    if (!trade) {
        ShowMessage("Invalid traderid!");
        return false;
    }
    m_current = *trade;
    // This account and trader are the pair that OnSubmit compares each row with to decide whether
    // a booked trade stays or has gone away.
    m_current.accid = OriginalAccount(*trade);
    m_current.trid = OriginalTrader(*trade);
    m_current.qty = order.qty;
    m_current.execnum = static_cast<uint8_t>(order.execs);
    // The exact average: the row shows it rounded, the booked trades carry it whole.
    m_current.price = order.averageShown ? order.average : 0;
    // Trades are booked again only once their order has finished, so an active order is refused. A
    // trade whose order is not found goes on only after a Yes.
    if (const itemOrder* placed = FindOrder(trade->orderid)) {
        if (placed->IsActive()) {
            ShowMessage(QString::asprintf("This Order is still open, QTY(%d),Open(%d)", placed->qty, placed->lvsqty)
                            .toStdString());
            return false;
        }
    } else if (ShowMessage("This trade don't have Order ID, yes=continue,no-return?", PromptButtons::YesNo) !=
               PromptAnswer::Yes) {
        return false;
    }
    return true;
}

// Offers only accounts of the same kind as the order's: the CFD and the hedge flag must both
// match. For a CFD order without the hedge flag, an account with both flags is left out. An
// account that is not found counts as neither.
void viewAdmAllocate::FillAccounts()
{
    QListWidget& list = *m_allocations->AccountList();
    list.clear();
    m_accountTexts.clear();
    const itemAccount* own = FindAccount(m_current.accid);
    const bool ownCfd = own && own->IsCFD(), ownHedge = own && own->IsHedge();
    for (const AccountChoice& choice : GetAccountChoices().entries) {
        const itemAccount* account = FindAccount(choice.accountId);
        const bool cfd = account && account->IsCFD(), hedge = account && account->IsHedge();
        if (cfd != ownCfd || hedge != ownHedge)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(choice.text), &list);
        item->setData(Qt::UserRole, choice.accountId);
        // The first choice wins when two texts share a key, since emplace does not overwrite an
        // entry.
        m_accountTexts.emplace(choice.text.substr(0, kAccountTextKey), choice.traderId);
    }
}

void viewAdmAllocate::ShowOrderFields()
{
    // Either id is enough, because the user may go on with a trade that has no order.
    const bool loaded = m_current.orderid != 0 || m_current.tradeid != 0;
    const auto show = [this](AllocOrderList::ControlId id, const QString& text) { m_orders->Field(id)->setText(text); };
    if (!loaded) {
        m_orders->SetInputs({}, {}, {}, {});
        for (AllocOrderList::ControlId id :
             {AllocOrderList::kAvgPxField, AllocOrderList::kAmountField, AllocOrderList::kExeNumField,
              AllocOrderList::kExeQtyField, AllocOrderList::kOrderIdField, AllocOrderList::kLiquidityField})
            show(id, {});
        return;
    }
    m_orders->SetInputs(AccountNameText(m_current.accid), FieldText(m_current.secsym),
                        QLatin1String(m_current.GetSideText()), FieldText(m_current.route));
    show(AllocOrderList::kAvgPxField, m_current.price > kLoadedPriceShown ? QString::asprintf("%g", m_current.price) : QString());
    // The amount is the whole quantity at the average price: 300 shares at 10.5 show 3150.
    show(AllocOrderList::kAmountField,
         m_current.qty ? QString::asprintf("%g", m_current.qty * m_current.price) : QString());
    show(AllocOrderList::kExeNumField, m_current.execnum ? QString::number(m_current.execnum) : QString());
    show(AllocOrderList::kExeQtyField, QString::number(m_current.qty));
    show(AllocOrderList::kOrderIdField, m_current.orderid ? QString::number(m_current.orderid) : QString());
    // The liquidity flag in m_current is the one of the order's first trade, so that trade decides
    // whether the balance is shown at all.
    show(AllocOrderList::kLiquidityField, m_current.HasLiquidity() ? QString::number(m_liquidity) : QString());
}

// Folds the order's open trades into one record per account, with the first trade met for an
// account as the template for its other fields. The record of the order's own account becomes the
// unallocated row and the other groups become account rows.
bool viewAdmAllocate::CollectAccountGroups()
{
    m_liquidity = 0;
    std::vector<itemTrade> groups;
    ForEachTrade([&](itemTrade& trade) {
        if (!trade.IsOpen() || trade.orderid != m_current.orderid)
            return;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const itemTrade& g) { return g.accid == trade.accid; });
        if (group == groups.end()) {
            groups.push_back(trade);
        } else {
            // FoldAverage needs the group's quantity from before this trade, so the price has to
            // be updated ahead of the sum.
            group->price = FoldAverage(group->qty, group->price, trade.qty, trade.price);
            group->qty += trade.qty;
        }
        // Trades that add liquidity count up and other flagged ones count down: 500 shares adding
        // and 200 not adding give a balance of 300.
        if (trade.HasLiquidity())
            m_liquidity += trade.AddsLiquidity() ? trade.qty : -trade.qty;
    });
    if (groups.empty())
        return false;

    SetSubmitEnabled(true);
    m_allocations->Reset(m_current.qty);
    const auto own = std::find_if(groups.begin(), groups.end(),
                                  [&](const itemTrade& g) { return g.accid == m_current.accid; });
    // When the order's own account has no open trade left, the first group lends its fields to the
    // unallocated row, which then gets the order's account and trader and a quantity of 0.
    itemTrade unallocated = own != groups.end() ? *own : groups.front();
    if (own == groups.end()) {
        unallocated.accid = m_current.accid;
        unallocated.trid = m_current.trid;
        unallocated.qty = 0;
    }
    unallocated.price = m_current.price;
    m_allocations->SetUnallocated(unallocated);
    for (itemTrade& group : groups) {
        if (group.accid == m_current.accid)
            continue;
        // The group's own average gives way to the order's, so that each account is booked at the
        // same price.
        group.price = m_current.price;
        const itemAccount* account = FindAccount(group.accid);
        // The text stays empty when the trader is not the current one and the account is not
        // found. OnRemoveAccount refuses a row without a text.
        QString text;
        if (group.trid == CurrentTrader.id)
            text = AccountNameText(group.accid);
        else if (account)
            text = TraderLoginText(group.trid) + QLatin1Char(':') + AccountNameText(group.accid);
        m_allocations->Append(group, text);
    }
    m_allocations->SetLiquidityTitle(own != groups.end() && own->HasLiquidity());
    m_allocations->Grid()->AutoSizeColumns();
    m_allocations->Grid()->Refresh();
    return true;
}

// --- the accounts ---

void viewAdmAllocate::OnAddAccount()
{
    QListWidget& list = *m_allocations->AccountList();
    QListWidgetItem* item = list.currentItem();
    // A list's current item can stay current after it is deselected, so both conditions are
    // checked.
    if (!item || !item->isSelected()) {
        ShowMessage("Please select one item");
        return;
    }
    const uint32_t accountId = item->data(Qt::UserRole).toUInt();
    if (m_allocations->RowOfAccount(accountId) >= 0) {
        ShowMessage("This Account have existed on right side!");
        return;
    }
    const itemTrade* unallocated = m_allocations->Record(1);
    if (!unallocated) {
        ShowMessage("Unallocated is null!");
        return;
    }
    // The unallocated row is the template: the new record keeps its symbol, side and price and
    // gets its own account and a quantity of 0. If the map has no trader for the text, the
    // unallocated row's trader stays as well.
    itemTrade record = *unallocated;
    const std::string key = AllocMapKey(item->text());
    if (const auto it = m_accountTexts.find(key); it != m_accountTexts.end())
        record.trid = it->second;
    record.accid = accountId;
    record.qty = 0;
    m_allocations->Append(record, item->text());
    const int row = m_allocations->RowOfAccount(accountId);
    m_allocations->ShowAllocationRow(row);
    m_allocations->Grid()->setFocus();
    // The focus goes to the cell the user fills in next, the percentage or the quantity, depending
    // on the grid's mode.
    m_allocations->Grid()->SetFocusCell(row, m_allocations->PercentMode() ? kPercent : kQty);
    // The map entry and the list item go together, and OnRemoveAccount brings both back. Deleting
    // the item also takes it out of its list.
    m_accountTexts.erase(key);
    delete item;
}

void viewAdmAllocate::OnRemoveAccount()
{
    const CCellID focus = m_allocations->Grid()->GetFocusCell();
    const int row = focus.row;
    // Row 1 holds the unallocated record, so accounts can be removed from row 2 on.
    if (row < 2 || !m_allocations->Record(row)) {
        ShowMessage("Please pick up some Account!");
        return;
    }
    const QString text = m_allocations->AccountText(row);
    if (text.isEmpty()) {
        ShowMessage("Please select one account!");
        return;
    }
    const itemTrade& record = *m_allocations->Record(row);
    QListWidget& list = *m_allocations->AccountList();
    // The account may still be in the list, as when its row came from an existing trade, so it is
    // added only if its text is missing.
    if (list.findItems(text, Qt::MatchExactly).isEmpty()) {
        auto* item = new QListWidgetItem(text, &list);
        item->setData(Qt::UserRole, record.accid);
    }
    m_accountTexts.emplace(AllocMapKey(text), record.trid);
    // The removed shares return to the unallocated row: 200 there and 300 removed make 500. This
    // has to come before Remove, because record refers to the row being taken away.
    m_allocations->Record(1)->qty += record.qty;
    m_allocations->Remove(row);
    m_allocations->ShowAllocationRow(1);
}

// --- Submit ---

bool viewAdmAllocate::MayAllocate() const
{
    // The order's own account is checked even if no shares stay on it, because its trades are
    // cancelled too. Rows without a quantity are left out, as nothing is booked to them.
    std::vector<uint32_t> accounts{m_current.accid};
    for (const itemTrade* record : m_allocations->Records())
        if (record->qty > 0)
            accounts.push_back(record->accid);
    return MayAllocateTo(accounts);
}

void viewAdmAllocate::OnSubmit()
{
    // Never the order's trades cancelled without the rows that book them again.
    if (!m_allocations->Button(AllocationGrid::kSubmit)->isEnabled() || !m_allocations->Record(1) ||
        m_current.orderid == 0) {
        ShowMessage("No order is loaded: double-click an order of the list first.");
        return;
    }
    if (!MayAllocate()) {
        ShowMessage(kAllocationRefusal);
        return;
    }
    // The trades are copied first and sent afterwards, so no update goes out while ForEachTrade is
    // still walking them.
    std::vector<itemTrade> cancels;
    ForEachTrade([&](itemTrade& trade) {
        if (trade.IsOpen() && trade.orderid == m_current.orderid)
            cancels.push_back(trade);
    });
    for (const itemTrade& stored : cancels) {
        itemTrade cancel = stored;
        cancel.SetOpen(false);
        // Compare marks what differs from the stored trade, here the open flag. The id is the same
        // in both, so its bit is added by hand to tell which trade is meant.
        cancel.SendUpdate(itemTrade::kBitTradeId | cancel.Compare(stored));
    }
    const itemTrade none;
    for (const itemTrade* record : m_allocations->Records()) {
        if (record->qty <= 0)
            continue;
        itemTrade booked = *record;
        // With the id cleared and the comparison made against an empty trade, the record goes out
        // as a new trade and not as a change to the one it was copied from.
        booked.tradeid = 0;
        CopyText(booked.conftxt, "Trade Allocated!");
        booked.SetOpen(true);
        // Both account and trader must match for a trade to count as staying. Going away sets bit
        // 17 and leaves bit 16 as copied; staying clears both, so marks from an earlier allocation
        // do not survive.
        if (booked.accid != m_current.accid || booked.trid != m_current.trid)
            booked.status |= kAllocatedAway;
        else
            booked.status &= ~kAllocationMarks;
        booked.SendUpdate(booked.Compare(none));
    }
    ShowMessage("It's done!");
    // Keeps the same rows from being booked a second time; the next loaded order enables the
    // button again.
    SetSubmitEnabled(false);
}

// --- CAL and the order's trades ---

void viewAdmAllocate::OnAverage()
{
    // The selection's rows by its row bands, and each row's order as the list holds it
    // (a row below the top ones holds no cells until it is shown).
    const std::vector<int> rows = m_orders->Grid()->GetSelectedRowsInOrder(1);
    if (rows.empty())
        return;
    const AllocOrderList::OrderRow* first = m_orders->Order(rows.front());
    if (!first)
        return;
    const QString symbol = first->symbol;
    // Only the first letter of the side counts, so sides that begin with S are pooled and reported
    // as Sell.
    const QString side = first->side.left(1);
    int shares = 0, valid = 0;
    double amount = 0;
    for (int row : rows) {
        const AllocOrderList::OrderRow* order = m_orders->Order(row);
        // The first selected row sets the symbol and side. Rows that differ are left out of the
        // average but still count in the total: three rows with one of another symbol give Total 3
        // and Valid 2.
        if (!order || order->symbol.compare(symbol, Qt::CaseInsensitive) != 0 || !order->side.startsWith(side))
            continue;
        ++valid;
        shares += order->qty;
        // The average as the list shows it.
        amount += order->qty * (order->averageShown ? QString::asprintf("%g", order->average).toDouble() : 0.0);
    }
    // Guards the division below. As an example of the result, 100 shares at 10 and 300 at 12
    // amount to 4600, which gives 11.5.
    if (shares == 0)
        return;
    ShowMessage(QString::asprintf("Average Trade:  %s  \"%s\"  shares:%d  AvgPx:%g\nTotal: %d   Valid:%d",
                                  side == QLatin1String("S") ? "Sell" : "Buy", symbol.toLatin1().constData(), shares,
                                  amount / shares, static_cast<int>(rows.size()), valid)
                    .toStdString());
}

void viewAdmAllocate::OnShowTrades()
{
    if (m_current.orderid == 0)
        return;
    dlgAllocTradeList dialog(m_current.orderid, this);
    dialog.exec();
}
