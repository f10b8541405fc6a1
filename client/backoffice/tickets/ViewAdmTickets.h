#pragma once

#include "client/managers/grids/AdminManagerView.h"

#include <cstdint>
#include <vector>

struct itemTicket;

// The back-office ticket manager: the clearing tickets the client holds (reloaded from
// the order server for the user's branch by Refresh) that pass the panel's filter. The
// grid changes only by Filter and Refresh: tickets that arrive are listed at the next
// Filter. No automatic export, no row clicks, no rights.
class ViewAdmTickets : public AdminManagerView
{
public:
    enum Column
    {
        kId,
        kTrader,
        kAccount,
        kBranch,
        kType,
        kSymbol,
        kQty,
        kPrice,
        kRoute,
        kBroker,
        kCommission,
        kEcnFee,
        kExecTime,
        kOrderId,
        kTradeId,
        kLiquidity,
        kAccType,
        kCount
    };
    static constexpr int kRefreshId = 1048;
    // The clearing upload command: its button stays hidden and disabled.
    static constexpr int kCreateUploadId = 1231;

    explicit ViewAdmTickets(QWidget* parent = nullptr);
    ~ViewAdmTickets() override;

    // Frees the ticket store, empties the grid, and asks the order server for the
    // tickets of the user's branch and for the untradable symbols again.
    void OnRefresh();
    // Runs the clearing upload dialog modally, for the master administrator only.
    void OnCreateUpload();

    // The commission the grid shows: as received when the logon reply said commissions
    // are net of fees or the ticket says it excludes its fee, else without the fee.
    static double ShownCommission(const itemTicket& ticket);

protected:
    void BuildPanel() override;
    std::vector<uint32_t> FilteredIds() const override;
    bool Passes(uint32_t id) const override;
    void WriteCells(int row, uint32_t id, uint32_t mask) override;
    bool RowTextsOf(uint32_t id, QStringList& texts) const override;
    bool RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const override;
    std::string StatisticLines() const override;
    void SetUpColumns(CGridCtrl& grid) override;
    void OnSetUp() override;

private:
    // The ids of the store's tickets in the order they were stored, as far as this view
    // saw them arrive (see the constructor).
};
