#pragma once

#include "client/shell/ScreenFrame.h"

class CSheetFrame;
class ViewAccount;

// The account manager: a sheet of two pages, positions and accounts, in one frame.
// Its layout blob keeps the frame's place, the two grids' column widths and the page.
class frmAccount : public ScreenFrame
{
public:
    frmAccount(const ScreenDef& def, QMdiArea* mdi);
    ~frmAccount() override;

    ViewAccount* Sheet() const { return m_view; }
    CSheetFrame* SheetFrame() const { return m_sheet; }

    CGridCtrl* PrintableGrid() const override;
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    void Detach() override;

    // The tab labels: "Position  " and "Account", or their language texts.
    static QString TabLabels();
    // Builds a sheet with a started view inside `host`; the view is returned.
    static ViewAccount* BuildSheet(CSheetFrame& sheet, QWidget* host);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CSheetFrame* m_sheet;
    ViewAccount* m_view;
};
