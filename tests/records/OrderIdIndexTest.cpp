// The order books' id index against a plain map: ids added more than once, erased in
// any order (the slots behind a freed one close up, across the table's end too), the
// table grown and emptied; every held id is found with its count and first entry, and
// no other.
#include "records/depth/OrderIdIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

TEST(OrderIdIndex, AgreesWithAMapThroughGrowthAndErasure)
{
    std::mt19937 random(31);
    OrderIdIndex index;
    std::map<uint32_t, OrderIdIndex::Slot> model;
    // Entries are only compared, never followed: any distinct addresses do.
    const auto entry = [](uint32_t n) { return reinterpret_cast<ISLDQuoteEntry*>(uintptr_t{n} * 64 + 64); };
    for (int step = 0; step < 20000; ++step) {
        // Ids from a range that fills the table to a few hundred, some far apart.
        const uint32_t id = random() % 4 == 0 ? static_cast<uint32_t>(random()) : random() % 600;
        const int roll = static_cast<int>(random() % 100);
        if (roll < 50 + (step / 5000 % 2 ? -20 : 20)) {
            OrderIdIndex::Slot& slot = index.Insert(id, entry(static_cast<uint32_t>(step)));
            OrderIdIndex::Slot& held = model[id];
            if (held.count == 0)
                held = {id, 0, entry(static_cast<uint32_t>(step))};
            ++held.count;
            EXPECT_EQ(slot.count, held.count);
            EXPECT_EQ(slot.first, held.first);
        } else if (roll < 98) {
            OrderIdIndex::Slot* slot = index.Find(id);
            const auto held = model.find(id);
            ASSERT_EQ(slot != nullptr, held != model.end()) << "id " << id << ", step " << step;
            if (slot) {
                index.Erase(*slot);
                model.erase(held);
            }
        } else if (step % 7 == 0) {
            index.Clear();
            model.clear();
        }
        if (step % 50 == 0 || roll >= 50) {
            for (const auto& [heldId, held] : model) {
                const OrderIdIndex::Slot* slot = index.Find(heldId);
                ASSERT_NE(slot, nullptr) << "id " << heldId << ", step " << step;
                EXPECT_EQ(slot->id, heldId);
                EXPECT_EQ(slot->count, held.count);
                EXPECT_EQ(slot->first, held.first);
            }
            for (uint32_t absent = 600; absent < 640; ++absent) {
                if (!model.count(absent)) {
                    ASSERT_EQ(index.Find(absent), nullptr);
                }
            }
        }
    }
}

} // namespace
