/*
 * Shows the market's 52-week high and low events in a grid, one line per symbol. FillList throws
 * the lines away and rebuilds them from the stored watch records, while UpdateWatch changes or
 * appends a single line; both write through SetRow. The constructor reads the appearance from the
 * database, fills the list and then registers one listener for each of the two paths. The layout
 * methods save and restore the frame's rectangle and the column widths.
 */
#include "client/market/tickers/frmHiLow52.h"

#include "client/market/tickers/TickerLayout.h"
#include "client/market/tickers/TickerTape.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/watchInfo.h"
#include "ui/grid/CGridCtrl.h"

#include <QMdiSubWindow>

namespace {

constexpr const char* kHiLow52Section = "HILOW52";

// Column 0 has a blank heading and gets no event data; the texts of an event start at column 1.
CGridCtrl* MakeHiLow52Grid()
{
    auto* grid = new CGridCtrl(1, frmHiLow52::kColumns, 1, 1);
    grid->Create(QRect(), nullptr, frmHiLow52::kGridId);
    const char* headers[frmHiLow52::kColumns] = {" ", "Symbol", "Type", "Status", "Time"};
    for (int col = 0; col < frmHiLow52::kColumns; ++col)
        grid->SetItemText(0, col, QString::fromLatin1(headers[col]));
    grid->EnableTitleTips(false);
    grid->SetFrameFocusCell(false);
    grid->EnableSelection(false);
    grid->SetTrackFocusCell(true);
    grid->SetEditable(false);
    return grid;
}

} // namespace

// The font is applied before AutoSize so that the columns are measured with it, and the appearance
// is read before FillList because SetRow colours each line from these members.
frmHiLow52::frmHiLow52(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, MakeHiLow52Grid()), m_grid(static_cast<CGridCtrl*>(View()))
{
    GetActionLog().Write(1, "Open 52 weeks high and low ..");
    const DBHelper& db = DBHelper::GetInstance();
    m_font = db.GetValue(kHiLow52Section, "FONT");
    m_background = static_cast<COLORREF>(db.GetInt(kHiLow52Section, "BKGRD"));
    m_text = static_cast<COLORREF>(db.GetInt(kHiLow52Section, "FGRD"));
    m_flag = db.GetInt(kHiLow52Section, "FLAG");
    tickertape::ApplyFontAndLines(*m_grid, m_font, m_flag);
    m_grid->AutoSize();
    g_QuoteServer.SubscribeMarket(2);
    FillList();
    // Aims for a right edge at 260 and a bottom at 400, but at least 100 each way: a corner at
    // (40, 30) gives 220 x 370, one at x = 200 gives a width of 100 instead of 60.
    const QPoint corner = SubWindow()->pos();
    SubWindow()->resize(std::max(100, 260 - corner.x()), std::max(100, 400 - corner.y()));

    HighLowScreens& screens = GetHighLowScreens();
    // The listeners capture `this`, so the destructor has to remove them by these ids before the
    // window is gone.
    m_listListener = screens.listChanged.Add([this] { FillList(); });
    m_eventListener = screens.yearEvent.Add([this](const watchInfo& event) { UpdateWatch(event); });
}

frmHiLow52::~frmHiLow52()
{
    GetHighLowScreens().listChanged.Remove(m_listListener);
    GetHighLowScreens().yearEvent.Remove(m_eventListener);
}

void frmHiLow52::SetRow(int row, const watchInfo& event)
{
    m_grid->SetItemText(row, 1, QString::fromLatin1(event.symbol));
    m_grid->SetItemText(row, 2, tickertape::WatchText(GetWatchTypeText(event.type)));
    m_grid->SetItemText(row, 3, tickertape::WatchText(GetWatchStateText(event.state)));
    m_grid->SetItemText(row, 4, tickertape::WatchText(FormatWatchTime(event.time)));
    // Every row takes the list's colours as it comes.
    for (int col = 1; col < kColumns; ++col) {
        m_grid->SetItemBkColour(row, col, m_background);
        m_grid->SetItemFgColour(row, col, m_text);
    }
}

void frmHiLow52::FillList()
{
    // Only the heading row stays; the records are then appended below it in the order they are
    // visited.
    m_grid->SetRowCount(1);
    ForEachWatchInfo([this](const watchInfo& event) { SetRow(m_grid->InsertRow(QStringLiteral(" ")), event); });
    // Fitted when the list opened empty: the rows' texts show whole.
    m_grid->WidenColumnsToRows(1, m_grid->GetRowCount() - 1);
    m_grid->Refresh();
}

void frmHiLow52::UpdateWatch(const watchInfo& event)
{
    const QString symbol = QString::fromLatin1(event.symbol);
    int row = 1;
    while (row < m_grid->GetRowCount() && m_grid->GetItemText(row, 1) != symbol)
        ++row;
    // Reaching the row count means that no line has the symbol: with a heading and three lines the
    // search ends at 4, and a line is appended.
    if (row == m_grid->GetRowCount())
        row = m_grid->InsertRow(QStringLiteral(" "));
    // Keeps the texts out of heading row 0 and skips a negative row from the insert.
    if (row > 0) {
        SetRow(row, event);
        m_grid->WidenColumnsToRows(row, row);
    }
    m_grid->Refresh();
}

// The list covers the whole market, so a symbol handed to it is ignored.
int frmHiLow52::SetSymbol(const QString&, int)
{
    return 0;
}

int frmHiLow52::SaveLayout(uint8_t* b, int)
{
    TickerLayout layout(0, kColumns);
    tickertape::FillLayout(layout, FrameRect(), *m_grid);
    layout.Write(b);
    return layout.Size();
}

// The layout object must be built with the same arguments as in SaveLayout, or the bytes would be
// read with another shape.
int frmHiLow52::LoadLayout(const uint8_t* b, int length)
{
    TickerLayout layout(0, kColumns);
    const int used = layout.Read(b, length);
    tickertape::ApplyRect(*this, layout, used);
    tickertape::ApplyWidths(*m_grid, layout, used);
    return used;
}
