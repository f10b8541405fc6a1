#pragma once

#include "core/mem/ChainMap.h"

#include <cstdint>
#include <cstring>
#include <string_view>

// Longest text key a Strmap holds; longer keys are refused, never cut.
inline constexpr size_t kStrmapKeyMax = 29;

// h = h * 33 + c over the characters read as signed bytes, wrapping at 32 bits.
uint32_t HashString(std::string_view text);

// A node of a Strmap: the key copied in with its terminating zero, the caller's
// value word and the chain link.
struct StrmapNode
{
    char key[kStrmapKeyMax + 1];
    void* value;
    StrmapNode* next;

    template <class T>
    T* ValueAs() const { return static_cast<T*>(value); }
};

struct StrmapTraits
{
    using Node = StrmapNode;
    using Key = std::string_view;

    // A key the node can hold whole: a zero inside would cut it when read back.
    static bool Fits(Key key) { return key.size() <= kStrmapKeyMax && key.find('\0') == Key::npos; }
    static uint32_t Hash(Key key) { return HashString(key); }
    static Key KeyOf(const Node& node) { return Key(node.key, strnlen(node.key, sizeof node.key)); }
    static bool Matches(const Node& node, Key key)
    {
        return node.key[key.size()] == '\0' && std::memcmp(node.key, key.data(), key.size()) == 0;
    }
    // Byte-wise, as unsigned bytes.
    static bool Less(const Node& node, Key key) { return KeyOf(node) < key; }
    static void Store(Node& node, Key key)
    {
        std::memcpy(node.key, key.data(), key.size());
        node.key[key.size()] = '\0';
    }
    static bool Valid(const Node& node) { return strnlen(node.key, sizeof node.key) <= kStrmapKeyMax; }
    static void* Alloc();
    static void Free(Node* node);
};

// Chained hash map with text keys of at most 29 characters: chain = HashString(key)
// mod bucket count. Keys compare exactly, byte for byte.
class Strmap : public ChainMap<StrmapTraits>
{
public:
    Strmap() = default;
    explicit Strmap(uint32_t bucketCount) : ChainMap(bucketCount) {}
    virtual ~Strmap() = default;

    using ChainMap::LookupPair;
};
