#pragma once

#include "core/ColumnsHelper.h"
#include "records/Notifier.h"
#include "ui/ColorRef.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGridCtrlEx;
class CQuoteInfoWatcher;
struct FigureCell;
struct itemAcctLink;
struct itemTrade;

// The account list manager: one row per account the trader is linked to, in name
// order, with its status, type, buying power, P&L and equity figures (the account
// manager's figures), recomputed every 400 ms and on the account's trades.
class viewMngAccount : public QWidget
{
public:
    static constexpr int kGridId = 59648;
    static constexpr int kTimerPeriodMs = 400;
    static constexpr const char* kLayoutSection = "ACCTMGMT";
    static constexpr const char* kLayoutKey = "ACCOUNTGRID";

    enum class Command : int
    {
        Print = 32852,
        Config = 32853,
        ExpandCols = 33342,
        FitInScreen = 33343,
    };

    // ACCMGMT keys this screen reads and writes.
    struct Settings
    {
        std::string font;      // FONT
        COLORREF text = 0;     // COLACCFG
        COLORREF back = 0;     // COLACCBK
        int unrealize = 0;     // UNREALIZE: shown and saved; the figures always use the after-hours rule

        static Settings Load();
        void Save() const;
    };

    explicit viewMngAccount(QWidget* parent = nullptr);
    ~viewMngAccount() override;

    void OnInitialUpdate();

    CGridCtrlEx* Grid() const { return m_grid; }
    ColumnsHelper& Columns() { return m_columns; }
    const Settings& GetSettings() const { return m_settings; }
    QTimer& RefreshTimer() { return m_timer; }

    bool OnCommand(int id);

    // Every account link of the trader (links with flag word 0 lose their row).
    void RefreshAll();
    void UpdateAccountRow(const itemAcctLink& link);
    // The figures of the trade's account row, the equity-block columns excepted.
    void OnTradeChanged(const itemTrade& trade);
    void ApplyColours();

    std::vector<int32_t> ColumnWidths() const;
    void ApplyColumnWidths(const std::vector<int32_t>& widths);
    void ReloadLayout();
    void Shutdown();

    void OnGridNotification(int code, int row, int col);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RebuildHeader();
    void SaveColumnLayout();
    void Config();
    void ShowContextMenu();
    int FindRow(uint32_t accid) const;
    int Col(const char* name) const { return m_columns.GetColumnIndex(name); }
    // Writes the equity figures of `mask` and, with the account record, every live figure.
    void UpdateFigures(uint32_t accid, uint32_t mask, int row);
    void WriteCells(int row, const std::vector<FigureCell>& cells);

    CGridCtrlEx* m_grid = nullptr;
    ColumnsHelper m_columns;
    Settings m_settings;
    std::unique_ptr<CQuoteInfoWatcher> m_watcher;
    bool m_written = false;
    bool m_shutDown = false;
    QTimer m_timer;

    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
};
