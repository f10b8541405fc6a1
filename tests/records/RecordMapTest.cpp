#include "records/RecordMap.h"

#include "records/RecordFields.h"

#include <gtest/gtest.h>

namespace {

struct Item
{
    uint32_t id = 0;
    uint32_t quantity = 0;
    double price = 0;
};

const RecordLayout<Item>& Layout()
{
    static const RecordLayout<Item> layout(MaskWidth::Bits32,
                                           {Field(0x1, &Item::id), Field(0x2, &Item::quantity), Field(0x4, &Item::price)});
    return layout;
}

TEST(RecordMap, StoreCreatesAnUnseenKeyWholeAndMergesTheMaskIntoAKnownOne)
{
    RecordMap<Item> items;
    Item first{5, 100, 9.5};
    Item* stored = items.Store(5, first, 0x3, Layout());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->price, 9.5) << "a new record is a copy of the whole received one";

    Item update{5, 40, 1.0};
    EXPECT_EQ(items.Store(5, update, 0x2, Layout()), stored);
    EXPECT_EQ(stored->quantity, 40u);
    EXPECT_EQ(stored->price, 9.5);

    Item nothing{5, 1, 1.0};
    items.Store(5, nothing, 0, Layout());
    EXPECT_EQ(stored->quantity, 40u) << "mask 0 changes nothing";
    EXPECT_EQ(items.GetCount(), 1);
}

TEST(RecordMap, DeleteAllEmptiesTheKind)
{
    RecordMap<Item> items;
    for (uint32_t id = 1; id <= 50; ++id)
        items.Insert(static_cast<int32_t>(id), Item{id, id, 0});
    int seen = 0;
    items.ForEach([&](Item&) { ++seen; });
    EXPECT_EQ(seen, 50);
    EXPECT_EQ(items.DeleteAll(), 1);
    EXPECT_EQ(items.GetCount(), 0);
    EXPECT_EQ(items.Find(7), nullptr);
}

} // namespace
