#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

#include <cstdint>

// Counts what a widget paints: the paint events, their rectangles, the area they cover,
// and the part of that area outside `allowed` (what a change had no need to paint).
class PaintCounter : public QObject
{
public:
    int events = 0;
    int rects = 0;
    int64_t area = 0;
    int64_t foreign = 0;
    QRegion allowed;

    void Reset()
    {
        events = rects = 0;
        area = foreign = 0;
        allowed = QRegion();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            ++events;
            for (const QRect& r : region) {
                ++rects;
                area += int64_t{r.width()} * r.height();
            }
            for (const QRect& r : region.subtracted(allowed))
                foreign += int64_t{r.width()} * r.height();
        }
        return false;
    }
};
