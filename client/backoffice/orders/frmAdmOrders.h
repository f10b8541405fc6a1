#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

class viewAdmOrders;

// The back-office order manager (Manager > Orders, command 32800): single instance.
// Its layout blob ends with the status filter text (20 bytes, NUL-padded). When it
// closes it leaves its rectangle and column widths in section "AdmOrder".
class frmAdmOrders : public TraderManagerFrame
{
public:
    frmAdmOrders(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmOrders() override;

    viewAdmOrders* Orders() const;

protected:
    int SaveTail(uint8_t* at, int capacity) override;
    int LoadTail(const uint8_t* at, int length) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // "POS" (top, bottom, left, right) and "COL" (the widths, at most 50 characters).
    void StoreGeometry();

    bool m_stored = false;
};
