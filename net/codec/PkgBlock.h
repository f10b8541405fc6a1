#pragma once

#include <cstdint>

// A pooled packet block: the receive accumulator of a connection and the element of
// its send queue. Invariant: read offset <= write offset <= 2048; the bytes between
// them are whole or partial packets in stream order.
struct PkgBlock
{
    static constexpr uint16_t kDataSize = 2048;

    PkgBlock* next = nullptr; // link while the block sits in a send queue
    uint16_t readOffset = 0;
    uint16_t writeOffset = 0;
    uint8_t data[kDataSize];

    // Copies one finished packet (length from its first two bytes) behind the write
    // offset. Returns 1, or 0 with nothing copied for a packet of 2 bytes or less or
    // one that does not fit.
    int AppendPacket(const uint8_t* packet);
    int GetDataLength() const { return writeOffset - readOffset; }
    // Moves the unconsumed bytes to the start of the data area; returns their count.
    int Compact();
    // Drops everything held.
    void Clear() { readOffset = writeOffset = 0; }
    // The framing step: the next whole packet, left in place until the next Compact,
    // or null when none is complete. A length field of 0 or 1 is taken as 2. A length
    // field over 2048 cannot be resynchronised: everything held is dropped, null is
    // returned and `overlong` (when given) is set.
    uint8_t* NextPacket(bool* overlong = nullptr);
};

// The process-wide block pool: chunks of 2064 bytes carved from regions of count x
// 2064 bytes, one more region whenever it runs dry; regions stay until the process
// ends. Each region keeps a small header, so 400 x 2064 holds 399 blocks. The first
// call sets the pool up; later calls change nothing.
void InitPkgBlockPool(int count);
// A block with offsets and link 0, or null when the pool cannot grow (it has shown
// its message).
PkgBlock* AllocPkgBlock();
void FreePkgBlock(PkgBlock* block);
