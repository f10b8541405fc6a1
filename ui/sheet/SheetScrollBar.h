#pragma once

#include <QScrollBar>

// The scroll bars a sheet frame gives its view. The skinned bars take this place
// when they are built.
using SheetScrollBar = QScrollBar;
