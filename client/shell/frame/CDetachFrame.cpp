/*
 * Runs a screen in a frameless top-level window while its MDI frame keeps the links and
 * subscriptions. Create binds the two through m_mdiFrame, and the view's messages are passed on to
 * that frame for as long as the pointer is set. The pointer also decides how the twin ends:
 * AttachBack clears it before deletion and the screen lives on, whereas a twin destroyed while
 * still bound takes the screen with it. Setters such as SetSymbol and SetTradeState do nothing
 * here and are meant for derived screens to override.
 */
#include "client/shell/frame/CDetachFrame.h"

#include "client/shell/frame/FrameCommands.h"
#include "client/shell/frame/FrameMenus.h"
#include "client/shell/frame/SymbolDragRecord.h"
#include "client/shell/frame/dlgNoLinkHint.h"
#include "client/shell/frame/frmTemplet.h"

#include <QEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>

#include <cassert>
#include <memory>

// The window deletes itself when closed, so it must be created with new and its pointer not used
// after a close.
CDetachFrame::CDetachFrame() : FrameWindow(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window alone keeps the program running: once it closes the program ends,
    // and its screens close on the way out, a shown twin with them.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A twin takes no drops: its target is registered but disabled.
    m_dropTarget.SetDisabled(true);
    m_dropTarget.Register(this, this);
}

CDetachFrame::~CDetachFrame()
{
    // Closed while still bound to its MDI frame: the whole screen closes.
    if (frmTemplet* frame = m_mdiFrame) {
        // Both sides drop their pointers first, so the closing frame no longer reaches for a twin
        // that is half destroyed. The close is queued to run after this destructor has finished,
        // and Qt discards it if the subwindow is gone by then.
        m_mdiFrame = nullptr;
        frame->ForgetDetachFrame();
        QMetaObject::invokeMethod(frame->SubWindow(), &QWidget::close, Qt::QueuedConnection);
    }
}

// The frame must not be null, as it is used here without a check. It is bound before
// OnCreateClient, so that requests a view makes while it is being built already reach it.
int CDetachFrame::Create(const QString& title, const QRect& rect, frmTemplet* mdiFrame)
{
    setWindowTitle(title);
    setGeometry(rect);
    m_mdiFrame = mdiFrame;
    SetCaption(mdiFrame->WindowText());
    if (const int icon = mdiFrame->GetIconID())
        setWindowIcon(QIcon(ScreenIcon(icon)));
    OnCreateClient();
    return 1;
}

// The order matters. The MDI window is shown before the twin is hidden, so the screen stays
// visible, and OnBeforeAttach runs while the frame is still bound. The pointer is cleared before
// the deletion, since the destructor would otherwise close the screen. Deletion is deferred
// because this may be called from one of the twin's own handlers.
void CDetachFrame::AttachBack()
{
    assert(m_mdiFrame);
    frmTemplet* frame = m_mdiFrame;
    frame->SubWindow()->show();
    hide();
    OnBeforeAttach();
    frame->ForgetDetachFrame();
    m_mdiFrame = nullptr;
    deleteLater();
}

void CDetachFrame::OnBeforeAttach() {}

int CDetachFrame::SetSymbol(const QString&, int)
{
    return 0;
}

int CDetachFrame::SetAccount(uint32_t)
{
    return 0;
}

void CDetachFrame::SetTradeState(const TradePanelState&) {}

void CDetachFrame::SetTradeStateEx(const TradePanelState&) {}

void CDetachFrame::SetFrameTitle(const QString& text)
{
    StoreFrameTitle(text);
    RepaintCaption();
}

// Data without a readable symbol record is refused and changes nothing. Otherwise the screen takes
// both the symbol and the link group of the record.
bool CDetachFrame::OnDrop(QWidget*, const QMimeData* data, Qt::DropAction, QPoint)
{
    SymbolDragRecord record;
    if (!ReadDropRecord(data, record))
        return false;
    SetSymbol(record.Symbol(), 1);
    if (m_mdiFrame)
        m_mdiFrame->SetLinkGroup(record.linkGroup);
    RepaintCaption();
    return true;
}

int CDetachFrame::GetLinkID() const
{
    return m_mdiFrame ? m_mdiFrame->GetLinkID() : 0;
}

// Groups from 0 to kLinkGroupCount - 1 are passed on; others are ignored.
void CDetachFrame::SetLinkID(int group)
{
    assert(m_mdiFrame);
    if (m_mdiFrame && group >= 0 && group < kLinkGroupCount)
        m_mdiFrame->SetLinkID(group);
}

void CDetachFrame::SetCaption(const QString& text)
{
    SetWindowText(text);
}

int CDetachFrame::CaptionIconId() const
{
    return m_mdiFrame ? m_mdiFrame->GetIconID() : 0;
}

int CDetachFrame::CaptionWindowState() const
{
    if (isMinimized())
        return TitleButton::kMinimized;
    if (isMaximized())
        return TitleButton::kMaximized;
    return TitleButton::kNormal;
}

QColor CDetachFrame::OutlineColour() const
{
    return IsCaptionActive() ? QColor(255, 128, 39) : QColor(Qt::black);
}

// The active state chooses the outline colour and the window state feeds CaptionWindowState, so a
// change of either has to reach the caption.
void CDetachFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        SetCaptionActive(isActiveWindow());
    else if (event->type() == QEvent::WindowStateChange)
        RepaintCaption();
    FrameWindow::changeEvent(event);
}

// --- caption buttons and menus ---

void CDetachFrame::ShowTitleMenu(QPoint point)
{
    // A result of 0 runs no command. The menu is freed on leaving the function, after the command
    // has been handled.
    std::unique_ptr<QMenu> menu(CreateTitleMenu(this, false));
    if (const int id = RunFrameMenu(*menu, point))
        OnCommand(id);
}

void CDetachFrame::ShowLinkMenu(QPoint point)
{
    std::unique_ptr<QMenu> menu(CreateWindowLinkMenu(this));
    if (const int id = RunFrameMenu(*menu, point))
        OnCommand(id);
}

void CDetachFrame::OnCommand(int id)
{
    if (IsLinkCommand(id)) {
        // Queued with the frame as context, so the frame handles the command from the event loop,
        // and Qt drops the call if the frame is destroyed first.
        if (m_mdiFrame)
            QMetaObject::invokeMethod(m_mdiFrame, [frame = m_mdiFrame, id] { frame->OnCommand(id); }, Qt::QueuedConnection);
        RepaintCaption();
    } else if (id == int(FrameCommand::AttachWindow) && m_mdiFrame) {
        AttachBack();
    }
}

// --- the views' messages: subscriptions and links go to the MDI frame ---

int CDetachFrame::OnLinkSymbolMessage(const QString& symbol, int64_t)
{
    if (!m_mdiFrame)
        return 0;
    // The hint only informs the user; the symbol is still handed to the frame afterwards.
    if (m_mdiFrame->GetLinkID() == kLinkNone)
        dlgNoLinkHint::Show(this);
    m_mdiFrame->LinkSymbol(symbol);
    return 0;
}

int CDetachFrame::OnLinkAccountMessage(uint32_t accountId)
{
    if (m_mdiFrame)
        m_mdiFrame->LinkAccount(accountId);
    return 0;
}

// Subscriptions are made in the frame's name, so they outlast the twin when the screen is attached
// back. Without a frame the request is dropped.
int CDetachFrame::OnSubscribeMessage(const QString& symbol, int kind)
{
    if (m_mdiFrame)
        m_mdiFrame->Subscribe(symbol, kind);
    return 0;
}

int CDetachFrame::OnUnsubscribeMessage(const QString& symbol, int kind)
{
    if (m_mdiFrame)
        m_mdiFrame->Unsubscribe(symbol, kind);
    return 0;
}

int CDetachFrame::OnUnsubscribeAllMessage()
{
    if (m_mdiFrame)
        m_mdiFrame->UnsubscribeAll();
    return 0;
}

// One text updates three places: the stored frame title, the window text and the drawn caption.
int CDetachFrame::OnCaptionMessage(const QString& text)
{
    SetFrameTitle(text);
    SetCaption(text);
    SetCaptionText(text);
    return 0;
}
