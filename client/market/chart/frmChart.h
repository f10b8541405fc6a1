#pragma once

#include "client/shell/ScreenFrame.h"
#include "client/trading/window/ITradePanelHost.h"
#include "platform/chart/IChartHost.h"
#include "records/Notifier.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <string>

class IssueInfo;
class QKeyEvent;
class QScrollArea;
class QSplitter;
class TradeWnd;
class frmChartDtc;

// The chart screen: a chart of the chart library above a one-row order panel in a
// splitter whose bar does not move. The frame turns the chart's requests into quote
// requests, lists the user's orders and accounts for it, fills the panel from orders
// drawn in the chart, follows its link group and writes its layout part (followed by
// the chart's own settings). The panel starts collapsed; hot keys act on it only while
// the chart has opened it. While detached, the hidden frame keeps the subscriptions.
class frmChart : public ScreenFrame, public IChartHost, public ITradePanelHost
{
public:
    static constexpr int kMaxSymbol = 10;
    static constexpr int kPanelRow = 115;
    static constexpr int kCollapsedChartRow = 10000;
    static constexpr int kRefreshMs = 100;

    frmChart(const ScreenDef& def, QMdiArea* mdi);
    ~frmChart() override;

    // The chart frames in existence (compared with the chart limit).
    static int& Count();
    // The tick count in milliseconds the panel's refresh limit uses (tests set it).
    static std::function<int64_t()>& TickCount();

    QWidget* GetChartHandle() const { return m_chart; }
    TradeWnd& Panel() const { return *m_panel; }
    QSplitter& Splitter() const { return *m_split; }
    frmChartDtc* Twin() const;
    const std::string& ChartSymbol() const { return m_symbol; }
    bool PanelOpen() const { return m_panelOpen; }
    bool PanelHidden() const { return m_panelHidden; }
    const QString& LastHotkey() const { return m_lastHotkey; }

    int SetSymbol(const QString& symbol, int initiated) override;
    // The chart's own symbol change: -1 refused (with its message), else 0.
    int SetChartSymbol(const std::string& symbol, int type, int interval);
    void Detach() override;
    int GetIconID() const override { return 133; }
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    QByteArray SaveLayoutBlock() override;
    int LoadLayoutWithBlock(const uint8_t* buffer, int length, const QByteArray* block) override;
    QSize InitialSize() const override { return {1000, 500}; }

    // --- IChartHost ---
    void OnChartNotify(int code, const chartlib::ChartDataRequest* request) override;
    void OnChartOrdersRequest(const chartlib::ChartDataRequest& request) override;
    void OnChartTrade(int code, const chartlib::ChartOrderPrefill* prefill) override;
    void OnChartRequest(int code, const char* symbol, const chartlib::ChartWatchRequest* watch) override;

    // --- ITradePanelHost: a chart frame leaves the panel's own requests alone ---
    int OnPanelRequest(int, intptr_t) override { return 0; }
    void OnPanelRouteChanged() override { SendRouteInfo(); }

    // A named hot key: to the panel while it is open, else the refusal.
    void OnHotkey(const QString& command);
    // The panel's quote of the chart symbol, at most once every 100 ms.
    void ShowPanelLevel1(const IssueInfo& record, int mask);
    void UpdateCaption(const IssueInfo* record);
    void SendAccountList();
    void SendRouteInfo();
    // The panel row for the client rectangle, and the panel's controls for its width.
    void ArrangePanel();
    // The height of the panel's row while it shows: the standard row, or the panel's
    // own height where that is more and the panel does not scroll.
    int PanelRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCaptionNotice();
    // A typed character stays with the focused control rather than naming a symbol.
    bool KeepsCharacter() const;
    void OpenPanel(bool fill);
    void SetPanelRows(bool open);
    // While detached: the twin's chart settings into this frame's chart.
    void TakeTwinSettings();

    QSplitter* m_split = nullptr;
    QWidget* m_chart = nullptr;
    QScrollArea* m_panelArea = nullptr;
    TradeWnd* m_panel = nullptr;
    std::string m_symbol;
    QString m_lastHotkey;
    bool m_panelOpen = false;
    bool m_panelHidden = true;
    int64_t m_lastRefresh = 0;
    ListenerScope<const IssueInfo&, int> m_level1;
};

// The caption of a chart: the chart's title with the index figures or the company
// description of the symbol's record; "Trading" without a record.
QString ChartCaption(const char* title, const IssueInfo* record);
// The symbol rules of both charts: an option or more than 10 characters is refused
// with its message (true).
bool RefuseChartSymbol(const std::string& symbol);
// The hot key a key press over a chart completes: empty for Enter, End and the arrow
// keys, which keep their own meaning in the frame, and for a key the hot-key table
// binds to nothing, which types like any other key (a symbol typed with Shift held).
QString ChartHotkey(const QKeyEvent& key);
// Notice 1 (data) and, for a detached chart, 2 (history) as quote requests; true when
// the notice was one of them.
bool SendChartRequest(int code, const chartlib::ChartDataRequest* request, bool history);
// The message of the chart limit ("you cannot open more than %d trade window!" or its
// language form).
std::string ChartLimitText(int limit);
