#pragma once

#include "client/shell/ScreenFrame.h"

class ViewRouteCfg;

// Route Configure (Manager > Extra > Route Config, command 33302): single instance. Its
// layout blob holds the window rectangle, the grid's column count and the column widths;
// no layout kind writes or reads it.
class frmRouteCfg : public ScreenFrame
{
public:
    frmRouteCfg(const ScreenDef& def, QMdiArea* mdi);
    ~frmRouteCfg() override;

    ViewRouteCfg* Routes() const;
    QSize InitialSize() const override { return {780, 440}; }
    CGridCtrl* PrintableGrid() const override;

    int SaveLayout(uint8_t* buffer, int reserved) override;
    // Takes the widths as far as the blob holds them; a negative width repeats the
    // previous one (0 before the first).
    int LoadLayout(const uint8_t* buffer, int length) override;
};
