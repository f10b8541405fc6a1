/*
 * Keeps the planned split of one order as trade records, one per account, and shows them in an
 * editable grid. Reset must come first, as it sets the total that the percentages are worked out
 * from and drops the earlier records; SetUnallocated and Append then add records. m_keys and
 * m_rows hold the same account ids and are changed together, after which UpdateRecord brings the
 * grid row in line. Callers change a record through the pointer from Record and then call
 * ShowAllocationRow to redraw it.
 */
#include "client/backoffice/allocation/AllocationGrid.h"

#include "client/backoffice/allocation/AllocationColumns.h"
#include "client/backoffice/allocation/AllocationMath.h"
#include "ui/controls/NumberBoxText.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

using namespace allocation;

constexpr int kAllocationFilterButton = 1156, kAllocationClearButton = 1312;

TraderManagerView::Traits AllocationTraits()
{
    return AdminManagerView::BackOfficeTraits(false);
}

AdminManagerView::AdminTraits AllocationAdminTraits()
{
    AdminManagerView::AdminTraits a;
    a.fit = false;
    a.statistic = false;
    a.numericColumns = {kQty, kPercent, kComm, kEcnFee, kAmount};
    a.newRowsOnTop = false;
    return a;
}

} // namespace

AllocationGrid::AllocationGrid(QWidget* parent)
    : AdminManagerView(AllocationTraits(), AllocationAdminTraits(), parent)
{
    setObjectName(QStringLiteral("AllocationGrid"));
}

AllocationGrid::~AllocationGrid() = default;

void AllocationGrid::SetUpColumns(CGridCtrl& grid)
{
    SetHeaderRow(grid, kAllocationColumnCount, [](int col) { return kAllocationTitles[col]; });
}

void AllocationGrid::BuildPanel()
{
    QWidget* panel = PanelWidget();
    m_accounts = new QListWidget(panel);
    m_accounts->setObjectName(QString::number(kAccountList));
    AddField("Accounts", m_accounts);
    m_byQty = new QRadioButton(QStringLiteral("Assign by Qty"), panel);
    m_byQty->setObjectName(QString::number(kByQty));
    // Quantity mode is the starting choice. Radio buttons with the same parent exclude each other,
    // so PercentMode needs to ask only one of them.
    m_byQty->setChecked(true);
    m_byPercent = new QRadioButton(QStringLiteral("Assign by percent"), panel);
    m_byPercent->setObjectName(QString::number(kByPercent));
    AddField("", m_byQty);
    AddField("", m_byPercent);
    AddButton(kAdd, ">>");
    AddButton(kRemove, "<<");
    // Submit starts disabled, so it cannot be pressed until other code enables it.
    AddButton(kSubmit, "Submit")->setEnabled(false);
    AddButton(kCancel, "Cancel");
}

void AllocationGrid::OnSetUp()
{
    AdminManagerView::OnSetUp();
    Grid()->SetFixedColumnCount(1);
    Grid()->SetEditable(true);
    // The rows come from the loaded order only.
    for (int id : {kAllocationFilterButton, kAllocationClearButton})
        if (QPushButton* button = Button(id))
            button->hide();
}

bool AllocationGrid::PercentMode() const
{
    return m_byPercent->isChecked();
}

// The containers are emptied before the refill, so that it finds no record of the order loaded
// before.
void AllocationGrid::Reset(int total)
{
    m_total = total;
    m_keys.clear();
    m_rows.clear();
    FillFromStore();
}

// Has to run before the receiving accounts are appended, because new rows go to the bottom and
// this one belongs in row 1.
void AllocationGrid::SetUnallocated(const itemTrade& record)
{
    Append(record, QStringLiteral("Unallocated"));
}

// The account id is the row's key, so the account must not be in the grid already: a second record
// would replace the first in m_rows.
void AllocationGrid::Append(const itemTrade& record, const QString& accountText)
{
    m_keys.push_back(record.accid);
    m_rows[record.accid] = Allocation{record, accountText};
    // Comes after both containers are filled, because WriteCells takes its texts from m_rows.
    UpdateRecord(record.accid, kAllBits);
}

// The pointer leads into m_rows and stays valid when other accounts are added, but not after this
// row is removed or the grid is reset. Changing the record does not redraw its cells.
itemTrade* AllocationGrid::Record(int row)
{
    if (!Grid() || row < 1 || row >= Grid()->GetRowCount())
        return nullptr;
    const auto it = m_rows.find(RowId(row));
    return it == m_rows.end() ? nullptr : &it->second.record;
}

const itemTrade* AllocationGrid::Record(int row) const
{
    // The cast only shares the lookup; the other overload changes no member.
    return const_cast<AllocationGrid*>(this)->Record(row);
}

QString AllocationGrid::AccountText(int row) const
{
    if (!Record(row))
        return {};
    // at() cannot throw here, as Record has just found the same key.
    return m_rows.at(RowId(row)).text;
}

void AllocationGrid::Remove(int row)
{
    if (!Record(row))
        return;
    // The id is read while the row still exists and is needed after the record is gone.
    const uint32_t id = RowId(row);
    m_rows.erase(id);
    // The search relies on Append having put the id into both containers; erasing at end() would
    // be undefined.
    m_keys.erase(std::find(m_keys.begin(), m_keys.end(), id));
    UpdateRecord(id, 0);
}

// Follows the grid's row order and includes the Unallocated record. Without a grid the result is
// empty.
std::vector<const itemTrade*> AllocationGrid::Records() const
{
    std::vector<const itemTrade*> records;
    for (int row = 1; Grid() && row < Grid()->GetRowCount(); ++row)
        if (const itemTrade* record = Record(row))
            records.push_back(record);
    return records;
}

void AllocationGrid::SetLiquidityTitle(bool liquidity)
{
    Grid()->SetItemText(0, kLiq, liquidity ? QStringLiteral("Liq+/-") : QStringLiteral(" "));
}

QString AllocationGrid::CellText(const Allocation& allocation, int col) const
{
    const itemTrade& record = allocation.record;
    switch (col) {
    case kAccount:
        return allocation.text;
    case kQty:
        return QString::number(record.qty);
    case kPercent:
        return QString::number(PercentOf(record.qty, m_total));
    case kComm:
        return NumberBoxText(record.commision);
    case kEcnFee:
        return QString::asprintf("%g", record.ecnFee);
    case kLiq:
        // There are three outcomes: blank for a record without liquidity, plus when it adds
        // liquidity and minus otherwise.
        if (!record.HasLiquidity())
            return {};
        return record.AddsLiquidity() ? QStringLiteral("+") : QStringLiteral("-");
    case kAmount:
        // %f writes six decimals, so 300 at 12.5 reads 3750.000000.
        return QString::asprintf("%f", record.qty * record.price);
    default:
        return {};
    }
}

void AllocationGrid::WriteCells(int row, uint32_t id, uint32_t)
{
    QStringList texts(kAllocationColumnCount);
    if (!RowTextsOf(id, texts))
        return;
    Grid()->SetItemText(row, kAccount, texts[kAccount]);
    // Without a total only the account text is written, and the figure cells keep what they hold.
    if (m_total == 0)
        return;
    for (int col = kQty; col < kAllocationColumnCount; ++col)
        Grid()->SetItemText(row, col, texts[col]);
}

bool AllocationGrid::RowTextsOf(uint32_t id, QStringList& texts) const
{
    const auto it = m_rows.find(id);
    if (it == m_rows.end())
        return false;
    texts[kAccount] = it->second.text;
    // Without a total the figures stay blank.
    for (int col = kQty; m_total != 0 && col < kAllocationColumnCount; ++col)
        texts[col] = CellText(it->second, col);
    return true;
}

// Redraws one row after its record was changed and refits the columns, since the new figures may
// be wider. A row without a record is ignored.
void AllocationGrid::ShowAllocationRow(int row)
{
    if (!Record(row))
        return;
    WriteCells(row, RowId(row), kAllBits);
    Grid()->AutoSizeColumns();
    Grid()->Refresh();
}

void AllocationGrid::OnGridNotification(int code, int row, int col)
{
    // A finished cell edit is handled here and not passed on; other notifications go to the base
    // class.
    if (code == LVN_ENDLABELEDIT) {
        OnEndEdit(row, col);
        return;
    }
    AdminManagerView::OnGridNotification(code, row, col);
}
