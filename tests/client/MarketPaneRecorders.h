#pragma once

#include "client/market/MarketPanes.h"
#include "client/shell/frame/StandInPane.h"

// Recorders of the time-and-sales and market-watch views, so the frames' plumbing is
// tested without the real grids: each keeps the calls made on it, in order.
class TimeSellRecorder : public StandInPane, public ITimeSellPane
{
public:
    explicit TimeSellRecorder(QWidget* parent) : StandInPane(QStringLiteral("Time and sales"), parent) {}
    QWidget* Widget() override { return this; }
    void SetSymbol(const QString& symbol) override;
    void AddPrint(const IssueInfo& record, const TradePrint& print) override;
    void ReplacePrints(const IssueInfo& record) override;
    void ApplySettings() override { Record("ApplySettings"); }
    int SaveLayout(uint8_t*) override { return 0; }
    int LoadLayout(const uint8_t*, int) override { return 0; }
};

class MarketMinderRecorder : public StandInPane, public IMarketMinderPane
{
public:
    explicit MarketMinderRecorder(QWidget* parent) : StandInPane(QStringLiteral("Market watch"), parent) {}
    QWidget* Widget() override { return this; }
    void Init(int section) override;
    int Section() const override { return m_section; }
    void SetDetached(bool detached) override { Record(QStringLiteral("SetDetached %1").arg(detached ? 1 : 0)); }
    void SaveColumns() override { Record("SaveColumns"); }
    void SaveSymbols() override { Record("SaveSymbols"); }
    void AddChartSymbols(const std::vector<std::string>& symbols) override;
    void Reload() override { Record("Reload"); }
    void ReloadColumns() override { Record("ReloadColumns"); }
    void InsertRowIfEmpty() override { Record("InsertRowIfEmpty"); }
    void ReleaseRows() override { Record("ReleaseRows"); }

private:
    int m_section = -1;
};

// Registers the recorder `Recorder` with `Panes` for one scope, then puts back the maker
// it replaced.
template <class Panes, class Recorder>
class RecorderScope
{
public:
    RecorderScope() : m_previous(Panes::Register([](QWidget* parent) { return new Recorder(parent); })) {}
    ~RecorderScope() { Panes::Register(std::move(m_previous)); }
    RecorderScope(const RecorderScope&) = delete;
    RecorderScope& operator=(const RecorderScope&) = delete;

private:
    typename Panes::Make m_previous;
};
