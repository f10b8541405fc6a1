#pragma once

#include "net/codec/PkgBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline constexpr size_t kSocketReadSize = 1460; // one Ethernet segment per socket read

// Feeds a recorded stream through one pooled block in socket-sized reads, hands every
// whole packet to `onPacket` as the quote connection's receive handler does, and runs
// `afterRead` after each read's packets (the event loop, where a case needs one).
template <class OnPacket, class AfterRead>
void FeedSocketReads(PkgBlock* block, const std::vector<uint8_t>& stream, OnPacket onPacket, AfterRead afterRead)
{
    for (size_t offset = 0; offset < stream.size();) {
        const size_t count = std::min({kSocketReadSize, stream.size() - offset,
                                       static_cast<size_t>(PkgBlock::kDataSize - block->writeOffset)});
        std::memcpy(block->data + block->writeOffset, stream.data() + offset, count);
        block->writeOffset = static_cast<uint16_t>(block->writeOffset + count);
        offset += count;
        while (uint8_t* packet = block->NextPacket())
            onPacket(packet);
        block->Compact();
        afterRead();
    }
}

template <class OnPacket>
void FeedSocketReads(PkgBlock* block, const std::vector<uint8_t>& stream, OnPacket onPacket)
{
    FeedSocketReads(block, stream, onPacket, [] {});
}

} // namespace bench
