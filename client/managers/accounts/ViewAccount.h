#pragma once

#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/accounts/AcctMngSettings.h"
#include "client/managers/grids/GridRowIndex.h"
#include "core/ColumnsHelper.h"
#include "records/FigureMoves.h"
#include "records/Notifier.h"
#include "ui/sheet/CSheetView.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class CGridCtrlEx;
struct itemAccount;
struct itemAcctLink;
struct itemEquity;
struct itemPosition;
struct itemTrade;

// The account manager's sheet: page 0 the positions of every account the trader is
// linked to, page 1 those accounts. Record notifications update single rows; a 600 ms
// timer refreshes the rows of the positions and accounts whose quote or records moved
// since the last tick; a position still without a quote has not moved. The rows of many
// positions new to the sheet come kRowsPerTurn a turn of the event loop. Owns both
// grids, their column layouts, the ACCMGMT settings and one level-1 subscription per
// position symbol.
class ViewAccount : public CSheetView
{
public:
    static constexpr int kAccountGridId = 1000, kPositionGridId = 1001;
    static constexpr int kTimerId = 100, kTimerPeriodMs = 600;
    static constexpr int kPositionPage = 0, kAccountPage = 1;
    // Right-aligned, vertically centred, one line, no prefix, end ellipsis.
    static constexpr uint32_t kFigureFormat = 0x8826;

    enum class Command : int
    {
        Print = 32852,
        Config = 32853,
        SortAsc = 32861,
        SortDesc = 32862,
        ExpandCols = 33342,
        FitInScreen = 33343,
    };

    explicit ViewAccount(QWidget* parent = nullptr);
    ~ViewAccount() override;

    // Reads the settings, makes the grids, colours the tabs, selects the position page
    // and starts the refresh timer.
    void OnInitialUpdate();

    CGridCtrlEx* AccountGrid() const { return m_accountGrid; }
    CGridCtrlEx* PositionGrid() const { return m_positionGrid; }
    ColumnsHelper& AccountColumns() { return m_accountColumns; }
    ColumnsHelper& PositionColumns() { return m_positionColumns; }
    const AcctMngSettings& Settings() const { return m_settings; }
    // -1 before the first selection, else the page shown.
    int Page() const { return m_page; }
    // The grid of the shown page; null with no page.
    CGridCtrlEx* ShownGrid() const;
    const std::set<std::string>& SubscribedSymbols() const { return m_symbols; }
    // Told of every page change (the frame keeps it in its layout).
    std::function<void(int)> onPageChanged;

    void SelectPage(int page);
    void OnChangedTab(int tab) override;
    bool OnCommand(int id) override;

    // --- row updates (notifiers and the timer) ---
    int UpdateAccountRow(const itemAcctLink& link);
    void UpdateAccountInfo(const itemAccount& account, uint32_t mask, int row);
    void UpdateEquityFigures(const itemEquity& equity, uint32_t mask, int row);
    int OnTradeChanged(const itemTrade& trade, uint32_t mask);
    int UpdatePositionRow(const itemPosition& position);
    static constexpr size_t kRowsPerTurn = 2000;
    // One tick of the refresh timer: what moved, or every row when much or everything did.
    void OnTimerTick();
    // Whether rows of new positions are still to come.
    bool IsListing() const { return m_unlistedNext < m_unlisted.size(); }
    void RefreshPositions();
    void RefreshAccounts();

    // Re-reads both column layouts from the settings (after the twin comes back).
    void ReloadLayouts();
    void ApplyFontAndColours();

    // Gives back every subscription and stores both column layouts; once.
    void Shutdown();

protected:
    CGridCtrl* ScrolledGrid() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The grid column of each named column (the accountcolumns names), found once per
    // column layout.
    class ColumnSlots
    {
    public:
        int Of(const ColumnsHelper& columns, const char* name);
        void Clear() { m_found.clear(); }

    private:
        std::vector<std::pair<const char*, int>> m_found;
    };
    // What the view last wrote into a row's cells, by grid column: the refresh writes a
    // text or colour only when it changes. `formatted`: the figure columns have their
    // alignment.
    struct ShownRow
    {
        std::vector<std::optional<std::string>> texts;
        std::vector<std::optional<COLORREF>> textColours;
        std::vector<std::optional<COLORREF>> backColours;
        bool formatted = false;
        // A position row's figures as written.
        std::optional<accountfigures::PositionRowFigures> figures;
    };
    // A position row's key: account, symbol, type.
    using PositionKey = std::tuple<uint32_t, std::string, uint8_t>;
    struct PositionKeyHash
    {
        size_t operator()(const PositionKey& key) const noexcept;
    };

    CGridCtrlEx* CreateGrid(int id, ColumnsHelper& columns, const char* layoutKey);
    void ReapplyLayout(CGridCtrlEx& grid, ColumnsHelper& columns, const char* layoutKey, bool rowsToo);
    void SaveLayout(CGridCtrlEx& grid, ColumnsHelper& columns, const char* layoutKey);
    void Config();
    void Print();
    void ShowContextMenu(CGridCtrlEx& grid, const QPoint& at);
    void OnGridNotification(CGridCtrlEx& grid, int code, int row, int col);
    void LinkPositionRow(int row, bool symbol, bool account);

    int FindAccountRow(uint32_t accountId);
    int FindPositionRow(const PositionKey& key);
    // The keys of the rows: the Account column's data, and with the Symbol text and the
    // Type data.
    uint32_t AccountIdAt(const CGridCtrl& grid, int row);
    PositionKey PositionKeyAt(const CGridCtrl& grid, int row);
    // The row a new position takes: after the rows of smaller account texts, and of the
    // same account text and smaller symbols (the rows are kept in that order).
    int PositionInsertRow(const std::string& accountText, const std::string& symbol);
    // A stored position's row (figures computed on the record itself, not on a copy) of
    // a linked account: `account` its record (null when none), `accountText` the
    // Account column's text. Without `insert`, a shown position that has no row is left
    // without one (0).
    int WritePositionRow(itemPosition& position, const itemAccount* account, const std::string& accountText,
                         bool insert);
    // The next kRowsPerTurn rows of m_unlisted (fewer while the quote connection has many
    // requests waiting); the rest on the next turns. Once they are
    // all there, the columns fit or widen as the refresh's figures ask (after a long
    // list, on the next turn).
    void ListUnlistedPart();
    // The next part of m_unlisted on the next turn of the event loop, once.
    void ListOnNextTurn();
    // The columns fitted or widened as the listing's figures ask, the grid repainted.
    void FinishListing();
    // The rows of the positions and accounts that moved.
    void RefreshMoved(const FigureMoves::Taken& moved);
    // The cells whose texts changed; with `widen`, a text longer than the one it
    // replaces widens its column to show whole.
    void WriteCells(CGridCtrlEx& grid, ColumnSlots& slots, const ColumnsHelper& columns, int row,
                    const std::vector<FigureCell>& cells, ShownRow& shown, bool widen);
    // Whether the account grid's columns were fitted and follow its texts.
    bool WidensAccounts() const { return m_widenToNewAccounts && !m_fitAccounts; }
    void SetTextColour(CGridCtrlEx& grid, int row, int col, COLORREF colour, ShownRow& shown);
    void SetBackColour(CGridCtrlEx& grid, int row, int col, COLORREF colour, ShownRow& shown);
    // Forgets what the rows show (their cells were emptied or recoloured behind the cache).
    void ForgetShownRows();
    void FormatFigureColumns(CGridCtrlEx& grid, int row);
    // After the fit: a row that comes (another account's, an option's) widens the
    // columns to its own texts.
    static void WidenToNewRow(CGridCtrl& grid, int row, bool fitPending, bool widen);
    void Subscribe(const std::string& symbol);
    bool IsPositionShown(const itemPosition& position) const;
    static bool IsHebrew();
    bool IsHebrewNow() const;

    CGridCtrlEx* m_accountGrid = nullptr;
    CGridCtrlEx* m_positionGrid = nullptr;
    ColumnsHelper m_accountColumns;
    ColumnsHelper m_positionColumns;
    AcctMngSettings m_settings;
    int m_page = -1;
    std::set<std::string> m_symbols;
    // Row of each position key and of each account.
    GridRowIndex<PositionKey, PositionKeyHash> m_positionRows{
        [this](const CGridCtrl& grid, int row) { return PositionKeyAt(grid, row); }};
    GridRowIndex<uint32_t> m_accountRows{[this](const CGridCtrl& grid, int row) { return AccountIdAt(grid, row); }};
    // The positions without a row, in the rows' order, and the next to list.
    std::vector<PositionKey> m_unlisted;
    size_t m_unlistedNext = 0;
    bool m_listingQueued = false;
    ColumnSlots m_accountSlots;
    ColumnSlots m_positionSlots;
    std::unordered_map<PositionKey, ShownRow, PositionKeyHash> m_positionShown;
    std::unordered_map<uint32_t, ShownRow> m_accountShown;
    // Set by every cell written; the refresh repaints a grid only when it was written.
    bool m_written = false;
    // Fit the grid's columns at its first data rows: no stored layout gave the widths.
    bool m_fitAccounts = false;
    bool m_fitPositions = false;
    // New rows, and texts that grow (the first quotes move the prices and the P/L
    // figures), widen the columns of a grid that was fitted (no stored layout gives its
    // widths).
    bool m_widenToNewPositions = false;
    bool m_widenToNewAccounts = false;
    // The interface language, read once per refresh of the account rows.
    std::optional<bool> m_hebrew;
    QTimer m_timer;
    FigureMoves m_moves;
    bool m_shutDown = false;

    ListenerScope<const itemAcctLink&, int> m_linkListener;
    ListenerScope<const itemAccount&, uint32_t> m_accountListener;
    ListenerScope<const itemAccount&, uint32_t> m_equityListener;
    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
    ListenerScope<const itemPosition&, uint32_t> m_positionListener;
};
