/*
 * Exercises RecordMap, a keyed container that may hold several records under one key, through
 * storing, removing, growing and walking. The walk order is part of what is checked: a random run
 * of inserts and removals is mirrored in a plain vector, and ExpectedWalk sorts that vector into
 * the order the container must produce. The remaining tests pin down the special cases: merging by
 * mask, a store made during a walk, and a map with no bucket table.
 */
#include "records/RecordMap.h"

#include "records/RecordFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Item
{
    uint32_t id = 0;
    uint32_t quantity = 0;
    double price = 0;
};

const RecordLayout<Item>& ItemLayout()
{
    static const RecordLayout<Item> layout(MaskWidth::Bits32,
                                           {Field(0x1, &Item::id), Field(0x2, &Item::quantity), Field(0x4, &Item::price)});
    return layout;
}

TEST(RecordMap, StoreCreatesAnUnseenKeyWholeAndMergesTheMaskIntoAKnownOne)
{
    RecordMap<Item> items;
    Item first{5, 100, 9.5};
    // Mask 0x3 leaves out price (0x4), but the key is new, so the mask is not applied and price
    // arrives as 9.5 all the same.
    Item* stored = items.Store(5, first, 0x3, ItemLayout());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->price, 9.5) << "a new record is a copy of the whole received one";

    Item update{5, 40, 1.0};
    // The known key keeps its record at the same address, and only quantity (0x2) is taken over:
    // 100 becomes 40, while the update's price of 1.0 is dropped.
    EXPECT_EQ(items.Store(5, update, 0x2, ItemLayout()), stored);
    EXPECT_EQ(stored->quantity, 40u);
    EXPECT_EQ(stored->price, 9.5);

    Item nothing{5, 1, 1.0};
    items.Store(5, nothing, 0, ItemLayout());
    EXPECT_EQ(stored->quantity, 40u) << "mask 0 changes nothing";
    EXPECT_EQ(items.GetCount(), 1);
}

TEST(RecordMap, DeleteAllEmptiesTheKind)
{
    RecordMap<Item> items;
    EXPECT_TRUE(items.Empty());
    for (uint32_t id = 1; id <= 50; ++id)
        items.Insert(static_cast<int32_t>(id), Item{id, id, 0});
    EXPECT_FALSE(items.Empty());
    int seen = 0;
    items.ForEach([&](Item&) { ++seen; });
    EXPECT_EQ(seen, 50);
    // The result is 1 although 50 records go, so it is not a count of deleted records.
    EXPECT_EQ(items.DeleteAll(), 1);
    EXPECT_EQ(items.GetCount(), 0);
    EXPECT_TRUE(items.Empty());
    EXPECT_EQ(items.Find(7), nullptr);
}

// A record of the reference model: the key and when it was stored.
struct Stored
{
    int32_t key;
    // Rises with each insert and is also stored as the item's id, so a walk over the items can be
    // compared directly with the model.
    uint32_t serial;
};

// The walk the container promises: buckets upwards (key mod bucket count, taken
// unsigned), newest first within a bucket.
std::vector<uint32_t> ExpectedWalk(std::vector<Stored> stored, uint32_t buckets)
{
    std::stable_sort(stored.begin(), stored.end(), [buckets](const Stored& a, const Stored& b) {
        // The unsigned cast decides where negative keys go: with 8 buckets, -3 becomes 4294967293
        // and lands in bucket 5, where a signed remainder would give -3.
        const uint32_t chainA = static_cast<uint32_t>(a.key) % buckets, chainB = static_cast<uint32_t>(b.key) % buckets;
        return chainA != chainB ? chainA < chainB : a.serial > b.serial;
    });
    std::vector<uint32_t> serials;
    for (const Stored& s : stored)
        serials.push_back(s.serial);
    return serials;
}

TEST(RecordMap, GrowingKeepsEveryRecordFindableAndTheWalkInBucketOrder)
{
    RecordMap<Item> items(8);
    std::vector<Stored> model;
    std::mt19937 rng(5);
    uint32_t serial = 0;
    // Keys run from -49 to 399, so 3000 steps repeat many of them and build up several records
    // under one key.
    for (int step = 0; step < 3000; ++step) {
        // Mostly rising ids as a server hands them out, some repeated, some negative.
        const int32_t key = rng() % 8 == 0 ? -static_cast<int32_t>(rng() % 50) : static_cast<int32_t>(rng() % 400);
        if (rng() % 4 == 0) {
            // The key may be absent; then neither the map nor the model changes.
            items.Remove(key);
            // The first of the key's chain goes: the newest with the key.
            auto newest = model.end();
            for (auto it = model.begin(); it != model.end(); ++it) {
                if (it->key == key && (newest == model.end() || it->serial > newest->serial))
                    newest = it;
            }
            if (newest != model.end())
                model.erase(newest);
        } else {
            ASSERT_NE(items.Insert(key, Item{++serial, 0, 0}), nullptr);
            model.push_back({key, serial});
        }
        // Checked after each step, so a failure names the insert or removal that broke the table.
        ASSERT_TRUE(items.checkInvariants()) << "step " << step;
    }
    EXPECT_GT(items.BucketCount(), 8u) << "the table grew with the records";
    EXPECT_GE(items.BucketCount(), model.size());
    EXPECT_EQ(items.GetCount(), static_cast<int>(model.size()));

    std::vector<uint32_t> walked;
    items.ForEach([&](Item& item) { walked.push_back(item.id); });
    // The order depends on the table size, so the model is sorted with the bucket count the map
    // has actually reached.
    EXPECT_EQ(walked, ExpectedWalk(model, items.BucketCount()));

    for (const Stored& s : model) {
        uint32_t newest = 0;
        for (const Stored& other : model) {
            if (other.key == s.key)
                newest = std::max(newest, other.serial);
        }
        const Item* found = items.Find(s.key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, newest) << "a key's newest record is found first";
    }
}

TEST(RecordMap, KeysBelowTheFirstBucketCountWalkInAscendingOrderAtEverySize)
{
    RecordMap<Item> items(16);
    // Inserted from 15 down to 1, so an ascending walk can't simply be the order of insertion.
    for (uint32_t id = 15; id >= 1; --id)
        items.Insert(static_cast<int32_t>(id), Item{id, 0, 0});
    for (uint32_t id = 100; id < 200; ++id)
        items.Insert(static_cast<int32_t>(id), Item{id, 0, 0});
    // With 15 + 100 = 115 records the table must have grown from 16. A key below 16 keeps its own
    // number as its bucket at any larger size, which is why the small ids still come out
    // ascending.
    ASSERT_GE(items.BucketCount(), 115u);
    std::vector<uint32_t> small;
    items.ForEach([&](Item& item) {
        if (item.id < 16)
            small.push_back(item.id);
    });
    ASSERT_EQ(small.size(), 15u);
    EXPECT_TRUE(std::is_sorted(small.begin(), small.end()));
    EXPECT_EQ(items.Find(150)->id, 150u);
}

TEST(RecordMap, ARecordStoredDuringAWalkLeavesTheTableAsItIs)
{
    RecordMap<Item> items(4);
    for (uint32_t id = 1; id <= 4; ++id)
        items.Insert(static_cast<int32_t>(id), Item{id, 0, 0});
    int walked = 0;
    items.ForEach([&](Item& item) {
        ++walked;
        // Key 6 falls into bucket 2 (6 mod 4), the very chain being walked. Whether the walk also
        // meets the new record is left open, hence the "at least 4" below.
        if (item.id == 2)
            items.Insert(6, Item{6, 0, 0});
    });
    EXPECT_GE(walked, 4);
    EXPECT_EQ(items.BucketCount(), 4u) << "no growth under a walk";
    EXPECT_TRUE(items.checkInvariants());
    items.Insert(7, Item{7, 0, 0});
    EXPECT_EQ(items.BucketCount(), 8u) << "the next store outside the walk grows the table";
    EXPECT_TRUE(items.checkInvariants());
    EXPECT_EQ(items.GetCount(), 6);
}

TEST(RecordMap, AListWithoutATableWalksNewestFirst)
{
    RecordMap<Item> items(0);
    // Keys repeat from 0 to 6 while ids run from 1 to 40, so the walk has to follow age and not
    // key: ids 40 down to 1.
    for (uint32_t id = 1; id <= 40; ++id)
        items.Insert(static_cast<int32_t>(id % 7), Item{id, 0, 0});
    EXPECT_EQ(items.BucketCount(), 0u);
    std::vector<uint32_t> walked;
    items.ForEach([&](Item& item) { walked.push_back(item.id); });
    ASSERT_EQ(walked.size(), 40u);
    EXPECT_TRUE(std::is_sorted(walked.rbegin(), walked.rend()));
    EXPECT_TRUE(items.checkInvariants());
}

} // namespace
