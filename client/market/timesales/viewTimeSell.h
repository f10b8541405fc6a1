#pragma once

#include "client/market/MarketPanes.h"
#include "client/market/timesales/TimeSellSettings.h"
#include "records/IssueInfo.h"

#include <QWidget>

#include <array>
#include <functional>

class CGridCtrl;
class QTimer;
class dlgCfgTSColor;

// The time-and-sales view: the prints of one symbol, newest on top, each with the quote
// at the time of the print, coloured by where it traded against that quote and cut to
// the share filter. It holds its symbol's level-1 and print subscriptions on the quote
// connection itself. A print that passes the filter waits in a ring of the newest
// prints; the 200 ms timer brings the grid up to date with them (at most one grid's
// worth of rows, however many prints came) and repaints it. Prints received again (the
// server's list on a subscription, the stored prints replayed) replace the rows of the
// times they cover: each print shows once, newest on top.
class viewTimeSell : public QWidget, public ITimeSellPane
{
public:
    static constexpr int kColumns = 10;
    static constexpr int kGridId = 59648;
    static constexpr int kMaxRows = 101;     // header and 100 prints
    static constexpr int kRowsAfterCut = 100;
    static constexpr int kRepaintMs = 200;
    static constexpr int kMaxSymbol = 27;
    // T.Time; its item data is the print's server time.
    static constexpr int kTimeColumn = 2;

    explicit viewTimeSell(QWidget* parent = nullptr);
    ~viewTimeSell() override;

    QWidget* Widget() override { return this; }
    // Room for all ten columns of a day's widest print side by side, and the scroll bar.
    QSize sizeHint() const override;
    void SetSymbol(const QString& symbol) override;
    void AddPrint(const IssueInfo& record, const TradePrint& print) override;
    void ReplacePrints(const IssueInfo& record) override;
    void ApplySettings() override;
    int SaveLayout(uint8_t* buffer) override;
    int LoadLayout(const uint8_t* buffer, int length) override;

    // The right-click dialog; on OK the settings are stored and the prints requested again.
    void OpenSettings();
    // How the dialog runs (tests script it); returns the dialog's result.
    static std::function<int(dlgCfgTSColor&)>& DialogRunner();

    // The grid, brought up to date with the prints received since the last repaint.
    CGridCtrl* Grid();
    const QString& Symbol() const { return m_symbol; }
    TimeSellSettings& Settings() { return m_settings; }
    // Repaints of the grid by the timer so far.
    int Repaints() const { return m_repaints; }
    // True while prints came or rows changed since the timer's last repaint.
    bool RepaintPending() const { return m_dirty; }

private:
    // A print waiting for the grid: what its row shows.
    struct PendingPrint
    {
        TradePrint print;
        char marketCode = 0;
    };

    bool Passes(const TradePrint& print) const;
    uint32_t RowTime(int row) const;
    void ShowPendingRows();
    void DropPendingRows();
    void FillRow(int row, const PendingPrint& pending);
    void ShowRow(int row);
    void WidenColumns(int row);
    void Release();
    void OnTick();

    CGridCtrl* m_grid;
    QTimer* m_timer;
    TimeSellSettings m_settings;
    QString m_symbol;
    bool m_autoSize = true;
    // The newest prints not yet in the grid: `m_pendingCount` came (the grid cuts
    // older ones away, so only the newest kMaxRows are kept), the newest at
    // `m_pendingNext - 1`.
    std::array<PendingPrint, kMaxRows> m_pending;
    int m_pendingNext = 0;
    int64_t m_pendingCount = 0;
    bool m_dirty = false;
    int m_repaints = 0;
};

// Registers the view as the time-and-sales frames' pane.
void RegisterTimeSalesScreens();
