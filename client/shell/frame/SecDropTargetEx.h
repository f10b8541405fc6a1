#pragma once

#include <QObject>

class FrameWindow;
class QWidget;

// The drop target of a frame window: drag events reaching the window are answered by
// its owner (OnDragEnter, OnDragOver, OnDrop). While disabled or without an owner it
// answers no drop effect and refuses every drop.
class SecDropTargetEx : public QObject
{
public:
    SecDropTargetEx() = default;

    // Starts taking the drag events of `window` for `owner`.
    void Register(QWidget* window, FrameWindow* owner);
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    bool IsDisabled() const { return m_disabled; }
    FrameWindow* Owner() const { return m_owner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameWindow* m_owner = nullptr;
    bool m_disabled = false;
};
