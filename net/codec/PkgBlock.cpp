/*
 * Cuts a byte stream into packets inside fixed-size blocks and recycles the blocks through one
 * shared pool. NextPacket moves the read offset over whole packets, AppendPacket adds at the write
 * offset, and Compact wins back the space already read. InitPkgBlockPool has to run before the
 * first AllocPkgBlock.
 */
#include "net/codec/PkgBlock.h"

#include "core/mem/FixLenMem.h"

#include <cassert>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr int kChunkSize = 2064;
static_assert(sizeof(PkgBlock) <= kChunkSize, "a packet block must fit its pool chunk");

// Never destroyed: the connections are global objects too, and a connection that
// goes at exit after the pool would hand its blocks back to freed memory.
FixLenMem& BlockPool()
{
    static FixLenMem* pool = new FixLenMem;
    return *pool;
}

std::once_flag g_poolReady;

uint16_t PacketLength(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

int PkgBlock::AppendPacket(const uint8_t* packet)
{
    const uint16_t length = PacketLength(packet);
    // Space in front of the read offset does not count: at write offset 2000 a 60-byte packet is
    // refused, however much was consumed, until Compact runs.
    if (length <= 2 || length > kDataSize - writeOffset)
        return 0;
    std::memcpy(data + writeOffset, packet, length);
    writeOffset += length;
    return 1;
}

int PkgBlock::Compact()
{
    const int held = GetDataLength();
    if (readOffset > 0 && held > 0)
        std::memmove(data, data + readOffset, static_cast<size_t>(held));
    readOffset = 0;
    writeOffset = static_cast<uint16_t>(held);
    return held;
}

uint8_t* PkgBlock::NextPacket(bool* overlong)
{
    if (GetDataLength() < 2)
        return nullptr;
    uint16_t length = PacketLength(data + readOffset);
    // Stepping over at least the length field keeps a caller's loop moving; a step of 0 would
    // return the same place forever.
    if (length < 2)
        length = 2;
    if (length > kDataSize) {
        readOffset = writeOffset;
        if (overlong)
            *overlong = true;
        return nullptr;
    }
    if (GetDataLength() < length)
        return nullptr;
    uint8_t* packet = data + readOffset;
    readOffset += length;
    return packet;
}

void InitPkgBlockPool(int count)
{
    std::call_once(g_poolReady, [count] { BlockPool().Init(kChunkSize, count * kChunkSize); });
}

PkgBlock* AllocPkgBlock()
{
    assert(BlockPool().ChunkSize() > 0 && "InitPkgBlockPool runs at start-up");
    void* chunk = BlockPool().Get();
    // Sets the link and offsets but leaves the data bytes uninitialised.
    return chunk ? new (chunk) PkgBlock : nullptr;
}

void FreePkgBlock(PkgBlock* block)
{
    if (!block)
        return;
    block->~PkgBlock();
    BlockPool().Put(block);
}
