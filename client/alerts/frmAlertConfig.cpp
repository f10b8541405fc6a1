/*
 * Hosts the alert list in a screen frame: it creates the view, takes over its title, closes the
 * window on its Quit button and offers its grid for printing.
 */
#include "client/alerts/frmAlertConfig.h"

#include "client/alerts/AlertManager.h"
#include "client/alerts/viewAlertConfig.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QMdiSubWindow>
#include <QPushButton>

frmAlertConfig::frmAlertConfig(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewAlertConfig), m_view(static_cast<viewAlertConfig*>(ScreenFrame::View()))
{
    SetFrameText(QStringLiteral("Alert Config"), false);
    SetFrameTitle(QStringLiteral("Alert Config"), false);
    // This sets the view's title when the language has one, so the title is read only afterwards;
    // otherwise the English title above stays.
    m_view->OnInitialUpdate();
    if (const QString title = m_view->windowTitle(); !title.isEmpty()) {
        SetFrameText(title, false);
        SetFrameTitle(title, false);
    }
    // The hidden Quit closes the window.
    connect(m_view->QuitButton(), &QPushButton::clicked, this, [this] { SubWindow()->close(); });
    if (AlertManager* engine = GetAlertManager())
        engine->UpdateSubscriptions();
}

CGridCtrl* frmAlertConfig::PrintableGrid() const
{
    return &m_view->Grid();
}
