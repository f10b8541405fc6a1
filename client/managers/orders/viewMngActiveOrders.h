#pragma once

#include "client/managers/grids/OrderGridView.h"
#include "client/managers/orders/ActiveOrderColumns.h"
#include "records/Notifier.h"

struct itemOrder;

// The active order manager: the open orders of the accounts the trader is linked to
// (or that he entered), one row per order, newest on top, with the cancel,
// cancel/replace and range commands. "Show ActiveOrders" lists every active or
// working order; "Filter Orders" lists those that pass the filter dialog.
class viewMngActiveOrders : public OrderGridView
{
public:
    // The commands of its pop-up (menu 210, pop-up 0) beside the shared ones.
    enum class Command : int
    {
        Cancel = 32808,
        CancelAll = 32810,
        CancelSymbol = 32811,
        CancelReplace = 33291,
        CancelRange = 33335,
        ModifyRange = 33336,
        ShowDetail = 33202,
        ShowActive = 33199,
        FilterOrders = 33201,
        NewEntryBeeper = 33218,
    };

    explicit viewMngActiveOrders(QWidget* parent = nullptr);
    ~viewMngActiveOrders() override;

    // An order changed: `mask` its changed fields (all bits for a new row), `sound`
    // non-zero for a live notification. Returns 1.
    int UpdateOrderRow(const itemOrder& order, uint32_t mask, int sound);

    // The order of a data row (its id is the column-0 data); null when none.
    itemOrder* OrderOfRow(int row) const;
    int FindOrderRow(uint32_t orderid) const { return FindRow(activeorders::kCancel, orderid); }

    int ListMode() const { return m_listMode; }

    bool OnCommand(int id) override;
    std::vector<MenuItem> ContextMenu(int row) const override;
    void OnGridNotification(int code, int row, int col) override;

protected:
    // The settings, then the caption.
    void LoadSettings() override;
    void SetUpColumns(CGridCtrl& grid) override;
    void Fill() override;
    void ApplyColours() override;
    uint32_t AccountOfRow(int row) const override;

private:
    void WriteRow(int row, const itemOrder& order, uint32_t mask);
    void UpdateCaption();
    bool Passes(const itemOrder& order) const;
    itemOrder* FocusOrder() const;
    // False, with "Order Server Disconnect!", while the order link is down.
    bool OrderLinkUp() const;
    void OnClick(int row, int col);
    void OnCancel();
    void OnCancelAll();
    void OnCancelSymbol();
    void OnCancelReplace();
    void OnCancelRange();
    void OnModifyRange();
    void OnShowDetail();
    void OnFilterOrders();

    int m_listMode = static_cast<int>(Command::ShowActive);
    ListenerScope<const itemOrder&, uint32_t> m_orderListener;
};
