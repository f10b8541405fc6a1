#pragma once

#include <QRect>

// The stored place of a news window: "top,bottom,left,right" in MDI-area coordinates
// under `section`/POS. The stored one, or `fallback` when the key is empty or not
// four numbers.
QRect ReadNewsFramePos(const char* section, const QRect& fallback);
// Writes "top, bottom, left, right".
void WriteNewsFramePos(const char* section, const QRect& rect);
