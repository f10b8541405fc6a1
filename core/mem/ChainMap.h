#pragma once

#include "core/mem/ReentrantLock.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

// The chained hash map behind Intmap and Strmap. Traits supply the node type, the key
// type and how keys are hashed, compared, stored and allocated.
//
// A map is either in list mode (no table: one plain chain) or has a table of chain
// heads fixed when it is created. List mode is kept as a one-chain table pointing at
// m_listHead, so every walk below serves both modes.
//
// New nodes go to the head of their chain and duplicate keys are allowed. Values are
// never owned. Changing operations, Lookup and GetCount take the map's re-entrant
// lock; iteration takes none, so a walker brackets its walk with Lock/Unlock and
// fetches the successor before removing the current node.
template <class Traits>
class ChainMap
{
public:
    using Node = typename Traits::Node;
    using Key = typename Traits::Key;

    ChainMap() = default;
    explicit ChainMap(uint32_t bucketCount) { InitHashTable(bucketCount); }
    ChainMap(const ChainMap&) = delete;
    ChainMap& operator=(const ChainMap&) = delete;

    // Creates the table of n empty chains; once per map, on an empty list-mode map.
    void InitHashTable(uint32_t n);

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // A new node at the head of the key's chain, or null when no node could be had.
    Node* Add(Key key, void* value);
    // Gives the first node with the key the value; adds a node when there is none.
    Node* SetAt(Key key, void* value);
    Node* Lookup(Key key);
    // Unlinks and frees the first node with the key.
    bool Remove(Key key);
    // Unlinks and frees every node with both the key and the value; gives their count.
    int RemovePair(Key key, void* value);
    // Frees every node and keeps the table; gives the number freed.
    int RemoveAll();
    int GetCount();

    // Forward iteration: buckets upwards, each chain from its head.
    void GetFirst(Node*& node) const { node = GetFirstNode(); }
    void GetNext(Node*& node) const { node = GetNextNode(node); }
    Node* GetFirstNode() const { return FirstFrom(0); }
    Node* GetNextNode(const Node* node) const;

    // Every node with one key, in chain order.
    void FindFirst(Key key, Node*& node) const;
    void FindNext(Key key, Node*& node) const;

    // List mode only: before the first node whose key is not less than the new one.
    Node* InsertSorted(Key key, void* value);

    // True when every node sits on its key's chain and every chain ends in null.
    bool checkInvariants();

    uint32_t BucketCount() const { return m_bucketCount; }

protected:
    ~ChainMap() { RemoveAll(); }

    // Reverse iteration: buckets downwards, each chain still from its head.
    void GetLast(Node*& node) const { node = LastFrom(m_chainCount); }
    void GetPrev(Node*& node) const;

    // The first node with both the key and the value.
    Node* LookupPair(Key key, void* value);

private:
    uint32_t ChainOf(Key key) const { return Traits::Hash(key) % m_chainCount; }
    Node* FirstFrom(uint32_t bucket) const;
    // Head of the highest non-empty chain below `end`.
    Node* LastFrom(uint32_t end) const;
    Node* FindFrom(Node* node, Key key) const;
    // A node holding key and value that links to `next`, or null when the pool is empty.
    static Node* NewNode(Key key, void* value, Node* next);

    ReentrantLock m_lock;
    uint32_t m_bucketCount = 0; // 0 = list mode
    uint32_t m_chainCount = 1;
    Node* m_listHead = nullptr;
    std::unique_ptr<Node*[]> m_table;
    Node** m_chains = &m_listHead;
};

template <class Traits>
void ChainMap<Traits>::InitHashTable(uint32_t n)
{
    std::lock_guard guard(m_lock);
    assert(n >= 1 && !m_table && !m_listHead && "InitHashTable once, on an empty map, with n >= 1");
    if (n < 1 || m_table || m_listHead)
        return;
    m_table = std::make_unique<Node*[]>(n);
    m_chains = m_table.get();
    m_chainCount = n;
    m_bucketCount = n;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::NewNode(Key key, void* value, Node* next)
{
    void* chunk = Traits::Alloc();
    if (!chunk)
        return nullptr;
    Node* node = new (chunk) Node{};
    Traits::Store(*node, key);
    node->value = value;
    node->next = next;
    return node;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::Add(Key key, void* value)
{
    if (!Traits::Fits(key))
        return nullptr;
    std::lock_guard guard(m_lock);
    Node*& head = m_chains[ChainOf(key)];
    Node* node = NewNode(key, value, head);
    if (node)
        head = node;
    return node;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::SetAt(Key key, void* value)
{
    if (!Traits::Fits(key))
        return nullptr;
    std::lock_guard guard(m_lock);
    Node*& head = m_chains[ChainOf(key)];
    if (Node* node = FindFrom(head, key)) {
        node->value = value;
        return node;
    }
    Node* node = NewNode(key, value, head);
    if (node)
        head = node;
    return node;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::Lookup(Key key)
{
    if (!Traits::Fits(key))
        return nullptr;
    std::lock_guard guard(m_lock);
    return FindFrom(m_chains[ChainOf(key)], key);
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::LookupPair(Key key, void* value)
{
    if (!Traits::Fits(key))
        return nullptr;
    std::lock_guard guard(m_lock);
    for (Node* node = FindFrom(m_chains[ChainOf(key)], key); node; node = FindFrom(node->next, key)) {
        if (node->value == value)
            return node;
    }
    return nullptr;
}

template <class Traits>
bool ChainMap<Traits>::Remove(Key key)
{
    if (!Traits::Fits(key))
        return false;
    std::lock_guard guard(m_lock);
    for (Node** link = &m_chains[ChainOf(key)]; *link; link = &(*link)->next) {
        Node* node = *link;
        if (!Traits::Matches(*node, key))
            continue;
        *link = node->next;
        Traits::Free(node);
        return true;
    }
    return false;
}

template <class Traits>
int ChainMap<Traits>::RemovePair(Key key, void* value)
{
    if (!Traits::Fits(key))
        return 0;
    std::lock_guard guard(m_lock);
    int removed = 0;
    Node** link = &m_chains[ChainOf(key)];
    while (Node* node = *link) {
        if (!Traits::Matches(*node, key) || node->value != value) {
            link = &node->next;
            continue;
        }
        *link = node->next;
        Traits::Free(node);
        ++removed;
    }
    return removed;
}

template <class Traits>
int ChainMap<Traits>::RemoveAll()
{
    std::lock_guard guard(m_lock);
    int removed = 0;
    for (uint32_t b = 0; b < m_chainCount; ++b) {
        Node* node = m_chains[b];
        m_chains[b] = nullptr;
        while (node) {
            Node* next = node->next;
            Traits::Free(node);
            node = next;
            ++removed;
        }
    }
    return removed;
}

template <class Traits>
int ChainMap<Traits>::GetCount()
{
    std::lock_guard guard(m_lock);
    int count = 0;
    for (uint32_t b = 0; b < m_chainCount; ++b) {
        for (const Node* node = m_chains[b]; node; node = node->next)
            ++count;
    }
    return count;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::FirstFrom(uint32_t bucket) const
{
    for (; bucket < m_chainCount; ++bucket) {
        if (m_chains[bucket])
            return m_chains[bucket];
    }
    return nullptr;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::LastFrom(uint32_t end) const
{
    while (end > 0) {
        if (Node* head = m_chains[--end])
            return head;
    }
    return nullptr;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::GetNextNode(const Node* node) const
{
    if (!node)
        return nullptr;
    if (node->next)
        return node->next;
    // End of a chain: the node's own key tells which chain it was, so it must still be in the map.
    return FirstFrom(ChainOf(Traits::KeyOf(*node)) + 1);
}

template <class Traits>
void ChainMap<Traits>::GetPrev(Node*& node) const
{
    if (!node)
        return;
    if (node->next) {
        node = node->next;
        return;
    }
    node = LastFrom(ChainOf(Traits::KeyOf(*node)));
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::FindFrom(Node* node, Key key) const
{
    for (; node; node = node->next) {
        if (Traits::Matches(*node, key))
            return node;
    }
    return nullptr;
}

template <class Traits>
void ChainMap<Traits>::FindFirst(Key key, Node*& node) const
{
    node = Traits::Fits(key) ? FindFrom(m_chains[ChainOf(key)], key) : nullptr;
}

template <class Traits>
void ChainMap<Traits>::FindNext(Key key, Node*& node) const
{
    node = node && Traits::Fits(key) ? FindFrom(node->next, key) : nullptr;
}

template <class Traits>
typename ChainMap<Traits>::Node* ChainMap<Traits>::InsertSorted(Key key, void* value)
{
    assert(m_bucketCount == 0 && "InsertSorted keeps order only in list mode");
    if (m_bucketCount != 0 || !Traits::Fits(key))
        return nullptr;
    std::lock_guard guard(m_lock);
    Node** link = &m_listHead;
    while (*link && Traits::Less(**link, key))
        link = &(*link)->next;
    Node* node = NewNode(key, value, *link);
    if (node)
        *link = node;
    return node;
}

template <class Traits>
bool ChainMap<Traits>::checkInvariants()
{
    std::lock_guard guard(m_lock);
    if ((m_bucketCount == 0) != (m_chains == &m_listHead) || (m_bucketCount != 0 && m_chainCount != m_bucketCount))
        return false;
    std::unordered_set<const Node*> seen;
    for (uint32_t b = 0; b < m_chainCount; ++b) {
        for (const Node* node = m_chains[b]; node; node = node->next) {
            // A node met twice means a cycle or two chains sharing a tail.
            if (!seen.insert(node).second || !Traits::Valid(*node) || ChainOf(Traits::KeyOf(*node)) != b)
                return false;
        }
    }
    return true;
}
