/*
 * Works out how far the parent has grown or shrunk against a reference size and applies that one
 * change per axis to the recorded rectangles. Init or Attach sets the reference, AddControl
 * records a rectangle against it, and Layout computes each place afresh from that record, so
 * repeated calls don't add up. The parent must be set before controls are added.
 */
#include "ui/controls/CtrlResizer.h"

#include <algorithm>

CtrlResizer::CtrlResizer(QWidget* parent) : m_parent(parent) {}

CtrlResizer::~CtrlResizer() = default;

void CtrlResizer::Init(QWidget* parent, int width, int height)
{
    m_parent = parent;
    m_refWidth = width;
    m_refHeight = height;
    ResetMinimum();
}

// A null parent leaves the old reference size standing. Rectangles already recorded are not
// retaken here; Refresh does that.
void CtrlResizer::Attach(QWidget* parent)
{
    m_parent = parent;
    if (parent) {
        m_refWidth = parent->width();
        m_refHeight = parent->height();
    }
    ResetMinimum();
}

void CtrlResizer::ResetMinimum()
{
    m_minWidth = m_refWidth;
    m_minHeight = m_refHeight;
}

void CtrlResizer::SetFreeResize(bool on)
{
    m_freeResize = on;
}

QRect CtrlResizer::RectInParent(const QWidget* control) const
{
    const QWidget* above = control->parentWidget();
    // pos() is relative to the direct parent, so a control nested in a container is mapped up to
    // m_parent. mapTo needs a real ancestor, hence the isAncestorOf test.
    const QPoint origin = above && above != m_parent && m_parent->isAncestorOf(control)
                              ? above->mapTo(m_parent.data(), control->pos())
                              : control->pos();
    return QRect(origin, control->size());
}

bool CtrlResizer::AddControl(QWidget* control, uint32_t flags)
{
    if (!control || !m_parent)
        return false;
    m_controls.push_back(std::make_unique<Entry>(Entry{control, RectInParent(control), flags}));
    return true;
}

QWidget* CtrlResizer::FindControl(int id) const
{
    if (!m_parent)
        return nullptr;
    const QList<QWidget*> children = m_parent->findChildren<QWidget*>();
    const auto it = std::find_if(children.begin(), children.end(), [id](const QWidget* child) {
        const QVariant value = child->property(kControlIdProperty);
        // Without isValid, a child that has no id property would convert to 0 and match id 0.
        return value.isValid() && value.toInt() == id;
    });
    return it == children.end() ? nullptr : *it;
}

bool CtrlResizer::AddControlID(int id, uint32_t flags)
{
    return AddControl(FindControl(id), flags);
}

void CtrlResizer::RemoveControl(QWidget* control)
{
    // Removes each entry of the control, so one added twice goes completely.
    std::erase_if(m_controls, [control](const std::unique_ptr<Entry>& entry) { return entry->control == control; });
}

void CtrlResizer::RemoveControlID(int id)
{
    if (QWidget* control = FindControl(id))
        RemoveControl(control);
}

// With reference and minimum both 400, a size of 500 gives 100; a size of 300 gives 0, or -100
// with free resizing.
int CtrlResizer::Change(int size, int reference, int minimum) const
{
    if (m_freeResize)
        return size - minimum;
    if (size > reference)
        return size - std::max(reference, minimum);
    if (minimum > reference)
        return reference - minimum;
    return 0;
}

void CtrlResizer::Layout()
{
    if (!m_parent)
        return;
    const int dx = Change(m_parent->width(), m_refWidth, m_minWidth);
    const int dy = Change(m_parent->height(), m_refHeight, m_minHeight);
    for (const std::unique_ptr<Entry>& entry : m_controls) {
        // The QPointer turns null when the control is destroyed elsewhere, so its entry is
        // skipped.
        if (!entry->control)
            continue;
        // Left, top, right and bottom edges, each moved on its own.
        int left = entry->rect.left();
        int top = entry->rect.top();
        // One past the last pixel, unlike QRect::right(), so right - left is the exact width.
        int right = left + entry->rect.width();
        int bottom = top + entry->rect.height();
        if (entry->flags & GrowHeight)
            bottom += dy;
        if (entry->flags & GrowWidth)
            right += dx;
        if (entry->flags & MoveDown) {
            top += dy;
            bottom += dy;
        }
        // Flags combine: with MoveRight and GrowWidth and dx 10, edges 20 and 70 become 30 and 90.
        if (entry->flags & MoveRight) {
            left += dx;
            right += dx;
        }
        QRect target(left, top, std::max(0, right - left), std::max(0, bottom - top));
        // setGeometry wants coordinates of the direct parent. mapFrom uses the container's current
        // position, so a container that is itself registered has to come before its children.
        if (QWidget* above = entry->control->parentWidget(); above && above != m_parent)
            target.moveTopLeft(above->mapFrom(m_parent.data(), target.topLeft()));
        entry->control->setGeometry(target);
    }
    ResetMinimum();
}

void CtrlResizer::Refresh()
{
    if (!m_parent)
        return;
    // Size and rectangles must be retaken together; otherwise the next Layout would add a change
    // the rectangles already contain.
    Attach(m_parent);
    for (const std::unique_ptr<Entry>& entry : m_controls) {
        if (entry->control)
            entry->rect = RectInParent(entry->control);
    }
}
