#pragma once

#include "ui/ColorRef.h"

#include <QWidget>

// A colour swatch: a click opens the colour dialog (on the current colour) and keeps
// the colour chosen. It does not tell its owner; the owner reads GetColor.
class CColorPickStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CColorPickStatic(QWidget* parent = nullptr);

    // Stores the colour and repaints.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_crColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    COLORREF m_crColor = RGB(0, 0, 0);
};
