/*
 * Asks the plug-in for a window and makes it the content of a new frame; the window is created
 * before the base class is constructed, and is null when the plug-in or its entry point is absent.
 */
#include "client/shell/frmZUDur.h"

#include "platform/ZUDurPlugin.h"

namespace {

QWidget* CreatePluginWindow()
{
    const ZUDurPlugin& plugin = GetZUDurPlugin();
    if (!plugin.module || !plugin.QACreateWnd)
        return nullptr;
    return plugin.QACreateWnd(nullptr, frmZUDur::kFirstPaneId);
}

} // namespace

frmZUDur::frmZUDur(const ScreenDef& def, QMdiArea* mdi) : frmZUDur(def, mdi, CreatePluginWindow()) {}

frmZUDur::frmZUDur(const ScreenDef& def, QMdiArea* mdi, QWidget* pluginWindow)
    : ScreenFrame(def, mdi, pluginWindow), m_pluginWindow(pluginWindow)
{
    SetFrameText(QStringLiteral("ZUDUR"), false);
    SetFrameTitle(QStringLiteral("ZUDUR"), false);
    // Without a plug-in window the frame keeps the focus itself.
    if (m_pluginWindow) {
        setFocusProxy(m_pluginWindow);
        m_pluginWindow->setFocus();
    }
}
