#pragma once

#include "ui/controls/IControlTimers.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

// A small up/down button pair in place of a placeholder widget of a form. It keeps no
// value: each click, repeat step, wheel notch or right click is one `stepped` signal,
// and the owner changes the field the button belongs to. Holding a half steps once at
// the press, again after 500 ms (up) or 1000 ms (down), then every 200 ms.
class CSpinButton : public QWidget, private ITimerClient
{
    Q_OBJECT

public:
    // What a step asks of the owner.
    static constexpr int kStepDown = 0;
    static constexpr int kStepUp = 1;
    static constexpr int kClear = 2;

    // Timer ids: the first delay and the repeat.
    static constexpr int kFirstDelayTimer = 200;
    static constexpr int kRepeatTimer = 201;

    explicit CSpinButton(QWidget* parent = nullptr);
    ~CSpinButton() override;

    // Takes the place of `parent`'s child widget named `placeholder`: its geometry,
    // name, state and place in the parent's layout; the placeholder is deleted. `skin` (12 x 10 cells: up and down
    // arrow across, normal and hot down) is shared, not owned; without one the button
    // draws its own chevrons. False, and no button, when there is no such child.
    bool Create(const QString& placeholder, QWidget* parent, const QPixmap* skin);

    // 0 none, 1 upper half, 2 lower half.
    int GetHot() const { return m_nHot; }
    // 0 idle, 1 pressed and waiting for the first repeat, 2 repeating.
    int GetRepeat() const { return m_nRepeat; }
    QRect UpperHalf() const;
    QRect LowerHalf() const;

Q_SIGNALS:
    // kStepUp, kStepDown or kClear.
    void stepped(int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OnTimer(int id) override;
    void Press(int direction, int firstDelayMs);
    void SetHot(int hot);
    void DrawSkinHalf(QPainter& painter, const QRect& half, int column, bool hot) const;
    void DrawChevronHalf(QPainter& painter, const QRect& half, bool up, bool hot) const;

    int m_nHot = 0;
    int m_nRepeat = 0;
    int m_nDirection = kStepUp;
    const QPixmap* m_hSkin = nullptr;
};
