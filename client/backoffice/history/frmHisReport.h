#pragma once

#include "client/backoffice/history/ViewHisOrders.h"
#include "client/backoffice/history/ViewHisPosition.h"
#include "client/backoffice/history/ViewHisTickets.h"
#include "client/backoffice/history/ViewHisTrades.h"
#include "client/shell/ScreenFrame.h"

// The frame of a history report (Trade > Historical Data): single instance, a plain
// frame around its view, without link colours, a detached twin or a layout record.
// The view holds its report slot from its creation to its destruction.
template <class ReportView>
class frmHisReport : public ScreenFrame
{
public:
    frmHisReport(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new ReportView)
    {
        Report()->OnInitialUpdate();
    }

    ReportView* Report() const { return static_cast<ReportView*>(View()); }

    // Room for the widest report's columns beside its form.
    QSize InitialSize() const override { return {1100, 560}; }

    void PrepareToPrint() override { Report()->CompleteRows(); }
};

using frmHisOrders = frmHisReport<ViewHisOrders>;
using frmHisTrades = frmHisReport<ViewHisTrades>;
using frmHisTickets = frmHisReport<ViewHisTickets>;
using frmHisPosition = frmHisReport<ViewHisPosition>;
