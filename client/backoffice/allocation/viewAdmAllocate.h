#pragma once

#include "records/itemTrade.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class AllocOrderList;
class AllocationGrid;

// Trade allocation: the executed trades of one finished order booked again, at the
// order's average price, onto several accounts. The order list (Search, then a
// double-click loads an order) above the allocation grid with its account list.
//
// Submit cancels the order's open trades and books one new trade per row with a
// quantity; it is enabled only while a loaded order's rows are on screen, and needs
// an administrator or a manager of the branch of every account it books to.
class viewAdmAllocate : public QWidget
{
public:
    explicit viewAdmAllocate(QWidget* parent = nullptr);
    ~viewAdmAllocate() override;

    AllocOrderList* Orders() const { return m_orders; }
    AllocationGrid* Allocations() const { return m_allocations; }
    // The loaded order (all zero when none is).
    const itemTrade& CurrentOrder() const { return m_current; }
    int LiquidityBalance() const { return m_liquidity; }

    // --- the commands ---
    void OnSearch();
    // A double-click on a data row of the order list.
    void OnOrderDblClk(int row);
    void OnAddAccount();
    void OnRemoveAccount();
    void OnSubmit();
    void OnAverage();
    void OnShowTrades();

    // Closing the screen (Cancel).
    std::function<void()> onClose;

private:
    // Loads the order of the row into the current order; false after its message.
    bool LoadOrder(int row);
    void FillAccounts();
    void ShowOrderFields();
    // The order's open trades merged per account; false when there are none.
    bool CollectAccountGroups();
    void ClearCurrentOrder();
    void SetSubmitEnabled(bool on);
    // Whether the user may book to every account of the allocation.
    bool MayAllocate() const;

    AllocOrderList* m_orders = nullptr;
    AllocationGrid* m_allocations = nullptr;
    itemTrade m_current;
    int m_liquidity = 0;
    // The account list box's texts to the trader id of the link that gave them.
    std::map<std::string, uint32_t> m_accountTexts;
};
