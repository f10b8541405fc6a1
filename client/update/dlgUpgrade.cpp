/*
 * Shows how an update cycle is going and offers one button whose action follows m_state. The
 * manager drives the dialog through the On... calls, and the dialog asks it for the status text
 * and the running version. The button stays hidden until OnUpdateDone or OnUpdateChecked gives it
 * a state; a click then calls Install, or removes the dialog and calls CloseCheck.
 */
#include "client/update/dlgUpgrade.h"

#include "client/update/CUpdateHelper.h"
#include "core/IUserNotify.h"
#include "ui/GdiQt.h"
#include "ui/controls/FontManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

dlgUpgrade::dlgUpgrade(CUpdateHelper& manager, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_manager(manager)
{
    setObjectName(QStringLiteral("dlgUpgrade"));
    setWindowTitle(QStringLiteral("Update"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("2120"));
    const QIcon appIcon = QApplication::windowIcon();
    // Without an application icon the style's information icon fills the place.
    icon->setPixmap((appIcon.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation) : appIcon).pixmap(32, 32));
    statusText = new QLabel(this);
    statusText->setObjectName(QStringLiteral("2113"));
    statusText->setWordWrap(true);
    statusText->setMinimumSize(315, 42);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("2065"));
    progress->setTextVisible(false);
    percentText = new QLabel(this);
    percentText->setObjectName(QStringLiteral("1570"));
    percentText->setMinimumWidth(36);
    button = new QPushButton(QStringLiteral("Download"), this);
    button->setObjectName(QStringLiteral("3"));
    connect(button, &QPushButton::clicked, this, &dlgUpgrade::OnButton);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(statusText, 0, 1);
    grid->addWidget(percentText, 1, 0);
    grid->addWidget(progress, 1, 1);
    grid->addWidget(button, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    setMinimumSize(390, 135);
}

void dlgUpgrade::OnInitDialog()
{
    statusText->setFont(ToQFont(*FontManager::Instance().GetFont(FontManager::UpdateDialog)));
    button->hide();
    progress->setRange(0, 100);
    // The mode is read here, so SetCheckingMode has no effect once this has run.
    if (m_checking) {
        statusText->setText(QStringLiteral("Checking for updates...Please wait."));
        progress->hide();
    }
}

void dlgUpgrade::OnUpdateProgress(int percent)
{
    SetDownloadPos(percent);
    percentText->setText(QString::asprintf("%d%% ", percent));
}

void dlgUpgrade::SetDownloadPos(int percent)
{
    progress->setValue(percent);
    // Paints at once instead of waiting for the event loop, so the bar moves even while the thread
    // is busy.
    progress->repaint();
}

void dlgUpgrade::OnUpdateStatus()
{
    statusText->setText(QString::fromStdString(m_manager.GetStatusText()));
}

void dlgUpgrade::OnUpdateDone(bool ready)
{
    statusText->setText(QString::fromStdString(m_manager.GetStatusText()));
    // State and label have to change together, because OnButton looks at m_state alone.
    m_state = ready ? InstallState : CloseState;
    button->setText(ready ? QStringLiteral("Install") : QStringLiteral("Close"));
    button->show();
}

void dlgUpgrade::OnUpdateChecked(bool found)
{
    if (found) {
        statusText->setText(QStringLiteral("Found new version. Please wait..."));
        // Unlike the Close button, this way out does not call CloseCheck.
        Destroy();
        return;
    }
    statusText->setText(QStringLiteral("Your version ") + QString::fromStdString(m_manager.GetRunningVersion())
                        + QStringLiteral(" is up to date. Thank you for your use. "));
    m_state = CloseState;
    button->setText(QStringLiteral("Close"));
    button->show();
}

void dlgUpgrade::OnUpdateFailed()
{
    ShowMessage(m_manager.GetStatusText());
    Destroy();
}

void dlgUpgrade::OnButton()
{
    switch (m_state) {
    case Hidden:
        return;
    case InstallState:
        m_manager.Install();
        return;
    case CloseState:
        // Destroy only queues the deletion, so m_manager is still valid for the next call.
        Destroy();
        m_manager.CloseCheck();
        return;
    }
}

// Hides at once and deletes when control is back in the event loop. OnButton gets here from the
// button's own clicked signal, where a direct delete would destroy the sender in the middle of its
// call.
void dlgUpgrade::Destroy()
{
    hide();
    deleteLater();
}

void dlgUpgrade::closeEvent(QCloseEvent* event)
{
    // No close box: the dialog goes through its button or the manager.
    event->ignore();
}
