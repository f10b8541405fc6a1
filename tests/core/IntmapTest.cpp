/*
 * Checks a hash map from integer keys to pointer values in which one key may have several nodes. A
 * key goes to the chain given by its unsigned value modulo the bucket count, Add puts a new node
 * at the head of that chain, and iteration visits the chains one after another, so the order of
 * keys shows where nodes landed. A map built without a bucket count is one plain chain. Walks
 * under the map's lock are tested from the holding thread and against another thread.
 */
#include "core/mem/Intmap.h"

#include "tests/core/MapValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int32_t> ForwardKeys(const Intmap& map)
{
    std::vector<int32_t> keys;
    IntmapNode* node = nullptr;
    for (map.GetFirst(node); node; map.GetNext(node))
        keys.push_back(node->key);
    return keys;
}

std::vector<int32_t> ForwardKeysByNode(const Intmap& map)
{
    std::vector<int32_t> keys;
    for (IntmapNode* node = map.GetFirstNode(); node; node = map.GetNextNode(node))
        keys.push_back(node->key);
    return keys;
}

std::vector<int32_t> ReverseKeys(const Intmap& map)
{
    std::vector<int32_t> keys;
    IntmapNode* node = nullptr;
    for (map.GetLast(node); node; map.GetPrev(node))
        keys.push_back(node->key);
    return keys;
}

// FindNext goes on from the match before, so it needs that node and the same key. It sets node to
// null after the last match, which ends the loop. The values come newest first.
std::vector<intptr_t> ValuesOf(const Intmap& map, int32_t key)
{
    std::vector<intptr_t> values;
    IntmapNode* node = nullptr;
    for (map.FindFirst(key, node); node; map.FindNext(key, node))
        values.push_back(reinterpret_cast<intptr_t>(node->value));
    return values;
}

using Keys = std::vector<int32_t>;

TEST(Intmap, KeysSharingAChainIterateNewestFirst)
{
    Intmap map(1000);
    // 3, 1003 and 2003 all give 3 modulo 1000, so they share a chain and come out newest first; 7
    // and 999 follow from their own higher buckets.
    for (int32_t key : {3, 1003, 2003, 7, 999})
        map.Add(key, V(key));
    EXPECT_TRUE(map.checkInvariants());
    EXPECT_EQ(ForwardKeys(map), (Keys{2003, 1003, 3, 7, 999}));
    EXPECT_EQ(ForwardKeysByNode(map), ForwardKeys(map));
    EXPECT_EQ(map.GetCount(), 5);
}

struct ChainCase
{
    const char* name;
    uint32_t buckets;
    int32_t key;
    // The bucket expected: -1 read as unsigned is 4294967295, which gives 295 modulo 1000. For -7
    // with 7 buckets, 4294967289 leaves 4, where a signed modulo would give 0.
    uint32_t chain;
};

// Key and count are both taken unsigned.
const ChainCase kChains[] = {
    {"minusOne", 1000, -1, 295},
    {"zero", 1000, 0, 0},
    {"topBucket", 1000, 1999, 999},
    {"int32Min", 1000, INT32_MIN, 648},
    {"minusSevenOfSeven", 7, -7, 4294967289u % 7},
};

class IntmapChains : public ::testing::TestWithParam<ChainCase>
{
};

// The chain a key lands on shows in forward iteration: a marker in every bucket below
// comes first, a marker in every bucket above comes after.
TEST_P(IntmapChains, KeyLandsOnUnsignedModuloChain)
{
    const ChainCase& c = GetParam();
    Intmap map(c.buckets);
    map.Add(c.key, V(1));
    EXPECT_TRUE(map.checkInvariants());
    // Bucket 0 has no neighbour below and the top bucket none above, so that marker is left out.
    // For key -1 the markers go to buckets 294 and 296, and the values must come in the order 2,
    // 1, 3.
    if (c.chain > 0)
        map.Add(static_cast<int32_t>(c.chain - 1), V(2));
    if (c.chain + 1 < c.buckets)
        map.Add(static_cast<int32_t>(c.chain + 1), V(3));
    std::vector<intptr_t> order;
    for (IntmapNode* n = map.GetFirstNode(); n; n = map.GetNextNode(n))
        order.push_back(reinterpret_cast<intptr_t>(n->value));
    std::vector<intptr_t> expected;
    if (c.chain > 0)
        expected.push_back(2);
    expected.push_back(1);
    if (c.chain + 1 < c.buckets)
        expected.push_back(3);
    EXPECT_EQ(order, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntmapChains, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

class IntmapDuplicates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map.Add(5, V('a'));
        map.Add(5, V('b'));
        // 1005 shares bucket 5 with both nodes of key 5, so the chain reads x, b, a and a search
        // for 5 has to pass over another key.
        map.Add(1005, V('x'));
    }
    Intmap map{1000};
};

TEST_F(IntmapDuplicates, NewestIsFoundFirst)
{
    ASSERT_NE(map.Lookup(5), nullptr);
    EXPECT_EQ(map.Lookup(5)->value, V('b'));
    EXPECT_EQ(ValuesOf(map, 5), (std::vector<intptr_t>{'b', 'a'}));
    EXPECT_EQ(map.Lookup(6), nullptr);
    EXPECT_TRUE(ValuesOf(map, 6).empty());
}

TEST_F(IntmapDuplicates, RemoveTakesTheNewestOnly)
{
    EXPECT_TRUE(map.Remove(5));
    EXPECT_TRUE(map.checkInvariants());
    EXPECT_EQ(ValuesOf(map, 5), (std::vector<intptr_t>{'a'}));
    EXPECT_EQ(map.RemovePair(5, V('a')), 1);
    EXPECT_EQ(map.Lookup(5), nullptr);
    EXPECT_FALSE(map.Remove(5));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.checkInvariants());
}

TEST_F(IntmapDuplicates, RemovePairTakesEveryMatchingPairAndNothingElse)
{
    // The chain is now a, x, b, a, so the pair to remove stands at both ends of it. The calls with
    // 'z' and 1005 show that key and value must both match.
    map.Add(5, V('a'));
    EXPECT_EQ(map.RemovePair(5, V('a')), 2);
    EXPECT_EQ(map.RemovePair(5, V('z')), 0);
    EXPECT_EQ(map.RemovePair(1005, V('b')), 0);
    EXPECT_EQ(ValuesOf(map, 5), (std::vector<intptr_t>{'b'}));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.checkInvariants());
}

TEST_F(IntmapDuplicates, SetAtChangesOnlyTheFirstMatch)
{
    // The value is replaced in the node that Lookup finds, so the count stays 3 and the older 'a'
    // is untouched.
    IntmapNode* node = map.SetAt(5, V('c'));
    EXPECT_EQ(node, map.Lookup(5));
    EXPECT_EQ(ValuesOf(map, 5), (std::vector<intptr_t>{'c', 'a'}));
    EXPECT_EQ(map.GetCount(), 3);

    map.SetAt(6, V('n')); // no match: a new node
    EXPECT_EQ(map.GetCount(), 4);
    EXPECT_EQ(map.Lookup(6)->ValueAs<void>(), V('n'));
    EXPECT_TRUE(map.checkInvariants());
}

struct ReverseCase
{
    const char* name;
    Keys added;
    Keys forward;
    // Not the mirror image of forward. With 10 buckets, the keys 4, 14, 9, 0, 10 give 9 first,
    // then 14, 4, then 10, 0: the buckets run backwards, the chains do not.
    Keys reverse;
};

// Reverse iteration visits buckets high to low but walks each chain from its head.
const ReverseCase kReverse[] = {
    {"empty", {}, {}, {}},
    {"onlyBucketZero", {0}, {0}, {0}},
    {"buckets0_4_9", {0, 4, 9}, {0, 4, 9}, {9, 4, 0}},
    {"chainsKeepTheirOrder", {4, 14, 9, 0, 10}, {10, 0, 14, 4, 9}, {9, 14, 4, 10, 0}},
};

class IntmapReverse : public ::testing::TestWithParam<ReverseCase>
{
};

TEST_P(IntmapReverse, BucketsHighToLow)
{
    const ReverseCase& c = GetParam();
    Intmap map(10);
    for (int32_t key : c.added)
        map.Add(key, V(key));
    EXPECT_EQ(ForwardKeys(map), c.forward);
    EXPECT_EQ(ReverseKeys(map), c.reverse);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntmapReverse, ::testing::ValuesIn(kReverse),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Intmap, ListModeIsOnePlainChainBothWays)
{
    Intmap map;
    for (int32_t key : {-1, 7, 3})
        map.Add(key, V(key));
    EXPECT_EQ(map.BucketCount(), 0u);
    EXPECT_EQ(ForwardKeys(map), (Keys{3, 7, -1}));
    // With a single chain there are no buckets to take in reverse, so both directions give the
    // same order.
    EXPECT_EQ(ReverseKeys(map), (Keys{3, 7, -1}));
    EXPECT_TRUE(map.Remove(7));
    EXPECT_EQ(ForwardKeys(map), (Keys{3, -1}));
    EXPECT_TRUE(map.checkInvariants());
}

TEST(Intmap, InsertSortedPutsANewEqualKeyFirst)
{
    Intmap map;
    map.InsertSorted(5, V('f'));
    map.InsertSorted(3, V('t'));
    // The second 5 goes in front of the first, the opposite of Intlist, so the newest is found
    // first here too.
    map.InsertSorted(5, V('s'));
    map.InsertSorted(-2, V('m'));
    map.InsertSorted(9, V('n'));
    EXPECT_TRUE(map.checkInvariants());
    EXPECT_EQ(ForwardKeys(map), (Keys{-2, 3, 5, 5, 9}));
    EXPECT_EQ(ValuesOf(map, 5), (std::vector<intptr_t>{'s', 'f'}));
}

TEST(Intmap, RemoveAllKeepsTheTable)
{
    Intmap map(1000);
    for (int32_t key = 0; key < 2500; ++key)
        map.Add(key, V(key));
    EXPECT_EQ(map.RemoveAll(), 2500);
    EXPECT_EQ(map.GetFirstNode(), nullptr);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.RemoveAll(), 0);
    EXPECT_EQ(map.BucketCount(), 1000u);
    map.Add(1003, V(1));
    map.Add(3, V(2));
    EXPECT_EQ(ForwardKeys(map), (Keys{3, 1003}));
    EXPECT_TRUE(map.checkInvariants());
}

TEST(Intmap, LockedWalkMayRemoveTheCurrentNodeAfterTakingItsSuccessor)
{
    Intmap map(10);
    for (int32_t key = 0; key < 40; ++key)
        map.Add(key, V(key % 3));
    map.Lock();
    IntmapNode* node = map.GetFirstNode();
    while (node) {
        // The successor is taken before the removal, which unlinks the current node. Of the keys 0
        // to 39, 14 are divisible by 3, so 26 nodes remain.
        IntmapNode* next = map.GetNextNode(node);
        if (node->value == V(0))
            map.RemovePair(node->key, node->value);
        node = next;
    }
    map.Unlock();
    EXPECT_EQ(map.GetCount(), 26);
    EXPECT_TRUE(map.checkInvariants());
    for (IntmapNode* n = map.GetFirstNode(); n; n = map.GetNextNode(n))
        EXPECT_NE(n->value, V(0));
}

TEST(Intmap, LockIsReentrantForItsHolder)
{
    Intmap map(10);
    map.Add(1, V(1));
    map.Add(2, V(2));
    map.Lock();
    int seen = 0;
    for (IntmapNode* n = map.GetFirstNode(); n; n = map.GetNextNode(n)) {
        EXPECT_EQ(map.Lookup(n->key), n);
        EXPECT_EQ(map.GetCount(), 2);
        ++seen;
    }
    map.Unlock();
    EXPECT_EQ(seen, 2);
}

TEST(Intmap, OtherThreadsWaitForTheWalkersLock)
{
    Intmap map(10);
    map.Lock();
    // A plain bool is enough, as it is read only after join, which orders the writer's store
    // before the read. Unlock has to come before join, or the two threads would wait for each
    // other.
    bool added = false;
    std::thread writer([&] {
        map.Add(1, V(1));
        added = true;
    });
    // The writer cannot get in while the walk holds the lock.
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_EQ(map.GetFirstNode(), nullptr);
    map.Unlock();
    writer.join();
    EXPECT_TRUE(added);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(Intmap, GrowsPastOneNodeBlock)
{
    constexpr int32_t kCount = 20000;
    Intmap map(1000);
    std::vector<IntmapNode*> nodes;
    for (int32_t key = 0; key < kCount; ++key)
        nodes.push_back(map.Add(key, V(key)));
    EXPECT_EQ(map.GetCount(), kCount);
    EXPECT_TRUE(map.checkInvariants());
    for (int32_t key = 0; key < kCount; key += 997) {
        // The node must still be at the address that Add returned, so growing the map may not move
        // nodes.
        ASSERT_EQ(map.Lookup(key), nodes[static_cast<size_t>(key)]);
        EXPECT_EQ(map.Lookup(key)->value, V(key));
    }
    for (int32_t key = 0; key < kCount; key += 2)
        EXPECT_TRUE(map.Remove(key));
    EXPECT_EQ(map.GetCount(), kCount / 2);
    EXPECT_TRUE(map.checkInvariants());
}

} // namespace
