#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

// The property that carries a control's id, by which `AddControlID` finds it.
inline constexpr char kControlIdProperty[] = "controlId";

// Keeps the controls of a form or dialog in place as the window is resized: each
// registered control moves with the right edge (1), the bottom edge (2), grows in width
// (4) or in height (8), the flags adding up. Positions always come from the rectangles
// recorded at registration plus the size change, so layouts never drift. Without free
// resizing, controls never move left or up, nor shrink, below their recorded places.
class CtrlResizer
{
public:
    enum Anchor : uint32_t { MoveRight = 1, MoveDown = 2, GrowWidth = 4, GrowHeight = 8 };

    explicit CtrlResizer(QWidget* parent = nullptr);
    virtual ~CtrlResizer();

    // The parent with the size the recorded rectangles are valid for (the form's
    // design size).
    void Init(QWidget* parent, int width, int height);
    // The parent at its current size.
    void Attach(QWidget* parent);
    virtual void ResetMinimum();
    void SetFreeResize(bool on);

    // Records the control's rectangle in the parent's coordinates; false without a
    // control or a parent.
    bool AddControl(QWidget* control, uint32_t flags);
    // The parent's child whose control id (property "controlId") is `id`.
    bool AddControlID(int id, uint32_t flags);
    void RemoveControl(QWidget* control);
    void RemoveControlID(int id);

    virtual void Layout();
    // Takes the current size and the controls' current places as the new record (after
    // an owner moved controls itself).
    void Refresh();

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QRect rect; // in the parent's coordinates
        uint32_t flags;
    };
    QWidget* FindControl(int id) const;
    QRect RectInParent(const QWidget* control) const;
    int Change(int size, int reference, int minimum) const;

    QPointer<QWidget> m_parent;
    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_refWidth = 0;
    int m_refHeight = 0;
    bool m_freeResize = false;
    std::vector<std::unique_ptr<Entry>> m_controls;
};
