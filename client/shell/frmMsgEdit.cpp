/*
 * Builds the compose window around its form, places it in the MDI area and remembers its position.
 * The constructor does all the set-up and shows the window, so callers only need PrepareReply when
 * answering a mail. The form asks for closing through onClose, and closeEvent then stores the
 * geometry before the window is deleted.
 */
#include "client/shell/frmMsgEdit.h"

#include "client/shell/MailWindowPos.h"
#include "client/shell/MdiPlacement.h"
#include "client/shell/frame/FrameWindow.h"
#include "client/shell/viewMsgEdit.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "ui/GdiQt.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QPalette>

QPointer<frmMsgEdit> ComposeSlot;

namespace {
constexpr const char* kMailEditSection = "MAILEDIT";
constexpr int kResourceId = 218;
}

frmMsgEdit::frmMsgEdit(QMdiArea* area) : m_view(new viewMsgEdit(this))
{
    GetActionLog().Write(0, "Open message edit..");
    setObjectName(QStringLiteral("frmMsgEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(m_view);
    // Queued because the form calls this from its own button handlers: the close, and the deletion
    // it brings, must wait until they have returned.
    m_view->onClose = [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); };
    const std::string title = GetLangText("compose_mail");
    setWindowTitle(title.empty() ? QStringLiteral("Compose") : QString::fromStdString(title));
    // The program's icon and caption colours, as on its other windows.
    setWindowIcon(QIcon(FrameWindow::ScreenIcon(kResourceId)));
    QPalette caption = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        caption.setColor(group, QPalette::Highlight, ToQColor(FrameWindow::kCaptionColour));
        caption.setColor(group, QPalette::HighlightedText, ToQColor(FrameWindow::kCaptionTextColour));
    }
    setPalette(caption);
    area->addSubWindow(this);
    resize(430, 220);
    // A stored rectangle replaces the default size of 430 by 220. KeepNewWindowInside runs
    // afterwards, as that rectangle may come from a differently sized area.
    if (const std::optional<QRect> stored = ReadMailWindowPos(kMailEditSection))
        setGeometry(*stored);
    show();
    KeepNewWindowInside(*this);
    m_view->setFocus();
}

frmMsgEdit::~frmMsgEdit()
{
    // A reply window is not in the slot and must leave another window's entry alone.
    if (ComposeSlot == this)
        ComposeSlot = nullptr;
}

void frmMsgEdit::closeEvent(QCloseEvent* event)
{
    QMdiSubWindow::closeEvent(event);
    // A refused close leaves the window open, so its position is saved only with the first
    // accepted one.
    if (!event->isAccepted() || m_positionSaved)
        return;
    m_positionSaved = true;
    GetActionLog().Write(0, "Close message edit..");
    WriteMailWindowPos(kMailEditSection, geometry());
}

int frmMsgEdit::PrepareReply(const QString& from, const QString& title, const QString& body)
{
    if (!m_view)
        return 0;
    m_view->PrepareReply(from, title, body);
    return 1;
}
