#pragma once

#include "client/managers/grids/GridRowIndex.h"
#include "client/managers/grids/ManagerGridExport.h"
#include "client/managers/risk/RiskAccountRows.h"
#include "client/managers/risk/RiskCtrlSettings.h"
#include "client/managers/risk/RiskPositionRows.h"
#include "core/ColumnsHelper.h"
#include "records/FigureMoves.h"
#include "records/Notifier.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CGridCtrlEx;
class CSplitterWndEx;
class QCheckBox;
class QLineEdit;
class MultiLineEdit;
class QPushButton;
class AutoRiskEngine;
class RecordAutoRiskRequests;
class dlgLossCtrlConfig;
struct itemAccount;
struct itemPosition;

// The risk control manager: every open account the user can see with its risk
// figures, the positions of the selected account, three filters, CSV export (on demand
// and every minute), the loss-control texts of the order server and the context
// commands on the selected account. Refreshes every REFRESH seconds and every minute:
// the rows of the accounts and positions whose quote or records moved since the last
// tick (every row after a refresh outside the timers, on the minute, or when much or
// everything moved).
class viewRiskCtrlNew : public QWidget
{
public:
    enum TimerId { kRefreshTimer = 100, kMinuteTimer = 101 };
    static constexpr int kMinuteMs = 60000;
    static constexpr int kLogLimit = 100;
    static constexpr const char* kExportFile = "RiskCtrlManager.csv";

    enum class Command : int
    {
        ModifyAccount = 33270,
        ModifyBuyingPower = 33271,
        ModifyTrader = 33272,
        FlatOutPosition = 33273,
        ResetAccount = 33274,
        CancelAllOrders = 33275,
        Config = 33276,
        ModifyPosition = 33277,
        ModifyAccountLink = 33278,
        LossControl = 33303,
    };

    // Hashes a symbol held as a std::string or looked up as a std::string_view.
    struct SymbolHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view symbol) const noexcept { return std::hash<std::string_view>()(symbol); }
    };

    explicit viewRiskCtrlNew(QWidget* parent = nullptr);
    ~viewRiskCtrlNew() override;

    // Settings, grids, first refresh, timers; the AutoExport state of the settings.
    void OnInitialUpdate();

    CGridCtrlEx* AccountGrid() const { return m_accountGrid; }
    CGridCtrlEx* PositionGrid() const { return m_positionGrid; }
    const RiskCtrlSettings& Settings() const { return m_settings; }
    const QTimer& RefreshTimer() const { return m_refreshTimer; }
    const std::unordered_set<std::string, SymbolHash, std::equal_to<>>& SubscribedSymbols() const { return m_symbols; }
    uint32_t ShownAccount() const { return m_shownAccount; }
    dlgLossCtrlConfig& LossDialog() { return *m_lossDialog; }
    // The automatic reset and flat-out, run on every recomputed row.
    AutoRiskEngine& AutoRisk() { return *m_autoRisk; }
    MultiLineEdit* LogBox() const { return m_log; }

    // --- what the timers, buttons and other windows call ---
    void OnTimer(int id);
    void RefreshAccounts(bool timer);
    // Returns 1 when the account's positions are shown. The rows of positions that have
    // none yet are made kRowsPerTurn a turn of the event loop, so that an account of
    // many positions never holds the connections; while they are made, the account shown
    // again (a refresh) waits for them.
    int ShowPositions(uint32_t accountId);
    static constexpr size_t kRowsPerTurn = 2000;
    // Rows of the shown account's positions are still to be made.
    bool IsListing() const { return m_unlistedNext < m_unlisted.size(); }
    void Reload(int seconds);
    void OnSearch();
    void OnResetFilter();
    void OnConfig();
    void OnExportCsv();
    void OnAutoExport();
    void AutoExportTick();
    bool OnCommand(int id);
    void AppendLog(const std::string& text);
    // A small window beside the screen that tells the user without a modal box.
    void ShowNotice(const QString& text);
    // The account of the focus row (row above 0), 0 when none.
    uint32_t FocusAccount() const;

    // The layout part of the frame's record: splitter bar, account grid, its widths,
    // positions grid, its widths (all int32 little-endian). Bounded by `capacity` and
    // `length`; 0 when it does not fit or does not read.
    int SaveLayout(uint8_t* buffer, int capacity) const;
    int LoadLayout(const uint8_t* buffer, int length);

private:
    ManagerGridExport m_csv{kExportFile};

public:
    // Where the CSV files go; the program directory unless a test sets another.
    std::string& exportDirectory = m_csv.directory;
    // Where the user's export goes; asks with a save-file dialog unless set.
    std::function<QString()>& pickExportFile = m_csv.pickFile;

private:
    void BuildControls();
    CGridCtrlEx* CreateGrid(int id);
    void ApplyFont(CGridCtrlEx& grid);
    // The rows of every account (`only` null) or of those listed.
    void RefreshAccountRows(bool timer, const std::vector<uint32_t>* only);
    void RefreshAccountRow(itemAccount& account, bool timer);
    void UpdateAccountRow(itemAccount& account, bool timer);
    int FindAccountRow(uint32_t accountId);
    // Writes the position's row; a position without one gets it only when `insert`.
    // False when it has none.
    bool UpdatePositionRow(itemPosition& position, const itemAccount& account, bool insert);
    // Makes the next kRowsPerTurn rows of the positions without one; the rest follow on
    // later turns.
    void ListUnlistedPart();
    // Fits the position columns to the rows and the widest figures, now or once every
    // position of the shown account has its row.
    void FitPositionColumnsWhenListed();
    void FitPositionColumns();
    // The symbols new to the screen of the positions (every stored position when null),
    // handed to the quote connection a part per turn.
    void SubscribePositionSymbols(const std::vector<itemPosition*>* positions);
    // True when the symbol was new to the screen.
    bool Subscribe(std::string_view symbol);
    void SetControlsForExport(bool exporting);
    void ShowContextMenu();
    void OnAccountGridNotification(int code, int row, int col);
    void OnPositionGridNotification(int code, int row, int col);
    void OnLossControl(itemAccount& account);
    void OnModifyBuyingPower(itemAccount& account);
    static bool MayAct();
    static bool OrderLinkUp();
    void Shutdown();

    RiskCtrlSettings m_settings;
    riskrows::Filters m_filters;
    bool m_showCfd = false;
    uint32_t m_shownAccount = 0;
    // The rows of the accounts (by the Account column's data) and of the positions.
    GridRowIndex<uint32_t> m_accountRows = RowsByData(riskrows::Account);
    RiskPositionRows m_positionRows;
    // The shown account's positions without a row, in the rows' order, and the next to list.
    struct UnlistedPosition
    {
        std::string symbol;
        uint8_t type;
    };
    std::vector<UnlistedPosition> m_unlisted;
    size_t m_unlistedNext = 0;
    // What each position row of the shown account was written with (by its rows key): a
    // refresh writes only the rows whose figures moved.
    struct PositionFigures
    {
        int32_t shares = 0, initShares = 0;
        double avgCost = 0, realized = 0, unrealized = 0, bid = 0, ask = 0, last = 0, initPrice = 0, prevClose = 0;
        COLORREF symbolText = 0;

        bool operator==(const PositionFigures&) const = default;
    };
    std::unordered_map<std::string, PositionFigures> m_positionShown;
    bool m_listingQueued = false;
    bool m_fitWhenListed = false;
    std::unordered_set<std::string, SymbolHash, std::equal_to<>> m_symbols;
    ColumnsHelper m_columns;
    bool m_refreshing = false;
    FigureMoves m_moves;
    // The realized and unrealized P&L each account row was last computed with: the
    // automatic reset and flat-out test every row on every tick.
    std::unordered_map<uint32_t, std::pair<double, double>> m_rowPnL;
    bool m_shutDown = false;

    QLineEdit* m_accountFilter;
    QLineEdit* m_traderFilter;
    QLineEdit* m_branchFilter;
    QCheckBox* m_cfdBox;
    QCheckBox* m_autoExportBox;
    QCheckBox* m_autoFlatoutBox;
    QPushButton* m_search;
    QPushButton* m_reset;
    QPushButton* m_config;
    QPushButton* m_export;
    QPushButton* m_accountFit;
    QPushButton* m_accountExpand;
    QPushButton* m_positionFit;
    QPushButton* m_positionExpand;
    CSplitterWndEx* m_splitter;
    CGridCtrlEx* m_accountGrid = nullptr;
    CGridCtrlEx* m_positionGrid = nullptr;
    MultiLineEdit* m_log;
    std::unique_ptr<dlgLossCtrlConfig> m_lossDialog;
    std::unique_ptr<RecordAutoRiskRequests> m_autoRequests;
    std::unique_ptr<AutoRiskEngine> m_autoRisk;
    QTimer m_refreshTimer;
    QTimer m_minuteTimer;

    ListenerScope<const std::string&> m_textListener;
    ListenerScope<const itemAccount&, uint32_t> m_equityListener;
};
