/*
 * Shows one side of a market book in a four-column grid and sends clicks on it to the order form.
 * ShowBook, ShowOptionBook and depth notices only note what to show and set m_scheduled; the
 * building happens later, either in the queued Flush or as the grid's frame ends, whichever comes
 * first. Rebuild then looks the record up by symbol, has Lv2Book fill m_rows, and WriteRows puts
 * into the grid just the cells that differ from m_shown, the rows already there. The window around
 * the pane is found by walking up its parents, which is also how the two sides reach each other
 * after the settings dialog.
 */
#include "client/market/level2/ViewLv2.h"

#include "client/market/level2/Lv2Defaults.h"
#include "client/market/level2/dlgCfgLv2Color.h"
#include "client/trading/window/BookPaneStandIn.h"
#include "client/trading/window/ITradePanel.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/OptInfo.h"
#include "ui/GdiQt.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMetaObject>
#include <QStyle>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr uint32_t kRowFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr uint32_t kCellMargin = 3;
constexpr int kLabelWidth = 48;
constexpr int kSizeWidth = 48;

enum Column
{
    kLabel = 0,
    kType = 1,
    kPrice = 2,
    kSize = 3,
};

// Texts copied from the same kept text share their characters: compared without reading them.
bool Same(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

// The enabling switch is read once here and kept in m_enabled, so a pane keeps the value it was
// built with.
ViewLv2::ViewLv2(QWidget* parent)
    : QWidget(parent), m_enabled(Lv2StockBookEnabled()), m_settings(Lv2Defaults()), m_grid(new CGridCtrlEx(this))
{
    setObjectName(QStringLiteral("ViewLv2"));
    setMinimumSize(60, 40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    m_grid->setObjectName(QString::number(kGridId));
    // Row 0 is the fixed header, so book row i is always grid row i + 1.
    m_grid->SetRowCount(1);
    m_grid->SetColumnCount(kColumns);
    m_grid->SetFixedRowCount(1);
    m_grid->SetGridBkColor(RGB(255, 255, 255));
    m_grid->SetItemTextSafe(0, kLabel, QStringLiteral("MMID"));
    m_grid->SetItemTextSafe(0, kType, QStringLiteral("T"));
    m_grid->SetItemTextSafe(0, kSize, QStringLiteral("SIZE"));
    SetGridLangText(m_grid, 0, kLabel, "mmid");
    SetGridLangText(m_grid, 0, kSize, "share");
    ResetHeader();
    SetGridHeaderFont(*m_grid, 0, kColumns - 1, true);
    m_grid->SetImageList(GetUIImageList());
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    m_grid->EnableSelection(false);
    m_grid->SetFrameFocusCell(false);
    m_grid->SetTrackFocusCell(true);
    m_grid->SetColumnWidth(kLabel, kLabelWidth);
    // The type column starts with no width but is still filled like the others; LoadColumnWidths
    // can open it.
    m_grid->SetColumnWidth(kType, 0);
    m_grid->SetColumnWidth(kSize, kSizeWidth);
    FitPriceColumn();
    SetBookFont(m_settings.font);
    m_grid->SetGridLines(m_settings.grid == 1 ? GVL_BOTH : GVL_NONE);
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        if (code == NM_CLICK)
            OnBookClick(row, col);
        else if (code == NM_RCLICK)
            OnConfigure();
    });
    // A rebuild still due as the grid's frame ends would miss that frame's paint and
    // wait a whole frame more: it is made before the paint.
    connect(m_grid, &CGridCtrl::frameEnding, this, &ViewLv2::RebuildIfDue);
    // A negative side concerns both panes; otherwise 0 is bid and 1 is ask. An ask pane thus
    // reacts to -1 and 1 and ignores 0. m_depth is the last member declared, so it is destroyed
    // before the fields its handler reads.
    m_depth = ListenerScope<const IssueInfo&, int>(GetMarketScreens().depthBooks, [this](const IssueInfo& record, int side) {
        if (m_mode != Mode::Stock || m_symbol != record.symbol)
            return;
        const int mySide = m_side == kBid ? 0 : 1;
        if (side < 0 || side == mySide)
            MarkDirty();
    });
}

ViewLv2::~ViewLv2() = default;

void ViewLv2::Init(Side side, QWidget* owner)
{
    m_side = side;
    m_owner = owner;
    // Init drops any book, so ShowBook or ShowOptionBook has to come after it. The header is reset
    // last because its text depends on the new m_side.
    ClearBook();
    ResetHeader();
}

void ViewLv2::SetOwnerFrame(QWidget* owner)
{
    m_owner = owner;
}

void ViewLv2::ShowBook(const IssueInfo& record)
{
    m_mode = Mode::Stock;
    // Only the symbol is kept, never the record: Rebuild looks it up again and so reads its state
    // at that moment.
    m_symbol = record.symbol;
    MarkDirty();
}

void ViewLv2::ShowOptionBook(const OptInfo& record)
{
    m_mode = Mode::Option;
    m_symbol = record.symbol;
    MarkDirty();
}

void ViewLv2::ClearBook()
{
    // A rebuild may still be queued here. With the mode at None it returns before writing, so the
    // cleared grid stays cleared.
    m_mode = Mode::None;
    m_symbol.clear();
    m_texts.Clear();
    CutToHeader();
}

void ViewLv2::CutToHeader()
{
    m_grid->SetRowCount(1);
    // m_shown must be emptied together with the grid rows. Otherwise WriteRows would compare the
    // next book with rows that are gone and leave equal cells unwritten.
    m_shown.clear();
    m_grid->Refresh();
}

void ViewLv2::ResetHeader()
{
    const bool bid = m_side == kBid;
    m_grid->SetItemTextSafe(0, kPrice, bid ? QStringLiteral("BID") : QStringLiteral("ASK"));
    SetGridLangText(m_grid, 0, kPrice, bid ? "bid" : "ask");
    m_grid->Refresh();
}

void ViewLv2::CopySettings(const IBookPane& other)
{
    const BookSettings& from = other.Settings();
    // optionWord belongs to each pane, so it is set aside while the whole struct is overwritten.
    // No rebuild is asked for here; OnConfigure does that for both sides afterwards.
    const int32_t filter = m_settings.optionWord;
    m_settings = from;
    m_settings.optionWord = filter;
    m_grid->SetGridLines(m_settings.grid == 1 ? GVL_BOTH : GVL_NONE);
    SetBookFont(from.font);
}

void ViewLv2::ApplySettings()
{
    m_grid->SetGridLines(m_settings.grid == 1 ? GVL_BOTH : GVL_NONE);
    SetBookFont(m_settings.font);
    if (m_mode == Mode::Stock)
        MarkDirty();
}

std::vector<int32_t> ViewLv2::SaveColumnWidths() const
{
    std::vector<int32_t> widths;
    for (int col = 0; col < kColumns; ++col)
        widths.push_back(m_grid->GetColumnWidth(col));
    return widths;
}

void ViewLv2::LoadColumnWidths(const std::vector<int32_t>& widths)
{
    // Extra values are ignored, and missing or negative ones leave their column alone: {50, -1,
    // 80} sets label and price only. Even an empty list ends the automatic fitting of the price
    // column, through m_widthsLoaded.
    for (size_t col = 0; col < widths.size() && col < size_t{kColumns}; ++col)
        if (widths[col] >= 0)
            m_grid->SetColumnWidth(static_cast<int>(col), widths[col]);
    m_widthsLoaded = true;
    m_grid->Refresh();
}

void ViewLv2::SetBookFont(const std::string& fontText)
{
    // Callers may pass m_settings.font itself; substr makes a separate string before the
    // assignment changes it.
    m_settings.font = fontText.substr(0, kLv2ListLimit);
    LogFont logFont;
    QFont font = QApplication::font();
    // An empty or unreadable font text falls back to the application's font.
    if (!m_settings.font.empty() && ParseFontText(logFont, m_settings.font))
        font = ToQFont(logFont);
    m_grid->setFont(font);
    const int height = QFontMetrics(font).boundingRect(QStringLiteral("AB")).height() + 2;
    for (int row = 0; row < m_grid->GetRowCount(); ++row) {
        m_grid->SetRowHeight(row, height);
        for (int col = 0; col < kColumns; ++col)
            if (CGridCellBase* cell = m_grid->GetCell(row, col))
                cell->SetMargin(kCellMargin);
    }
    // The loop above reaches only rows that exist now. The default cells carry the height on to
    // later ones: WriteRows reads it there for each row it inserts.
    for (bool fixedRow : {false, true})
        for (bool fixedCol : {false, true})
            m_grid->GetDefaultCell(fixedRow, fixedCol)->SetHeight(height);
    m_grid->SetDefCellMargin(kCellMargin);
    // Only a switched-on FontColor writes the exchange list: an empty write would wipe
    // the user's stored monitor list whenever a window opens.
    DBHelper& db = DBHelper::GetInstance();
    if (db.GetInt("Level2", "FontColor") != 0)
        db.SetValue("Level2", "BKMON1LST", kExchangeList);
    m_grid->Refresh();
}

void ViewLv2::MarkDirty()
{
    if (m_scheduled)
        return;
    // If a grid frame makes the rebuild first, the Flush already queued finds the flag down and
    // does nothing.
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &ViewLv2::Flush, Qt::QueuedConnection);
}

void ViewLv2::Flush()
{
    // Qt posts the paint behind everything else (at low priority), so a busy quote
    // connection would take another receive slice first: the rows are painted now.
    if (RebuildIfDue() && isVisible())
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

bool ViewLv2::RebuildIfDue()
{
    if (!m_scheduled)
        return false;
    // The flag goes down before the work, so a change marked during Rebuild queues another one
    // instead of being lost. The result tells that a rebuild was due, not that rows changed.
    m_scheduled = false;
    Rebuild();
    return true;
}

void ViewLv2::Rebuild()
{
    if (m_mode == Mode::Stock) {
        if (!m_enabled)
            return;
        // When the symbol has no record the rows on screen stay as they are; the same holds for
        // options below.
        const IssueInfo* record = GetIssueInfo(m_symbol, 0);
        if (!record)
            return;
        Lv2Book::StockRows(*record, m_side == kBid ? Lv2Book::kBid : Lv2Book::kAsk, m_settings, m_rows, m_texts);
    } else if (m_mode == Mode::Option) {
        const OptInfo* record = GetOptInfo(m_symbol, 0);
        if (!record)
            return;
        Lv2Book::OptionRows(*record, m_side == kBid ? Lv2Book::kBid : Lv2Book::kAsk, m_settings, m_rows, m_texts);
    } else {
        return;
    }
    WriteRows();
}

// Relies on m_shown matching grid rows 1 onward. Going from 3 book rows to 5, wanted is 6: rows 4
// and 5 are inserted and written in full, while rows 1 to 3 are compared cell by cell. Going from
// 5 to 2, wanted is 3 and the surplus is cut off.
void ViewLv2::WriteRows()
{
    CGridCtrlEx& grid = *m_grid;
    const int wanted = static_cast<int>(m_rows.size()) + 1;
    const int height = grid.GetDefaultCell(false, false)->GetHeight();
    for (int row = grid.GetRowCount(); row < wanted; ++row) {
        grid.InsertRow(QString());
        grid.SetRowHeight(row, height);
        for (int col = 0; col < kColumns; ++col)
            grid.SetItemFormat(row, col, kRowFormat);
    }
    if (grid.GetRowCount() > wanted)
        grid.SetRowCount(wanted);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const Lv2Row& now = m_rows[i];
        const Lv2Row* was = i < m_shown.size() ? &m_shown[i] : nullptr;
        const bool fresh = !was;
        if (fresh || !Same(was->label, now.label))
            grid.SetItemText(row, kLabel, now.label);
        if (fresh || !Same(was->type, now.type))
            grid.SetItemText(row, kType, now.type);
        if (fresh || was->image != now.image)
            grid.SetItemImage(row, kType, now.image);
        if (fresh || !Same(was->price, now.price))
            grid.SetItemText(row, kPrice, now.price);
        if (fresh || !Same(was->size, now.size))
            grid.SetItemText(row, kSize, now.size);
        // The row colour covers type, price and size; the label cell has a background of its own,
        // handled next.
        if (fresh || was->back != now.back)
            for (int col = kType; col < kColumns; ++col)
                grid.SetItemBkColour(row, col, now.back);
        if (fresh || was->labelBack != now.labelBack)
            grid.SetItemBkColour(row, kLabel, now.labelBack);
        if (fresh || was->labelText != now.labelText)
            grid.SetItemFgColour(row, kLabel, now.labelText);
    }
    // Swapping makes the new rows the basis of the next comparison without copying them; clearing
    // the old ones keeps their storage for reuse.
    m_shown.swap(m_rows);
    m_rows.clear();
}

void ViewLv2::FitPriceColumn()
{
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a width of 300 and a scroll bar of 17 the price column gets 300 - 48 - 48 - 17 - 4 =
    // 183. At 150 the rest is 33, so the minimum of 40 applies.
    const int rest = width() - kLabelWidth - kSizeWidth - scrollBar - 4;
    m_grid->SetColumnWidth(kPrice, std::max(40, rest));
}

void ViewLv2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_widthsLoaded)
        FitPriceColumn();
}

TradeWindowPanes* ViewLv2::Panes() const
{
    // The search is made on each call, so it follows the pane when it gets a new parent. Callers
    // must handle null.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* panes = dynamic_cast<TradeWindowPanes*>(up))
            return panes;
    return nullptr;
}

ViewLv2* ViewLv2::OtherSide() const
{
    TradeWindowPanes* panes = Panes();
    if (!panes)
        return nullptr;
    // Null also when the other side is a different kind of IBookPane.
    return dynamic_cast<ViewLv2*>(&panes->Book(m_side == kBid ? kAsk : kBid));
}

void ViewLv2::FocusOrderForm() const
{
    if (TradeWindowPanes* panes = Panes())
        panes->Panel().Widget()->setFocus(Qt::OtherFocusReason);
}

void ViewLv2::OnBookClick(int row, int col)
{
    TradeWindowPanes* panes = Panes();
    // Clicks on the header, the type column or outside the cells fill nothing, yet the focus still
    // moves to the order form below. Participant and price go along with every fill, and the flag
    // names the clicked column. Only a size click passes shares: a size text of 12 gives 1200.
    if (panes && row >= 1 && row < m_grid->GetRowCount() && col != kType && col >= 0 && col < kColumns) {
        const QString participant = m_grid->GetItemText(row, kLabel).left(4);
        const double price = WrittenPriceValue(m_grid->GetItemText(row, kPrice).toStdString());
        if (col == kLabel)
            panes->FillFromBook(kParticipantFlag, participant, price, 0);
        else if (col == kPrice)
            panes->FillFromBook(kPriceFlag, participant, price, 0);
        else
            panes->FillFromBook(kSharesFlag, participant, price, m_grid->GetItemText(row, kSize).toInt() * 100);
    }
    FocusOrderForm();
}

void ViewLv2::OnConfigure()
{
    // The dialog edits its own copy, so this pane's settings stay untouched unless it ends with
    // OK.
    dlgCfgLv2Color dialog(m_settings, this);
    dialog.OfferStoredDefaults();
    if (dialog.exec() == QDialog::Accepted) {
        const int32_t filter = m_settings.optionWord;
        m_settings = dialog.Fields();
        m_settings.optionWord = filter;
        m_grid->SetGridLines(m_settings.grid == 1 ? GVL_BOTH : GVL_NONE);
        SetBookFont(m_settings.font);
        ViewLv2* other = OtherSide();
        if (other)
            other->CopySettings(*this);
        if (m_mode == Mode::Stock) {
            // Puts the ask pane first and the bid pane second, whichever of them opened the
            // dialog; a missing other side is null and skipped.
            for (ViewLv2* view : {m_side == kAsk ? this : other, m_side == kBid ? this : other})
                if (view && view->m_mode == Mode::Stock)
                    view->MarkDirty();
        }
    }
    FocusOrderForm();
}

void RegisterLevel2Panes()
{
    BookPanes::Register([](QWidget* parent) -> IBookPane* { return new ViewLv2(parent); });
}
