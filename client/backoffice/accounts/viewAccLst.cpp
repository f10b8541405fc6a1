/*
 * Shows accounts in a grid whose column 0 holds the account id, and keeps the rows in step with
 * the records. ApplyFilter stores the filter, empties the grid and hands the matching accounts to
 * UpdateRow, which also serves a single changed account and decides whether its row is added,
 * rewritten or dropped. Rows are found through m_rows, an index over column 0 that is told when
 * UpdateRow inserts or deletes a row. Focus changes leave through selectionChanged as an account
 * id.
 */
#include "client/backoffice/accounts/viewAccLst.h"

#include "client/backoffice/accounts/AccListColumns.h"
#include "client/backoffice/accounts/AccountRowText.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QResizeEvent>

namespace acclistview {
namespace {

constexpr COLORREF kRowHighlight = RGB(206, 219, 239);

bool IsDeleted(const itemAccount& account)
{
    return (account.main.flags & 2) != 0;
}

} // namespace
} // namespace acclistview

bool AccountFilter::Matches(const itemAccount& account) const
{
    const AccountMain& m = account.main;
    if (branch != -1 && m.branchId != branch)
        return false;
    // Status 1 needs exactly bit 0, status 2 needs neither bit, and status 3 needs bit 1 whatever
    // bit 0 says. Flags 3 therefore pass as deleted but not as open.
    const uint32_t bits = m.flags & 3;
    if ((status == 1 && bits != 1) || (status == 2 && bits != 0) || (status == 3 && !(bits & 2)))
        return false;
    return prefix.empty() || std::string_view(TextOf(m.name)).starts_with(prefix);
}

viewAccLst::viewAccLst(QWidget* parent)
    : QWidget(parent), m_grid(new CGridCtrl(1, acclist::kCount, 1, 1, this)),
      m_rows([this](const CGridCtrl&, int row) { return IdAt(row); })
{
    setObjectName(QStringLiteral("viewAccLst"));
    m_grid->Create(QRect(0, 0, 300, 200), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    for (int col = 0; col < acclist::kCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(acclist::kColumns[col].header));
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == LVN_ITEMCHANGED)
            OnItemChanged();
    });
}

void viewAccLst::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(rect());
}

int viewAccLst::RowOf(uint32_t id) const
{
    return m_rows.Row(*m_grid, id);
}

uint32_t viewAccLst::IdAt(int row) const
{
    return m_grid->GetItemText(row, acclist::kId).toUInt();
}

bool viewAccLst::Lists(const itemAccount& account) const
{
    // Deleted accounts are listed only while the list shows the deleted ones.
    return !acclistview::IsDeleted(account) || m_filter.status == 3;
}

void viewAccLst::ApplyFilter(const AccountFilter& filter)
{
    // The filter is stored before the rows are filled because UpdateRow calls Lists, which reads
    // m_filter.status. With status 0 a deleted account passes Matches, yet Lists still keeps it
    // out.
    m_filter = filter;
    m_grid->SetRowCount(1);
    ForEachAccount([this](itemAccount& account) {
        if (m_filter.Matches(account))
            UpdateRow(account, acclist::kAllBits);
    });
    m_grid->EnableRowHighlight(true, acclistview::kRowHighlight);
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void viewAccLst::UpdateRow(const itemAccount& account, uint32_t mask)
{
    int row = RowOf(account.Id());
    if (row < 0) {
        // A change without the name bit does not bring in a new row: mask 0x4 for an unlisted
        // account ends here.
        if (!Lists(account) || !(mask & 0x2))
            return;
        row = m_grid->InsertRow(QString::number(account.Id()));
        m_rows.Inserted(*m_grid, account.Id(), row);
    } else if (!Lists(account)) {
        m_grid->DeleteRow(row);
        // The index is updated right after the grid, since the rows below the deleted one have
        // moved up.
        m_rows.Deleted(*m_grid, row);
        m_grid->Refresh();
        return;
    }
    for (int col = 1; col < acclist::kCount; ++col) {
        const uint32_t bit = acclist::kColumns[col].refreshBit;
        // The kClearId cell is rewritten whatever the mask holds. Column 0 is outside the loop
        // because InsertRow has already set the id.
        if (col == acclist::kClearId || (mask & bit))
            m_grid->SetItemText(row, col, accountrow::Cell(account, col));
    }
    m_grid->RedrawRow(row);
}

void viewAccLst::RefreshNames()
{
    using namespace acclist;
    // Row 0 is the header. A row whose account can no longer be found keeps its old texts.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (const itemAccount* account = FindAccount(IdAt(row)))
            for (const int col : {kBranch, kOwner, kAddress})
                m_grid->SetItemText(row, col, accountrow::Cell(*account, col));
    m_grid->Refresh();
}

bool viewAccLst::SortBy(int column, bool ascending)
{
    if (column <= acclist::kId || column >= acclist::kCount)
        return false;
    m_grid->SortTextItems(column, ascending);
    m_grid->Refresh();
    return true;
}

void viewAccLst::OnItemChanged()
{
    const int row = m_grid->GetFocusCell().row;
    // The header row and a focus outside the grid are both reported as id 0.
    if (selectionChanged)
        selectionChanged(row >= 1 && row < m_grid->GetRowCount() ? IdAt(row) : 0);
}
