#pragma once

#include "client/shell/ScreenFrame.h"

// The quote-analysis plug-in's frame ("ZUDUR"): hosts the window the plug-in makes
// and passes the focus on to it. A new one opens on each command while the plug-in
// is loaded; no slot, layout record or link group.
class frmZUDur : public ScreenFrame
{
public:
    // The first pane id the plug-in's window is made with.
    static constexpr int kFirstPaneId = 0xE900;

    frmZUDur(const ScreenDef& def, QMdiArea* mdi);

    QWidget* PluginWindow() const { return m_pluginWindow; }

private:
    frmZUDur(const ScreenDef& def, QMdiArea* mdi, QWidget* pluginWindow);

    QWidget* m_pluginWindow;
};
