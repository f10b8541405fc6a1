#pragma once

#include <QRect>

#include <cstdint>
#include <string>

// A chart window's part of the screen-layout file: its rectangle, window id, link
// group and symbol (12 bytes), then in current files the detach part (0, or 1 and the
// twin's rectangle) and a marker byte saying that the chart's settings block follows.
// Older ("DeskTopFile") files have no detach part.
struct ChartLayout
{
    static constexpr int kHead = 36;
    static constexpr int kSymbolBytes = 12;
    static constexpr int kMaxSize = kHead + 20 + 1;

    QRect rect;
    int32_t serial = 0;
    int32_t linkGroup = 0;
    std::string symbol;
    bool detached = false;
    QRect twinRect;
    // Set by Read: the record has a detach part, and the marker of the settings block.
    bool hasDetachPart = false;
    bool hasBlock = false;

    // The bytes read, 0 (nothing taken) when the record is shorter than its head. Every
    // field is read only when the record holds it whole.
    int Read(const uint8_t* blob, int length, bool currentFormat);
    // Writes the current form with its marker; returns the length (41 or 57).
    int Write(uint8_t* blob) const;
};
