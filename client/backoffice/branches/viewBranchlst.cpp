/*
 * Shows the branch records in a grid and keeps its rows in step with them. Row 0 holds the
 * headers, so each loop over the branches starts at row 1. Fill empties the grid and passes the
 * matching branches to UpdateRow, which finds a branch's row by the id kept as cell data and then
 * inserts, rewrites or removes it. The person and address cells keep their record's id as data
 * too, and the two change handlers use it to find the cells whose text must be replaced.
 */
#include "client/backoffice/branches/viewBranchlst.h"

#include "client/backoffice/branches/BranchColumns.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QResizeEvent>

namespace branchlistview {
namespace {

constexpr COLORREF kRowHighlight = RGB(206, 219, 239);
constexpr const char* kTimeFormat = "%m/%d/%y %H:%M:%S";

// The Sort direction; the first press after the program starts sorts ascending.
bool g_sortAscending = false;

template <size_t N>
QString Field(const char (&text)[N])
{
    // The view carries its own length and need not end in a zero byte, so the size is passed on
    // explicitly.
    const std::string_view view = TextOf(text);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QString PersonText(uint32_t id)
{
    const itemPerson* person = FindPerson(id, 1);
    // The bare id stands in while the person is not found; OnPersonChanged puts the name in its
    // place once the record arrives.
    return person ? QString::fromStdString(person->GetName()) : QString::number(id);
}

QString AddressText(uint32_t id)
{
    const itemAddress* address = FindAddress(id, 1);
    return address ? QString::fromStdString(address->GetText()) : QString::number(id);
}

QString TimeText(uint32_t t)
{
    return QString::fromStdString(GetMarketTimer().Format(t, kTimeFormat));
}

} // namespace
} // namespace branchlistview

bool BranchFilter::Matches(const itemBranch& branch) const
{
    // The filter id is 64 bits wide and signed, so -1 cannot be mistaken for a 32-bit branch id
    // such as 4294967295. The conditions are joined, so a branch must pass each one that is set.
    return (id == -1 || id == branch.id) && (status.empty() || status == branch.GetStatusText()) &&
           (shortName.empty() || shortName == TextOf(branch.shortName)) &&
           (name.empty() || name == TextOf(branch.name)) && (note.empty() || note == TextOf(branch.note));
}

viewBranchlst::viewBranchlst(QWidget* parent)
    : QWidget(parent), m_grid(new CGridCtrl(1, branchlist::kCount, 1, 1, this))
{
    setObjectName(QStringLiteral("viewBranchlst"));
    m_grid->Create(QRect(0, 0, 300, 200), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    for (int col = 0; col < branchlist::kCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(branchlist::kHeaders[col]));
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        // The callback is tested at each notification, so the owner may set it after construction.
        if (code != LVN_ITEMCHANGED || !selectionChanged)
            return;
        const int row = m_grid->GetFocusCell().row;
        // The header row, or a focus outside the rows, is reported as id 0.
        selectionChanged(row >= 1 && row < m_grid->GetRowCount() ? IdAt(row) : 0);
    });
}

void viewBranchlst::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid sits in no layout, so it is stretched over the widget here; the 300 by 200 given at
    // creation is only a starting size.
    m_grid->setGeometry(rect());
}

int viewBranchlst::RowOf(uint32_t id) const
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (IdAt(row) == id)
            return row;
    return -1;
}

uint32_t viewBranchlst::IdAt(int row) const
{
    // Ids are stored as signed 32-bit data; the cast turns them back, so an id of 4294967295
    // stored as -1 reads as 4294967295 again.
    return static_cast<uint32_t>(m_grid->GetItemData(row, branchlist::kId));
}

void viewBranchlst::Fill(const BranchFilter& filter)
{
    // Keeps the header row alone, so rows from an earlier filter do not remain.
    m_grid->SetRowCount(1);
    ForEachBranch([&](itemBranch& branch) {
        if (filter.Matches(branch))
            UpdateRow(branch);
    });
    m_grid->EnableRowHighlight(true, branchlistview::kRowHighlight);
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void viewBranchlst::UpdateRow(const itemBranch& branch)
{
    using namespace branchlistview;
    int row = RowOf(branch.id);
    if (row < 0) {
        if (branch.IsDeleted())
            return;
        row = m_grid->InsertRow(QString::number(branch.id));
        // RowOf looks only at this data, not at the cell's text. Without it the next update of the
        // same branch would insert a second row.
        m_grid->SetItemData(row, branchlist::kId, static_cast<int32_t>(branch.id));
    } else if (branch.IsDeleted()) {
        m_grid->DeleteRow(row);
        m_grid->Refresh();
        return;
    }
    m_grid->SetItemText(row, branchlist::kShort, Field(branch.shortName));
    m_grid->SetItemText(row, branchlist::kName, Field(branch.name));
    m_grid->SetItemText(row, branchlist::kStatus, QString::fromLatin1(branch.GetStatusText()));
    m_grid->SetItemText(row, branchlist::kPerson, PersonText(branch.personId));
    // The id stays beside the text because the name shown no longer tells which person it belongs
    // to.
    m_grid->SetItemData(row, branchlist::kPerson, static_cast<int32_t>(branch.personId));
    m_grid->SetItemText(row, branchlist::kAddress, AddressText(branch.addressId));
    m_grid->SetItemData(row, branchlist::kAddress, static_cast<int32_t>(branch.addressId));
    m_grid->SetItemText(row, branchlist::kCreate, TimeText(branch.createTime));
    m_grid->SetItemText(row, branchlist::kModify, TimeText(branch.modifyTime));
    m_grid->SetItemText(row, branchlist::kNote, Field(branch.note));
    m_grid->RedrawRow(row);
}

void viewBranchlst::OnPersonChanged(const itemPerson& person)
{
    // The loop runs on after a match, since several branches may share one person.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (static_cast<uint32_t>(m_grid->GetItemData(row, branchlist::kPerson)) == person.id) {
            m_grid->SetItemText(row, branchlist::kPerson, QString::fromStdString(person.GetName()));
            m_grid->RedrawRow(row);
        }
}

void viewBranchlst::OnAddressChanged(const itemAddress& address)
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (static_cast<uint32_t>(m_grid->GetItemData(row, branchlist::kAddress)) == address.id) {
            m_grid->SetItemText(row, branchlist::kAddress, QString::fromStdString(address.GetText()));
            m_grid->RedrawRow(row);
        }
}

void viewBranchlst::OnSort()
{
    // The flag starts false and is flipped before use, so the first sort is ascending and the
    // second descending. It is shared by all branch lists in the program.
    branchlistview::g_sortAscending = !branchlistview::g_sortAscending;
    const int col = m_grid->GetFocusCell().col;
    if (col < 0 || col >= branchlist::kCount)
        return;
    m_grid->SortTextItems(col, branchlistview::g_sortAscending);
    m_grid->Refresh();
}
