#pragma once

#include "client/trading/hotkeys/HotButtonDef.h"

#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

class CInfoWnd;

// One of a trading window's hot buttons: drawn by itself from its definition, a tip
// after the mouse rests on it for a second, a click hands the action to the window, a
// right click edits this button's definition.
class HotButton : public QPushButton
{
public:
    // The window's handler of a click: action type and value.
    using ActionHandler = std::function<void(int type, int value)>;

    explicit HotButton(QWidget* parent = nullptr);
    ~HotButton() override;

    void SetDef(const HotButtonDef& def);
    HotButtonDef GetDef() const { return m_def; }
    void SetActionHandler(ActionHandler handler) { m_onAction = std::move(handler); }

    // The resting timer's end: shows the tip when the mouse is still on the button.
    void OnTooltipTimer();
    bool IsTooltipTiming() const { return m_tipTimer.isActive(); }
    // The tip window once it was first needed; null before.
    CInfoWnd* Tooltip() const { return m_tip.get(); }
    void HideTooltip();
    // Opens the editor for this button; on OK takes and saves the new definition.
    void EditDef();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    HotButtonDef m_def;
    ActionHandler m_onAction;
    bool m_hover = false;
    QTimer m_tipTimer;
    std::unique_ptr<CInfoWnd> m_tip;
};
