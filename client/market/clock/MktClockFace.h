#pragma once

#include <QWidget>

#include <ctime>
#include <functional>

// The market clock's face: the market time as an analog dial or as digital text.
// It asks its owner for the face, the format flags and the time, and tells it about
// right clicks and drags; it keeps no options of its own.
class MktClockFace : public QWidget
{
public:
    struct Look
    {
        int face = 2;          // 1 analog, 2 digital, anything else nothing
        bool longFormat = false;
        bool hours24 = false;
    };

    explicit MktClockFace(QWidget* parent = nullptr);

    void SetLook(const Look& look);
    const Look& GetLook() const { return m_look; }

    // The digital text at market time `t`.
    static QString DigitalText(std::time_t t, const Look& look);
    // The dial's radius in a client rectangle: half its smaller side.
    static int Radius(const QRect& client) { return std::min(client.width(), client.height()) / 2; }
    // Draws the digital face, its whole text inside the rectangle (a font as high as the
    // rectangle, smaller where the text would be wider than it); false, nothing drawn,
    // when the rectangle has no height.
    static bool DrawDigital(QPainter& painter, const QRect& client, std::time_t t, const Look& look);
    static void DrawAnalog(QPainter& painter, const QRect& client, std::time_t t);
    // The width that shows the whole face at a face height: the digital text of `t`
    // with a margin, or the dial's square.
    static int WholeFaceWidth(int height, std::time_t t, const Look& look);

    std::function<void(QPoint)> onRightClick; // global position
    std::function<void(QPoint)> onDrag;       // the move since the press, in pixels

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static void DrawDial(QPainter& painter, const QRect& client);

    Look m_look;
    QPoint m_pressAt;
    bool m_dragging = false;
};
