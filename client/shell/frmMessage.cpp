/*
 * Hosts the message list in a screen frame and keeps the frame's position between sessions.
 * OnPlaced applies the stored rectangle and closeEvent writes it back, while AddMessage just lets
 * the view merge its tree again.
 */
#include "client/shell/frmMessage.h"

#include "client/shell/MailWindowPos.h"
#include "client/shell/viewMessage.h"
#include "core/ActionLog.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include <algorithm>

namespace {
constexpr const char* kMailSection = "MAIL";
}

frmMessage::frmMessage(const ScreenDef& def, QMdiArea* mdi) : frmMessage(def, mdi, new viewMessage(mdi)) {}

frmMessage::frmMessage(const ScreenDef& def, QMdiArea* mdi, viewMessage* view) : ScreenFrame(def, mdi, view), m_view(view)
{
    GetActionLog().Write(0, "Open mail tool..");
    SetFrameText(QStringLiteral("Chat"), false);
    SetFrameTitle(QStringLiteral("Chat"), false);
}

void frmMessage::OnPlaced()
{
    const std::optional<QRect> stored = ReadMailWindowPos(kMailSection);
    if (!stored)
        return;
    QRect rect = *stored;
    // A corner at (-30, 50) moves to (0, 50); the size stays as stored.
    rect.moveTo(std::max(rect.x(), 0), std::max(rect.y(), 0));
    SubWindow()->setGeometry(rect);
}

void frmMessage::AddMessage(const itemMail*)
{
    m_view->SyncMailTree();
}

void frmMessage::closeEvent(QCloseEvent* event)
{
    // Taken before the base class handles the close, so the saved rectangle is the one the frame
    // had until then.
    const QRect rect = FrameRect();
    ScreenFrame::closeEvent(event);
    // A refused close saves nothing, and m_closed keeps a second close event from writing again.
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    GetActionLog().Write(0, "Close mail tool..");
    WriteMailWindowPos(kMailSection, rect);
}
