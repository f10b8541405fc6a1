#pragma once

#include "client/managers/grids/AdminManagerView.h"
#include "records/Notifier.h"

struct itemOrder;
struct itemOrderEvent;

// The order confirmation screen: the active orders that wait for an administrator's
// confirmation (and pass the panel's filter), newest on top, with Confirm, Close and
// Change Route.
class viewAdmConfirmOrders : public AdminManagerView
{
public:
    enum ActionId
    {
        kConfirm = 1735,
        kClose = 1169,
        kChangeRoute = 1737,
        kFit = 1369,
    };
    // The events of a confirming order the rows show.
    enum EventCode
    {
        kConfirmed = 11,
        kConfirmRejected = 12,
        kModified = 13,
        kModifyRejected = 14,
    };

    explicit viewAdmConfirmOrders(QWidget* parent = nullptr);
    ~viewAdmConfirmOrders() override;

    // A change of the order (the presence mask of its message, or every bit).
    void OnOrderUpdate(const itemOrder& order, uint32_t mask);
    void OnOrderEvent(const itemOrderEvent& event);

    void OnConfirm();
    void OnCloseOrder();
    void OnChangeRoute();

protected:
    void BuildPanel() override;
    std::vector<uint32_t> FilteredIds() const override;
    bool Passes(uint32_t id) const override;
    void WriteCells(int row, uint32_t id, uint32_t mask) override;
    bool RowTextsOf(uint32_t id, QStringList& texts) const override;
    bool RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const override;
    void OnRowDoubleClick(int row) override;
    void SetUpColumns(CGridCtrl& grid) override;
    void OnSetUp() override;

private:
    // Whether the order waits for confirmation, is active and passes the filter.
    bool Listed(const itemOrder& order) const;
    // The order of the focus row; null when no data row has the focus, or (after its
    // message) when the store does not hold it.
    itemOrder* FocusOrder();

    // The id whose row is being removed: it passes no filter meanwhile.
    ListenerScope<const itemOrder&, uint32_t> m_orderListener;
    ListenerScope<const itemOrderEvent&> m_eventListener;
};
