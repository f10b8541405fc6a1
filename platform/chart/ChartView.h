#pragma once

#include "platform/chart/ChartRecords.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class IChartHost;
class QIODevice;
class QPainter;

// One chart of the chart library: the bars of its symbol drawn as candles, the last
// price of its level-1 quote as a line, a title, and a small menu through which the
// user sends the chart's requests to its frame.
class ChartView : public QWidget
{
public:
    static constexpr int kMaxSymbol = 99;
    static constexpr int kMaxTitle = 51;
    // A settings block is never larger than this.
    static constexpr uint32_t kMaxSettingsBlock = 4096;

    // `frame` receives the requests when it implements IChartHost.
    ChartView(QWidget* parent, QWidget* frame);

    // --- type and data ---
    void SetType(const std::string& symbol, int type, int interval);
    const std::string& Symbol() const { return m_symbol; }
    int Type() const { return m_type; }
    int Interval() const { return m_interval; }
    std::string Title() const;
    void RemoveData();
    void AddBars(const chartlib::ChartBar* bars, int count);
    void AddDataBars(uint8_t mask, const chartlib::ChartDataBar* bars, int count);
    void SetLevel1(const ChartLevel1Info& info);
    int BarCount() const { return static_cast<int>(m_bars.size()); }
    // The packed date-time (CGTime) of a bar, the bars in date order; 0 when not given.
    uint32_t BarTime(int index) const { return m_bars[static_cast<size_t>(index)].time; }
    // The horizontal centre of a bar as drawn; -1 when it is not on screen.
    int BarX(int index) const;

    // --- settings: one length-prefixed block ---
    QByteArray SaveSettings() const;
    // Reads one block from the device, never past its own length; false (and the chart
    // unchanged) when the block is cut short, too large or not the chart's.
    bool LoadSettings(QIODevice& device);

    // --- the requests to the frame ---
    void RequestData(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to);
    void RequestHistory(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to);
    void NotifyCaption();
    void NotifyTyping();
    void RequestOrders(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to);
    void OpenPanel(const chartlib::ChartOrderPrefill& prefill);
    void ShowPanel();
    void HidePanel();
    void SetRangePrices(const chartlib::ChartOrderPrefill& prefill);
    void RequestNews();
    void RequestWatch(int section);
    void RequestAccounts();

    // The kind of data asked for when the symbol changes: 1 daily bars for interval 0.
    uint8_t DataKind() const { return m_interval == 0 ? 1 : 0; }
    // The symbol's period up to `now` (packed date-time): a year of days, or a day.
    void RequestSymbolData(uint32_t now);

protected:
    void paintEvent(class QPaintEvent* event) override;
    void contextMenuEvent(class QContextMenuEvent* event) override;

private:
    struct Bar
    {
        double open, high, low, close;
        int32_t volume;
        uint32_t time; // packed date-time (CGTime); 0 when not given
    };
    IChartHost* Host() const;
    chartlib::ChartDataRequest Request(uint8_t kind, uint8_t passOn, uint32_t from, uint32_t to) const;
    chartlib::ChartOrderPrefill Prefill() const;
    void AddBar(const double* values, int count, int32_t volume, uint32_t time);
    QRect Plot() const;
    // The axes: prices beside the grid lines at the right, bar dates (daily) or times
    // under the plot.
    void DrawPriceAxis(QPainter& p, const QRect& plot, double low, double high) const;
    void DrawDateAxis(QPainter& p, const QRect& plot, int first) const;

    QPointer<QWidget> m_frame;
    std::string m_symbol;
    int m_type = 0;
    int m_interval = 0;
    std::vector<Bar> m_bars;
    ChartLevel1Info m_level1{};
    bool m_hasLevel1 = false;
};

// The chart of a handle; null for anything that is not one.
ChartView* AsChartView(QWidget* handle);
