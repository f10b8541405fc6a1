#pragma once

#include "ui/ColorRef.h"

#include <QComboBox>

// A combo box that paints its whole face itself: a white rounded box with a dark
// outline, its current text, and a small dark arrow with a light copy under it. An
// editable one shows its edit part in green on slate. The dark style (the order panel
// under a chart) paints a dark face with light text and arrow, and a dark list.
class MyComboBox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr COLORREF kFace = RGB(255, 255, 255);
    static constexpr COLORREF kOutline = RGB(40, 40, 40);
    static constexpr COLORREF kArrow = RGB(68, 68, 68);
    static constexpr COLORREF kArrowShadow = RGB(220, 220, 220);
    static constexpr COLORREF kEditText = RGB(0, 255, 0);
    static constexpr COLORREF kEditBackground = RGB(71, 81, 93);
    static constexpr COLORREF kDarkFace = RGB(40, 40, 40);
    static constexpr COLORREF kDarkText = RGB(240, 240, 240);
    static constexpr COLORREF kDarkOutline = RGB(128, 128, 128);
    static constexpr COLORREF kDarkArrow = RGB(220, 220, 220);
    static constexpr COLORREF kDarkArrowShadow = RGB(68, 68, 68);

    explicit MyComboBox(QWidget* parent = nullptr);

    void SetDarkStyle(bool dark);
    bool IsDarkStyle() const { return m_dark; }

    // The centre of the arrow as it is painted in a box of this size.
    static QPoint ArrowCentre(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_dark = false;
};
