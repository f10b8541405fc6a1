/*
 * Runs the high/low tape: events from a market-wide feed are filtered by the symbols of one named
 * list and put on top of a grid. LoadList decides which symbols pass and keeps the subscriptions
 * in step with them. Each row remembers its event type, so a change of settings can recolour rows
 * that are already shown. Open windows are kept in one shared vector, which ApplyDialog uses to
 * give the same colours, font and lines to all of them, and which ReleaseAll uses to tell whether
 * a window has been released.
 */
#include "client/market/tickers/frmHiLowTicker.h"

#include "client/market/tickers/HiLowSymbolLists.h"
#include "client/market/tickers/TickerTape.h"
#include "client/market/tickers/dlgCfgHiLowTicker.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/watchInfo.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

// Holds the windows that have not been released yet. The constructor adds a window and ReleaseAll
// takes it out; the vector does not own them.
std::vector<frmHiLowTicker*>& HiLowTickerWindows()
{
    static std::vector<frmHiLowTicker*> windows;
    return windows;
}

CGridCtrl* MakeHiLowTickerGrid()
{
    auto* grid = new CGridCtrl(1, frmHiLowTicker::kColumns, 1, 0);
    grid->Create(QRect(), nullptr, frmHiLowTicker::kGridId);
    grid->setFrameShape(QFrame::Box);
    SetGridDarkColors(grid);
    const char* headers[frmHiLowTicker::kColumns] = {"Symbol", "Type", "Status", "Time "};
    for (int col = 0; col < frmHiLowTicker::kColumns; ++col)
        grid->SetItemText(0, col, QString::fromLatin1(headers[col]));
    grid->SetEditable(false);
    return grid;
}

} // namespace

HiLowTickerSettings HiLowTickerSettings::Read()
{
    const DBHelper& db = DBHelper::GetInstance();
    HiLowTickerSettings s;
    s.flag = db.GetInt(kSection, "flag");
    s.hi = static_cast<COLORREF>(db.GetInt(kSection, "colHi"));
    s.low = static_cast<COLORREF>(db.GetInt(kSection, "colLow"));
    s.hi52 = static_cast<COLORREF>(db.GetInt(kSection, "colHi52"));
    s.low52 = static_cast<COLORREF>(db.GetInt(kSection, "colLow52"));
    s.background = static_cast<COLORREF>(db.GetInt(kSection, "colbkg"));
    s.header = static_cast<COLORREF>(db.GetInt(kSection, "colfgd"));
    s.font = db.GetValueBuf(kSection, "font", 50).value_or(std::string());
    return s;
}

// Compares field by field, so `old` should be the values last read or stored; a key whose value
// equals the one in `old` is left alone in the database.
void HiLowTickerSettings::Write(const HiLowTickerSettings& old) const
{
    DBHelper& db = DBHelper::GetInstance();
    auto put = [&](const char* key, uint32_t now, uint32_t before) {
        // Both sides are compared as unsigned and cast back to int for storage, so a flag with its
        // top bit set passes through unchanged.
        if (now != before)
            db.SetInt(kSection, key, static_cast<int>(now));
    };
    put("flag", static_cast<uint32_t>(flag), static_cast<uint32_t>(old.flag));
    put("colHi", hi, old.hi);
    put("colLow", low, old.low);
    put("colHi52", hi52, old.hi52);
    put("colLow52", low52, old.low52);
    put("colbkg", background, old.background);
    put("colfgd", header, old.header);
    // The comparison uses the full text, but at most 49 characters are stored: a text of 60 keeps
    // its first 49.
    if (font != old.font)
        db.SetValue(kSection, "font", font.substr(0, 49));
}

COLORREF HiLowTickerSettings::ForType(int type) const
{
    switch (type) {
    case watchInfo::kDayHigh:
        return hi;
    case watchInfo::kYearHigh:
        return hi52;
    case watchInfo::kYearLow:
        return low52;
    // Day lows end here, and so does a type value that has no case of its own.
    default:
        return low;
    }
}

// The window starts without a list, so m_symbols is empty and no event passes the listener until
// LoadList has run.
frmHiLowTicker::frmHiLowTicker(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, MakeHiLowTickerGrid()), m_grid(static_cast<CGridCtrl*>(View()))
{
    GetActionLog().Write(0, "Open high and low ticker..");
    HiLowTickerWindows().push_back(this);
    m_settings = HiLowTickerSettings::Read();
    m_grid->AutoSizeColumns();
    ApplyAppearance();
    const QPoint corner = SubWindow()->pos();
    SubWindow()->resize(std::max(100, 260 - corner.x()), std::max(100, 400 - corner.y()));
    // The events come market-wide; this subscription is kept for the life of the program.
    g_QuoteServer.SubscribeMarket(2);
    // The feed brings events of symbols outside the list too; the test against m_symbols is what
    // keeps them off the tape. It reads the current set on each event, so LoadList needs no new
    // listener.
    m_eventListener = GetHighLowScreens().tickerEvent.Add([this](const watchInfo& event) {
        if (m_symbols.count(event.symbol))
            AddWatch(event);
    });
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == NM_RCLICK)
            OnGridRightClick();
    });
}

frmHiLowTicker::~frmHiLowTicker()
{
    ReleaseAll();
}

// Releases as soon as the close is accepted, so a closed window stops taking events even if its
// object lives on for a while. A refused close keeps everything running.
void frmHiLowTicker::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    if (event->isAccepted())
        ReleaseAll();
}

// Can run twice, from closeEvent and again from the destructor. The second call no longer finds
// the window in the vector and returns, so each symbol is unsubscribed once.
void frmHiLowTicker::ReleaseAll()
{
    auto& windows = HiLowTickerWindows();
    const auto it = std::find(windows.begin(), windows.end(), this);
    if (it == windows.end())
        return;
    windows.erase(it);
    GetActionLog().Write(0, "Close high and low ticker..");
    GetHighLowScreens().tickerEvent.Remove(m_eventListener);
    for (const std::string& symbol : m_symbols)
        Unsubscribe(QString::fromStdString(symbol), 0);
    m_symbols.clear();
}

// Returns a copy, so a caller's loop is not disturbed when a window opens or closes meanwhile.
std::vector<frmHiLowTicker*> frmHiLowTicker::OpenWindows()
{
    return HiLowTickerWindows();
}

// Only the difference is subscribed or released: going from {A, B} to {B, C} releases A, adds C
// and leaves B running. The set also merges duplicates in the stored list, so each symbol is
// subscribed once. Rows already on the tape stay.
void frmHiLowTicker::LoadList(const QString& name)
{
    m_list = name.left(hiLowLists::kMaxName);
    const std::vector<std::string> list = hiLowLists::Symbols(m_list.toStdString());
    const std::set<std::string> symbols(list.begin(), list.end());
    for (const std::string& symbol : m_symbols)
        if (!symbols.count(symbol))
            Unsubscribe(QString::fromStdString(symbol), 0);
    for (const std::string& symbol : symbols)
        if (!m_symbols.count(symbol))
            Subscribe(QString::fromStdString(symbol), 0);
    m_symbols = symbols;
    const QString caption = QStringLiteral("Hi/Low Ticker--%1").arg(m_list);
    SetFrameText(caption, true);
    SetFrameTitle(caption, true);
}

void frmHiLowTicker::ApplySettings(const HiLowTickerSettings& settings)
{
    m_settings = settings;
    ApplyAppearance();
}

void frmHiLowTicker::ApplyAppearance()
{
    tickertape::ApplyFontAndLines(*m_grid, m_settings.font, m_settings.flag);
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemFgColour(0, col, m_settings.header);
    // Row 0 is the heading with its own colour. The other rows find their colour through the type
    // that AddWatch stored as item data of column 0.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        tickertape::ColourRow(*m_grid, row, m_settings.ForType(m_grid->GetItemData(row, 0)), m_settings.background);
    m_grid->Refresh();
}

int frmHiLowTicker::AddWatch(const watchInfo& event)
{
    const int row = tickertape::InsertTop(*m_grid, QString::fromLatin1(event.symbol));
    if (row < 0)
        return 1;
    m_grid->SetItemText(row, 1, tickertape::WatchText(GetWatchTypeText(event.type)));
    m_grid->SetItemText(row, 2, tickertape::WatchText(GetWatchStateText(event.state)));
    m_grid->SetItemText(row, 3, tickertape::WatchText(FormatWatchTime(event.time)));
    // Kept for ApplyAppearance, which has no event at hand when it recolours the row later.
    m_grid->SetItemData(row, 0, event.type);
    tickertape::ColourRow(*m_grid, row, m_settings.ForType(event.type), m_settings.background);
    tickertape::Cut(*m_grid);
    return 1;
}

void frmHiLowTicker::OnGridRightClick()
{
    dlgCfgHiLowTicker dialog(m_list, m_settings, this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyDialog(dialog);
}

// The list goes to this window alone, the settings to every open one. LoadList runs even when the
// name is the same, because the symbols stored under it may have been changed in the dialog.
void frmHiLowTicker::ApplyDialog(const dlgCfgHiLowTicker& dialog)
{
    LoadList(dialog.ListName());
    for (frmHiLowTicker* window : HiLowTickerWindows())
        window->ApplySettings(dialog.Result());
}

int frmHiLowTicker::SetSymbol(const QString&, int)
{
    return 0;
}
