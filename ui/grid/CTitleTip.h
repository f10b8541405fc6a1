#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

// The whole text of a grid cell that is too narrow for it, in a small pop-up laid
// exactly over the cell's text while the mouse rests there. It holds the mouse while
// shown; a move off the cell, a press or a key hides it and goes on to the window
// below, so the user never notices it is there.
class CTitleTip : public QWidget
{
    Q_OBJECT

public:
    CTitleTip();
    ~CTitleTip() override;

    // Binds the tip to the window whose client coordinates `Show` takes; true when
    // the tip exists.
    bool Create(QWidget* parent);
    // Shows `text` over `textRect` (parent client coordinates) when it does not fit
    // there and the application is active. The mouse may stay inside `hoverRect`
    // (the text rectangle when null). Colours of CLR_DEFAULT keep the tip's own; a
    // null font is the parent's.
    void Show(QRect textRect, const QString& text, int xOffset = 0, const QRect* hoverRect = nullptr,
              const LogFont* font = nullptr, COLORREF textColour = CLR_DEFAULT, COLORREF backColour = CLR_DEFAULT);
    void Hide();
    void DestroyWindow();

    QString ShownText() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window under a screen point, the parent when it is the tip itself.
    QWidget* TargetAt(QPoint global) const;
    void PassPress(QMouseEvent* event, bool doubleClick);

    QPointer<QWidget> m_parentWnd;
    QRect m_hoverRect; // screen coordinates
    quint64 m_lastLButtonDown = 0xFFFFFFFFu;
    int m_doubleClickTime = 400;
    bool m_created = false;
    QString m_shown;
    QFont m_font;
    COLORREF m_textColour = CLR_DEFAULT;
    COLORREF m_backColour = CLR_DEFAULT;
};
