#pragma once

#include "client/shell/frame/CDetachFrame.h"

class TopListGrid;
class frmToplist;

// The detached twin of the top-list screen: its own grid in the same settings and its
// own market-wide subscription; symbols go to the link group of its MDI frame.
class frmToplistDtc : public CDetachFrame
{
public:
    frmToplistDtc() = default;
    ~frmToplistDtc() override;

    TopListGrid* Grid() const { return m_grid; }
    void UpdateList(int band);
    void AttachBack() override;

protected:
    void OnCreateClient() override;

private:
    frmToplist* Frame() const;

    TopListGrid* m_grid = nullptr;
    bool m_subscribed = false;
};
