// The in-place edits of the allocation grid: quantity and percent by the mode chosen,
// commission and liquidity mark; a refused edit writes the cell's old text back.
#include "client/backoffice/allocation/AllocationGrid.h"

#include "client/backoffice/allocation/AllocationColumns.h"
#include "client/backoffice/allocation/AllocationMath.h"
#include "core/IUserNotify.h"
#include "platform/ISoundPlayer.h"
#include "ui/grid/CGridCtrl.h"

#include <limits>

namespace {

using namespace allocation;

constexpr int kRefusalBeepHz = 910, kRefusalBeepMs = 160;
// The floor lies a hair below zero so that a value such as -0.00000001 still counts as zero.
constexpr double kLowestCommission = -0.0000001;

} // namespace

// Rebuilds the text from the record instead of remembering what the cell held. This works because
// the edit methods change a record only after every check has passed. While the total is 0, only
// the account column gets a text and the others go blank.
void AllocationGrid::Restore(int row, int col)
{
    const auto it = m_rows.find(RowId(row));
    if (it != m_rows.end())
        Grid()->SetItemText(row, col, col == kAccount || m_total != 0 ? CellText(it->second, col) : QString());
    Grid()->RedrawCell(row, col);
}

// The cell is put right before the message appears, and the focus then goes back to it so the user
// can type again.
void AllocationGrid::Refuse(int row, int col, const char* text)
{
    Restore(row, col);
    ShowMessage(text);
    Grid()->SetFocusCell(row, col);
}

void AllocationGrid::RefuseAndBeep(int row, int col)
{
    Restore(row, col);
    SoundPlayer().PlayTone(kRefusalBeepHz, kRefusalBeepMs);
}

// The check on both records comes first because EditQty and EditPercent dereference Record(1) and
// Record(row) without testing them. The cell already holds the typed text here, so each path
// either books it or puts the record's value back.
void AllocationGrid::OnEndEdit(int row, int col)
{
    if (!Record(1) || !Record(row)) {
        ShowMessage("No itemTrader with this line!");
        return;
    }
    const QString text = Grid()->GetItemText(row, col).trimmed();
    // Row 1 is the remainder: its quantity moves only as the counterpart of an edit in another
    // row, so typing into it is refused whatever the column.
    if (row == 1) {
        RefuseAndBeep(row, col);
        return;
    }
    switch (col) {
    case kQty:
        EditQty(row, text);
        break;
    case kPercent:
        EditPercent(row, text);
        break;
    case kComm:
        EditCommission(row, text);
        break;
    case kLiq:
        EditLiquidity(row, text);
        break;
    default:
        RefuseAndBeep(row, col);
        break;
    }
    // An edit may have changed texts in row 1 as well as in its own row, so the widths are fitted
    // again for the whole grid.
    Grid()->AutoSizeColumns();
    Grid()->Refresh();
}

// Moves shares between row 1 and this row so that their sum stays the same. With 300 unallocated
// and 200 in the row, typing 450 leaves 50 unallocated; typing 600 would leave -100 and is
// refused.
void AllocationGrid::EditQty(int row, const QString& text)
{
    if (PercentMode()) {
        Refuse(row, kQty, "Please check radion buttton \"Assign By Qty\" !");
        return;
    }
    const std::optional<int64_t> typed = TypedCount(text);
    // TypedCount answers overlong digits with the largest 64-bit value, so the range is tested
    // before the cast to int below.
    if (!typed || *typed > std::numeric_limits<int>::max()) {
        Refuse(row, kQty, "Number only and positive !");
        return;
    }
    const int n = static_cast<int>(*typed);
    itemTrade& unallocated = *Record(1);
    itemTrade& record = *Record(row);
    // The row's old quantity is given back before the new one is taken. The sum is 64-bit because
    // two int quantities can overflow an int.
    const long long left = static_cast<long long>(unallocated.qty) + record.qty - n;
    if (left < 0) {
        Refuse(row, kQty, "Don't have enough share to assign, please decrease another account's share first!");
        return;
    }
    unallocated.qty = static_cast<int32_t>(left);
    record.qty = n;
    ShowAllocationRow(1);
    ShowAllocationRow(row);
}

// Turns the percent into shares and then shifts them like EditQty. With a total of 1000, 300
// unallocated and 200 in the row, 40 percent gives 400 shares and leaves 100 in row 1.
void AllocationGrid::EditPercent(int row, const QString& text)
{
    if (!PercentMode()) {
        Refuse(row, kPercent, "Please check radion buttton \"Assign By Percent\" !");
        return;
    }
    const std::optional<int64_t> typed = TypedCount(text);
    if (!typed || *typed > std::numeric_limits<int>::max()) {
        Refuse(row, kPercent, "Number only and positive !");
        return;
    }
    const int percent = static_cast<int>(*typed);
    itemTrade& unallocated = *Record(1);
    itemTrade& record = *Record(row);
    const int q = QuantityForPercent(percent, unallocated.qty, record.qty, m_total);
    if (q < 0) {
        Refuse(row, kPercent, "Out of the range!");
        return;
    }
    // This must come before the row's quantity is overwritten, since it still needs the old one.
    unallocated.qty = unallocated.qty + record.qty - q;
    record.qty = q;
    ShowAllocationRow(1);
    ShowAllocationRow(row);
}

void AllocationGrid::EditCommission(int row, const QString& text)
{
    // An emptied cell books the default commission, as its message says.
    const std::optional<double> typed = text.isEmpty() ? kDefaultCommission : TypedCommission(text);
    if (!typed) {
        Refuse(row, kComm, "Digital only or empty for default!");
        return;
    }
    const double value = *typed;
    // The default commission is -1, below the floor, so it is exempted by an exact comparison
    // first.
    if (value != kDefaultCommission && value < kLowestCommission) {
        Refuse(row, kComm, "Commission should be positive or empty that use default!");
        return;
    }
    Record(row)->commision = value;
    ShowAllocationRow(row);
}

void AllocationGrid::EditLiquidity(int row, const QString& text)
{
    // Only an order that carries a liquidity indicator takes a mark.
    if (Grid()->GetItemText(1, kLiq).isEmpty()) {
        Restore(row, kLiq);
        return;
    }
    // The first character alone decides the mark; ShowAllocationRow then writes the row from the
    // record.
    if (!text.startsWith(QLatin1Char('+')) && !text.startsWith(QLatin1Char('-'))) {
        Refuse(row, kLiq, "Please input '+'or '-' for liquidity trade!");
        return;
    }
    itemTrade& record = *Record(row);
    if (text.startsWith(QLatin1Char('+')))
        record.status |= itemTrade::kAddsLiquidity;
    else
        record.status &= ~itemTrade::kAddsLiquidity;
    ShowAllocationRow(row);
}
