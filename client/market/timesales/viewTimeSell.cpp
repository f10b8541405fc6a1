/*
 * Shows the prints of one symbol as a newest-first grid and holds that symbol's quote
 * subscriptions. Live prints pass the share filter into a ring buffer, and a timer turns them into
 * rows, so a burst costs one repaint per tick. Whole print lists bypass the ring and replace the
 * rows of their time span. Code that reads or restyles the rows must call ShowPendingRows first,
 * or it misses the waiting prints. Each row keeps its flags, raw size and time as item data, from
 * which it can be recoloured, resized or matched by time without the original print.
 */
#include "client/market/timesales/viewTimeSell.h"

#include "client/market/timesales/frmTimeSell.h"
#include "client/market/tickers/TickerTape.h"
#include "client/market/timesales/dlgCfgTSColor.h"
#include "client/shell/frame/FrameMessages.h"
#include "client/market/timesales/TimeSellLayout.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLevel1 = 0;
constexpr int kPrints = 2;

struct TimeSellColumn
{
    const char* header;
    const char* key;
};
constexpr TimeSellColumn kColumnTable[] = {{"Price", "price"}, {"Shr", "share"},     {"T.Time", "time"}, {"Flag", "flag"},
                                   {"Exch", "exchange"}, {"Bid", "bid"},     {"Ask", "ask"},     {"B.S", "b_s"},
                                   {"A.S", "a_s"},       {"L1.Time", "l1_time"}};
static_assert(std::size(kColumnTable) == viewTimeSell::kColumns);
// The widest text of each column that a day's print brings: a four-digit price to four
// places, seven-digit sizes, the widest venue name.
constexpr const char* kDayWidest[] = {"9999.9999", "9999999", "00:00:00", "W", "NSDQ",
                                      "9999.9999", "9999.9999", "9999999", "9999999", "00:00:00"};
static_assert(std::size(kDayWidest) == viewTimeSell::kColumns);

QString Number(double value)
{
    return QString::fromStdString(FormatNumber(value));
}

// "hh:mm:ss" of the market clock, "N/A" when the time cannot be converted.
QString PrintTime(uint32_t time)
{
    // The conversion yields nothing for a time it cannot represent, so the result is tested before
    // its fields are used.
    const auto tm = GetMarketTimer().LocalTime(static_cast<std::time_t>(time));
    if (!tm)
        return QStringLiteral("N/A");
    return QString::asprintf("%02d:%02d:%02d", tm->tm_hour, tm->tm_min, tm->tm_sec);
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Returns a reference to the stored function, so a caller can replace the way the dialog is run;
// OpenSettings looks only at the returned code.
std::function<int(dlgCfgTSColor&)>& viewTimeSell::DialogRunner()
{
    static std::function<int(dlgCfgTSColor&)> run = [](dlgCfgTSColor& dialog) { return dialog.exec(); };
    return run;
}

viewTimeSell::viewTimeSell(QWidget* parent)
    : QWidget(parent), m_grid(new CGridCtrl(1, kColumns, 1, 0, this)), m_timer(new QTimer(this)),
      m_settings(TimeSellSettings::Read())
{
    setObjectName(QStringLiteral("viewTimeSell"));
    m_grid->Create(QRect(), this, kGridId);
    m_grid->SetGridBkColor(RGB(51, 51, 51));
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(kColumnTable[col].header));
    SetGridDarkColors(m_grid);
    SetGridHeaderFont(*m_grid, 0, kColumns - 1, true);
    for (int col = 0; col < kColumns; ++col)
        SetGridLangText(m_grid, 0, col, kColumnTable[col].key);
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    m_grid->SetFrameFocusCell(false);
    m_grid->EnableSelection(false);
    m_grid->SetDefCellMargin(2);
    m_grid->AutoSizeColumns();
    // Runs while the grid has just its header row, so later rows start from the stored colours,
    // font and lines.
    ApplySettings();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == NM_RCLICK)
            OpenSettings();
    });
    m_timer->setInterval(kRepaintMs);
    // A coarse timer may come up to 5% early: more than five repaints a second.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTick(); });
    m_timer->start();
}

QSize viewTimeSell::sizeHint() const
{
    const CGridDefaultCell& cell = *m_grid->GetDefaultCell(false, false);
    // The frame and a vertical scroll bar are counted in, so the bar does not cover the last
    // column once it appears.
    int width = 2 * m_grid->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    for (int col = 0; col < kColumns; ++col)
        width += std::max(m_grid->GetColumnWidth(col), cell.GetTextExtent(QString::fromLatin1(kDayWidest[col])).width() + 1);
    return {width, QWidget::sizeHint().height()};
}

viewTimeSell::~viewTimeSell()
{
    Release();
}

// Leaves m_symbol in place, so the caller must replace it straight away; a second call would
// unsubscribe the same pairs again.
void viewTimeSell::Release()
{
    if (m_symbol.isEmpty())
        return;
    const std::string symbol = Utf8(m_symbol);
    g_QuoteServer.Unsubscribe(symbol, kLevel1);
    g_QuoteServer.Unsubscribe(symbol, kPrints);
}

void viewTimeSell::SetSymbol(const QString& text)
{
    // Cut before the comparison, so a longer text that shortens to the current symbol counts as no
    // change.
    const QString symbol = text.left(kMaxSymbol);
    if (symbol == m_symbol)
        return;
    // Must come before m_symbol is assigned, since it unsubscribes whatever name is stored there.
    Release();
    SendFrameMessage(this, FrameMessage::Caption, QStringLiteral("Time & Sale -- %1").arg(symbol));
    m_symbol = symbol;
    // Waiting prints belong to the old symbol and would otherwise appear under the new one at the
    // next tick. One remaining row is the header.
    DropPendingRows();
    m_grid->SetRowCount(1);
    m_dirty = true;
    // An empty symbol ends here, with a cleared grid and no subscriptions.
    if (symbol.isEmpty())
        return;
    const std::string name = Utf8(symbol);
    g_QuoteServer.Subscribe(name, kLevel1);
    g_QuoteServer.Subscribe(name, kPrints);
    ReplayStoredPrints(*this, symbol);
}

bool viewTimeSell::Passes(const TradePrint& print) const
{
    const bool hundreds = m_settings.grid & TimeSellSettings::kHundreds;
    // The limits apply to the number as displayed. With hundreds on, 250 shares count as 2 and
    // pass a minimum of 2, while 199 count as 1 and do not.
    return m_settings.PassesFilter(hundreds ? print.size / 100 : print.size);
}

void viewTimeSell::AddPrint(const IssueInfo& record, const TradePrint& print)
{
    if (!Passes(print))
        return;
    // The row is made at the next tick of the repaint timer; of a burst only the
    // prints the grid would still hold then are kept.
    PendingPrint& pending = m_pending[static_cast<size_t>(m_pendingNext)];
    pending.print = print;
    // The copy must not keep pointers into the record's print list, which can change before the
    // next tick.
    pending.print.next = pending.print.previous = nullptr;
    pending.marketCode = record.marketCode;
    m_pendingNext = (m_pendingNext + 1) % kMaxRows;
    // Counts on past the ring's size while the slots are overwritten; ShowPendingRows needs the
    // full number to work out how often the grid would have been cut.
    ++m_pendingCount;
    m_dirty = true;
}

void viewTimeSell::ReplacePrints(const IssueInfo& record)
{
    const TradePrint* oldest = record.OldestPrint();
    // An empty list leaves the existing rows alone.
    if (!oldest)
        return;
    const uint32_t from = oldest->time;
    const uint32_t to = record.NewestPrint()->time;
    // Waiting prints have to be rows before the span is cleared; otherwise those inside it would
    // be added again on top of the list at the next tick.
    ShowPendingRows();
    m_grid->HoldRepaints(true);
    // Runs from the bottom up because a deletion shifts just the rows below it, which have already
    // been checked.
    for (int row = m_grid->GetRowCount() - 1; row >= 1; --row)
        if (const uint32_t time = RowTime(row); time >= from && time <= to)
            m_grid->DeleteRow(row);
    // Below the rows newer than the list, each print above the one before it.
    int at = 1;
    // Finds the insertion row. If the rows are at 10:05 and 10:01 and the list ends at 10:04, it
    // stops at row 2, between them.
    while (at < m_grid->GetRowCount() && RowTime(at) > to)
        ++at;
    for (const TradePrint* print = oldest; print; print = print->next) {
        if (!Passes(*print))
            continue;
        // The position stays fixed, so each newer print pushes the previous one down. The -1
        // appends when no row stands at that position, which can only concern the first insertion.
        const int row = m_grid->InsertRow(Number(print->price), at < m_grid->GetRowCount() ? at : -1);
        if (row >= 0)
            FillRow(row, PendingPrint{*print, record.marketCode});
    }
    if (m_grid->GetRowCount() > kMaxRows)
        m_grid->SetRowCount(kRowsAfterCut);
    m_grid->HoldRepaints(false);
    m_dirty = true;
}

uint32_t viewTimeSell::RowTime(int row) const
{
    // The time is stored as a signed 32-bit value; casting it back restores the unsigned one, so
    // large times still compare correctly.
    return static_cast<uint32_t>(m_grid->GetItemData(row, kTimeColumn));
}

void viewTimeSell::DropPendingRows()
{
    // Resetting the count is enough: slots are found by counting back from m_pendingNext, wherever
    // it stands.
    m_pendingCount = 0;
}

void viewTimeSell::ShowPendingRows()
{
    if (m_pendingCount == 0)
        return;
    // Each print goes on top and a grid of kMaxRows rows is cut to kRowsAfterCut after
    // it: the rows the grid has after all of them, of which the newest prints fill
    // the top and the rows already shown the rest.
    int rows = m_grid->GetRowCount();
    int64_t left = m_pendingCount;
    // Grows the count up to the limit; what remains in left are prints that arrive at a full grid.
    for (; left > 0 && rows < kMaxRows; --left)
        ++rows;
    if (left > 0)
        rows = left % 2 ? kRowsAfterCut : kMaxRows;
    // Leaves out the header row, so at most kMaxRows - 1 prints are taken, fewer than the ring has
    // slots, and none of them has been overwritten.
    const int fresh = static_cast<int>(std::min<int64_t>(m_pendingCount, rows - 1));
    const int kept = rows - 1 - fresh;
    m_pendingCount = 0;

    m_grid->HoldRepaints(true);
    if (m_grid->GetRowCount() > kept + 1)
        m_grid->SetRowCount(kept + 1);
    for (int n = fresh; n > 0; --n) { // the oldest first, each on top
        // Counts back from the next free slot and wraps below zero: with m_pendingNext at 2 and n
        // at 3, -1 becomes kMaxRows - 1.
        const int slot = ((m_pendingNext - n) % kMaxRows + kMaxRows) % kMaxRows;
        const PendingPrint& pending = m_pending[static_cast<size_t>(slot)];
        const int row = tickertape::InsertTop(*m_grid, Number(pending.print.price));
        if (row >= 0)
            FillRow(row, pending);
    }
    m_grid->HoldRepaints(false);
}

// Fills a row whose price cell was already set on insertion. Item data is stored before ShowRow is
// called, because ShowRow takes the size and colour flags from there.
void viewTimeSell::FillRow(int row, const PendingPrint& pending)
{
    const TradePrint& print = pending.print;
    m_grid->SetItemData(row, 0, print.flags & 0xFFFF);
    m_grid->SetItemData(row, 1, print.size);
    m_grid->SetItemData(row, kTimeColumn, static_cast<int32_t>(print.time));
    for (int col = 1; col <= 4; ++col)
        m_grid->SetItemFormat(row, col, kRightCellFormat);
    const QString time = PrintTime(print.time);
    // The second byte of the flags is a character and the low bits choose the colour: 0x5702 shows
    // W in the at-bid colour. A zero byte leaves the cell empty.
    const char condition = char((print.flags >> 8) & 0xFF);
    m_grid->SetItemText(row, kTimeColumn, time);
    m_grid->SetItemText(row, 3, condition ? QString(QLatin1Char(condition)) : QString());
    m_grid->SetItemText(row, 4, QString::fromLatin1(GetExchangeName(pending.marketCode, print.exchange)));
    m_grid->SetItemText(row, 5, Number(print.bid));
    m_grid->SetItemText(row, 6, Number(print.ask));
    m_grid->SetItemText(row, 7, QString::number(print.bidSize));
    m_grid->SetItemText(row, 8, QString::number(print.askSize));
    m_grid->SetItemText(row, 9, time);
    ShowRow(row);
    // Off once a layout has been loaded, so that new prints do not change restored widths.
    if (m_autoSize)
        WidenColumns(row);
}

CGridCtrl* viewTimeSell::Grid()
{
    // Makes waiting prints into rows first, so the caller sees the grid up to date.
    ShowPendingRows();
    return m_grid;
}

void viewTimeSell::WidenColumns(int row)
{
    // Fitting every column to all its rows after each print costs a measure of every
    // cell per print; only the new row can make a column wider.
    for (int col = 0; col < kColumns; ++col) {
        const int width = m_grid->GetColumnWidth(col);
        // A column of width 0 stays hidden however wide its text is.
        if (width <= 0)
            continue;
        if (const CGridCellBase* cell = m_grid->GetCell(row, col); cell && cell->GetCellExtent().width() > width)
            m_grid->SetColumnWidth(col, cell->GetCellExtent().width());
    }
}

void viewTimeSell::ShowRow(int row)
{
    const int32_t size = m_grid->GetItemData(row, 1);
    const bool hundreds = m_settings.grid & TimeSellSettings::kHundreds;
    // Works from the raw size in the item data, so switching hundreds on and off loses nothing:
    // 250 shows as 2 and then as 250 again.
    m_grid->SetItemText(row, 1, QString::number(hundreds ? size / 100 : size));
    tickertape::ColourRow(*m_grid, row, m_settings.TextColour(m_grid->GetItemData(row, 0)), m_settings.background);
}

void viewTimeSell::ApplySettings()
{
    ShowPendingRows();
    m_grid->SetGridBkColor(m_settings.background);
    // Restyles the rows already there but does not filter them again; OpenSettings clears the grid
    // for that.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        ShowRow(row);
    tickertape::ApplyFontAndLines(*m_grid, m_settings.font, m_settings.grid);
    m_grid->SetDefCellMargin(2);
    m_grid->AutoSizeRows();
    m_grid->Refresh();
}

void viewTimeSell::OnTick()
{
    // Ticks without a change cost nothing. The flag is cleared before the rows are made, so a
    // change marked during that work is picked up at the next tick.
    if (!m_dirty)
        return;
    m_dirty = false;
    ++m_repaints;
    ShowPendingRows();
    m_grid->Refresh();
}

void viewTimeSell::OpenSettings()
{
    dlgCfgTSColor dialog(m_settings, parentWidget());
    if (DialogRunner()(dialog) != QDialog::Accepted)
        return;
    m_settings = dialog.Result();
    // Stores the colours, font and grid flags; the share filter stays in m_settings for the life
    // of this view.
    m_settings.Write();
    ApplySettings();
    if (m_symbol.isEmpty())
        return;
    const std::string symbol = Utf8(m_symbol);
    // Prints refused by the old filter were not kept, so the grid cannot be refiltered and starts
    // again empty. This happens after any accepted dialog, even if just a colour changed. The
    // level-1 subscription is left running.
    g_QuoteServer.Unsubscribe(symbol, kPrints);
    DropPendingRows();
    m_grid->SetRowCount(1);
    m_dirty = true;
    g_QuoteServer.Subscribe(symbol, kPrints);
}

int viewTimeSell::SaveLayout(uint8_t* b)
{
    ShowPendingRows(); // the new rows may widen their columns
    timesalelayout::Part part;
    for (int col = 0; col < kColumns; ++col)
        part.widths[size_t(col)] = m_grid->GetColumnWidth(col);
    part.look = m_settings;
    return timesalelayout::Write(part, b);
}

int viewTimeSell::LoadLayout(const uint8_t* b, int length)
{
    timesalelayout::Part part;
    // Must succeed before ReadWidths, which gets no length and relies on the width bytes having
    // been checked here.
    const int used = timesalelayout::Read(b, length, part);
    if (used == 0)
        return 0;
    tickertape::ReadWidths(*m_grid, b, kColumns);
    m_autoSize = false;
    // Copied field by field because part.look carries default filter values; assigning it whole
    // would switch off the current share filter. A record with widths alone keeps the current
    // look.
    if (part.hasLook) {
        m_settings.background = part.look.background;
        m_settings.aboveAsk = part.look.aboveAsk;
        m_settings.atAsk = part.look.atAsk;
        m_settings.inside = part.look.inside;
        m_settings.atBid = part.look.atBid;
        m_settings.belowBid = part.look.belowBid;
        m_settings.grid = part.look.grid;
        m_settings.font = part.look.font;
    }
    ApplySettings();
    // The frame advances by this count to find the detached part, so it must cover the font text
    // and its terminator.
    return used;
}

void RegisterTimeSalesScreens()
{
    // Both the window and its twin get their pane through TimeSellPanes::Create, so this has to
    // run before the first of them is built.
    TimeSellPanes::Register([](QWidget* parent) { return new viewTimeSell(parent); });
}
