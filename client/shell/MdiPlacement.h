#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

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

// Where a new window of `rect` goes in an MDI area of `area` size so that it covers none
// of `captions` (the caption bands of the windows already there): where it is when it
// covers none; otherwise the nearest place inside the area that covers none, looked for
// along the area's top and left edges and beside, above and below each caption; where
// it is when there is no such place.
QRect ClearOfCaptions(QRect rect, QSize area, const std::vector<QRect>& captions);

// The same for a new, shown MDI window without a caption of its own, which would
// otherwise hide another window's caption and its buttons: the captions are those of
// the area's other shown windows, icons among them.
void KeepNewWindowOffCaptions(QMdiSubWindow& sub);

// Window > Arrange Icons: the minimized windows, each at its icon size, in rows as wide as
// the area's visible part, left to right in the order they were opened, a row above
// when one is full: along the bottom of the visible part, or below every other window
// that reaches down there (a maximized one aside), so that no icon lies over a screen
// nor a screen over it. Also when a window is minimized and when the area's visible
// part changes size (a scroll bar shown or hidden).
void ArrangeIconsInside(QMdiArea& area);

// Window > Tile: the shown windows side by side in rows from the top left of the area,
// the active one first, a maximized one shown normal first. A row has as many columns as
// the most square grid, or fewer where its next window needs more width than the row
// has left; every window gets at least the room its controls need (its minimum size
// hint) and none lies over another: rows that need more height than the area shows above
// the icons' rows run past it, where the area scrolls to them. Then the icons are
// arranged: below the last row.
void TileInside(QMdiArea& area);

// Window > Cascade: from the area's top left whatever it was scrolled to, the shown
// windows in the order they were opened, the active one last and in front, a maximized
// one shown normal first; each on its own step, a caption's height right of and below
// the one before (so no window covers the caption of another), at its default size
// (`defaultSize`; an invalid size keeps its own) cut to the room right of and below its
// step above the icons' rows, never below its minimum size hint: where that is more than
// the room, the window runs past the visible part and the area scrolls to it. Then the
// icons are arranged: below the windows.
void CascadeAtDefaultSizes(QMdiArea& area, const std::function<QSize(const QMdiSubWindow&)>& defaultSize);
