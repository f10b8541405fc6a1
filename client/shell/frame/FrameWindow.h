#pragma once

#include "client/shell/frame/FrameMessages.h"
#include "ui/ColorRef.h"
#include "ui/controls/TitleButton.h"

#include <QPixmap>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

// What a screen frame and its detached twin share: the owner-drawn caption with its
// six caption buttons, the borders, moving and sizing by the mouse, the symbol typed
// into the caption, and the messages of the views inside. The two faces, frmTemplet
// (inside the main window) and CDetachFrame (a window of its own), say what their
// buttons do and where their link group, icon and window state come from.
//
// Geometry, in the window's own pixels: a 30-pixel caption band on top, 6-pixel
// borders left, right and bottom; the view fills the rest.
class QMimeData;
struct SymbolDragRecord;

class FrameWindow : public QWidget
{
public:
    static constexpr int kCaptionHeight = 30;
    static constexpr int kBorder = 6;
    static constexpr int kButtonCount = 6;
    static constexpr int kMaxTyped = 48;       // characters held while typing
    static constexpr int kMaxSymbol = 10;      // characters a typed symbol keeps
    static constexpr int kMaxCaptionText = 99; // characters of the caption text
    static constexpr COLORREF kCaptionColour = RGB(68, 68, 68);
    static constexpr COLORREF kCaptionTextColour = RGB(200, 200, 200);

    // Caption button ids, right to left.
    enum Button
    {
        CloseButton = 0,
        MaximizeButton = 1,
        MinimizeButton = 2,
        TitleMenuButton = 3,
        PictureButton = 4,
        LinkButton = 5,
    };

    ~FrameWindow() override;

    // --- the views' messages ---
    // The answer to a view's message (FrameMessages.h).
    int OnFrameMessage(FrameMessage message, const QString& text, int64_t param);

    // --- caption ---
    // Switches typing of a symbol into the caption on or off; either way the typed
    // text is emptied.
    void EnableSymbolTyping(bool on);
    bool IsSymbolTyping() const { return m_symbolTyping; }
    const QString& TypedSymbol() const { return m_typedSymbol; }
    // One character typed while typing is on: letters are upper-cased, '!' to 'Z' are
    // collected, Enter gives the symbol to the frame, Escape and Backspace undo.
    void OnChar(int ch);
    // The caption shown when nothing is typed (first 99 characters); also the window
    // text while nothing is typed, and the frame title.
    void SetCaptionText(const QString& text);
    const QString& CaptionText() const { return m_captionText; }
    const QString& FrameTitle() const { return m_frameTitle; }
    // The text drawn in the caption.
    QString WindowText() const { return windowTitle(); }

    const TitleButton& CaptionButton(int id) const { return m_buttons[size_t(id)]; }
    // The button under a window point: the first in id order that holds it, else -1.
    int HitTestCaptionButton(const QPoint& point) const;
    int HoverButton() const { return m_hoverButton; }
    bool IsCaptionActive() const { return m_active; }
    // Where the caption's text goes (window coordinates).
    QRect TitleRect() const;
    // The window width at which the caption shows its text whole.
    int CaptionWidth() const;
    // Whether the frame has no caption, borders or buttons (SetBare).
    bool IsBare() const { return m_bare; }
    // Whether the frame shows as an icon (SetIconic).
    bool IsIconic() const { return m_iconic; }
    // The size of a frame shown as an icon: its caption band with a part of its text
    // and its six buttons, and the bottom border.
    static QSize IconSize();
    // The part of the caption that moves the window.
    QRect CaptionHitRect() const { return QRect(QPoint(kBorder, 2), QPoint(width() - kBorder - 1, 33)); }

    // The caption icon of a screen resource id (16 x 16).
    static QPixmap ScreenIcon(int id);

    // Repaints the caption band and borders.
    void RepaintCaption();

    // --- dropped symbols (SecDropTargetEx) ---
    // Link for a dragged symbol, copy for plain text, else none.
    virtual Qt::DropAction OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
    virtual Qt::DropAction OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
    // Takes a dragged symbol; refuses anything else (plain text too).
    virtual bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction action, QPoint point) = 0;

protected:
    FrameWindow(QWidget* parent, Qt::WindowFlags flags);

    // --- what the faces supply ---
    virtual int CaptionLinkGroup() const = 0;
    virtual int CaptionIconId() const = 0;
    // 0 normal, 1 minimized, 2 maximized.
    virtual int CaptionWindowState() const = 0;
    virtual QColor OutlineColour() const = 0;
    virtual int OutlineRadius() const = 0;
    // The window that the caption moves and the borders size.
    virtual QWidget* OuterWindow() = 0;
    // Enter on a typed symbol.
    virtual void OnTypedSymbol(const QString& symbol) = 0;
    // The title menu and the link menu at a screen point (each face builds its own).
    virtual void ShowTitleMenu(QPoint point) = 0;
    virtual void ShowLinkMenu(QPoint point) = 0;
    // A click released on a caption button: close closes the outer window, maximize
    // maximizes or restores it, minimize runs OnMinimizeButton, the title-menu and link
    // buttons open their menus below the button; then the caption repaints.
    virtual void OnCaptionButton(int id);
    // The minimize button. Default: the outer window minimized.
    virtual void OnMinimizeButton();
    // False for a button that stays pressed after its click until the pointer leaves it.
    virtual bool ReleasesAfterClick(int) const { return true; }
    // A double click on the caption band. Default: the outer window maximized, or
    // restored when it is maximized or minimized.
    virtual void OnCaptionDoubleClick();
    // A press anywhere in the caption or borders.
    virtual void OnCaptionPress() {}
    // The six messages; see FrameMessages.h.
    virtual int OnLinkSymbolMessage(const QString& symbol, int64_t param) = 0;
    virtual int OnLinkAccountMessage(uint32_t accountId) = 0;
    virtual int OnSubscribeMessage(const QString& symbol, int kind) = 0;
    virtual int OnUnsubscribeMessage(const QString& symbol, int kind) = 0;
    virtual int OnUnsubscribeAllMessage() = 0;
    virtual int OnCaptionMessage(const QString& text) = 0;

    // The window text with a caption repaint.
    void SetWindowText(const QString& text);
    void StoreFrameTitle(const QString& text) { m_frameTitle = text; }
    void SetCaptionActive(bool active);
    // A pinned frame (maximized) keeps its caption, borders and buttons but is not
    // moved or sized by the mouse.
    void SetPinned(bool pinned) { m_pinned = pinned; }
    // A bare frame has no caption, borders or buttons: the view fills it (a screen
    // whose caption band is an option of its own).
    void SetBare(bool bare);
    // An iconic frame (a minimized one) shows only its caption: its views are hidden,
    // it has no least size of its own and the mouse moves it but does not size it.
    // Leaving the icon gives back the views and the least size it had.
    void SetIconic(bool iconic);
    // The menu position of a caption button: its left edge, 25 pixels below its top,
    // in screen coordinates.
    QPoint MenuPoint(int id) const;
    // Puts the view in the client area.
    void SetClientWidget(QWidget* view);
    // The record a drop carries; false when it offers none or too few bytes.
    static bool ReadDropRecord(const QMimeData* data, SymbolDragRecord& record);
    // Releases the pressed buttons.
    void ReleaseButtons();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutButtons();
    void SetHoverButton(int id);
    // Border edges under a point (Qt::Edges), 0 in the caption or the client area.
    Qt::Edges EdgesAt(const QPoint& point) const;

    std::array<TitleButton, kButtonCount> m_buttons;
    bool m_symbolTyping = false;
    QString m_typedSymbol;
    QString m_captionText;
    QString m_frameTitle;
    bool m_active = false;
    int m_hoverButton = -1;
    bool m_pinned = false;
    bool m_bare = false;
    bool m_iconic = false;
    // While iconic: the views it hid and the least size it had.
    std::vector<QPointer<QWidget>> m_hiddenViews;
    QSize m_normalMinimum;
    // Moving or sizing by the mouse.
    Qt::Edges m_sizing;
    bool m_moving = false;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
