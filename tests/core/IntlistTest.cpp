/*
 * Checks a linked list of integer keys and pointer values: sorted insertion, appending, removal
 * and a walk under its lock. Number pairs stand for the nodes, and ExpectPairs walks the list from
 * both ends, so a broken link in either direction shows. The walk that removes nodes holds the
 * lock throughout and takes each successor before it removes anything.
 */
#include "core/mem/Intlist.h"

#include "tests/core/MapValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int32_t, intptr_t>>;

Pairs Forward(const Intlist& list)
{
    Pairs pairs;
    IntlistNode* node = nullptr;
    for (list.GetHead(node); node; Intlist::GetNext(node))
        pairs.emplace_back(node->key, reinterpret_cast<intptr_t>(node->value));
    return pairs;
}

// Starts at the tail but puts each pair in front, so the result reads head to tail and can be
// compared with the same expected list as Forward.
Pairs Backward(const Intlist& list)
{
    Pairs pairs;
    IntlistNode* node = nullptr;
    for (list.GetTail(node); node; Intlist::GetPrev(node))
        pairs.insert(pairs.begin(), {node->key, reinterpret_cast<intptr_t>(node->value)});
    return pairs;
}

void ExpectPairs(Intlist& list, const Pairs& expected)
{
    EXPECT_TRUE(list.checkInvariants());
    EXPECT_EQ(Forward(list), expected);
    EXPECT_EQ(Backward(list), expected);
}

struct SortedCase
{
    const char* name;
    Pairs inserted; // in insertion order
    Pairs result;
};

// Equal keys keep their insertion order.
const SortedCase kSorted[] = {
    {"equalKeysKeepOrder", {{5, 1}, {3, 2}, {5, 3}, {9, 4}}, {{3, 2}, {5, 1}, {5, 3}, {9, 4}}},
    {"descending", {{3, 1}, {2, 2}, {1, 3}}, {{1, 3}, {2, 2}, {3, 1}}},
    {"negatives", {{0, 1}, {-5, 2}, {INT32_MIN, 3}, {INT32_MAX, 4}}, {{INT32_MIN, 3}, {-5, 2}, {0, 1}, {INT32_MAX, 4}}},
    {"allEqual", {{7, 1}, {7, 2}, {7, 3}}, {{7, 1}, {7, 2}, {7, 3}}},
};

class IntlistSorted : public ::testing::TestWithParam<SortedCase>
{
};

TEST_P(IntlistSorted, Order)
{
    Intlist list;
    for (auto [key, value] : GetParam().inserted)
        ASSERT_NE(list.InsertSorted(key, V(value)), nullptr);
    ExpectPairs(list, GetParam().result);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IntlistSorted, ::testing::ValuesIn(kSorted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Intlist, AddTailAppendsAndFindGivesTheFirstFromTheHead)
{
    Intlist list;
    list.AddTail(4, V(1));
    list.AddTail(2, V(2));
    list.AddTail(4, V(3));
    ExpectPairs(list, {{4, 1}, {2, 2}, {4, 3}});
    ASSERT_NE(list.Find(4), nullptr);
    EXPECT_EQ(list.Find(4)->value, V(1));
    EXPECT_EQ(list.Find(9), nullptr);
}

TEST(Intlist, RemoveHeadGivesBackKeyAndValue)
{
    Intlist list;
    int32_t key = -1;
    void* value = V(99);
    // On an empty list the call gives false and leaves both outputs alone, which the values -1 and
    // 99 show.
    EXPECT_FALSE(list.RemoveHead(key, value));
    EXPECT_EQ(key, -1);
    EXPECT_EQ(value, V(99));
    ExpectPairs(list, {});

    list.AddTail(1, V(10));
    list.AddTail(2, V(20));
    EXPECT_TRUE(list.RemoveHead(key, value));
    EXPECT_EQ(key, 1);
    EXPECT_EQ(value, V(10));
    ExpectPairs(list, {{2, 20}});
    EXPECT_TRUE(list.RemoveHead(key, value));
    ExpectPairs(list, {});
}

TEST(Intlist, RemoveValueMendsBothEnds)
{
    Intlist list;
    // The value 7 stands at the head, in the middle and at the tail, so its removal has to mend
    // both ends and the links between. Keys play no part: one call takes all three nodes.
    for (auto [key, value] : Pairs{{1, 7}, {2, 8}, {3, 7}, {4, 8}, {5, 7}})
        list.AddTail(key, V(value));
    EXPECT_EQ(list.RemoveValue(V(7)), 3);
    ExpectPairs(list, {{2, 8}, {4, 8}});
    EXPECT_EQ(list.RemoveValue(V(7)), 0);
    EXPECT_EQ(list.RemoveValue(V(8)), 2);
    ExpectPairs(list, {});
    list.AddTail(6, V(6));
    ExpectPairs(list, {{6, 6}});
}

TEST(Intlist, RemoveAllEmptiesAndTheListIsReusable)
{
    Intlist list;
    for (int32_t key = 0; key < 20000; ++key)
        list.AddTail(key, V(key));
    EXPECT_TRUE(list.checkInvariants());
    list.RemoveAll();
    ExpectPairs(list, {});
    list.InsertSorted(3, V(3));
    list.InsertSorted(1, V(1));
    ExpectPairs(list, {{1, 1}, {3, 3}});
}

TEST(Intlist, FindInsideALockedWalk)
{
    Intlist list;
    for (int32_t key = 0; key < 5; ++key)
        list.InsertSorted(key, V(key));
    list.Lock();
    IntlistNode* node = nullptr;
    for (list.GetHead(node); node;) {
        IntlistNode* next = node;
        // The successor is taken first, because the current node may be removed below and its
        // links must not be followed after that. Find and RemoveValue both run while this thread
        // holds the lock.
        Intlist::GetNext(next);
        EXPECT_EQ(list.Find(node->key), node);
        if (node->key % 2 == 0)
            list.RemoveValue(node->value);
        node = next;
    }
    list.Unlock();
    ExpectPairs(list, {{1, 1}, {3, 3}});
}

} // namespace
