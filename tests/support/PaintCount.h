/*
 * Watches a widget through an event filter and adds one for each paint event.
 */
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts a widget's paints.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on, so the widget still paints.
        return false;
    }
};
