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

// Window > Arrange Icons: the minimized windows, each at its icon size, along the bottom
// of the area's visible part, left to right in the order they were opened, a row above
// when one is full. Returns the height their rows take (0 when none is minimized).
int ArrangeIconsInside(QMdiArea& area);

// Window > Tile: the minimized windows' icons arranged, then the shown windows side by side in rows from the top left of the area,
// the active one first. A row has as many columns as the most square grid, or fewer
// where its next window needs more width than the row has left; every window gets at
// least the room its controls need (its minimum size hint) and none lies over another:
// rows that need more height than the area shows above the icons run past it, where
// the area scrolls to them under the icons: those stay along the bottom of the area's
// visible part, above every screen.
void TileInside(QMdiArea& area);

// Window > Cascade: from the area's top left whatever it was scrolled to, the minimized
// windows' icons arranged, then the area's own cascade of the others, each at its
// default size (`defaultSize`; an invalid size keeps the cascade's), cut to the room
// above the icons, never below its minimum size hint, and moved back from its cascade
// step as far as it takes to lie wholly inside that room.
void CascadeAtDefaultSizes(QMdiArea& area, const std::function<QSize(const QMdiSubWindow&)>& defaultSize);
