#pragma once

#include "core/mem/ChainMap.h"

#include <cstdint>

// A node of an Intmap: the key, the caller's value word (a record pointer or a number,
// never interpreted by the map) and the chain link.
struct IntmapNode
{
    int32_t key;
    void* value;
    IntmapNode* next;

    template <class T>
    T* ValueAs() const { return static_cast<T*>(value); }
};

struct IntmapTraits
{
    using Node = IntmapNode;
    using Key = int32_t;

    static bool Fits(Key) { return true; }
    // Both taken unsigned: the key -1 lands on chain 4294967295 mod n.
    static uint32_t Hash(Key key) { return static_cast<uint32_t>(key); }
    static bool Matches(const Node& node, Key key) { return node.key == key; }
    static bool Less(const Node& node, Key key) { return node.key < key; }
    static void Store(Node& node, Key key) { node.key = key; }
    static Key KeyOf(const Node& node) { return node.key; }
    static bool Valid(const Node&) { return true; }
    static void* Alloc();
    static void Free(Node* node);
};

// Chained hash map with 32-bit integer keys: chain = key mod bucket count.
class Intmap : public ChainMap<IntmapTraits>
{
public:
    Intmap() = default;
    explicit Intmap(uint32_t bucketCount) : ChainMap(bucketCount) {}
    virtual ~Intmap() = default;

    using ChainMap::GetLast;
    using ChainMap::GetPrev;
};
