#pragma once

#include "ui/ColorRef.h"

#include <QPushButton>

// A push button painted as a flat rectangle with a one-pixel border: the face follows
// hover and press, the border shows the focus, the text has a light shadow below it.
// A left click counts when the button is released inside it; the keyboard works as
// for any push button.
class CFlatButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CFlatButton(const QString& text = QString(), QWidget* parent = nullptr);

    bool IsHover() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    bool HasFocusLook() const { return m_bFocus; }

    // The colours it paints with now: border, face and text.
    struct Look
    {
        COLORREF border;
        COLORREF face;
        COLORREF text;
    };
    Look CurrentLook() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    COLORREF m_crBorder = RGB(172, 172, 172);
    COLORREF m_crBorderFocus = RGB(51, 153, 255);
    COLORREF m_crFace = RGB(240, 240, 240);
    COLORREF m_crFaceHover = RGB(220, 236, 252);
    COLORREF m_crFacePressed = RGB(173, 210, 248);
    COLORREF m_crText = RGB(51, 51, 51);
    COLORREF m_crFaceDisabled = RGB(230, 230, 230);
    COLORREF m_crBorderDisabled = RGB(210, 210, 210);
    COLORREF m_crTextDisabled = RGB(150, 150, 150);
    bool m_bFocus = false;
    bool m_bHover = false;
    bool m_bPressed = false;
};
