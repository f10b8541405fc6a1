#pragma once

#include <QDialog>

#include <cstdint>

class CGridCtrl;
class QLabel;

// "Trades": one order's main fields and every execution recorded for it, cancelled
// ones included. The opener sets the order id and runs the dialog; it changes nothing.
class DlgSubtrades : public QDialog
{
public:
    explicit DlgSubtrades(QWidget* parent = nullptr);

    void SetOrderId(uint32_t orderid) { m_orderid = orderid; }
    uint32_t GetOrderId() const { return m_orderid; }

    // Fills both grids. False when there is nothing to show: order id 0, or an order
    // that is not in the store ("Invalid OrderID").
    bool InitDialog();
    // Runs the dialog after InitDialog; rejected at once when that fails.
    int exec() override;

    CGridCtrl* OrderGrid() const { return m_orderGrid; }
    CGridCtrl* ExecutionsGrid() const { return m_executionsGrid; }

private:
    uint32_t m_orderid = 0;
    QLabel* m_idLabel;
    CGridCtrl* m_orderGrid;
    CGridCtrl* m_executionsGrid;
};
