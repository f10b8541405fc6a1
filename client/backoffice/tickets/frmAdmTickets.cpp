/*
 * Puts the ticket view in a frame, runs its initial update at construction, and has it complete
 * its rows before printing.
 */
#include "client/backoffice/tickets/frmAdmTickets.h"

#include "client/backoffice/tickets/ViewAdmTickets.h"

frmAdmTickets::frmAdmTickets(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new ViewAdmTickets)
{
    Tickets()->OnInitialUpdate();
}

frmAdmTickets::~frmAdmTickets() = default;

ViewAdmTickets* frmAdmTickets::Tickets() const
{
    return static_cast<ViewAdmTickets*>(View());
}

void frmAdmTickets::PrepareToPrint()
{
    Tickets()->CompleteRows();
}
