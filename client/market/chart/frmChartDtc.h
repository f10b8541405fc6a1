#pragma once

#include "client/shell/frame/CDetachFrame.h"
#include "platform/chart/IChartHost.h"

#include <string>

class IssueInfo;
class frmChart;

// The detached twin of a chart window: a second chart of the same symbol and no
// order panel. The hidden chart window keeps the subscriptions, the link group and the
// layout part; the twin asks for history as well as data.
class frmChartDtc : public CDetachFrame, public IChartHost
{
public:
    frmChartDtc() = default;

    QWidget* GetChartHandle() const { return m_chart; }
    const std::string& ChartSymbol() const { return m_symbol; }

    int SetSymbol(const QString& symbol, int initiated) override;
    // A named hot key: to the trading windows of the chart's link group (1 to 6),
    // attached ones in slot order first, then the detached ones.
    void OnHotkey(const QString& command);
    void AttachBack() override;

    void OnChartNotify(int code, const chartlib::ChartDataRequest* request) override;
    void OnChartOrdersRequest(const chartlib::ChartDataRequest&) override {}
    void OnChartTrade(int, const chartlib::ChartOrderPrefill*) override {}
    void OnChartRequest(int, const char*, const chartlib::ChartWatchRequest*) override {}

protected:
    void OnCreateClient() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmChart* Frame() const;
    // Level 1 of the twin's symbol to the library, then the caption.
    void PushLevel1();

    QWidget* m_chart = nullptr;
    std::string m_symbol;
};
