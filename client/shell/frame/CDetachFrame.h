#pragma once

#include "client/shell/frame/FrameWindow.h"
#include "client/shell/frame/SecDropTargetEx.h"
#include "client/shell/frame/TradePanelState.h"

#include <QRect>
#include <QString>

class frmTemplet;

// The detached twin of a screen frame: a window of its own with the same caption,
// buttons, link button and symbol typing. Link group, window serial, list membership
// and quote subscriptions stay with its MDI frame, which stays hidden meanwhile;
// subscription and link requests go to it. "Attach Window" shows the MDI frame again
// and destroys the twin; closing the twin closes the screen. A twin takes no drops.
//
// A screen's twin derives from this class and builds its view in OnCreateClient.
class CDetachFrame : public FrameWindow
{
public:
    CDetachFrame();
    ~CDetachFrame() override;

    // Places the window at `rect` (screen coordinates), binds it to `mdiFrame`, takes
    // the MDI frame's window text and icon, and builds the view. Returns 1.
    int Create(const QString& title, const QRect& rect, frmTemplet* mdiFrame);

    // Returns the screen to its MDI frame; the twin goes.
    virtual void AttachBack();
    // Run by AttachBack before the links are cut. Default: nothing.
    virtual void OnBeforeAttach();
    virtual int SetSymbol(const QString& symbol, int initiated);
    virtual int SetAccount(uint32_t accountId);
    // A trading panel's entries from the MDI frame. Default: nothing (no panel).
    virtual void SetTradeState(const TradePanelState& state);
    virtual void SetTradeStateEx(const TradePanelState& state);
    virtual void SetFrameTitle(const QString& text);

    bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction action, QPoint point) override;

    frmTemplet* GetMDIFrame() const { return m_mdiFrame; }
    // The MDI frame's link group, 0 without one.
    int GetLinkID() const;
    // Stored in the MDI frame (there must be one).
    void SetLinkID(int group);
    // The window text with a caption repaint.
    void SetCaption(const QString& text);
    const SecDropTargetEx& DropTarget() const { return m_dropTarget; }

    // The TitleMenu pop-up ("Attach Window" enabled) and the WindowLink pop-up.
    void ShowTitleMenu(QPoint point) override;
    void ShowLinkMenu(QPoint point) override;
    // Link colours go to the MDI frame (posted); 33328 attaches back.
    void OnCommand(int id);

protected:
    // Builds the twin's view (SetView). Default: nothing.
    virtual void OnCreateClient() {}
    void SetView(QWidget* view) { SetClientWidget(view); }

    int OnLinkSymbolMessage(const QString& symbol, int64_t param) override;
    int OnLinkAccountMessage(uint32_t accountId) override;
    int OnSubscribeMessage(const QString& symbol, int kind) override;
    int OnUnsubscribeMessage(const QString& symbol, int kind) override;
    int OnUnsubscribeAllMessage() override;
    int OnCaptionMessage(const QString& text) override;

    int CaptionLinkGroup() const override { return GetLinkID(); }
    int CaptionIconId() const override;
    int CaptionWindowState() const override;
    QColor OutlineColour() const override;
    int OutlineRadius() const override { return 10; }
    QWidget* OuterWindow() override { return this; }
    void OnTypedSymbol(const QString& symbol) override { SetSymbol(symbol, 1); }
    // Maximize, minimize, title menu and link buttons stay pressed until the pointer leaves.
    bool ReleasesAfterClick(int id) const override { return id == CloseButton || id == PictureButton; }

    void changeEvent(QEvent* event) override;

private:
    friend class frmTemplet;

    frmTemplet* m_mdiFrame = nullptr;
    SecDropTargetEx m_dropTarget;
};
