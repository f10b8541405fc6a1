#pragma once

#include "client/trading/window/BookSettings.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The layout record of a trading window (kind 2) without its detach part: rectangle,
// serial, link group, slot, splitters, symbol, the books' column widths, then the
// optional groups in their order. Older files end after any group; a group is read
// only when all of it lies within the blob.
struct TradeLayout
{
    static constexpr int kFixedSize = 70; // up to the column widths
    static constexpr int kSymbolSize = 26;
    static constexpr int kAccountSize = 50;
    static constexpr int kGroups = 9;     // the optional groups before the detach part

    QRect rect;
    int32_t windowSerial = 0;
    int32_t linkGroup = 0;
    int32_t slotIndex = 0;
    int32_t panelHeight = 0;
    int32_t panelMinimum = 0;
    int32_t bidWidth = 0;
    int32_t bidMinimum = 0;
    std::string symbol; // at most 25 characters
    std::vector<int32_t> bidWidths;
    std::vector<int32_t> askWidths;

    // The optional groups read (all nine when written): 1 the book settings, 2 the
    // panel's two price steps, account lock and account text, 3 ACANUM, 4 the third
    // price step, 5 "Confirm Sending", 6 "Short Exempt", 7 reserved, 8 the ignored
    // ECNs, 9 the share step.
    int groups = 0;
    BookSettings books;
    double priceStep1 = 0;
    double priceStep2 = 0;
    int32_t lockAccount = 0;
    std::string accountText; // at most 49 characters
    double priceStep3 = 0;
    int32_t confirmSending = 0;
    int32_t shortExempt = 0;
    int32_t shareStep = 0;

    // Writes the record; returns its length, 0 when it does not fit `capacity`.
    int Write(uint8_t* buffer, int capacity) const;
    // Reads a record whose books have `bidColumns` and `askColumns` columns; fields
    // and groups the blob lacks keep the values the record holds (its `books` start
    // as the caller's). Returns the bytes used, 0 when the fixed part is missing.
    int Read(const uint8_t* buffer, int length, int bidColumns, int askColumns);
};
