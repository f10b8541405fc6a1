// The in-place edits of the average-price allocation grid: a sub-account's quantity
// within the combination's total, and its commission.
#include "client/backoffice/allocation/AllocationMath.h"
#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/TradeCombinationObject.h"
#include "client/backoffice/allocation/viewAdmAvgPriceAllocation.h"
#include "core/IUserNotify.h"
#include "records/itemTrade.h"
#include "ui/grid/CGridCtrl.h"

#include <algorithm>
#include <limits>

// Rows without an allocation are ignored, and so is an edit in a column other than quantity and
// commission.
void viewAdmAvgPriceAllocation::OnEndEdit(int row, int col)
{
    itemTrade* allocation = AllocationOfRow(row);
    if (!allocation)
        return;
    const QString text = m_allocationGrid->Grid()->GetItemText(row, col).trimmed();
    if (col == kColQty)
        EditQty(row, *allocation, text);
    else if (col == kColComm)
        EditCommission(row, *allocation, text);
}

// Checks the typed quantity against the combination's total before touching the allocation, so a
// refused edit can restore the cell from the unchanged record.
void viewAdmAvgPriceAllocation::EditQty(int row, itemTrade& allocation, const QString& text)
{
    CGridCtrl& grid = *m_allocationGrid->Grid();
    const auto refuse = [&](const char* message) {
        grid.SetItemText(row, kColQty, QString::number(allocation.qty));
        grid.RedrawCell(row, kColQty);
        ShowMessage(message);
        grid.SetFocusCell(row, kColQty);
    };
    const std::optional<int64_t> typed = allocation::TypedCount(text);
    if (!typed) {
        refuse("Number only and positive !");
        return;
    }
    // TypedCount may return the largest 64-bit value; halving that limit keeps the sum in the next
    // test from overflowing.
    const long long n = std::min<long long>(*typed, std::numeric_limits<long long>::max() / 2);
    // The row's own old quantity is left out because the new one replaces it. With a total of 1000
    // and 700 held by the other allocations, 300 is taken and 301 refused.
    if (m_current->GetAllocatedElsewhere(&allocation) + n > m_current->Total()) {
        refuse("More than total share of combination trade, Please input again!");
        return;
    }
    allocation.qty = static_cast<int32_t>(n);
    grid.SetItemText(row, kColQty, QString::number(allocation.qty));
    grid.RedrawCell(row, kColQty);
    // The remainder depends on this quantity, so it is shown again after each accepted edit.
    ShowSharesLeft();
}

// Unlike the allocation grid's commission edit, an emptied cell is read here as an amount of 0,
// not as the default commission; "-1" typed out gives the default.
void viewAdmAvgPriceAllocation::EditCommission(int row, itemTrade& allocation, const QString& text)
{
    CGridCtrl& grid = *m_allocationGrid->Grid();
    const std::optional<double> amount = allocation::TypedCommission(text);
    if (!amount) {
        grid.SetItemText(row, kColComm, QString::asprintf("%.2f", allocation::kDefaultCommission));
        grid.RedrawCell(row, kColComm);
        ShowMessage("Digital only !");
        grid.SetFocusCell(row, kColComm);
        return;
    }
    allocation.commision = *amount;
    // The cell shows two decimals while the record keeps the amount as typed.
    grid.SetItemText(row, kColComm, QString::asprintf("%.2f", *amount));
    grid.RedrawCell(row, kColComm);
}
