/*
 * Ties a screen frame to its MDI sub-window and routes what reaches it: menu choices go to
 * OnCommand, view messages to the link and subscription calls, and drops to SetSymbol and
 * SetLinkGroup. Sub-window state changes drive the caption's pinned, active and iconic state. The
 * screen operations here are defaults that do nothing or return a neutral value, so a screen
 * overrides those it supports. The destructor unlinks the frame from the list and from its twin
 * before the members go.
 */
#include "client/shell/frame/frmTemplet.h"

#include "client/shell/MdiPlacement.h"
#include "client/shell/frame/CDetachFrame.h"
#include "client/shell/frame/FrameCommands.h"
#include "client/shell/frame/FrameMenus.h"
#include "client/shell/frame/SymbolDragRecord.h"
#include "client/shell/frame/dlgNoLinkHint.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <memory>

frmTemplet::frmTemplet(QMdiArea* mdi) : FrameWindow(nullptr, {})
{
    // The frame starts without a parent; addSubWindow makes the sub-window that holds it.
    m_sub = mdi->addSubWindow(this, Qt::SubWindow | Qt::FramelessWindowHint);
    // Closing the sub-window therefore destroys this frame too, as its child.
    m_sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_sub, &QMdiSubWindow::windowStateChanged, this, &frmTemplet::OnSubWindowStateChanged);
    m_dropTarget.Register(this, this);
}

frmTemplet::~frmTemplet()
{
    // Done first, so a walk over FrameList cannot reach a frame that is half destroyed.
    RemoveFromFrameList();
    // Both sides of the link are cleared before the delete, so neither object can reach the other
    // through these pointers while the twin is being destroyed.
    if (CDetachFrame* twin = m_detachFrame) {
        m_detached = false;
        m_detachFrame = nullptr;
        twin->m_mdiFrame = nullptr;
        delete twin;
    }
    // A screen gives its quotes back before it goes; whatever it left is given back here.
    m_subscriptions.UnsubscribeAll();
}

// --- operations a screen may override ---

void frmTemplet::ShowTitleMenu(QPoint point)
{
    std::unique_ptr<QMenu> menu(CreateTitleMenu(this, true));
    // An id of 0 means that no command is to be sent.
    if (const int id = RunFrameMenu(*menu, point))
        OnCommand(id);
}

void frmTemplet::ShowLinkMenu(QPoint point)
{
    std::unique_ptr<QMenu> menu(CreateWindowLinkMenu(this));
    if (const int id = RunFrameMenu(*menu, point))
        OnCommand(id);
}

void frmTemplet::ActivateWindow()
{
    // While detached the screen lives in the twin, so activating the sub-window would bring up the
    // wrong window.
    if (m_detached && m_detachFrame) {
        m_detachFrame->raise();
        m_detachFrame->activateWindow();
        return;
    }
    if (QMdiArea* area = m_sub->mdiArea())
        area->setActiveSubWindow(m_sub);
}

int frmTemplet::SetSymbol(const QString&, int)
{
    return 0;
}

int frmTemplet::SetAccount(uint32_t)
{
    return 0;
}

void frmTemplet::Detach() {}

void frmTemplet::SetTradeState(const TradePanelState&) {}

void frmTemplet::SetTradeStateEx(const TradePanelState&) {}

int frmTemplet::GetIconID() const
{
    return 0;
}

int frmTemplet::SaveLayout(uint8_t*, int)
{
    return 0;
}

int frmTemplet::LoadLayout(const uint8_t*, int)
{
    return 0;
}

QString frmTemplet::GetDragSymbol(char) const
{
    return m_curSymbol;
}

// --- caption ---

void frmTemplet::SetFrameTitle(const QString& text, bool repaint)
{
    StoreFrameTitle(text);
    if (repaint)
        RepaintCaption();
}

void frmTemplet::SetFrameText(const QString& text, bool repaint)
{
    setWindowTitle(text);
    if (repaint)
        RepaintCaption();
}

int frmTemplet::CaptionWindowState() const
{
    // Minimized is tested first and so wins if both states are set.
    if (m_sub->isMinimized())
        return TitleButton::kMinimized;
    if (m_sub->isMaximized())
        return TitleButton::kMaximized;
    return TitleButton::kNormal;
}

QColor frmTemplet::OutlineColour() const
{
    return IsCaptionActive() ? QColor(15, 183, 255) : QColor(Qt::black);
}

QWidget* frmTemplet::OuterWindow()
{
    return m_sub;
}

void frmTemplet::OnSubWindowStateChanged(Qt::WindowStates, Qt::WindowStates newState)
{
    // A maximized frame fills the MDI area and keeps its caption, so its buttons still
    // restore, minimize and close it.
    SetPinned(newState & Qt::WindowMaximized);
    SetCaptionActive(newState & Qt::WindowActive);
    // A minimized frame is an icon: its caption, whose buttons restore, maximize and close
    // it, in the row of icons along the bottom of the area.
    const bool minimized = newState & Qt::WindowMinimized;
    // This handler also runs when only activation changes; the comparison keeps the icons from
    // being arranged again each time. Restoring clears the flag but arranges nothing.
    if (minimized != IsIconic()) {
        SetIconic(minimized);
        if (QMdiArea* area = m_sub->mdiArea(); minimized && area)
            ArrangeIconsInside(*area);
    }
    RepaintCaption();
}

void frmTemplet::OnMinimizeButton()
{
    // A minimized frame keeps its caption as an icon in the MDI area: the button restores it.
    if (m_sub->isMinimized())
        m_sub->showNormal();
    else
        m_sub->showMinimized();
}

void frmTemplet::OnCaptionPress()
{
    if (QMdiArea* area = m_sub->mdiArea(); area && area->activeSubWindow() != m_sub)
        area->setActiveSubWindow(m_sub);
}

// --- commands ---

void frmTemplet::OnCommand(int id)
{
    // The group is the command's distance from LinkNone: with LinkNone at 33319, command 33321
    // gives group 2.
    if (IsLinkCommand(id))
        OnSetLinkID(id - int(FrameCommand::LinkNone));
    else if (id == int(FrameCommand::DetachWindow))
        Detach();
}

// --- the views' messages ---

int frmTemplet::OnLinkSymbolMessage(const QString& symbol, int64_t)
{
    // The hint does not end the call: LinkSymbol still runs afterwards, and returns 0 without
    // publishing if the group is still 0.
    if (m_linkGroup == kLinkNone)
        dlgNoLinkHint::Show(this);
    LinkSymbol(symbol);
    return 0;
}

int frmTemplet::OnLinkAccountMessage(uint32_t accountId)
{
    LinkAccount(accountId);
    return 0;
}

int frmTemplet::OnSubscribeMessage(const QString& symbol, int kind)
{
    Subscribe(symbol, kind);
    return 0;
}

int frmTemplet::OnUnsubscribeMessage(const QString& symbol, int kind)
{
    Unsubscribe(symbol, kind);
    return 0;
}

int frmTemplet::OnUnsubscribeAllMessage()
{
    UnsubscribeAll();
    return 0;
}

int frmTemplet::OnCaptionMessage(const QString& text)
{
    SetFrameTitle(text, true);
    SetFrameText(text, true);
    SetCaptionText(text);
    return 0;
}

// --- subscriptions ---

int frmTemplet::Subscribe(const QString& symbol, int kind)
{
    // The counts are keyed by the UTF-8 form of the symbol. Unsubscribe and
    // GetSubscriptionRequests convert the same way, so their keys match.
    return m_subscriptions.Subscribe(symbol.toStdString(), kind);
}

int frmTemplet::Unsubscribe(const QString& symbol, int kind)
{
    return m_subscriptions.Unsubscribe(symbol.toStdString(), kind);
}

void frmTemplet::UnsubscribeAll()
{
    m_subscriptions.UnsubscribeAll();
}

int frmTemplet::GetSubscriptionRequests(const QString& symbol, int kind) const
{
    return m_subscriptions.GetCount(symbol.toStdString(), kind);
}

// --- drops ---

Qt::DropAction frmTemplet::OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point)
{
    return FrameWindow::OnDragOver(window, data, keys, point);
}

Qt::DropAction frmTemplet::OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point)
{
    // The call is virtual, so a screen that overrides OnDragOver changes the answer on entry as
    // well.
    return OnDragOver(window, data, keys, point);
}

bool frmTemplet::OnDrop(QWidget*, const QMimeData* data, Qt::DropAction, QPoint)
{
    SymbolDragRecord record;
    // Data that yields no record is refused before anything changes, so symbol and group stay as
    // they were.
    if (!ReadDropRecord(data, record))
        return false;
    // The 1 marks the symbol as produced by this frame, as for a typed one. It is set before the
    // group, so SetLinkGroup runs with the dropped symbol already handed to the screen.
    SetSymbol(record.Symbol(), 1);
    SetLinkGroup(record.linkGroup);
    return true;
}
