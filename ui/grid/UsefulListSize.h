#pragma once

#include <QSize>

class CGridCtrl;
class QFontMetrics;

// The least room in which a list is of use, in the list's font: about thirty characters
// wide (two or three columns) and eight lines tall (its header and a few rows beside a
// scroll bar). A screen built around a list is never laid out smaller (Tile, Cascade, a
// new window).
QSize UsefulListSize(const QFontMetrics& metrics);

// The same for a grid: at least its first three shown columns whole beside its vertical
// scroll bar, however wide its columns are (a symbol column of option symbols).
QSize UsefulListSize(const CGridCtrl& grid);
