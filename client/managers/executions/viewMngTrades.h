#pragma once

#include "client/managers/grids/OrderGridView.h"
#include "records/Notifier.h"

struct itemTrade;

// The execution manager: the open executions of the accounts the trader is linked to
// (or that he entered) that pass its filter, newest on top; the executions of the risk
// paths (stop-out, flat-out, panic) marked in inverted colours; the executed beeper.
class viewMngTrades : public OrderGridView
{
public:
    enum class Command : int
    {
        ShowDetail = 33202,
        ExecutedBeeper = 32983,
        RequestTrades = 33207,
    };

    explicit viewMngTrades(QWidget* parent = nullptr);
    ~viewMngTrades() override;

    // An execution changed: `mask` its changed fields, `sound` non-zero for a live
    // notification. Returns 1.
    int UpdateTradeRow(const itemTrade& trade, uint32_t mask, int sound);
    int FindTradeRow(uint32_t tradeid) const { return FindRow(0, tradeid); }

    // The route as this screen shows it: with DISPFLAG bit 0, "+" after it for an
    // execution that added liquidity, "-" otherwise; SMTG executions show the route alone.
    static QString RouteText(const itemTrade& trade, int displayFlags);

    bool OnCommand(int id) override;
    std::vector<MenuItem> ContextMenu(int row) const override;

protected:
    // The settings, then the caption.
    void LoadSettings() override;
    void SetUpColumns(CGridCtrl& grid) override;
    void Fill() override;
    void ApplyColours() override;
    uint32_t AccountOfRow(int row) const override;

private:
    // Whether an open execution gets a row (the filter's).
    bool Passes(const itemTrade& trade) const;
    void WriteRow(int row, const itemTrade& trade, uint32_t mask);
    void OnShowDetail();

    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
};
