#pragma once

#include "client/shell/ScreenFrame.h"

class ViewAdmTickets;

// The back-office ticket manager (Manager > Tickets, command 32807): single instance, a
// plain frame around its view, without link colours, a detached twin or a layout record.
class frmAdmTickets : public ScreenFrame
{
public:
    frmAdmTickets(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmTickets() override;

    ViewAdmTickets* Tickets() const;

    void PrepareToPrint() override;
};
