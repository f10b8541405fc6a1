#pragma once

#include <QSize>

class QFontMetrics;

// The least room in which a list is of use, in the list's font: about thirty characters
// wide (two or three columns) and eight lines tall (its header and a few rows beside a
// scroll bar). A screen built around a list is never laid out smaller (Tile, Cascade, a
// new window), nor sized smaller by the mouse.
QSize UsefulListSize(const QFontMetrics& metrics);
