// The deal editor's route grid: the shown deal's own entries (white), a blank row for
// a new path, and the entries it inherits from its default deals (grey).
#include "client/backoffice/deals/DealRouteColumns.h"
#include "client/backoffice/deals/viewDeal.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "ui/ColorRef.h"
#include "ui/controls/NumberBox.h"
#include "ui/controls/NumberBoxText.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridColumnWidths.h"

#include <string>

namespace dealgrid {
namespace {

constexpr COLORREF kOwnColour = RGB(255, 255, 255);
constexpr COLORREF kInheritedColour = RGB(200, 200, 200);
// How far up the default deals the grid looks for inherited paths.
constexpr int kMaxInheritedDeals = 101;
// A typed path is cut to this many characters before it is looked up or stored, so "ABCDEFGHIJKL"
// becomes "ABCDEFGHI".
constexpr int kMaxPath = 9;

// Every digit of the value: a cell left as shown reads back as the value it shows.
QString FeeText(double value)
{
    return NumberBoxText(value);
}

// Whether a value cell's text is a number of its column; else the refusal, naming the
// column, has been shown.
bool IsTypedFee(int col, const QString& text)
{
    // The column's title goes into the box rule, so a refusal names the column the user typed in.
    const std::string label = dealroutes::kHeaders[col];
    if (col == dealroutes::kEnable) // the word is 1 or 0
        return ReadWholeBox(text, WholeBox{label, 0, 1, std::nullopt}).has_value();
    // Every other value column shares the one fee range kept in the order field rules.
    return ReadDecimalBox(text, DecimalBox{label, RuleOf(OrderField::Fee).min, RuleOf(OrderField::Fee).max, std::nullopt})
        .has_value();
}

QString PathOf(const itemDealRoute& entry)
{
    return QString::fromStdString(std::string(TextOf(entry.name)));
}

// The colour and the cell data are set together from `own`, so what the user sees as white or grey
// matches what the cell's data says.
void SetCell(CGridCtrl& grid, int row, int col, const QString& text, bool own)
{
    grid.SetItemText(row, col, text);
    grid.SetItemBkColour(row, col, own ? kOwnColour : kInheritedColour);
    grid.SetItemData(row, col, own ? dealroutes::kOwnCell : dealroutes::kInheritedCell);
}

} // namespace
} // namespace dealgrid

void viewDeal::SetUpRouteGrid()
{
    m_grid->setObjectName(QString::number(kGrid));
    m_grid->SetEditable(true);
    m_grid->EnableTitleTips(false);
    // The filter sits on the viewport, so its events, resizes among them, pass through
    // eventFilter.
    m_grid->viewport()->installEventFilter(this);
    for (int col = 0; col < dealroutes::kCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(dealroutes::kHeaders[col]));
    // One edit is a pair of notifications: the begin keeps the old text, and the end applies the
    // new text or puts the old one back.
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        if (code == LVN_BEGINLABELEDIT)
            OnBeginEdit(row, col);
        else if (code == LVN_ENDLABELEDIT)
            OnEndEdit(row, col);
    });
}

// Starts at row 1 because row 0 holds the titles. The match is exact, including case.
bool viewDeal::HasPathRow(const QString& path) const
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (m_grid->GetItemText(row, dealroutes::kPath) == path)
            return true;
    return false;
}

// Rebuilds the grid from m_deal in a fixed order: own entries, the blank row, then inherited
// entries from the nearest default deal outwards. The order decides what is shown, because an
// inherited path is skipped once any row has it. With A in the deal, A and B in its default deal,
// and B and C in the next one, the rows are A, blank, B from the nearer deal, C.
void viewDeal::FillRouteGrid()
{
    using namespace dealgrid;
    // Keeps the title row and drops the rest.
    m_grid->SetRowCount(1);
    for (const itemDealRoute& entry : m_deal.routes)
        FillOwnRow(m_grid->InsertRow(QString()), entry);
    const int blank = m_grid->InsertRow(QString());
    for (int col = 0; col < dealroutes::kCount; ++col)
        SetCell(*m_grid, blank, col, QString(), true);
    const itemDeal* owner = FindDeal(m_deal.defaultDeal);
    // The step limit ends the walk even if default deals refer to each other in a circle. It also
    // stops when a deal isn't found, at deal 0, or at a negative default deal.
    for (int step = 0; step < kMaxInheritedDeals && owner; ++step) {
        for (const itemDealRoute& entry : owner->routes)
            if (!HasPathRow(PathOf(entry)))
                FillInheritedRow(m_grid->InsertRow(QString()), *owner, entry);
        // Deal 0 is the root of every chain.
        if (owner->id == 0 || static_cast<int32_t>(owner->defaultDeal) < 0)
            break;
        owner = FindDeal(owner->defaultDeal);
    }
    // Has to follow the filling, since the widths are fitted to the values in the cells.
    FitRouteColumns();
    m_grid->Refresh();
}

void viewDeal::FitRouteColumns()
{
    m_grid->AutoSizeColumns();
    WidenColumnsToFill(*m_grid);
}

void viewDeal::FillOwnRow(int row, const itemDealRoute& entry)
{
    using namespace dealgrid;
    SetCell(*m_grid, row, dealroutes::kPath, PathOf(entry), true);
    // Ownership is decided per cell. An entry with only its per-ticket fee set shows that one
    // white and the other values grey, taken from the default deals.
    for (int col = dealroutes::kPerTicket; col < dealroutes::kCount; ++col) {
        const bool own = entry.IsSet(col);
        const double value = own ? entry.GetFee(col) : GetInheritedRouteFee(m_deal, TextOf(entry.name), col);
        SetCell(*m_grid, row, col, FeeText(value), own);
    }
    m_grid->RedrawRow(row);
}

void viewDeal::FillInheritedRow(int row, const itemDeal& owner, const itemDealRoute& entry)
{
    using namespace dealgrid;
    SetCell(*m_grid, row, dealroutes::kPath, PathOf(entry), false);
    for (int col = dealroutes::kPerTicket; col < dealroutes::kCount; ++col) {
        // A value the entry leaves unset is looked up from the deal that holds the entry, not from
        // the shown deal.
        const double value = entry.IsSet(col) ? entry.GetFee(col) : GetInheritedRouteFee(owner, TextOf(entry.name), col);
        SetCell(*m_grid, row, col, FeeText(value), false);
    }
}

void viewDeal::OnBeginEdit(int row, int col)
{
    // Restore writes this text back, and OnPathEdited compares with it to see whether the path
    // changed.
    m_editText = m_grid->GetItemText(row, col).trimmed();
}

void viewDeal::Restore(int row, int col)
{
    m_grid->SetItemText(row, col, m_editText);
    m_grid->RedrawCell(row, col);
}

void viewDeal::OnEndEdit(int row, int col)
{
    if (row < 1 || row >= m_grid->GetRowCount() || col < 0 || col >= dealroutes::kCount)
        return;
    const QString text = m_grid->GetItemText(row, col).trimmed();
    if (col == dealroutes::kPath)
        OnPathEdited(row, text);
    else
        OnValueEdited(row, col, text);
}

// Turns a path typed into a row into an entry of the deal, provided the row already has a value to
// store. Otherwise the path just stays in the cell, and the first value typed beside it creates
// the entry through OnValueEdited.
void viewDeal::OnPathEdited(int row, const QString& typed)
{
    using namespace dealgrid;
    // Emptying the path doesn't delete an entry; that happens when its last own value is cleared.
    if (typed.isEmpty() || typed == m_editText) {
        Restore(row, dealroutes::kPath);
        return;
    }
    const QString path = typed.left(kMaxPath);
    m_grid->SetItemText(row, dealroutes::kPath, path);
    // A path the deal already has is refused by blanking the cell, so the deal doesn't get a
    // second entry for it.
    if (m_deal.FindRoute(path.toStdString())) {
        m_grid->SetItemText(row, dealroutes::kPath, QString());
        m_grid->RedrawRow(row);
        return;
    }
    itemDealRoute entry;
    CopyText(entry.name, path.toStdString());
    bool anySet = false;
    for (int col = dealroutes::kPerTicket; col < dealroutes::kCount; ++col) {
        const QString value = m_grid->GetItemText(row, col).trimmed();
        // IsSet is asked even after the text was accepted, because "-1" is a valid text that
        // leaves the value inherited.
        if (!value.isEmpty() && entry.SetFeeText(col, value.toStdString()))
            anySet = anySet || entry.IsSet(col);
    }
    if (!anySet) {
        m_grid->RedrawRow(row);
        return;
    }
    // The refill moves the new entry up among the own rows and drops the grey row of the same
    // path.
    m_deal.AddRoute(entry, true);
    FillRouteGrid();
}

// Handles three cases: the deal has its own entry for the path, the path is only inherited or
// newly typed, or the row has no path yet.
void viewDeal::OnValueEdited(int row, int col, const QString& text)
{
    const QString path = m_grid->GetItemText(row, dealroutes::kPath).trimmed();
    itemDealRoute* own = path.isEmpty() ? nullptr : m_deal.FindRoute(path.toStdString());
    if (own) {
        if (text.isEmpty()) {
            // Only this value goes back to the default deals; the others stay.
            own->SetFeeText(col, "-1");
            // An entry with nothing set is removed. Its path then reappears as a grey row if a
            // default deal has it, and otherwise vanishes.
            bool anySet = false;
            for (int kind = dealroutes::kPerTicket; kind < dealroutes::kCount; ++kind)
                anySet = anySet || own->IsSet(kind);
            if (!anySet) {
                // `own` must not be used after this call, hence the return right after the refill.
                m_deal.RemoveRoute(path.toStdString());
                FillRouteGrid();
                return;
            }
        } else if (!dealgrid::IsTypedFee(col, text) || !own->SetFeeText(col, text.toStdString())) {
            Restore(row, col);
            return;
        }
        // Refilling the row turns a typed value white, and a cleared one grey with the inherited
        // fee.
        FillOwnRow(row, *own);
        return;
    }
    // Without an own entry there is nothing to clear, so an emptied cell gets its old text back.
    if (text.isEmpty() || !dealgrid::IsTypedFee(col, text)) {
        Restore(row, col);
        return;
    }
    // The value stays in the blank row's cell, and OnPathEdited picks it up once a path is typed.
    if (path.isEmpty())
        return;
    // A value typed over an inherited one: the deal gets an entry of its own for the
    // path, inheriting everything else.
    itemDealRoute entry;
    CopyText(entry.name, path.left(dealgrid::kMaxPath).toStdString());
    if (!entry.SetFeeText(col, text.toStdString())) {
        Restore(row, col);
        return;
    }
    m_deal.AddRoute(entry, true);
    FillRouteGrid();
}
