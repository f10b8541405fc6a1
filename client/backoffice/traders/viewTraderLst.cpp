/*
 * Shows traders in a grid whose row 0 is the header and whose column 0 holds the id text that
 * identifies a row. Fill and FillWith cut the grid to the header and add traders through
 * UpdateRow, which also serves single changes. They must set m_showsDeleted first, because
 * UpdateRow decides by it whether a deleted trader gets a row. Rows hold only text, so records are
 * looked up again by id when names are refreshed.
 */
#include "client/backoffice/traders/viewTraderLst.h"

#include "client/backoffice/traders/TraderListColumns.h"
#include "client/backoffice/traders/TraderRowText.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QResizeEvent>

namespace traderlistview {
namespace {

// Sort direction of the trader screens; flipped before each sort.
bool g_sortAscending = true;

} // namespace
} // namespace traderlistview

viewTraderLst::viewTraderLst(QWidget* parent)
    : QWidget(parent), m_grid(new CGridCtrl(1, traderlist::kCount, 1, 1, this))
{
    setObjectName(QStringLiteral("viewTraderLst"));
    m_grid->Create(QRect(0, 0, 300, 200), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    for (int col = 0; col < traderlist::kCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(traderlist::kColumns[col].header));
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        // The callback is tested at each notice, so it may be set after construction; calling an
        // empty std::function would throw.
        if (code != LVN_ITEMCHANGED || !selectionChanged)
            return;
        const int row = m_grid->GetFocusCell().row;
        // A focus on the header or outside the rows is reported as 0.
        selectionChanged(row >= 1 && row < m_grid->GetRowCount() ? IdAt(row) : 0);
    });
}

void viewTraderLst::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(rect());
}

// Searches from row 1 by comparing id texts, and returns -1 when the trader is not listed. The
// cost grows with the list: filling 1000 new rows takes about 500,000 comparisons.
int viewTraderLst::RowOf(uint32_t id) const
{
    const QString text = QString::number(id);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (m_grid->GetItemText(row, traderlist::kId) == text)
            return row;
    return -1;
}

// Text that is not a number gives 0.
uint32_t viewTraderLst::IdAt(int row) const
{
    return m_grid->GetItemText(row, traderlist::kId).toUInt();
}

void viewTraderLst::Fill(const TraderFilter& filter)
{
    m_grid->SetRowCount(1);
    // Only status 3 lets deleted traders in.
    m_showsDeleted = filter.status == 3;
    ForEachTrader([&](itemTrader& trader) {
        if (filter.Matches(trader))
            UpdateRow(trader, traderlist::kAnyBit, false);
    });
    Finish();
}

// Deleted traders in the vector get no row, as the flag is off. A trader given twice updates its
// first row.
void viewTraderLst::FillWith(const std::vector<itemTrader*>& traders)
{
    m_grid->SetRowCount(1);
    m_showsDeleted = false;
    for (const itemTrader* trader : traders)
        UpdateRow(*trader, traderlist::kAnyBit, false);
    Finish();
}

void viewTraderLst::Finish()
{
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

// Handles four cases: an unlisted trader is added or ignored, a listed one is updated or removed.
// Redraw is false during fills, which repaint once in Finish.
void viewTraderLst::UpdateRow(const itemTrader& trader, uint32_t mask, bool redraw)
{
    int row = RowOf(trader.id);
    const bool listed = !trader.IsDeleted() || m_showsDeleted;
    if (row < 0) {
        if (!listed)
            return;
        row = m_grid->InsertRow(QString::number(trader.id));
    } else if (!listed) {
        m_grid->DeleteRow(row);
        if (redraw)
            m_grid->Refresh();
        return;
    }
    // Column 0 is left alone because it identifies the row. A new row gets only the cells the mask
    // covers, so fills pass kAnyBit.
    for (int col = 1; col < traderlist::kCount; ++col)
        if (mask & traderlist::kColumns[col].refreshBits)
            m_grid->SetItemText(row, col, traderrow::CellText(trader, col));
    if (redraw)
        m_grid->RedrawRow(row);
}

void viewTraderLst::UpdateAgreement(const itemTraderExt& ext)
{
    const int row = RowOf(ext.traderId);
    if (row < 0)
        return;
    m_grid->SetItemText(row, traderlist::kAgreement, QString::number(ext.agreementState));
    m_grid->RedrawRow(row);
}

void viewTraderLst::RefreshNames()
{
    using namespace traderlist;
    // A row whose trader is no longer found keeps its old texts.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (const itemTrader* trader = FindTrader(IdAt(row)))
            for (const int col : {kBranch, kOwner, kAddress1, kAddress2})
                m_grid->SetItemText(row, col, traderrow::CellText(*trader, col));
    m_grid->Refresh();
}

void viewTraderLst::OnSort()
{
    // The direction is one variable for all lists of this class, so sorting in one affects the
    // next sort in another. It flips before the column test, so a press with the focus on the ID
    // column also counts.
    traderlistview::g_sortAscending = !traderlistview::g_sortAscending;
    const int col = m_grid->GetFocusCell().col;
    if (col < 1 || col >= traderlist::kCount)
        return;
    m_grid->SortTextItems(col, traderlistview::g_sortAscending);
    m_grid->Refresh();
}
