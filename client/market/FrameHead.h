#pragma once

#include <QRect>

#include <cstdint>
#include <optional>

class ScreenFrame;

// The head of the market frames' layout blobs: the frame's rectangle, its window
// serial and its link id, 24 bytes.
inline constexpr int kFrameHeadBytes = 24;

// What the head holds.
struct FrameHeadRecord
{
    QRect rect;
    int32_t serial = 0;
    int32_t link = 0;
};

// Nothing when `length` holds less than the head.
std::optional<FrameHeadRecord> ReadFrameHead(const uint8_t* buffer, int length);
void WriteFrameHead(const FrameHeadRecord& head, uint8_t* buffer);

void SaveFrameHead(const ScreenFrame& frame, uint8_t* buffer);
// Moves the frame (a stored rectangle no window could have is ignored), sets its
// serial (the window-serial counter moves past it) and its link id. False, with
// nothing changed, when `length` holds less than the head.
bool LoadFrameHead(ScreenFrame& frame, const uint8_t* buffer, int length);
