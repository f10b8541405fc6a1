/*
 * Keeps the doubly linked list consistent under its re-entrant lock. The public operations lock
 * first; insertions then go through InsertBetween and single removals through Unlink, which take
 * no lock themselves and treat a null neighbour as the list's end. Nodes come from the pool shared
 * with Intmap and return to it.
 */
#include "core/mem/Intlist.h"

#include "core/mem/NodePools_p.h"

#include <new>
#include <unordered_set>

IntlistNode* Intlist::InsertBetween(IntlistNode* prev, IntlistNode* next, int32_t key, void* value)
{
    void* chunk = AllocIntNode();
    if (!chunk)
        return nullptr;
    auto* node = new (chunk) IntlistNode{key, value, next, prev};
    (prev ? prev->next : m_head) = node;
    (next ? next->prev : m_tail) = node;
    return node;
}

void Intlist::Unlink(IntlistNode* node)
{
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    FreeIntNode(node);
}

IntlistNode* Intlist::AddTail(int32_t key, void* value)
{
    std::lock_guard guard(m_lock);
    return InsertBetween(m_tail, nullptr, key, value);
}

IntlistNode* Intlist::InsertSorted(int32_t key, void* value)
{
    std::lock_guard guard(m_lock);
    IntlistNode* prev = m_tail;
    // Walks back from the tail, so keys that arrive in ascending order need one comparison. A 5
    // put into 3, 5, 8 stops at the old 5 and lands before the 8.
    while (prev && prev->key > key)
        prev = prev->prev;
    return InsertBetween(prev, prev ? prev->next : m_head, key, value);
}

bool Intlist::RemoveHead(int32_t& key, void*& value)
{
    std::lock_guard guard(m_lock);
    if (!m_head)
        return false;
    key = m_head->key;
    value = m_head->value;
    Unlink(m_head);
    return true;
}

int Intlist::RemoveValue(void* value)
{
    std::lock_guard guard(m_lock);
    int removed = 0;
    for (IntlistNode* node = m_head; node;) {
        // Read before Unlink, which gives the node's memory back to the pool.
        IntlistNode* next = node->next;
        if (node->value == value) {
            Unlink(node);
            ++removed;
        }
        node = next;
    }
    return removed;
}

// The lock is released on return, so where other threads change the list the caller holds Lock()
// until it is done with the node.
IntlistNode* Intlist::Find(int32_t key)
{
    std::lock_guard guard(m_lock);
    for (IntlistNode* node = m_head; node; node = node->next) {
        if (node->key == key)
            return node;
    }
    return nullptr;
}

void Intlist::RemoveAll()
{
    std::lock_guard guard(m_lock);
    for (IntlistNode* node = m_head; node;) {
        IntlistNode* next = node->next;
        FreeIntNode(node);
        node = next;
    }
    m_head = m_tail = nullptr;
}

bool Intlist::checkInvariants()
{
    std::lock_guard guard(m_lock);
    if (!m_head || !m_tail)
        return !m_head && !m_tail;
    if (m_head->prev || m_tail->next)
        return false;
    // Remembers the visited nodes, so that links forming a ring end the walk instead of repeating
    // it for ever.
    std::unordered_set<const IntlistNode*> seen;
    const IntlistNode* last = nullptr;
    for (const IntlistNode* node = m_head; node; node = node->next) {
        if (!seen.insert(node).second || node->prev != last)
            return false;
        last = node;
    }
    return last == m_tail;
}
