/*
 * Checks the string-keyed map in its two uses: a hash table with chains, filled by Add and SetAt,
 * and a sorted list, filled by InsertSorted. Equal keys may stand side by side, and the newest is
 * found first by lookups and removals. ForwardKeys and ValuesOf turn the map's node walks into
 * vectors, so that order can be compared as well as content. checkInvariants is called after
 * changes to test the inner structure too.
 */
#include "core/mem/Strmap.h"

#include "tests/core/MapValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ForwardKeys(const Strmap& map)
{
    std::vector<std::string> keys;
    StrmapNode* node = nullptr;
    // The walk ends when the map sets the node to null, which also covers an empty map.
    for (map.GetFirst(node); node; map.GetNext(node))
        keys.emplace_back(node->key);
    return keys;
}

// Gives the values under one key in the order the map finds them, newest first; V packs a small
// number into the value pointer and the cast takes it out again.
std::vector<intptr_t> ValuesOf(const Strmap& map, std::string_view key)
{
    std::vector<intptr_t> values;
    StrmapNode* node = nullptr;
    for (map.FindFirst(key, node); node; map.FindNext(key, node))
        values.push_back(reinterpret_cast<intptr_t>(node->value));
    return values;
}

using TextKeys = std::vector<std::string>;

struct HashCase
{
    const char* name;
    std::string text;
    // Each step is hash * 33 + character, modulo 2^32. For "highInside" the bytes count as -23,
    // 116 and -23: -23 * 33 + 116 = -643, then -643 * 33 - 23 = -21242, which wraps to 4294946054.
    uint32_t hash;
};

// Characters are read as signed bytes: 0x80 and above add a negative amount.
const HashCase kHashes[] = {
    {"empty", "", 0},
    {"A", "A", 65},
    {"AB", "AB", 2211},
    {"high", "\x80", static_cast<uint32_t>(-128)},
    {"AThenHigh", "A\xff", 65u * 33u - 1u},
    {"IBM", "IBM", (73u * 33u + 66u) * 33u + 77u},
    // Wraps at 32 bits.
    {"wraps", "zzzzzzzzzzzz", 3197785144u},
    {"highInside", "\xe9t\xe9", 4294946054u},
};

class StrmapHash : public ::testing::TestWithParam<HashCase>
{
};

TEST_P(StrmapHash, Value)
{
    EXPECT_EQ(HashString(GetParam().text), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrmapHash, ::testing::ValuesIn(kHashes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Strmap, KeysGoToTheirHashChainNewestFirst)
{
    Strmap map(100);
    // "AB" hashes to 2211 (chain 11), "A" to 65 (chain 65); "\x80" to 2^32 - 128 (chain 68).
    map.Add("A", V(1));
    map.Add("AB", V(2));
    map.Add("\x80", V(3));
    map.Add("AB", V(4));
    EXPECT_TRUE(map.checkInvariants());
    // The walk follows the chain numbers 11, 65 and 68, not the order of adding.
    EXPECT_EQ(ForwardKeys(map), (TextKeys{"AB", "AB", "A", "\x80"}));
    EXPECT_EQ(ValuesOf(map, "AB"), (std::vector<intptr_t>{4, 2}));
}

TEST(Strmap, KeysCompareExactly)
{
    Strmap map(100);
    map.Add("MSFT", V(1));
    EXPECT_EQ(map.Lookup("msft"), nullptr);
    EXPECT_EQ(map.Lookup("MSF"), nullptr);
    EXPECT_EQ(map.Lookup("MSFTX"), nullptr);
    ASSERT_NE(map.Lookup("MSFT"), nullptr);
    EXPECT_STREQ(map.Lookup(std::string("MSFT"))->key, "MSFT");
}

TEST(Strmap, TheKeyIsCopiedIntoTheNode)
{
    Strmap map(100);
    {
        std::string symbol = "QQQ";
        map.Add(symbol, V(1));
        // Changing the caller's string, and then destroying it, must not reach the stored key.
        symbol = "XXX";
    }
    EXPECT_NE(map.Lookup("QQQ"), nullptr);
}

// Two values under one key, 'b' newer than 'a', next to a longer key that begins with the same
// letters and must stay untouched.
class StrmapDuplicates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map.Add("IBM", V('a'));
        map.Add("IBM", V('b'));
        map.Add("IBM.A", V('x'));
    }
    Strmap map{100};
};

TEST_F(StrmapDuplicates, LookupsFindTheNewestFirst)
{
    EXPECT_EQ(map.Lookup("IBM")->value, V('b'));
    EXPECT_EQ(map.LookupPair("IBM", V('a'))->value, V('a'));
    // The value 'x' exists, but under "IBM.A"; a pair matches only when key and value both do.
    EXPECT_EQ(map.LookupPair("IBM", V('x')), nullptr);
    EXPECT_EQ(ValuesOf(map, "IBM"), (std::vector<intptr_t>{'b', 'a'}));
}

TEST_F(StrmapDuplicates, RemovalsAndSetAt)
{
    // SetAt overwrites the newest entry in place of adding a third, so b, a becomes c, a. Remove
    // then takes c, RemovePair takes a, and only "IBM.A" is left for the count of 1.
    EXPECT_EQ(map.SetAt("IBM", V('c'))->value, V('c'));
    EXPECT_EQ(ValuesOf(map, "IBM"), (std::vector<intptr_t>{'c', 'a'}));
    EXPECT_TRUE(map.Remove("IBM"));
    EXPECT_EQ(ValuesOf(map, "IBM"), (std::vector<intptr_t>{'a'}));
    EXPECT_EQ(map.RemovePair("IBM", V('a')), 1);
    EXPECT_FALSE(map.Remove("IBM"));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.checkInvariants());
}

// The longest key that is accepted, and one character more.
const std::string k29(29, 'K');
const std::string k30(30, 'K');

TEST(Strmap, TwentyNineCharactersAreStoredAndFound)
{
    Strmap map(100);
    ASSERT_NE(map.Add(k29, V(1)), nullptr);
    ASSERT_NE(map.Lookup(k29), nullptr);
    EXPECT_EQ(map.Lookup(k29)->key, k29);
    EXPECT_EQ(map.Lookup(k29.substr(0, 28)), nullptr);
    EXPECT_TRUE(map.checkInvariants());
}

// A longer key is refused whole rather than cut down to a key that may belong to another record.
TEST(Strmap, LongerKeysAreRefusedNotCut)
{
    Strmap map(100);
    map.Add(k29, V(1));
    EXPECT_EQ(map.Add(k30, V(2)), nullptr);
    EXPECT_EQ(map.SetAt(k30, V(2)), nullptr);
    EXPECT_EQ(map.Lookup(k29)->value, V(1));
    EXPECT_EQ(map.Lookup(k30), nullptr);
    EXPECT_EQ(map.LookupPair(k30, V(1)), nullptr);
    EXPECT_FALSE(map.Remove(k30));
    EXPECT_EQ(map.RemovePair(k30, V(1)), 0);
    EXPECT_TRUE(ValuesOf(map, k30).empty());
    // A zero inside the key is refused as well: node keys are read as C strings, so this one would
    // come back as "AB".
    EXPECT_EQ(map.Add(std::string_view("AB\0C", 4), V(3)), nullptr);

    Strmap list;
    EXPECT_EQ(list.InsertSorted(k30, V(2)), nullptr);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(Strmap, InsertSortedComparesBytesAndPutsANewEqualKeyFirst)
{
    Strmap list;
    for (const char* key : {"MSFT", "AAPL", "\xe9t\xe9", "MSFT", "Zebra", "aapl", ""})
        list.InsertSorted(key, V(key[0]));
    list.InsertSorted("MSFT", V('n'));
    EXPECT_TRUE(list.checkInvariants());
    // Sorting compares unsigned bytes, so the key starting with hex E9 comes last, although the
    // hash counts the same byte as negative.
    EXPECT_EQ(ForwardKeys(list), (TextKeys{"", "AAPL", "MSFT", "MSFT", "MSFT", "Zebra", "aapl", "\xe9t\xe9"}));
    EXPECT_EQ(list.Lookup("MSFT")->value, V('n'));
}

TEST(Strmap, RemoveAllKeepsTheTable)
{
    Strmap map(200);
    for (int i = 0; i < 1000; ++i)
        map.Add("SYM" + std::to_string(i), V(i));
    EXPECT_EQ(map.RemoveAll(), 1000);
    EXPECT_EQ(map.GetFirstNode(), nullptr);
    // The table keeps its 200 buckets after the entries are gone, so the map can be filled again
    // at once.
    EXPECT_EQ(map.BucketCount(), 200u);
    map.Add("SYM1", V(1));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.checkInvariants());
}

TEST(Strmap, LockedWalkWithLookupsAndRemovals)
{
    Strmap map(8000);
    for (int i = 0; i < 30; ++i)
        map.Add("S" + std::to_string(i), V(i));
    map.Lock();
    for (StrmapNode* node = map.GetFirstNode(); node;) {
        // The next node is fetched first, because the current one may be removed before the step
        // is made.
        StrmapNode* next = map.GetNextNode(node);
        // Lookup and Remove run while this thread holds the lock, so they must not wait for it.
        EXPECT_EQ(map.Lookup(node->key), node);
        if (reinterpret_cast<intptr_t>(node->value) % 2 == 1)
            map.Remove(node->key);
        node = next;
    }
    map.Unlock();
    EXPECT_EQ(map.GetCount(), 15);
    EXPECT_TRUE(map.checkInvariants());
}

TEST(Strmap, GrowsPastOneNodeBlock)
{
    Strmap map(1000);
    // 20000 entries in 1000 buckets average 20 to a chain, so long chains are exercised along with
    // the growth of node storage.
    for (int i = 0; i < 20000; ++i)
        ASSERT_NE(map.Add(std::to_string(i), V(i)), nullptr);
    EXPECT_EQ(map.GetCount(), 20000);
    EXPECT_TRUE(map.checkInvariants());
    EXPECT_EQ(map.Lookup("12345")->value, V(12345));
}

} // namespace
