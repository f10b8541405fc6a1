#pragma once

#include <cstdint>
#include <vector>

// The column part of a manager grid's layout blob (little-endian int32s): the column
// count, then one width per column. The frame writes its rectangle before it and its
// link group and detach part after it. (No widgets: the fuzz target reads it too.)
namespace managergridlayout {

// What a stored negative width becomes.
enum class NegativeWidth
{
    RepeatLast, // the last non-negative width read before it (0 at the start)
    Zero,       // 0
};

// Reads the part from `blob` (`length` bytes, never past them) into `widths`, with the
// negative widths already replaced. Returns the bytes used: 0 when the blob does not
// hold the count, or holds fewer widths than the count says (then `widths` is left
// empty and nothing should be applied), unless `partial` takes the widths it holds.
// A negative count is read as no columns.
int Read(const uint8_t* blob, int length, NegativeWidth rule, std::vector<int32_t>& widths, bool partial = false);

// Writes the part; returns the bytes written, 0 (nothing written) when `capacity` is
// too small.
int Write(const std::vector<int32_t>& widths, uint8_t* at, int capacity);

} // namespace managergridlayout
