/*
 * Keeps blocks on a singly linked list under one mutex, adding at the head and searching from
 * there, so the newest match wins.
 */
#include "net/CMsgBuff.h"

#include "net/codec/PkgBlock.h"

namespace {

// Reads low byte first: E2 07 gives 0x07E2, which is 2018.
uint16_t U16At(const PkgBlock& block, int offset)
{
    const uint8_t* packet = block.data + block.readOffset;
    return static_cast<uint16_t>(packet[offset] | packet[offset + 1] << 8);
}

bool Matches(const PkgBlock& block, uint16_t code, uint16_t second)
{
    // The first packet must hold its length, its code and the u16 behind it.
    return block.GetDataLength() >= 6 && U16At(block, 2) == code && U16At(block, 4) == second;
}

} // namespace

void CMsgBuff::Add(PkgBlock* block)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    block->next = m_head;
    m_head = block;
    ++m_count;
}

PkgBlock* CMsgBuff::Find(uint16_t code, uint16_t second, bool remove)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Walking the links rather than the blocks lets the head and a middle block be unlinked by the
    // same assignment.
    for (PkgBlock** link = &m_head; *link; link = &(*link)->next) {
        PkgBlock* block = *link;
        if (!Matches(*block, code, second))
            continue;
        if (remove) {
            *link = block->next;
            block->next = nullptr;
            --m_count;
        }
        return block;
    }
    return nullptr;
}
