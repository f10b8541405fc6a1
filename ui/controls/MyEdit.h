#pragma once

#include "ui/ColorRef.h"

#include <QLineEdit>

// An edit field with a rounded black frame on a light grey field; its text stands on
// white (light grey when disabled). Taking the focus selects the whole text.
class MyEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr COLORREF kField = RGB(240, 240, 240);
    static constexpr COLORREF kTextBackground = RGB(255, 255, 255);
    static constexpr COLORREF kTextBackgroundDisabled = RGB(240, 240, 240);

    explicit MyEdit(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
