/*
 * Links blocks into a two-ended list under one mutex; a pushed block belongs to the queue until
 * Pop hands it out or Clear frees it.
 */
#include "net/CPkgQueue.h"

#include "net/codec/PkgBlock.h"

CPkgQueue::~CPkgQueue()
{
    Clear();
}

int CPkgQueue::Push(PkgBlock* block, int where)
{
    std::lock_guard lock(m_lock);
    if (where == 1) {
        block->next = nullptr;
        if (m_tail)
            m_tail->next = block;
        else
            m_head = block;
        m_tail = block;
    } else {
        block->next = m_head;
        m_head = block;
        // In an empty queue the new head is also the tail.
        if (!m_tail)
            m_tail = block;
    }
    ++m_count;
    return 0;
}

PkgBlock* CPkgQueue::Pop()
{
    std::lock_guard lock(m_lock);
    PkgBlock* block = m_head;
    if (!block)
        return nullptr;
    m_head = block->next;
    // Otherwise the next Push at the tail would link behind a block already handed out.
    if (!m_head)
        m_tail = nullptr;
    block->next = nullptr;
    --m_count;
    return block;
}

int CPkgQueue::FrontLength()
{
    std::lock_guard lock(m_lock);
    return m_head ? m_head->GetDataLength() : -1;
}

void CPkgQueue::Clear()
{
    std::lock_guard lock(m_lock);
    while (m_head) {
        PkgBlock* block = m_head;
        m_head = block->next;
        FreePkgBlock(block);
    }
    m_tail = nullptr;
    m_count = 0;
}
