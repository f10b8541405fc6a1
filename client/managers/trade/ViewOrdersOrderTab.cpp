// The orders tab: one row per working order the trader may see, newest on top, and
// the commands that cancel, replace and change them.
#include "client/managers/grids/BatchedCommand.h"
#include "client/managers/trade/CancelReplace.h"
#include "client/managers/trade/OrderCommands.h"
#include "client/managers/trade/OrderRowTexts.h"
#include "client/managers/trade/OrderTabColumns.h"
#include "client/managers/trade/OrderWidestTexts.h"
#include "client/managers/trade/ViewOrders.h"
#include "core/IUserNotify.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnWidths.h"
#include "ui/grid/GridDefs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The trader's own orders and those of accounts linked to him.
bool MayShowOrder(const itemOrder& order)
{
    return FindAcctLink(CurrentTrader.id, order.accid) || order.entrid == CurrentTrader.id;
}

bool IsLive(const itemOrder& order)
{
    return order.IsActive() || order.IsWorking();
}

bool IsOwnOrder(const itemOrder& order)
{
    return order.trid == CurrentTrader.id || order.entrid == CurrentTrader.id;
}

} // namespace

bool ViewOrders::IndexMatchesRows(const CGridCtrlEx& grid) const
{
    return grid.RowsStamp() == m_indexedStamp && m_orderRows.Size() == grid.GetRowCount() - 1;
}

int ViewOrders::FindOrderRow(uint32_t orderid)
{
    const CGridCtrlEx* grid = OrdersGrid();
    if (!grid)
        return -1;
    // The index follows every row this tab adds or drops; rows changed another way (a
    // sort, a refill, a row's data rewritten) change the grid's rows stamp, and the
    // rows are indexed again here.
    if (!IndexMatchesRows(*grid)) {
        ReindexOrderRows();
        if (!IndexMatchesRows(*grid)) {
            // An id stands in more than one row (rows not made by this tab): the index
            // cannot tell the rows apart, and they are searched from the top.
            for (int row = 1; row < grid->GetRowCount(); ++row)
                if (static_cast<uint32_t>(grid->GetItemData(row, ordertab::kCancel)) == orderid)
                    return row;
            return -1;
        }
    }
    return m_orderRows.Row(orderid);
}

void ViewOrders::ReindexOrderRows()
{
    std::vector<uint32_t> ids;
    if (const CGridCtrlEx* grid = OrdersGrid()) {
        ids.reserve(static_cast<size_t>(grid->GetRowCount()));
        for (int row = 1; row < grid->GetRowCount(); ++row)
            ids.push_back(static_cast<uint32_t>(grid->GetItemData(row, ordertab::kCancel)));
        m_indexedStamp = grid->RowsStamp();
    }
    m_orderRows.Rebuild(ids);
}

itemOrder* ViewOrders::OrderOfRow(int row) const
{
    const CGridCtrlEx* grid = OrdersGrid();
    if (!grid || row < 1 || row >= grid->GetRowCount())
        return nullptr;
    return FindOrder(static_cast<uint32_t>(grid->GetItemData(row, ordertab::kCancel)));
}

int ViewOrders::OnOrderUpdate(const itemOrder& order, uint32_t mask)
{
    CGridCtrlEx* grid = OrdersGrid();
    if (!grid)
        return 1;
    if (!MayShowOrder(order))
        return 1;
    const bool live = IsLive(order);
    int row = FindOrderRow(order.orderid);
    // An index that matches the rows follows the rows added and dropped below, and
    // takes the stamp they leave.
    const bool indexed = IndexMatchesRows(*grid);
    if (row < 0) {
        if (!live)
            return 1;
        row = grid->GetRowCount() <= 1 ? grid->InsertRow(QStringLiteral("X")) : grid->InsertRow(QStringLiteral("X"), 1);
        m_orderRows.InsertTop(order.orderid);
        grid->SetItemData(row, ordertab::kCancel, static_cast<int32_t>(order.orderid));
        if (indexed)
            m_indexedStamp = grid->RowsStamp();
        for (int col = 0; col < ordertab::kCount; ++col)
            if (ordertab::kColumns[static_cast<size_t>(col)].rightAligned)
                grid->SetItemFormat(row, col, kRightCellFormat);
        mask = ordertab::kAllBits;
    } else if (!live) {
        // The rows below move up on screen; the grid paints the strip uncovered.
        grid->DeleteRow(row);
        m_orderRows.Remove(order.orderid);
        if (indexed)
            m_indexedStamp = grid->RowsStamp();
        m_shownRows.Forget(order.orderid);
        return 1;
    }
    WriteOrderRow(row, order, mask);
    if (grid->GetRowCount() > kRowLimit) {
        // Off the bottom, where the rows are usually off screen. Writing the row moved
        // no rows unless the stamp says so.
        const bool stillIndexed = IndexMatchesRows(*grid);
        for (int dropped = grid->GetRowCount() - 1; dropped >= kRowLimit; --dropped) {
            m_shownRows.Forget(static_cast<uint32_t>(grid->GetItemData(dropped, ordertab::kCancel)));
            grid->DeleteRow(dropped);
        }
        m_orderRows.KeepTop(kRowLimit - 1);
        if (stillIndexed)
            m_indexedStamp = grid->RowsStamp();
    }
    if (SizeColumnsPending(kOrdersTab)) {
        FitOrderColumns(*grid);
        grid->Refresh();
        SetSizeColumnsPending(kOrdersTab, false);
    }
    // Nothing more to repaint: a new row's insert moved the rows below on screen, and
    // every cell written asked for its own repaint.
    return 1;
}

void ViewOrders::FitOrderColumns(CGridCtrl& grid)
{
    grid.AutoSizeColumns();
    for (const auto& [col, widest] : {std::pair{ordertab::kStatus, orderwidest::kStatus},
                                      std::pair{ordertab::kType, orderwidest::kType},
                                      std::pair{ordertab::kQty, orderwidest::kShares},
                                      std::pair{ordertab::kOpen, orderwidest::kShares},
                                      std::pair{ordertab::kPrice, orderwidest::kPrice},
                                      std::pair{ordertab::kCreateTime, orderwidest::kDateTime}})
        WidenColumnToText(grid, col, QString::fromLatin1(widest));
}

void ViewOrders::WriteOrderRow(int row, const itemOrder& order, uint32_t mask)
{
    CGridCtrlEx& grid = *OrdersGrid();
    // A record repeats most of an order's fields; only the columns whose fields changed
    // are formatted, and only the cells whose text changed are written (and repainted).
    // The "X" column keeps the text its row was inserted with.
    const uint32_t columns = m_shownRows.Update(order, mask) & ~(1u << ordertab::kCancel);
    ordertab::FormattedText formatted;
    for (uint32_t todo = columns; todo; todo &= todo - 1) {
        const int col = std::countr_zero(todo);
        ordertab::FormatCell(order, col, formatted);
        if (formatted.IsLatin1())
            grid.ChangeItemText(row, col, formatted.Latin1());
        else
            grid.ChangeItemText(row, col, formatted.text);
    }
    if (mask & itemOrder::kBitStatus) {
        const COLORREF text = order.IsBuy() ? m_settings.buyText : m_settings.sellText;
        const CGridCellBase* first = grid.GetCell(row, 0);
        if (first && first->GetTextClr() == text && first->GetBackClr() == m_settings.ordersBack)
            return;
        grid.SetRowColours(row, text, m_settings.ordersBack);
    }
}

// New rows go on top and the tab keeps the newest kRowLimit - 1: a long day makes only
// the rows that stay, not the older ones the cap would cut off the bottom.
void ViewOrders::FillOrders()
{
    m_shownRows.Clear();
    std::vector<const itemOrder*> shown;
    ForEachOrder([&shown](const itemOrder& order) {
        if (MayShowOrder(order) && IsLive(order))
            shown.push_back(&order);
    });
    const size_t from = shown.size() - std::min(shown.size(), static_cast<size_t>(kRowLimit - 1));
    for (size_t i = from; i < shown.size(); ++i)
        OnOrderUpdate(*shown[i], ordertab::kAllBits);
}

itemOrder* ViewOrders::FocusOrder() const
{
    const CGridCtrlEx* grid = OrdersGrid();
    if (!grid)
        return nullptr;
    return OrderOfRow(grid->GetFocusCell().row);
}

bool ViewOrders::OrderLinkUp() const
{
    return ordercommands::OrderLinkUp();
}

void ViewOrders::OnOrdersClick(int row, int col)
{
    if (m_currentTab != kOrdersTab || col != ordertab::kCancel || row < 1)
        return;
    const itemOrder* order = OrderOfRow(row);
    if (order && ordercommands::CancelFromCell(*order))
        ClearSelection(*OrdersGrid());
}

void ViewOrders::OnCancel()
{
    if (m_currentTab != kOrdersTab)
        return;
    const itemOrder* order = FocusOrder();
    if (!order || !order->IsActive())
        return;
    if (!OrderLinkUp())
        return;
    order->SendCancel(0);
    ClearSelection(*OrdersGrid());
}

void ViewOrders::OnCancelAll()
{
    if (m_currentTab != kOrdersTab)
        return;
    std::vector<uint32_t> ids;
    ForEachOrder([&ids](itemOrder& order) {
        if (order.IsActive() && IsOwnOrder(order))
            ids.push_back(order.orderid);
    });
    if (!ids.empty())
        ClearSelection(*OrdersGrid());
    CancelOpenOrders(std::move(ids));
}

void ViewOrders::OnCancelSymbol()
{
    if (m_currentTab != kOrdersTab)
        return;
    const itemOrder* focus = FocusOrder();
    if (!focus)
        return;
    const std::string symbol = focus->secsym;
    std::vector<uint32_t> ids;
    ForEachOrder([&](itemOrder& order) {
        if (order.IsActive() && IsOwnOrder(order) && symbol == order.secsym)
            ids.push_back(order.orderid);
    });
    CancelOpenOrders(std::move(ids));
}

void ViewOrders::OnCancelReplace()
{
    if (m_currentTab != kOrdersTab)
        return;
    const itemOrder* order = FocusOrder();
    if (!order || !OrderLinkUp())
        return;
    RunCancelReplace(this, order);
}

void ViewOrders::OnCancelRange()
{
    if (const itemOrder* order = FocusOrder(); order && ordercommands::CancelRange(*order))
        ClearSelection(*OrdersGrid());
}

void ViewOrders::OnModifyRange()
{
    if (const itemOrder* order = FocusOrder())
        ordercommands::ModifyRange(this, *order);
}
