/*
 * Shows accounts in one grid and the chosen account's positions in another, with filters, CSV
 * export and a log of server texts. Construction makes the controls and the automatic risk engine;
 * OnInitialUpdate() must follow, as it creates the grids that the other methods use. Changes
 * gather in m_moves until a timer tick takes them and either rebuilds the grids or updates single
 * rows. The refresh timer drives normal display, while the minute timer recomputes everything and
 * feeds the automatic export, during which the refresh timer is stopped. Shutdown() stops both
 * timers and gives back the quote subscriptions.
 */
#include "client/managers/risk/viewRiskCtrlNew.h"

#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/risk/AutoRiskEngine.h"
#include "client/managers/risk/dlgLossCtrlConfig.h"
#include "client/managers/risk/RecordAutoRiskRequests.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "client/managers/risk/RiskControls.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/mem/FreedMemory.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/quote/QuoteRequestParts.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "ui/controls/CSplitterWndEx.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnAdapter.h"
#include "ui/grid/GridColumnWidths.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAccountGridId = 1585, kPositionGridId = 1586;
constexpr const char* kPositionHeaders[] = {"Symbol", "Type", "Share", "AvgPx", "Real", "Unreal",
                                            "Bid",    "Ask",  "Last",  "Init",  "InitPx", "YClose"};
// The texts the order server sent since the log was last cleared, over every view.
int g_logCount = 0;

// The 50 here limits typing; OnSearch() cuts the texts again to the length the filters take.
QLineEdit* FilterEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(id));
    edit->setMaxLength(50);
    edit->setMinimumWidth(90);
    return edit;
}

// Fit widens the columns to fill the grid; columns already wider than the grid keep
// their widths, so no figure is cut to make them fit.
void WidenToFill(CGridCtrl& grid, bool includeFixed)
{
    if (grid.GetVirtualWidth() < grid.viewport()->width())
        grid.SizeColumns(CGridCtrl::ColumnSizing::Fit, includeFixed);
}

} // namespace

// One instance for the whole program, created on first use. The equity listener looks up its
// callback here at each event, so a callback set later is still found.
RiskAccountScreens& GetRiskAccountScreens()
{
    static RiskAccountScreens screens;
    return screens;
}

// The grids do not exist yet when this returns; the button handlers reach them through the view
// only when clicked.
viewRiskCtrlNew::viewRiskCtrlNew(QWidget* parent) : QWidget(parent), m_lossDialog(std::make_unique<dlgLossCtrlConfig>(this))
{
    setObjectName(QStringLiteral("viewRiskCtrlNew"));
    for (int c = 0; c < riskrows::kColumnCount; ++c)
        m_columns.AddColumn({riskrows::kColumns[c], c == riskrows::Account ? "account" : "", c, 50, 1});
    BuildControls();
    // The engine is given a reference to the requests object, so the requests have to be created
    // first.
    m_autoRequests = std::make_unique<RecordAutoRiskRequests>(
        [this](const std::string& text) { ShowNotice(QString::fromStdString(text)); });
    m_autoRisk = std::make_unique<AutoRiskEngine>(
        [] { return GetMarketTimer().LocalTime(GetMarketTimer().Now()); }, *m_autoRequests);
    // Both timers share OnTimer(), which tells them apart by the id passed here.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { OnTimer(kRefreshTimer); });
    connect(&m_minuteTimer, &QTimer::timeout, this, [this] { OnTimer(kMinuteTimer); });
    m_textListener = {RiskServerText(), [this](const std::string& text) { AppendLog(text); }};
    m_equityListener = {EquityChanged(), [](const itemAccount& account, uint32_t) {
                            // The callback may be unset, in which case the change is ignored.
                            if (const auto& reload = GetRiskAccountScreens().equityChanged)
                                reload(account.equity);
                        }};
}

// Shutdown() may have run earlier; its own guard makes the second call do nothing.
viewRiskCtrlNew::~viewRiskCtrlNew()
{
    Shutdown();
    ReturnFreedMemoryLater(); // the rows of many positions
}

void viewRiskCtrlNew::BuildControls()
{
    m_accountFilter = FilterEdit(this, "1546");
    m_traderFilter = FilterEdit(this, "1679");
    m_branchFilter = FilterEdit(this, "1680");
    m_cfdBox = new QCheckBox(QStringLiteral("Show Training"), this);
    m_cfdBox->setObjectName(QStringLiteral("1907"));
    m_search = RiskButton(this, "1547", "Search");
    m_reset = RiskButton(this, "1549", "Reset");
    m_config = RiskButton(this, "1548", "Config");
    m_export = RiskButton(this, "2059", "Export To CSV File");
    m_autoExportBox = new QCheckBox(QStringLiteral("AutoExport"), this);
    m_autoExportBox->setObjectName(QStringLiteral("2137"));
    m_autoFlatoutBox = new QCheckBox(QStringLiteral("AutoFlatout"), this);
    m_autoFlatoutBox->setObjectName(QStringLiteral("1906"));
    m_autoFlatoutBox->hide();
    m_accountFit = RiskButton(this, "1791", "Fit");
    m_accountExpand = RiskButton(this, "1792", "Expand");
    m_positionFit = RiskButton(this, "1019", "Fit");
    m_positionExpand = RiskButton(this, "1793", "Expand");

    auto* filters = new QHBoxLayout;
    const struct
    {
        const char* id;
        const char* text;
        QLineEdit* edit;
    } labels[] = {{"1775", "Account:", m_accountFilter}, {"1776", "Trader:", m_traderFilter},
                  {"1777", "Branch:", m_branchFilter}};
    for (const auto& l : labels) {
        auto* label = new QLabel(QLatin1String(l.text), this);
        label->setObjectName(QLatin1String(l.id));
        filters->addWidget(label);
        filters->addWidget(l.edit);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_cfdBox, m_search, m_reset})
        filters->addWidget(w);
    filters->addStretch();
    auto* commands = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_config, m_export, m_autoExportBox, m_autoFlatoutBox})
        commands->addWidget(w);
    commands->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{m_accountFit, m_accountExpand, m_positionFit, m_positionExpand})
        commands->addWidget(w);

    m_splitter = new CSplitterWndEx(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("1780"));
    // Keeps either grid from being dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_log = new MultiLineEdit(this);
    m_log->setObjectName(QStringLiteral("1961"));
    m_log->setReadOnly(true);
    m_log->setMaximumHeight(80);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(filters);
    layout->addLayout(commands);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_log);

    connect(m_search, &QPushButton::clicked, this, &viewRiskCtrlNew::OnSearch);
    connect(m_reset, &QPushButton::clicked, this, &viewRiskCtrlNew::OnResetFilter);
    connect(m_config, &QPushButton::clicked, this, &viewRiskCtrlNew::OnConfig);
    connect(m_export, &QPushButton::clicked, this, &viewRiskCtrlNew::OnExportCsv);
    // Uses clicked, which a setChecked() in code does not emit. OnInitialUpdate() can tick the box
    // from the settings, and OnAutoExport() can put it back, without starting the handler again.
    connect(m_autoExportBox, &QCheckBox::clicked, this, &viewRiskCtrlNew::OnAutoExport);
    using Sizing = CGridCtrl::ColumnSizing;
    connect(m_accountFit, &QPushButton::clicked, this, [this] { WidenToFill(*m_accountGrid, false); });
    connect(m_accountExpand, &QPushButton::clicked, this, [this] { m_accountGrid->SizeColumns(Sizing::Expand); });
    connect(m_positionFit, &QPushButton::clicked, this, [this] { WidenToFill(*m_positionGrid, true); });
    connect(m_positionExpand, &QPushButton::clicked, this, [this] { m_positionGrid->SizeColumns(Sizing::Expand); });
}

// Adds the new grid at the end of the splitter, so the order of calls decides the sides: accounts
// first at index 0, positions second at index 1. Stretch factors and saved sizes count on that
// order.
CGridCtrlEx* viewRiskCtrlNew::CreateGrid(int id)
{
    auto* grid = new CGridCtrlEx(m_splitter);
    grid->Create(QRect(0, 0, 300, 200), m_splitter, id);
    grid->setObjectName(QString::number(id));
    grid->EnableTitleTips(false);
    grid->SetEditable(false);
    grid->SetDoubleBuffering(true);
    grid->EnableSelection(true);
    m_splitter->addWidget(grid);
    return grid;
}

// Must run once, after construction and before any reload, timer tick or layout call. The settings
// come first because the price basis affects the figures, and the timers are started last, when
// both grids are filled and sized.
void viewRiskCtrlNew::OnInitialUpdate()
{
    m_settings = RiskCtrlSettings::Load();
    m_settings.ApplyPriceBasis();
    m_autoRisk->SetSwitches(m_settings.resetAccounts != 0, m_settings.flatOut != 0);
    m_csv.notify = [this](const QString& text) { ShowNotice(text); };

    m_accountGrid = CreateGrid(kAccountGridId);
    // Both rows are fixed: row 0 holds the headings and row 1 the totals, so accounts begin at row
    // 2.
    m_accountGrid->SetRowCount(2);
    m_accountGrid->SetFixedRowCount(2);
    GridColumnAdapter adapter(*m_accountGrid);
    m_columns.ApplyToGrid(adapter);
    m_accountGrid->SetFixedColumnCount(1);
    m_accountGrid->SetItemText(1, riskrows::Account, QStringLiteral("Total"));
    // These columns sort as numbers; compared as text, 1000 would come before 200.
    for (int c : {riskrows::OpenBP, riskrows::UnusedBP, riskrows::AlertPL, riskrows::TotalPL, riskrows::AlertPG,
                  riskrows::Realized, riskrows::Unrealized, riskrows::MarketValue})
        m_accountGrid->SetColumnSortType(c, GRID_SORT_DECIMAL);
    for (int c : {riskrows::PosShares, riskrows::Tickets})
        m_accountGrid->SetColumnSortType(c, GRID_SORT_INTEGER);
    m_accountGrid->SetSortStartRow(1);
    m_accountGrid->SetSortColumnEx(riskrows::TotalPL);
    connect(m_accountGrid, &CGridCtrl::notification, this,
            [this](int code, int row, int col) { OnAccountGridNotification(code, row, col); });

    m_positionGrid = CreateGrid(kPositionGridId);
    m_positionGrid->SetColumnCount(12);
    m_positionGrid->SetRowCount(1);
    m_positionGrid->SetFixedRowCount(1);
    for (int c = 0; c < 12; ++c)
        m_positionGrid->SetItemText(0, c, QLatin1String(kPositionHeaders[c]));
    m_positionGrid->SetHeaderSort(true);
    connect(m_positionGrid, &CGridCtrl::notification, this,
            [this](int code, int row, int col) { OnPositionGridNotification(code, row, col); });
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);

    // A null list stands for every position, not for none.
    SubscribePositionSymbols(nullptr);
    RefreshAccounts(false);
    // Sizing needs the rows to be there, so it follows the first refresh; the widening after it
    // only has to add room for figures still to come.
    m_accountGrid->AutoSizeColumns();
    // The figures move after the fit: each column takes the room of its widest figure.
    for (int c = 0; c < riskrows::kColumnCount; ++c)
        if (const char* widest = riskrows::WidestText(static_cast<riskrows::Column>(c)))
            WidenColumnToText(*m_accountGrid, c, QString::fromLatin1(widest));
    // The CFD accounts come with Show CFD, after the fit.
    WidenColumnToText(*m_accountGrid, riskrows::Type,
                      QString::fromStdString(accountfigures::WidestAccountTypeText(GetClientConfig().cfdLabel)));
    m_cfdBox->setText(QString::asprintf("Show %s", GetClientConfig().cfdLabel.c_str()));
    m_autoFlatoutBox->hide();
    // The setting is in seconds, the timer in milliseconds: 5 becomes 5000.
    m_refreshTimer.start(m_settings.refresh * 1000);
    m_autoExportBox->setChecked(m_settings.autoExport != 0);
    // Only administrators switch the minute export.
    m_autoExportBox->setEnabled(CurrentTrader.IsAdmin());
    // An export left on in the settings resumes without asking. The CFD box is ticked before
    // OnSearch(), which reads it, and the refresh timer started above is stopped again so that the
    // minute timer alone sets the pace.
    if (m_settings.autoExport) {
        m_cfdBox->setChecked(true);
        OnSearch();
        m_refreshTimer.stop();
        SetControlsForExport(true);
        m_cfdBox->setEnabled(false);
    }
    // Runs whether or not the export is on; AutoExportTick() looks at the box on each tick.
    m_minuteTimer.start(kMinuteMs);
}

// The chosen font applies only with the English interface and when the stored text can be parsed.
// Otherwise the grid keeps the font it has.
void viewRiskCtrlNew::ApplyFont(CGridCtrlEx& grid)
{
    LogFont logFont;
    if (IsEnglishUI() && ParseFontText(logFont, m_settings.font))
        grid.setFont(ToQFont(logFont));
}

// Handles both timers by taking the collected moves and bringing the grids up to date. Many moves
// lead to a full rebuild and a few to single rows, with kRowsPerTurn as the border: exactly that
// many positions are still updated row by row.
void viewRiskCtrlNew::OnTimer(int id)
{
    if (id == kMinuteTimer)
        m_moves.MarkAll(); // the minute's export: every figure computed anew
    const FigureMoves::Taken moved = m_moves.Take();
    // The symbols of the positions that arrived since the last tick (of every position
    // when everything moved).
    SubscribePositionSymbols(moved.all ? nullptr : &moved.positions);
    if (moved.all || moved.positions.size() > kRowsPerTurn) {
        RefreshAccounts(true);
        ShowPositions(m_shownAccount);
    } else {
        RefreshAccountRows(true, &moved.accounts);
        // The position rows are skipped when there is no position grid or the shown account is no
        // longer found.
        if (const itemAccount* account = m_positionGrid ? FindAccount(m_shownAccount) : nullptr) {
            for (itemPosition* position : moved.positions)
                UpdatePositionRow(*position, *account, true); // other accounts' positions are passed over
            m_positionGrid->Refresh();
        }
    }
    // Comes after the refresh, so the file gets the figures just computed.
    if (id == kMinuteTimer)
        AutoExportTick();
}

// Locks the filters and commands while the automatic export runs, so the exported rows and columns
// are not changed halfway. The AutoExport box is not in the list, since it is the way to stop.
void viewRiskCtrlNew::SetControlsForExport(bool exporting)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_search, m_reset, m_config, m_export, m_accountFit,
                                                      m_accountExpand, m_positionFit, m_positionExpand,
                                                      m_accountFilter, m_traderFilter, m_branchFilter})
        w->setEnabled(!exporting);
}

// Copies the edits into m_filters, which is what makes them count; typing alone changes nothing.
// The refresh then applies them, and positions go to account 0 because the account shown before
// may no longer be listed.
void viewRiskCtrlNew::OnSearch()
{
    m_filters.account = m_accountFilter->text().toStdString().substr(0, riskrows::kFilterMax);
    m_filters.trader = m_traderFilter->text().toStdString().substr(0, riskrows::kFilterMax);
    m_filters.branch = m_branchFilter->text().toStdString().substr(0, riskrows::kFilterMax);
    m_showCfd = m_cfdBox->isChecked();
    RefreshAccounts(false);
    ShowPositions(0);
}

// Clears the edits only, so the rows stay filtered until the next search. A trader who belongs to
// a branch keeps the branch text; it is cleared only for branch id 0.
void viewRiskCtrlNew::OnResetFilter()
{
    m_accountFilter->clear();
    m_traderFilter->clear();
    if (CurrentTrader.branchId == 0)
        m_branchFilter->clear();
}

// Rebuilds both grids and can change the refresh interval. A value of 0 keeps the interval, as
// does one equal to the current: with a timer at 5000 ms, 5 changes nothing and 10 sets 10000.
void viewRiskCtrlNew::Reload(int seconds)
{
    RefreshAccounts(false);
    // Cuts the grid back to its heading, so no old position row survives the rebuild.
    m_positionGrid->SetRowCount(1);
    ShowPositions(m_shownAccount);
    if (seconds != 0 && seconds * 1000 != m_refreshTimer.interval()) {
        m_settings.refresh = seconds;
        // A stopped timer means the automatic export is running, and start() would set it going
        // again. The new interval is only stored then, and m_settings.refresh supplies it when the
        // export ends.
        if (m_refreshTimer.isActive())
            m_refreshTimer.start(seconds * 1000);
        else
            m_refreshTimer.setInterval(seconds * 1000);
    }
}

void viewRiskCtrlNew::AppendLog(const std::string& text)
{
    // Newest first; the 101st text starts the log again.
    // One line per text (the edit keeps its lines apart by itself).
    const QString line = QString::fromStdString(text) + QLatin1Char('\n');
    // On reaching the limit the whole text is replaced by the new line and the count goes on from
    // 1.
    if (g_logCount >= kLogLimit) {
        g_logCount = 0;
        m_log->setPlainText(line);
    } else {
        m_log->setPlainText(line + m_log->toPlainText());
    }
    ++g_logCount;
    // Brings the newest line into view, as it stands at the top.
    m_log->moveCursor(QTextCursor::Start);
}

// --- export ---

void viewRiskCtrlNew::OnExportCsv()
{
    m_csv.ExportByDialog(this, *m_accountGrid);
}

// Called each minute, and does nothing unless the AutoExport box is ticked at that moment.
void viewRiskCtrlNew::AutoExportTick()
{
    if (m_autoExportBox->isChecked())
        m_csv.Tick(*m_accountGrid);
}

// A separate window that does not block, so timers and exports go on while it is open. It deletes
// itself when closed and, as a child of the view, goes away with it at the latest.
void viewRiskCtrlNew::ShowNotice(const QString& text)
{
    auto* notice = new QLabel(text, this, Qt::Tool);
    notice->setObjectName(QStringLiteral("riskNotice"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowTitle(QStringLiteral("RiskCtrl"));
    notice->setMargin(12);
    notice->show();
}

// Starts or stops the minute export after a click and stores the outcome. Starting needs the
// user's consent through AskToStart(), then searches once so that the grid matches the filters as
// typed before they are locked.
void viewRiskCtrlNew::OnAutoExport()
{
    const bool checked = m_autoExportBox->isChecked();
    if (!CurrentTrader.IsAdmin()) {
        // Only administrators switch the minute export.
        m_autoExportBox->setChecked(!checked);
        return;
    }
    if (checked) {
        if (m_csv.AskToStart()) {
            OnSearch();
            m_refreshTimer.stop();
            SetControlsForExport(true);
        } else {
            m_autoExportBox->setChecked(false);
        }
    } else {
        m_refreshTimer.start(m_settings.refresh * 1000);
        SetControlsForExport(false);
    }
    // Read from the box again instead of using checked: a refused start has unticked it, and 0
    // must be saved.
    m_settings.autoExport = m_autoExportBox->isChecked() ? 1 : 0;
    DBHelper& db = DBHelper::GetInstance();
    db.SetInt(RiskCtrlSettings::kSection, "AutoExport", m_settings.autoExport);
    db.Save();
}

// --- layout ---

int viewRiskCtrlNew::SaveLayout(uint8_t* buffer, int capacity) const
{
    const CGridCtrl* grids[] = {m_accountGrid, m_positionGrid};
    // Three rectangles of 16 bytes and two counts of 4 make 56, plus 4 for each column. Grids of
    // 20 and 12 columns would need 56 + 80 + 48 = 184 bytes.
    int need = 16 * 3 + 8;
    for (const CGridCtrl* grid : grids)
        need += 4 * grid->GetColumnCount();
    if (need > capacity)
        return 0;
    int pos = 0;
    const auto put = [&](int32_t value) {
        PutInt32LE(buffer + pos, value);
        pos += 4;
    };
    const auto rect = [&](const QRect& r) {
        PutRectLE(buffer + pos, r);
        pos += 16;
    };
    // The grids' positions are relative to the splitter; the shift makes them relative to the
    // view.
    const QRect accountRect = m_accountGrid->geometry().translated(m_splitter->pos());
    const QRect positionRect = m_positionGrid->geometry().translated(m_splitter->pos());
    // QRect::right() is the last pixel inside, so a grid at 0 with width 300 ends at 299 and the
    // bar begins at 300.
    rect(QRect(accountRect.right() + 1, accountRect.top(), m_splitter->handleWidth(), accountRect.height()));
    for (const CGridCtrl* grid : grids) {
        rect(grid == m_accountGrid ? accountRect : positionRect);
        put(grid->GetColumnCount());
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            put(grid->GetColumnWidth(c));
    }
    return pos;
}

// Returns the number of bytes used, or 0 when the part is cut short or a count is out of range, in
// which case the grids keep their present widths.
int viewRiskCtrlNew::LoadLayout(const uint8_t* buffer, int length)
{
    // Read into temporaries; apply only a part that reads whole.
    int pos = 0;
    const auto take = [&](int32_t& value) {
        if (length - pos < 4)
            return false;
        value = GetInt32LE(buffer + pos);
        pos += 4;
        return true;
    };
    const auto rect = [&](QRect& r) {
        if (length - pos < 16)
            return false;
        r = GetRectLE(buffer + pos);
        pos += 16;
        return true;
    };
    // Bounds the count read from the record before it sizes a vector, so a damaged record cannot
    // ask for a huge one.
    constexpr int32_t kMaxColumns = 64;
    QRect bar, rects[2];
    std::vector<int32_t> widths[2];
    // The bar's rectangle is read only to move past it; its place follows from the sizes of the
    // two grids.
    if (!rect(bar))
        return 0;
    for (int g = 0; g < 2; ++g) {
        int32_t count = 0;
        if (!rect(rects[g]) || !take(count) || count < 0 || count > kMaxColumns)
            return 0;
        widths[g].resize(static_cast<size_t>(count));
        for (int32_t& w : widths[g]) {
            if (!take(w))
                return 0;
        }
    }
    CGridCtrl* grids[] = {m_accountGrid, m_positionGrid};
    for (int g = 0; g < 2; ++g) {
        // A negative width takes the one applied before it; the first, the default.
        int32_t previous = 50;
        // Stops at the shorter of the two lists, so a record saved with more or fewer columns
        // still applies to those in common. Saved widths of 80, -1, 60 become 80, 80, 60, and
        // anything above 2000 is cut to 2000.
        for (size_t c = 0; c < widths[g].size() && static_cast<int>(c) < grids[g]->GetColumnCount(); ++c) {
            const int32_t w = widths[g][c] < 0 ? previous : std::min(widths[g][c], 2000);
            grids[g]->SetColumnWidth(static_cast<int>(c), w);
            previous = w;
        }
    }
    // The column widths above are kept even when the rectangles are not plausible; then only the
    // splitter stays as it is.
    if (IsPlausibleFrameRect(rects[0]) && IsPlausibleFrameRect(rects[1]))
        m_splitter->setSizes({rects[0].width(), rects[1].width()});
    return pos;
}

// Can be called before destruction; later calls return at once. The timers stop first, since a
// tick could subscribe symbols again after their release.
void viewRiskCtrlNew::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_refreshTimer.stop();
    m_minuteTimer.stop();
    m_unlisted.clear();
    m_unlistedNext = 0;
    // The list is built from m_symbols before the set is cleared, as it names the subscriptions to
    // give back.
    quoteparts::Release({m_symbols.begin(), m_symbols.end()}, 0);
    m_symbols.clear();
}
