/*
 * Scales a fixed number of characters and lines by the font's measures.
 */
#include "ui/grid/UsefulListSize.h"

#include <QFontMetrics>

QSize UsefulListSize(const QFontMetrics& metrics)
{
    return {30 * metrics.averageCharWidth(), 8 * metrics.height()};
}
