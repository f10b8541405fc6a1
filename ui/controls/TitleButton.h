#pragma once

#include <QRect>

class CImageList;
class QPainter;
class QWidget;

// One owner-drawn button of a frame's own caption. Not a widget: it knows its place in
// the owner's coordinates, its images and its hover and pressed state, and paints
// into the painter the owner paints its caption with. Images are 20 x 18 pixels in an
// image list (shared, not owned; the frames take theirs from the shared images); a
// normal button has 0 normal, 1 hover, 2 pressed.
class TitleButton
{
public:
    static constexpr int kImageWidth = 20;
    static constexpr int kImageHeight = 18;
    // Window states given to Draw.
    static constexpr int kNormal = 0;
    static constexpr int kMinimized = 1;
    static constexpr int kMaximized = 2;

    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetRect(int left, int top, int right, int bottom) { m_rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
    void SetImages(const CImageList* images) { m_images = images; }
    // The images shown instead while the window is maximized (button 1) or
    // minimized (button 2).
    void SetRestoreImages(const CImageList* images) { m_restoreImages = images; }
    void SetImageCount(int count) { m_imageCount = count; }
    void SetFixed(bool fixed) { m_fixed = fixed; }
    void SetOwner(QWidget* owner) { m_owner = owner; }

    // The button's place; empty for a fixed button.
    QRect GetRect() const { return m_fixed ? QRect() : m_rect; }
    bool HitTest(const QPoint& point) const { return m_rect.contains(point); }
    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

    void SetHover() { m_hover = true; }
    void ClearHover();
    // Shows the button pressed.
    void Press();
    // Shows a pressed button released; one that is not pressed is left alone.
    void Release();

    // Paints the image of the button's state, given the window's state.
    void Draw(QPainter& painter, int windowState) const;
    // Paints the link-colour button: the group's image (none for a group outside the
    // images), framed in blue while hovered.
    void DrawLink(QPainter& painter, int linkGroup) const;

private:
    void Repaint() const;
    
    int m_id = 0;
    QRect m_rect;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_fixed = false;
    const CImageList* m_images = nullptr;
    const CImageList* m_restoreImages = nullptr;
    int m_imageCount = 0;
    QWidget* m_owner = nullptr;
};
