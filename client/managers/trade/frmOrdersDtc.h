#pragma once

#include "client/shell/frame/CDetachFrame.h"

struct ScreenDef;
class CSheetFrame;
class ViewOrders;

// The detached trade manager: a sheet and a ViewOrders of its own, which take the
// record changes while it exists.
class frmOrdersDtc : public CDetachFrame
{
public:
    explicit frmOrdersDtc(const ScreenDef& def);

    ViewOrders* Sheet() const { return m_view; }
    CSheetFrame* SheetFrame() const { return m_sheet; }

    void OnBeforeAttach() override;
    void AttachBack() override;

protected:
    void OnCreateClient() override;

private:
    const ScreenDef& m_def;
    CSheetFrame* m_sheet = nullptr;
    ViewOrders* m_view = nullptr;
};
