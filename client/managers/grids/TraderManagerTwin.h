#pragma once

#include "client/shell/frame/CDetachFrame.h"

#include <functional>

struct ScreenDef;
class TraderManagerView;

// The detached twin of a manager grid screen: a view of its own, which takes the
// record changes while the twin exists.
class TraderManagerTwin : public CDetachFrame
{
public:
    TraderManagerTwin(const ScreenDef& def, std::function<TraderManagerView*()> makeView);

    TraderManagerView* ManagerView() const { return m_view; }

    void OnBeforeAttach() override;
    void AttachBack() override;

protected:
    void OnCreateClient() override;

private:
    const ScreenDef& m_def;
    std::function<TraderManagerView*()> m_makeView;
    TraderManagerView* m_view = nullptr;
};
