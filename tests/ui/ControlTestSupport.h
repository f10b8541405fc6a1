/*
 * Builds mouse, wheel and leave events by hand, delivers them to a widget and reads back its
 * drawing as pixels. Press, Release, Click and Move all go through Mouse, which fills in the
 * button fields. Events are sent, not posted, so the widget's handlers have run by the time a
 * helper returns and a test can check the result at once.
 */
#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"
#include "core/text/strfuncs.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <ostream>

// Font records print as their font text in test failures.
inline void PrintTo(const LogFont& font, std::ostream* os)
{
    *os << FormatFontText(font, 200);
}

// Mouse input and renders for the small controls, sent straight to the widget.
namespace control_test {

inline void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons still down after the event: a press lists its own button here, a
    // release lists none.
    Qt::MouseButtons held = Qt::NoButton;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        held = button;
    // No button causes a move, and none is held either, so Move acts as hovering and not as a
    // drag.
    if (type == QEvent::MouseMove)
        button = Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void Press(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(widget, QEvent::MouseButtonPress, at, button);
}

inline void Release(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(widget, QEvent::MouseButtonRelease, at, button);
}

inline void Click(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    Press(widget, at, button);
    Release(widget, at, button);
}

inline void Move(QWidget& widget, QPoint at)
{
    Mouse(widget, QEvent::MouseMove, at);
}

inline void Leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

inline void Wheel(QWidget& widget, QPoint at, int delta)
{
    // The delta goes in as the vertical angle, in eighths of a degree: 120 is one notch of a
    // common wheel.
    QWheelEvent event(QPointF(at), widget.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

inline QImage Render(QWidget& widget)
{
    return widget.grab().toImage();
}

// The colour at a pixel as the settings keep colours.
inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

} // namespace control_test
