#pragma once

#include <QDialog>

#include <cstdint>

class CGridCtrl;

// Every trade of one order, open or not, in trade-table order: the trade allocation
// screen's "..." button.
class dlgAllocTradeList : public QDialog
{
public:
    explicit dlgAllocTradeList(uint32_t orderId, QWidget* parent = nullptr);

    CGridCtrl* Grid() const { return m_grid; }

private:
    void Fill(uint32_t orderId);

    CGridCtrl* m_grid = nullptr;
};
