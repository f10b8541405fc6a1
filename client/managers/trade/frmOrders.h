#pragma once

#include "client/shell/ScreenFrame.h"

class CSheetFrame;
class ViewOrders;
class frmOrdersDtc;

// The trade manager (Trade > Trade Manager, command 32802): one frame holding a tabbed
// sheet whose view is ViewOrders. Single instance; detachable into frmOrdersDtc, whose
// own ViewOrders then takes the record changes.
//
// Layout blob (little-endian int32s): the rectangle (16 bytes); the column count and
// widths of the orders, trades, log, symbols and tickets grids; the tab; the link
// group (in files that carry link groups); the detach part.
class frmOrders : public ScreenFrame
{
public:
    static constexpr int kIconId = 184;

    frmOrders(const ScreenDef& def, QMdiArea* mdi);
    ~frmOrders() override;

    // The frame's own view.
    ViewOrders* Sheet() const { return m_view; }
    CSheetFrame* SheetFrame() const { return m_sheet; }
    // The view the record changes go to: the twin's while detached, else the frame's.
    ViewOrders* CurrentView() const;

    CGridCtrl* PrintableGrid() const override;
    int GetIconID() const override { return kIconId; }
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    void Detach() override;

    // The tab labels "Orders\nTickets\nTrades\nLog   \n  Symbol", each replaced by its
    // language text when there is one.
    static QString TabLabels();
    // Builds a sheet with a set-up ViewOrders inside `host`; the view is returned.
    static ViewOrders* BuildSheet(CSheetFrame& sheet, QWidget* host);

    // The twin's side of attaching back: the frame's view takes the records again.
    void OnTwinAttaching();

private:
    CSheetFrame* m_sheet;
    ViewOrders* m_view;
};
