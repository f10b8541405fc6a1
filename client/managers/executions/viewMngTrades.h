#pragma once

#include "client/managers/grids/ManagerGridSettings.h"
#include "client/managers/grids/OrderGridSettings.h"
#include "client/managers/grids/TraderManagerView.h"
#include "client/managers/grids/dlgOrderRequestNew.h"
#include "records/Notifier.h"

#include <string>

struct itemTrade;

// The execution manager: the open executions of the accounts the trader is linked to
// (or that he entered) that pass its filter, newest on top; the executions of the risk
// paths (stop-out, flat-out, panic) marked in inverted colours; the executed beeper.
class viewMngTrades : public TraderManagerView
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

    const OrderGridSettings& GetSettings() const { return m_settings; }
    dlgOrderRequestNew& Filter() { return m_filter; }
    const ManagerBeeper& Beeper() const { return m_beeper; }

    // The route as this screen shows it: with DISPFLAG bit 0, "+" after it for an
    // execution that added liquidity, "-" otherwise; SMTG executions show the route alone.
    static QString RouteText(const itemTrade& trade, int displayFlags);

    bool OnCommand(int id) override;
    std::vector<MenuItem> ContextMenu(int row) const override;

protected:
    void LoadSettings() override;
    COLORREF Background() const override { return m_settings.back; }
    const std::string& FontText() const override { return m_settings.font; }
    void SetUpColumns(CGridCtrl& grid) override;
    void Fill() override;
    void ApplyColours() override;
    void OnConfig() override;

private:
    void WriteRow(int row, const itemTrade& trade, uint32_t mask);
    void OnShowDetail();

    OrderGridSettings m_settings{"COLBKTD", true};
    ManagerBeeper m_beeper{"TRDFile", "TRDSwitch"};
    dlgOrderRequestNew m_filter;
    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
};
