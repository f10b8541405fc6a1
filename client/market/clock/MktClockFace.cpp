/*
 * Paints the market time as a dial or as text and turns mouse input into callbacks. Each paint
 * reads the market clock afresh and picks the drawing routine from the stored look; the widget has
 * no timer, so its owner must call update() to make the time advance. The digital path formats the
 * text, fits a font to the area and draws it, while the analog path draws ticks and then hands
 * through Polar. WholeFaceWidth measures with the same digital font, so an owner can size its
 * window to the face.
 */
#include "client/market/clock/MktClockFace.h"

#include "core/time/TimeHelper.h"
#include "core/time/MarketTimer.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535;
const QColor kTextColour(0, 0, 255);
const QColor kMinorTick(0x46, 0x46, 0x46);

// The point at angle `a` (radians, clockwise from twelve) and distance `length` from
// the centre, truncated as the dial's pixels are.
QPoint Polar(QPoint centre, double a, double length)
{
    // Sine goes to x and cosine is subtracted from y because y grows downwards: from centre (100,
    // 100), angle 0 and length 50 give (100, 50).
    return QPoint(int(centre.x() + std::sin(a) * length), int(centre.y() - std::cos(a) * length));
}

} // namespace

MktClockFace::MktClockFace(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clockFace"));
    setAutoFillBackground(true);
    // The height may shrink to zero, a case DrawDigital handles by drawing nothing.
    setMinimumSize(1, 0);
}

void MktClockFace::SetLook(const Look& look)
{
    m_look = look;
    update();
}

QString MktClockFace::DigitalText(std::time_t t, const Look& look)
{
    const MarketTimer& timer = GetMarketTimer();
    const std::string text = look.longFormat ? timer.FormatDateTimeClock(t, look.hours24) : timer.FormatTimeClock(t, look.hours24);
    return QString::fromStdString(text);
}

namespace {

QFont ClockDigitalFont(int height)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // Sized in pixels, not points, so that the font follows the client height whatever the
    // screen's resolution.
    font.setPixelSize(height);
    font.setWeight(QFont::Light);
    return font;
}

// The digital font for a client area: as high as the area, smaller where the text would
// run past the area's width, so that the whole time shows at any size.
QFont FittedDigitalFont(QSize client, const QString& text)
{
    QFont font = ClockDigitalFont(client.height());
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width <= client.width())
        return font;
    // Scales the height by the ratio of the widths: 40 pixels high with a text 300 wide in an area
    // of 150 gives 40 * 150 / 300 = 20. The floor of 1 is needed because Qt takes only pixel sizes
    // above zero.
    font.setPixelSize(std::max(1, client.height() * client.width() / width));
    // Text width does not scale exactly with the font size, so the estimate may still be too wide;
    // step down until it fits or reaches 1.
    while (font.pixelSize() > 1 && QFontMetrics(font).horizontalAdvance(text) > client.width())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace

int MktClockFace::WholeFaceWidth(int height, std::time_t t, const Look& look)
{
    // Any face but the digital one counts as a square, as wide as it is high.
    if (look.face != 2 || height <= 0)
        return height;
    // Measured at the full height, without fitting. The margin is half the height, 20 pixels at a
    // height of 40.
    return QFontMetrics(ClockDigitalFont(height)).horizontalAdvance(DigitalText(t, look)) + height / 2;
}

bool MktClockFace::DrawDigital(QPainter& painter, const QRect& client, std::time_t t, const Look& look)
{
    if (client.height() <= 0)
        return false;
    const QString text = DigitalText(t, look);
    painter.save();
    painter.setFont(FittedDigitalFont(client.size(), text));
    painter.setPen(kTextColour);
    painter.setBackgroundMode(Qt::TransparentMode);
    // The text starts at the top-left corner.
    painter.drawText(client, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    painter.restore();
    return true;
}

void MktClockFace::DrawDial(QPainter& painter, const QRect& client)
{
    const int r = Radius(client);
    const QPoint centre = client.center();
    painter.save();
    for (int e = 0; e < 60; ++e) {
        const double a = e * 2 * kPi / 60;
        double inner = 0.97;
        QPen pen(kMinorTick, 1);
        // The quarter test comes first, since multiples of 15 are multiples of 5 too. This gives 4
        // long ticks, 8 middle ones and 48 short ones; at radius 100 they start at 90, 95 and 97
        // and all end at 100.
        if (e % 15 == 0) {
            inner = 0.9;
            pen = QPen(Qt::black, 3);
        } else if (e % 5 == 0) {
            inner = 0.95;
            pen = QPen(Qt::black, 2);
        }
        painter.setPen(pen);
        painter.drawLine(Polar(centre, a, inner * r), Polar(centre, a, r));
    }
    painter.restore();
}

void MktClockFace::DrawAnalog(QPainter& painter, const QRect& client, std::time_t t)
{
    const std::optional<std::tm> now = GetMarketTimer().LocalTime(t);
    DrawDial(painter, client);
    // If the time cannot be converted, the dial stays without hands.
    if (!now)
        return;
    const int r = Radius(client);
    const QPoint centre = client.center();
    painter.save();
    // At 15:59 the hour hand points at three: 15 % 12 = 3, a quarter turn. The minute hand
    // likewise moves in whole minutes.
    painter.setPen(QPen(Qt::black, 1));
    // Whole hours only: the hour hand does not creep with the minutes.
    painter.drawLine(centre, Polar(centre, (now->tm_hour % 12) * 2 * kPi / 12, 0.7 * r));
    painter.drawLine(centre, Polar(centre, now->tm_min * 2 * kPi / 60, 0.8 * r));
    painter.drawLine(centre, Polar(centre, now->tm_sec * 2 * kPi / 60, 0.9 * r));
    painter.restore();
}

void MktClockFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::time_t t = GetMarketTimer().Now();
    switch (m_look.face) {
    case 1:
        DrawAnalog(painter, rect(), t);
        break;
    case 2:
        DrawDigital(painter, rect(), t, m_look);
        break;
    default:
        break; // an unknown face paints nothing
    }
}

void MktClockFace::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setCursor(Qt::SizeAllCursor);
        // Global positions are used because onDrag may move the window under the pointer, which
        // would shift local coordinates.
        m_pressAt = event->globalPosition().toPoint();
        m_dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void MktClockFace::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && onDrag) {
        const QPoint at = event->globalPosition().toPoint();
        onDrag(at - m_pressAt);
        // The start moves along with each report, so onDrag gets steps, not totals: a press at x
        // 100 followed by moves to 104 and 110 reports 4 and then 6.
        m_pressAt = at;
    }
    QWidget::mouseMoveEvent(event);
}

void MktClockFace::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        unsetCursor();
    } else if (event->button() == Qt::RightButton && onRightClick) {
        // The right button acts on release and does not need a drag to have ended.
        onRightClick(event->globalPosition().toPoint());
    }
    QWidget::mouseReleaseEvent(event);
}
