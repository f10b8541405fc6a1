#pragma once

class QWidget;

// The thickness of a scroll bar in the widget's style: the width of a vertical bar
// and the height of a horizontal one. The sheet frame, the tab strip and the list box
// size their parts by it.
int ScrollBarExtent(const QWidget* widget);
