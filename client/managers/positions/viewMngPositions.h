#pragma once

#include "client/managers/accounts/AcctMngSettings.h"
#include "core/ColumnsHelper.h"
#include "records/Notifier.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class CGridCtrlEx;
class CQuoteInfoWatcher;
struct FigureCell;
struct itemPosition;
struct itemTicket;
struct itemTrade;

// The position manager: one row per position (account, symbol, type) of the accounts
// the trader is linked to, with quotes, P&L, the day's bought and sold figures and the
// position value. Rebuilt from the records every 600 ms; trades and tickets refresh a
// row's bought and sold figures in between.
class viewMngPositions : public QWidget
{
public:
    static constexpr int kGridId = 59648;
    static constexpr int kTimerPeriodMs = 600;
    static constexpr const char* kLayoutSection = "POSMGMT";
    static constexpr const char* kLayoutKey = "POSITIONGRID";

    enum class Command : int
    {
        Print = 32852,
        Config = 32853,
        ShowAll = 33203,
        ExpandCols = 33342,
        FitInScreen = 33343,
    };

    explicit viewMngPositions(QWidget* parent = nullptr);
    ~viewMngPositions() override;

    // Settings, grid, columns with the stored layout, the first fill, colours, timer.
    void OnInitialUpdate();

    CGridCtrlEx* Grid() const { return m_grid; }
    ColumnsHelper& Columns() { return m_columns; }
    const AcctMngSettings& Settings() const { return m_settings; }
    COLORREF BuyColour() const { return m_buyColour; }
    COLORREF SellColour() const { return m_sellColour; }
    QTimer& RefreshTimer() { return m_timer; }
    // The account the rows are limited to; 0 for all linked accounts.
    uint32_t AccountFilter() const { return m_accountFilter; }

    bool OnCommand(int id);

    // Every position of the linked accounts (the filter's only), then a repaint.
    void RefreshAll();
    void ApplyColours();
    void UpdatePositionRow(const itemPosition& position);
    // The ticket averages of the execution's row.
    void UpdateTicketAverages(const itemTrade& trade);
    void OnTicketChanged(const itemTicket& ticket);

    // The grid's column widths in grid order, and widths to put back (a layout file):
    // those beyond the grid's columns are skipped.
    std::vector<int32_t> ColumnWidths() const;
    void ApplyColumnWidths(const std::vector<int32_t>& widths);

    // The stored column layout again, the header rebuilt and the rows refilled (the
    // detached twin came back).
    void ReloadLayout();
    // Stops the timer, gives back the quotes and stores the column layout; once.
    void Shutdown();

    // Mouse and keyboard notifications of the grid.
    void OnGridNotification(int code, int row, int col);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using Key = std::tuple<uint32_t, std::string, int>;
    struct KeyHash
    {
        size_t operator()(const Key& key) const noexcept;
    };

    void RebuildHeader();
    void SaveColumnLayout();
    void Config();
    void ShowContextMenu();
    void Link(int row, bool symbol, bool account);
    int FindRow(const Key& key);
    int Col(const char* name) const { return m_columns.GetColumnIndex(name); }
    void WriteCells(int row, const std::vector<FigureCell>& cells);
    void WriteDayFigures(int row, uint32_t accid, const std::string& symbol, int type);
    void SetRowColours(int row);

    CGridCtrlEx* m_grid = nullptr;
    ColumnsHelper m_columns;
    AcctMngSettings m_settings;
    COLORREF m_buyColour = 0;
    COLORREF m_sellColour = 0;
    uint32_t m_accountFilter = 0;
    std::unique_ptr<CQuoteInfoWatcher> m_watcher;
    std::unordered_map<Key, int, KeyHash> m_rows;
    bool m_rowsStale = true;
    bool m_written = false;
    bool m_shutDown = false;
    QTimer m_timer;

    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
    ListenerScope<const itemTicket&, uint32_t> m_ticketListener;
};
