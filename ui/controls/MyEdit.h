#pragma once

#include "ui/ColorRef.h"

#include <QLineEdit>

// An edit field with a rounded black frame on a light grey field; its text stands on
// white (light grey when disabled). Taking the focus selects the whole text. The dark
// style (the order panel under a chart) writes light text on a dark field, a disabled
// box on slate, inside a grey frame.
class MyEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr COLORREF kField = RGB(240, 240, 240);
    static constexpr COLORREF kTextBackground = RGB(255, 255, 255);
    static constexpr COLORREF kTextBackgroundDisabled = RGB(240, 240, 240);
    static constexpr COLORREF kText = RGB(40, 40, 40);
    static constexpr COLORREF kDarkField = RGB(40, 40, 40);
    static constexpr COLORREF kDarkFieldDisabled = RGB(55, 63, 72);
    static constexpr COLORREF kDarkText = RGB(240, 240, 240);
    static constexpr COLORREF kDarkOutline = RGB(128, 128, 128);

    explicit MyEdit(QWidget* parent = nullptr);

    void SetDarkStyle(bool dark);
    bool IsDarkStyle() const { return m_dark; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_dark = false;
};
