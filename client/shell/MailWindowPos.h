#pragma once

#include <QRect>

#include <optional>

// The stored place of the message tool's windows: "left,top,width,height" in the
// coordinates of the main window's MDI area, under the key WNDPOS of `section`.

// The stored rectangle; none when the key is missing, empty or not four numbers.
std::optional<QRect> ReadMailWindowPos(const char* section);
// Stores `rect` unless it has no width.
void WriteMailWindowPos(const char* section, const QRect& rect);
