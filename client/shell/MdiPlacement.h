#pragma once

#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

// Where a new window goes in an MDI area of `area` size: where it is when all of it
// shows; otherwise cut down to the area (never below `minimum`) and put on the cascade
// step `index`, each step `step` pixels right and down from the top left, starting again
// at the top left when a step would run past the area's edge.
QRect FitNewWindow(QRect rect, QSize area, QSize minimum, int index, int step);

// The same for a new, shown MDI window: it stays inside its area's visible part, on the
// cascade step after the windows already there. Nothing changes while the area is hidden.
void KeepNewWindowInside(QMdiSubWindow& sub);

// After Tile or Cascade: no window of the area is left smaller than the size at which
// its controls show (its minimum size hint); a window kept larger may overlap the next.
void KeepLeastSizes(QMdiArea& area);
