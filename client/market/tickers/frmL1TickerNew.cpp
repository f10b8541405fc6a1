/*
 * Runs the level-1 tape for one symbol group, in one of two modes: quote changes (OnLevel1) or
 * single trades (OnTradePrint), each adding its row on top. Listeners bring in market events,
 * Holds drops foreign symbols, and the mode bits in m_settings.flag decide which handler adds a
 * row. HoldPairs keeps m_pairs equal to the subscriptions this window has made, and ReleaseAll
 * depends on that to give them back. Colours, font, lines and mode are shared by all open windows,
 * while the group and the share filter belong to each window.
 */
#include "client/market/tickers/frmL1TickerNew.h"

#include "client/market/tickers/SymbolGroups.h"
#include "client/market/tickers/dlgCfgL1TickerNew.h"
#include "client/market/tickers/TickerLayout.h"
#include "client/market/tickers/TickerTape.h"
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// Column-1 item data of a time-and-sales row, which colours by its own kinds.
constexpr int32_t kPrintRow = 1;
// The wait between a right click on a symbol and handing it to a trade window.
constexpr int kPendingTimerMs = 600;

// Windows that are still live; being in this vector is also how ReleaseAll knows that it has not
// run yet. It does not own them.
std::vector<frmL1TickerNew*>& L1TickerWindows()
{
    static std::vector<frmL1TickerNew*> windows;
    return windows;
}

CGridCtrl* MakeL1TickerGrid()
{
    auto* grid = new CGridCtrl(2, frmL1TickerNew::kColumns, 1, 0);
    grid->Create(QRect(), nullptr, frmL1TickerNew::kGridId);
    grid->setFrameShape(QFrame::Box);
    grid->SetEditable(false);
    grid->EnableTitleTips(false);
    SetGridDarkColors(grid);
    return grid;
}

QString Number(double value)
{
    return QString::fromStdString(FormatNumber(value));
}

QString TimeText(uint32_t time)
{
    return QString::fromStdString(GetMarketTimer().FormatTime(static_cast<std::time_t>(time)));
}

} // namespace

// The settings come first because the headings depend on the mode, and the headings and font come
// before AutoSizeColumns because the widths are measured from them.
frmL1TickerNew::frmL1TickerNew(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, MakeL1TickerGrid()), m_grid(static_cast<CGridCtrl*>(View())),
      m_pendingTimer(new QTimer(this))
{
    GetActionLog().Write(0, "Open level 1 ticker..");
    L1TickerWindows().push_back(this);
    m_settings = L1TickerSettings::Read();
    SetHeaders();
    ApplyAppearance();
    m_grid->AutoSizeColumns();
    // The time column holds the clock's times, which are wider than its title.
    constexpr int kTime = kColumns - 1;
    const QString widest = GetMarketTimer().Is24Hour() ? QStringLiteral("00:00:00") : QStringLiteral("00:00:00 PM");
    m_grid->SetColumnWidth(kTime, std::max(m_grid->GetColumnWidth(kTime), m_grid->GetTextExtent(0, kTime, widest).width()));
    SubWindow()->resize(425, 300);

    m_pendingTimer->setInterval(kPendingTimerMs);
    connect(m_pendingTimer, &QTimer::timeout, this, [this] { HandPendingSymbol(); });
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        if (code == NM_RCLICK)
            OnGridRightClick(row, col);
    });

    MarketScreens& screens = GetMarketScreens();
    // The two numbers are passed on to OnLevel1 as the previous bid and ask, next to the current
    // ones in the issue.
    m_quoteListener = screens.tickerQuote.Add([this](const IssueInfo& issue, double bid, double ask) {
        if (Holds(issue.symbol))
            OnLevel1(issue, bid, ask);
    });
    m_printListener = screens.tickerPrint.Add([this](const IssueInfo& issue, double price, int32_t shares, uint32_t time) {
        if (Holds(issue.symbol))
            OnTradePrint(issue, price, shares, time);
    });
}

frmL1TickerNew::~frmL1TickerNew()
{
    ReleaseAll();
}

void frmL1TickerNew::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    if (event->isAccepted())
        ReleaseAll();
}

// Called on an accepted close and again by the destructor; the search in the vector makes the
// second call do nothing. Listeners go before the pairs are cleared, and the timer is stopped so
// that no pending symbol is handed on from a closed window.
void frmL1TickerNew::ReleaseAll()
{
    auto& windows = L1TickerWindows();
    const auto it = std::find(windows.begin(), windows.end(), this);
    if (it == windows.end())
        return; // already released
    windows.erase(it);
    GetActionLog().Write(0, "Close level 1 ticker..");
    m_pendingTimer->stop();
    GetMarketScreens().tickerQuote.Remove(m_quoteListener);
    GetMarketScreens().tickerPrint.Remove(m_printListener);
    for (const auto& [symbol, kind] : m_pairs)
        Unsubscribe(QString::fromStdString(symbol), kind);
    m_pairs.clear();
    m_symbols.clear();
}

std::vector<frmL1TickerNew*> frmL1TickerNew::OpenWindows()
{
    return L1TickerWindows();
}

// A subscription of either kind is enough, so the answer does not depend on the mode.
bool frmL1TickerNew::Holds(const std::string& symbol) const
{
    return m_pairs.count({symbol, kLevel1}) || m_pairs.count({symbol, kTimeSales});
}

// Moves the subscriptions to the wanted set by difference. Each symbol needs a level-1 pair, plus
// a time-and-sales pair in that mode: switching {A} to time and sales keeps (A, kLevel1) and adds
// only (A, kTimeSales). Pairs that stay wanted are never interrupted.
void frmL1TickerNew::HoldPairs(const std::set<std::string>& symbols, int32_t flag)
{
    std::set<std::pair<std::string, int>> wanted;
    for (const std::string& symbol : symbols) {
        wanted.emplace(symbol, kLevel1);
        if (flag & L1TickerSettings::kTimeSales)
            wanted.emplace(symbol, kTimeSales);
    }
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (wanted.count(*it)) {
            ++it;
            continue;
        }
        Unsubscribe(QString::fromStdString(it->first), it->second);
        // erase returns the next valid iterator, which is why the loop header does not advance.
        it = m_pairs.erase(it);
    }
    for (const auto& pair : wanted) {
        // insert reports true only for a pair that was not held, so each held pair has exactly one
        // Subscribe to be matched by a later Unsubscribe.
        if (m_pairs.insert(pair).second)
            Subscribe(QString::fromStdString(pair.first), pair.second);
    }
    m_symbols = symbols;
}

// An unknown group returns 0 before anything changes, so the window keeps its present group and
// subscriptions. ReloadGroup treats that case differently.
int frmL1TickerNew::LoadGroup(const QString& name)
{
    const auto symbols = symbolgroups::Symbols(L1TickerSettings::kGroups, name.toStdString());
    if (!symbols)
        return 0;
    m_group = name.left(kGroupNameSize);
    HoldPairs(std::set<std::string>(symbols->begin(), symbols->end()), m_settings.flag);
    SetGroupCaption();
    return 1;
}

// Used when the mode changes. Unlike LoadGroup it takes the name and flag even if the group is
// unknown, and then holds no symbols at all. The flag is a parameter because m_settings.flag still
// has the old mode while the pairs are worked out. `name` may be m_group itself, as in
// ApplySettings; that text is already cut, so assigning it changes nothing.
int frmL1TickerNew::ReloadGroup(const QString& name, int32_t flag)
{
    m_group = name.left(kGroupNameSize);
    const auto symbols = symbolgroups::Symbols(L1TickerSettings::kGroups, name.toStdString());
    HoldPairs(symbols ? std::set<std::string>(symbols->begin(), symbols->end()) : std::set<std::string>(), flag);
    m_settings.flag = flag;
    if (!symbols)
        return 0;
    SetGroupCaption();
    return 1;
}

void frmL1TickerNew::SetGroupCaption()
{
    const QString title = QString::fromStdString(GetLangText("level1_ticker"));
    const QString caption = title.isEmpty() ? QStringLiteral("L1 Ticker--%1").arg(m_group)
                                            : QStringLiteral("%1 (%2)").arg(title, m_group);
    SetFrameText(caption, true);
    SetFrameTitle(caption, true);
}

void frmL1TickerNew::ApplySettings(const L1TickerSettings& settings)
{
    // Has to be worked out before m_settings is overwritten. The XOR leaves the bit set only if
    // exactly one of the two flags has it.
    const bool modeChanged = ((settings.flag ^ m_settings.flag) & L1TickerSettings::kTimeSales) != 0;
    if (modeChanged)
        ReloadGroup(m_group, settings.flag);
    m_settings = settings;
    ApplyAppearance();
    SetHeaders();
}

// The modes differ in columns 4 and 5: bid and ask size for quotes, change and share count for
// trades. The English texts go in first, then SetGridLangText handles each column by its language
// key.
void frmL1TickerNew::SetHeaders()
{
    const bool bestPrice = (m_settings.flag & L1TickerSettings::kBestPrice) != 0;
    static constexpr const char* kBest[kColumns] = {"Symbol", "Bid    ", "Ask    ", "Last      ", "B.Size ", "A.Size ", "Time     "};
    static constexpr const char* kSales[kColumns] = {"Symbol", "Bid    ", "Ask    ", "Last       ", "Change ", "Share ", "Time     "};
    static constexpr const char* kKeys[kColumns] = {"symbol", "bid", "ask", "last", "bid_size", "ask_size", "time"};
    static constexpr const char* kSalesKeys[kColumns] = {"symbol", "bid", "ask", "last", "change", "share", "time"};
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(bestPrice ? kBest[col] : kSales[col]));
    SetGridHeaderFont(*m_grid, 0, kColumns - 1, true);
    for (int col = 0; col < kColumns; ++col)
        SetGridLangText(m_grid, 0, col, bestPrice ? kKeys[col] : kSalesKeys[col]);
    m_grid->Refresh();
}

// The meaning of column 0's item data depends on the row. In a trade row 1 is at the ask, 2 at the
// bid and 0 between them; in a quote row 1 is up and the rest is down. Column 1's data tells the
// two apart, so rows from before a mode change keep their own scheme.
void frmL1TickerNew::ColourRow(int row)
{
    const int32_t kind = m_grid->GetItemData(row, 0);
    COLORREF text = m_settings.down;
    if (m_grid->GetItemData(row, 1) == kPrintRow)
        text = kind == 1 ? m_settings.atAsk : kind == 2 ? m_settings.atBid : m_settings.inside;
    else if (kind == 1)
        text = m_settings.up;
    tickertape::ColourRow(*m_grid, row, text, m_settings.background);
}

void frmL1TickerNew::ApplyAppearance()
{
    tickertape::ApplyFontAndLines(*m_grid, m_settings.font, m_settings.flag);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        ColourRow(row);
    m_grid->Refresh();
}

int frmL1TickerNew::OnLevel1(const IssueInfo& issue, double previousBid, double previousAsk)
{
    if (!(m_settings.flag & L1TickerSettings::kBestPrice))
        return 0;
    const int row = tickertape::InsertTop(*m_grid, QString::fromUtf8(issue.symbol));
    if (row < 0)
        return 0;
    m_grid->SetItemText(row, 1, Number(issue.bid));
    m_grid->SetItemText(row, 2, Number(issue.ask));
    m_grid->SetItemText(row, 3, Number(issue.last));
    m_grid->SetItemText(row, 4, QString::number(issue.bidSize));
    m_grid->SetItemText(row, 5, QString::number(issue.askSize));
    m_grid->SetItemText(row, 6, TimeText(issue.quoteTime));
    // The bid decides and the ask only breaks a tie. From 10.00/10.05, a move to 10.01/10.05 or
    // 10.00/10.06 is up; 9.99/10.06 is down, and so is an unchanged quote.
    const bool up = issue.bid > previousBid || (issue.bid == previousBid && issue.ask > previousAsk);
    m_grid->SetItemData(row, 0, up ? 1 : 0);
    ColourRow(row);
    tickertape::Cut(*m_grid);
    return 1;
}

int frmL1TickerNew::OnTradePrint(const IssueInfo& issue, double price, int32_t shares, uint32_t time)
{
    if (!(m_settings.flag & L1TickerSettings::kTimeSales))
        return 0;
    // A trade older than the issue's quote is skipped, since the row shows it beside the current
    // bid and ask. Equal times pass.
    if (time < issue.quoteTime)
        return 0;
    // Both limits are inclusive: with a minimum of 100 and a maximum of 500, trades of 100 and 500
    // shares are shown, 99 and 501 are not.
    if ((m_settings.shareFlag & L1TickerSettings::kMinOn) && shares < m_settings.shareMin)
        return 0;
    if ((m_settings.shareFlag & L1TickerSettings::kMaxOn) && shares > m_settings.shareMax)
        return 0;
    const int row = tickertape::InsertTop(*m_grid, QString::fromUtf8(issue.symbol));
    if (row < 0)
        return 0;
    m_grid->SetItemText(row, 1, Number(issue.bid));
    m_grid->SetItemText(row, 2, Number(issue.ask));
    m_grid->SetItemText(row, 3, Number(price));
    m_grid->SetItemText(row, 4, Number(price - issue.prevClose));
    m_grid->SetItemText(row, 5, QString::number(shares));
    m_grid->SetItemText(row, 6, TimeText(time));
    // With 10.00 bid and 10.05 ask, a price of 10.05 gives 1, 10.00 gives 2 and 10.02 gives 0. The
    // ask is tested first, so when bid and ask are equal a trade at that price counts as at the
    // ask.
    const int32_t kind = price >= issue.ask ? 1 : price <= issue.bid ? 2 : 0;
    m_grid->SetItemData(row, 0, kind);
    // Must be set before ColourRow, which would otherwise read the kind as a quote direction.
    m_grid->SetItemData(row, 1, kPrintRow);
    ColourRow(row);
    tickertape::Cut(*m_grid);
    return 1;
}

int frmL1TickerNew::SetSymbol(const QString&, int)
{
    return 0;
}

void frmL1TickerNew::OnGridRightClick(int row, int col)
{
    const CCellRange selection = m_grid->GetSelectedCellRange();
    // With several rows selected the click opens the settings, even on a symbol cell.
    const bool oneRow = selection.GetMaxRow() - selection.GetMinRow() <= 0;
    // A symbol cell hands its symbol on; the empty row of a new tape is no data row, so a
    // click there opens the settings, where the symbol group is chosen.
    const QString symbol = row >= 1 && col == 0 ? m_grid->GetItemText(row, 0) : QString();
    if (oneRow && !symbol.isEmpty()) {
        m_pendingSymbol = symbol;
        // Starting a running timer restarts it, so a second click within the wait replaces the
        // first symbol and only the last one is handed on.
        m_pendingTimer->start();
        return;
    }
    OpenSettings();
}

void frmL1TickerNew::OpenSettings()
{
    dlgCfgL1TickerNew dialog(m_group, m_settings, this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyDialog(dialog.Group(), dialog.Result());
}

// The group and share filter go to this window, the rest to every open one. If the mode changed,
// ReloadGroup already stores the new flag here, so the loop below finds no difference for this
// window and does not reload it again; windows still in the old mode reload their own group.
void frmL1TickerNew::ApplyDialog(const QString& group, const L1TickerSettings& settings)
{
    if ((settings.flag ^ m_settings.flag) & L1TickerSettings::kTimeSales)
        ReloadGroup(group, settings.flag);
    else
        LoadGroup(group);
    // Set before the loop, because the loop copies each window's own filter back into the shared
    // settings, this window's included.
    m_settings.shareFlag = settings.shareFlag;
    m_settings.shareMin = settings.shareMin;
    m_settings.shareMax = settings.shareMax;
    for (frmL1TickerNew* window : OpenWindows()) {
        L1TickerSettings shared = settings;
        shared.shareFlag = window->m_settings.shareFlag;
        shared.shareMin = window->m_settings.shareMin;
        shared.shareMax = window->m_settings.shareMax;
        window->ApplySettings(shared);
    }
}

// The timer repeats by nature, so it is stopped here to fire once per click. The symbol is moved
// out at the same time, which leaves nothing to send twice.
void frmL1TickerNew::HandPendingSymbol()
{
    m_pendingTimer->stop();
    const QString symbol = std::exchange(m_pendingSymbol, QString());
    if (symbol.isEmpty() || !theApp.Screens())
        return;
    ScreenFrame* first = nullptr;
    // Picks the trade frame with the lowest slotIndex: of slots 3, 1 and 2 it takes 1. On a tie
    // the first one found stays, and without a trade frame the symbol is dropped.
    for (ScreenFrame* frame : theApp.Screens()->Frames("frmTrade"))
        if (!first || frame->slotIndex < first->slotIndex)
            first = frame;
    if (first)
        first->SetSymbol(symbol, 1);
}

int frmL1TickerNew::SaveLayout(uint8_t* b, int)
{
    TickerLayout layout(kGroupNameSize, kColumns);
    tickertape::FillLayout(layout, FrameRect(), *m_grid);
    // The name is cut after the conversion to UTF-8, so the limit counts bytes here, while m_group
    // is cut by characters.
    layout.name = m_group.toUtf8().left(kGroupNameSize).toStdString();
    layout.Write(b);
    return layout.Size();
}

int frmL1TickerNew::LoadLayout(const uint8_t* b, int length)
{
    TickerLayout layout(kGroupNameSize, kColumns);
    const int used = layout.Read(b, length);
    tickertape::ApplyRect(*this, layout, used);
    // A layout without a name leaves the present group alone, and so does a name that LoadGroup
    // cannot find; the rectangle and widths are applied in either case.
    if (layout.HasName(used) && !layout.name.empty())
        LoadGroup(QString::fromUtf8(layout.name));
    tickertape::ApplyWidths(*m_grid, layout, used);
    return used;
}
