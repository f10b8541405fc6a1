#pragma once

#include "core/mem/ReentrantLock.h"

#include <cstdint>
#include <mutex>

// A node of an Intlist: the key, the caller's value word and both links.
struct IntlistNode
{
    int32_t key;
    void* value;
    IntlistNode* next;
    IntlistNode* prev;

    template <class T>
    T* ValueAs() const { return static_cast<T*>(value); }
};

// A doubly linked list of (key, value) pairs, kept in ascending key order when filled
// with InsertSorted. Values are never owned. Changing operations and Find take the
// list's re-entrant lock; the link accessors take none, so a walker brackets its walk
// with Lock/Unlock.
class Intlist
{
public:
    Intlist() = default;
    ~Intlist() { RemoveAll(); }
    Intlist(const Intlist&) = delete;
    Intlist& operator=(const Intlist&) = delete;

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // Each gives the new node, or null when no node could be had.
    IntlistNode* AddTail(int32_t key, void* value);
    // After the last node whose key is not greater, so equal keys keep their order.
    IntlistNode* InsertSorted(int32_t key, void* value);

    // Takes off the head and gives back its key and value; false on an empty list.
    bool RemoveHead(int32_t& key, void*& value);
    // Removes every node with the value; gives their count.
    int RemoveValue(void* value);
    IntlistNode* Find(int32_t key);
    void RemoveAll();

    void GetHead(IntlistNode*& node) const { node = m_head; }
    void GetTail(IntlistNode*& node) const { node = m_tail; }
    static void GetNext(IntlistNode*& node) { node = node ? node->next : nullptr; }
    static void GetPrev(IntlistNode*& node) { node = node ? node->prev : nullptr; }

    // True when head, tail and both links of every node agree.
    bool checkInvariants();

private:
    // Links a new node between prev and next (either may be null: the list's ends).
    IntlistNode* InsertBetween(IntlistNode* prev, IntlistNode* next, int32_t key, void* value);
    void Unlink(IntlistNode* node);

    ReentrantLock m_lock;
    IntlistNode* m_head = nullptr;
    IntlistNode* m_tail = nullptr;
};
