#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

class viewAdmConfirmOrders;

// The order confirmation screen (Manager > Confirm Orders, command 33214): single
// instance. It opens where it was last closed, with the column widths it had then
// (section "CONFIRM"); its layout blob is the family's rectangle and column part.
class frmAdmConfirmOrders : public TraderManagerFrame
{
public:
    static constexpr const char* kSection = "CONFIRM";

    frmAdmConfirmOrders(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmConfirmOrders() override;

    viewAdmConfirmOrders* Confirmations() const;

protected:
    void OnPlaced() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The characters of "POS" and "COL" read.
    static constexpr size_t kStoredTextMax = 99;
    // "POS" (top, bottom, left, right) and "COL" (the widths joined by commas).
    void StoreGeometry();
    void RestoreGeometry();

    bool m_stored = false;
};
