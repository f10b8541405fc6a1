#pragma once

#include <QRect>

#include <cstdint>
#include <string>

// What the market clock keeps between runs (settings MKTCLOCK/INIT) and in screen
// layouts: its rectangle in the MDI area, the option flags, the face and the long
// format.
struct MktClockOptions
{
    enum Face : int32_t
    {
        Analog = 1,
        Digital = 2,
    };
    enum Flag : int32_t
    {
        TitleBar = 1 << 0,
        AlwaysOnTop = 1 << 1,
        Hours24 = 1 << 2,
        HideRequest = 1 << 3,
    };
    static constexpr int kLayoutSize = 28;
    static constexpr int kDefaultHeight = 40; // when the settings give no bottom edge

    int32_t left = 10;
    int32_t top = 0;
    int32_t right = 50;
    int32_t bottom = 0 + kDefaultHeight;
    int32_t flags = 0;
    int32_t face = Digital;
    int32_t longFormat = 0;

    // Reads "left,top,right,bottom,flags,face,long format" over the defaults; fields the
    // text lacks keep their values (a missing bottom stays top + 40).
    static MktClockOptions FromInit(const std::string& text);
    std::string ToInit() const;

    // The 28-byte layout part: rectangle, face, long format, flags.
    void WriteLayout(uint8_t* buffer) const;
    // False, nothing taken, when fewer than 28 bytes are given.
    bool ReadLayout(const uint8_t* buffer, int length);

    QRect Rect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
    void SetRect(const QRect& r);
    bool Has(Flag flag) const { return (flags & flag) != 0; }
};

// Reads and writes MKTCLOCK/INIT of the settings file.
MktClockOptions LoadMktClockInit();
void SaveMktClockInit(const MktClockOptions& options);
