/*
 * Asks the widget's own style, or the application's when it gets null.
 */
#include "ui/SystemMetrics.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

int ScrollBarExtent(const QWidget* widget)
{
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}
