#pragma once

#include "client/shell/frame/FrameSubscriptions.h"
#include "client/shell/frame/FrameWindow.h"
#include "client/shell/frame/SecDropTargetEx.h"
#include "client/shell/frame/TradePanelState.h"

#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

class CDetachFrame;
class QMdiArea;
class QMdiSubWindow;

// The base of every screen frame: the content of a frameless MDI sub-window that
// draws its own caption (FrameWindow), joins a link colour group, takes dropped
// symbols, counts its own quote subscriptions and can move its screen into a
// detached twin (CDetachFrame). Every frame listed in FrameList can be reached by
// class (GetFirstFrame / GetNextFrame).
//
// A screen is a frame class deriving from this one that builds its view in its
// constructor (SetView) and overrides what it shows: SetSymbol, SetAccount,
// GetIconID, SaveLayout / LoadLayout and, with a twin, Detach.
class frmTemplet : public FrameWindow
{
public:
    // Makes the frame's sub-window in `mdi` (hidden until shown; deleted when closed).
    explicit frmTemplet(QMdiArea* mdi);
    ~frmTemplet() override;

    QMdiSubWindow* SubWindow() const { return m_sub; }

    // --- operations a screen may override ---
    // The TitleMenu pop-up at a screen point: "Detach Window" enabled, "Attach Window" grayed.
    void ShowTitleMenu(QPoint point) override;
    // Brings the twin to the top while detached, else activates the sub-window.
    virtual void ActivateWindow();
    // Shows a symbol; `initiated` is 1 when the frame itself produced it (typed or
    // dropped), 0 when it came from the link group. Default: nothing, 0.
    virtual int SetSymbol(const QString& symbol, int initiated);
    // Shows an account. Default: nothing, 0.
    virtual int SetAccount(uint32_t accountId);
    // A dropped link group: 0 changes nothing, 1 to 6 join that colour as the menu
    // does, 7 and above only repaint.
    virtual void SetLinkGroup(int group);
    // Moves the screen into its twin. Default: nothing (no twin).
    virtual void Detach();
    // A trading panel's entries from the other twin (the extended record with the
    // range fields). Default: nothing (no panel).
    virtual void SetTradeState(const TradePanelState& state);
    virtual void SetTradeStateEx(const TradePanelState& state);
    // The icon drawn in the caption; 0 draws none.
    virtual int GetIconID() const;
    // The frame's layout blob at the start of `buffer`; returns its length. Default 0.
    virtual int SaveLayout(uint8_t* buffer, int reserved);
    // Restores the frame from a blob; returns the bytes used. Default 0.
    virtual int LoadLayout(const uint8_t* buffer, int length);
    // The symbol a drag started in this screen carries (source kind 'T' or 'O').
    // Default: the current symbol.
    virtual QString GetDragSymbol(char sourceKind) const;

    Qt::DropAction OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) override;
    Qt::DropAction OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) override;
    bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction action, QPoint point) override;

    // --- the frame list ---
    // Puts the frame at the head of FrameList; it must not be listed yet.
    void AddToFrameList();
    // Takes the frame out of FrameList (done by the destructor too).
    void RemoveFromFrameList();
    bool IsListed() const;
    frmTemplet* NextListed() const { return m_next; }
    frmTemplet* PrevListed() const { return m_prev; }
    // The first listed frame, from the head, that is a T (or derives from it).
    template <class T = frmTemplet>
    static T* GetFirstFrame();
    // The next listed frame after `frame` that is a T.
    template <class T>
    static T* GetNextFrame(const T* frame);

    // --- links ---
    // Publishes a symbol to the link group: group 7 to every other linked frame and
    // to groups 1 to 6, a colour to the other frames of that colour. Returns 1 (0 for
    // group 0).
    int LinkSymbol(const QString& symbol);
    // The same walk with SetAccount; nothing is stored.
    int LinkAccount(uint32_t accountId);
    int GetLinkID() const { return m_linkGroup; }
    // Values outside 0 to 7 are stored as 0.
    void SetLinkID(int group);
    void SetCurSymbol(const QString& symbol) { m_curSymbol = symbol; }
    const QString& GetCurSymbol() const { return m_curSymbol; }
    int GetWindowSerial() const { return m_windowSerial; }
    void SetWindowSerial(int serial) { m_windowSerial = serial; }

    // --- quote subscriptions, counted per (symbol, kind) ---
    int Subscribe(const QString& symbol, int kind);
    int Unsubscribe(const QString& symbol, int kind);
    void UnsubscribeAll();
    int GetSubscriptionCount() const { return m_subscriptions.GetSubscriptionCount(); }
    // The frame's requests of one (symbol, kind).
    int GetSubscriptionRequests(const QString& symbol, int kind) const;

    // --- caption ---
    void SetFrameTitle(const QString& text, bool repaint);
    void SetFrameText(const QString& text, bool repaint);
    // The WindowLink pop-up at a screen point.
    void ShowLinkMenu(QPoint point) override;

    // --- commands: link colours 33319 to 33326, "Detach Window" 33327 ---
    void OnCommand(int id);

    // --- detaching ---
    bool IsDetached() const { return m_detached; }
    CDetachFrame* GetDetachFrame() const { return m_detachFrame; }
    // Detach part of a layout blob: int32 1 and the twin's screen rectangle while
    // detached (20 bytes), else int32 0 (4 bytes). Returns the bytes written.
    int SaveDetachLayout(uint8_t* buffer) const;
    // `buffer` points at the detach part, `position` is its offset in a blob of
    // `length` bytes. Returns the bytes used: 0 past the end, 4 for an attached
    // frame, 20 when it detaches the frame to the stored rectangle.
    int LoadDetachLayout(const uint8_t* buffer, int position, int length);

    // Sizes and places the frame in the main window's MDI area (MDI-area coordinates):
    // a missing width becomes 650, a height of 50 or less 320, and a rectangle whose
    // corner lies off the area moves to a random (d, d), d from 20 to 199.
    void PlaceFrame(QRect rect);
    // A rectangle read from a screen layout with no room below a caption is the icon of
    // a screen saved minimized: the frame (one with a caption) opens minimized again, and
    // is restored where it opened. True when it did.
    bool OpenAsIcon(const QRect& rect);
    // Puts the frame at a rectangle read from a screen layout (MDI-area coordinates):
    // one no window could have is left out; an icon's opens the frame minimized
    // (OpenAsIcon); any other is the frame's place.
    void PlaceFromLayout(const QRect& rect);
    // The frame's rectangle in MDI-area coordinates.
    QRect FrameRect() const;
    // The frame's rectangle on the screen.
    QRect FrameScreenRect() const;

protected:
    // Puts the screen's view in the frame's client area.
    void SetView(QWidget* view) { SetClientWidget(view); }
    // Creates the twin (a CDetachFrame class) at a screen rectangle, with the title
    // "DetachWnd", and marks the frame detached.
    template <class Twin, class... Args>
    Twin* CreateDetachFrame(const QRect& rect, Args&&... args);
    // The last step of Detach: shows the twin with the focus and hides the frame.
    void ShowDetachFrame();
    // Joins link group n as the link menu does (action-log line, adopt or publish).
    void OnSetLinkID(int group);

    // The views' messages. Link symbol: the link hint first when the frame has no
    // colour, then LinkSymbol.
    int OnLinkSymbolMessage(const QString& symbol, int64_t param) override;
    int OnLinkAccountMessage(uint32_t accountId) override;
    int OnSubscribeMessage(const QString& symbol, int kind) override;
    int OnUnsubscribeMessage(const QString& symbol, int kind) override;
    int OnUnsubscribeAllMessage() override;
    int OnCaptionMessage(const QString& text) override;

    int CaptionLinkGroup() const override { return m_linkGroup; }
    int CaptionIconId() const override { return GetIconID(); }
    int CaptionWindowState() const override;
    QColor OutlineColour() const override;
    int OutlineRadius() const override { return 5; }
    QWidget* OuterWindow() override;
    void OnTypedSymbol(const QString& symbol) override { SetSymbol(symbol, 1); }
    void OnMinimizeButton() override;
    void OnCaptionPress() override;

private:
    friend class CDetachFrame;
    void InstallDetachFrame(CDetachFrame* twin, const QRect& rect);
    // The twin's side of attaching back and of closing.
    void ForgetDetachFrame();
    // Calls `action` on every other listed frame whose group matches and on its twin.
    template <class Action>
    void ForEachLinked(Action action);
    void OnSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    QMdiSubWindow* m_sub = nullptr;
    SecDropTargetEx m_dropTarget;
    frmTemplet* m_next = nullptr;
    frmTemplet* m_prev = nullptr;
    bool m_detached = false;
    CDetachFrame* m_detachFrame = nullptr;
    int m_windowSerial = 0;
    QString m_curSymbol;
    int m_linkGroup = 0;
    FrameSubscriptions m_subscriptions;
};

// The head of the list of open frames; new frames go to the head.
extern frmTemplet* FrameList;
// The last symbol published in each link colour (entries 1 to 6; 0 and 7 stay empty).
extern std::array<QString, 8> LinkGroupSymbols;

template <class T>
T* frmTemplet::GetFirstFrame()
{
    for (frmTemplet* frame = FrameList; frame; frame = frame->m_next) {
        if (auto* found = dynamic_cast<T*>(frame))
            return found;
    }
    return nullptr;
}

template <class T>
T* frmTemplet::GetNextFrame(const T* frame)
{
    for (frmTemplet* next = frame ? frame->m_next : nullptr; next; next = next->m_next) {
        if (auto* found = dynamic_cast<T*>(next))
            return found;
    }
    return nullptr;
}

template <class Twin, class... Args>
Twin* frmTemplet::CreateDetachFrame(const QRect& rect, Args&&... args)
{
    static_assert(std::is_base_of_v<CDetachFrame, Twin>, "a twin derives from CDetachFrame");
    auto* twin = new Twin(std::forward<Args>(args)...);
    InstallDetachFrame(twin, rect);
    return twin;
}
