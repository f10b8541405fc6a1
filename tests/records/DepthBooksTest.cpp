/*
 * Checks three depth books, each a linked list that runs from the best price to the worst. The
 * tests feed a book through its own calls, then walk it from GetHead along the next pointers and
 * compare what they meet with a list written out by hand or, in the random test, with one kept
 * beside it. The books differ on equal prices: CQuoteLst puts the newer entry in front, CISLDQuote
 * puts it behind, and CArcaQuote adds its size to the level already there. Each test builds its
 * own books, so the tests share no state.
 */
#include "records/depth/CArcaQuote.h"
#include "records/depth/CISLDQuote.h"
#include "records/depth/CQuoteLst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// An update that brings every field. The low byte is left clear, because the condition letter is
// ORed into it.
constexpr uint32_t kComplete = QuoteLstEntry::kComplete | QuoteLstEntry::kPriceGiven | QuoteLstEntry::kSizeGiven
    | QuoteLstEntry::kConditionGiven | QuoteLstEntry::kTimeGiven;

// (participant, price) from best to worst, with the back links checked on the way.
std::vector<std::pair<uint32_t, double>> Walk(const CQuoteLst& book)
{
    std::vector<std::pair<uint32_t, double>> entries;
    // Starts as null, so the head entry must have a null back link too.
    const QuoteLstEntry* previous = nullptr;
    for (const QuoteLstEntry* e = book.GetHead(); e; e = e->next) {
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // that returns a vector can't do.
        EXPECT_EQ(e->previous, previous) << "back link of " << e->participantId;
        entries.emplace_back(e->participantId, e->price);
        previous = e;
    }
    return entries;
}

// True when the list is in the side's price order.
bool InPriceOrder(const CQuoteLst& book, int side)
{
    // Testing e->next as well as e lets an empty book and a book of one entry count as ordered.
    for (const QuoteLstEntry* e = book.GetHead(); e && e->next; e = e->next) {
        // Side 0 is the bid, where prices may only fall along the list; otherwise they may only
        // rise. Equal neighbours pass on either side, so the order among them has to be checked
        // with Walk.
        if (side == 0 ? e->next->price > e->price : e->next->price < e->price)
            return false;
    }
    return true;
}

// Enters or replaces a participant's whole quote at time 100. The letter goes through uint8_t so
// that a negative char can't be sign-extended over the flag bits above it.
void Put(CQuoteLst& book, int side, uint32_t id, double price, int32_t size, char condition = 'A')
{
    book.Update(side, id, kComplete | static_cast<uint8_t>(condition), price, size, 100);
}

using Book = std::vector<std::pair<uint32_t, double>>;

TEST(CQuoteLst, EqualPricesGoInFrontOnBothSides)
{
    CQuoteLst bid;
    Put(bid, 0, 1, 10.00, 100);
    Put(bid, 0, 2, 10.00, 100);
    Put(bid, 0, 3, 10.50, 100);
    Put(bid, 0, 4, 9.00, 100);
    EXPECT_EQ(Walk(bid), (Book{{3, 10.5}, {2, 10.0}, {1, 10.0}, {4, 9.0}}));

    CQuoteLst ask;
    Put(ask, 1, 1, 10.00, 100);
    Put(ask, 1, 2, 10.00, 100);
    Put(ask, 1, 3, 9.50, 100);
    Put(ask, 1, 4, 11.00, 100);
    EXPECT_EQ(Walk(ask), (Book{{3, 9.5}, {2, 10.0}, {1, 10.0}, {4, 11.0}}));
}

TEST(CQuoteLst, ASizeOnlyUpdateKeepsPlaceAndCondition)
{
    CQuoteLst bid;
    Put(bid, 0, 1, 10.00, 100, 'C');
    Put(bid, 0, 2, 9.00, 100);
    // Price and time are passed as 0 without their bits, so the book must ignore them: the entry
    // still shows 10.00 and time 100 below.
    const QuoteLstEntry* e = bid.Update(0, 1, QuoteLstEntry::kSizeGiven, 0, 700, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 700);
    EXPECT_EQ(e->price, 10.00);
    EXPECT_EQ(e->time, 100u);
    EXPECT_EQ(e->Condition(), 'C');
    // The second byte of the flags tells what the latest update gave. It is replaced by the size
    // bit alone, while the letter 'C' in the low byte stays.
    EXPECT_EQ(e->flags & 0xFF00, QuoteLstEntry::kSizeGiven);
    EXPECT_EQ(Walk(bid), (Book{{1, 10.0}, {2, 9.0}}));
}

// A changed price moves the entry, whichever bit brought the price, so the book stays
// in price order.
TEST(CQuoteLst, APriceChangeMovesTheEntry)
{
    // Each case starts from 1 at 10.00, 2 at 9.00, 3 at 8.50 and 4 at 8.00. The cases cover a move
    // down, a move up, a new head, a new tail and a change that keeps its place. Moving 1 to 8.50
    // also meets an equal price: it lands in front of 3, just as a new entry would.
    const struct
    {
        uint32_t flags;
        uint32_t id;
        double price;
        Book expected;
    } cases[] = {
        {QuoteLstEntry::kPriceGiven, 1, 8.50, {{2, 9.0}, {1, 8.5}, {3, 8.5}, {4, 8.0}}},
        {kComplete, 1, 8.50, {{2, 9.0}, {1, 8.5}, {3, 8.5}, {4, 8.0}}},
        {QuoteLstEntry::kPriceGiven, 4, 9.50, {{1, 10.0}, {4, 9.5}, {2, 9.0}, {3, 8.5}}},
        {kComplete, 4, 11.00, {{4, 11.0}, {1, 10.0}, {2, 9.0}, {3, 8.5}}},
        {kComplete, 2, 9.25, {{1, 10.0}, {2, 9.25}, {3, 8.5}, {4, 8.0}}},
        {kComplete, 3, 7.00, {{1, 10.0}, {2, 9.0}, {4, 8.0}, {3, 7.0}}},
    };
    for (const auto& c : cases) {
        CQuoteLst bid;
        // Entered from worst to best, so each one becomes the new head.
        Put(bid, 0, 4, 8.00, 100);
        Put(bid, 0, 3, 8.50, 100);
        Put(bid, 0, 2, 9.00, 100);
        Put(bid, 0, 1, 10.00, 100);
        const QuoteLstEntry* e = bid.Update(0, c.id, c.flags | 'A', c.price, 100, 200);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->price, c.price);
        EXPECT_EQ(Walk(bid), c.expected) << "id " << c.id << " to " << c.price;
        EXPECT_TRUE(InPriceOrder(bid, 0));
    }
}

TEST(CQuoteLst, AnAskPriceChangeKeepsAscendingOrder)
{
    CQuoteLst ask;
    Put(ask, 1, 1, 10.00, 100);
    Put(ask, 1, 2, 10.10, 100);
    Put(ask, 1, 3, 10.20, 100);
    // The size argument is 0, but without the size bit it does not remove the entry. Only the
    // price changes, and 10.15 moves participant 1 from the head to between 10.10 and 10.20.
    ask.Update(1, 1, QuoteLstEntry::kPriceGiven, 10.15, 0, 0);
    EXPECT_EQ(Walk(ask), (Book{{2, 10.1}, {1, 10.15}, {3, 10.2}}));
    // The opposite move: the tail at 10.20 becomes the head at 9.90.
    ask.Update(1, 3, kComplete | 'A', 9.90, 300, 0);
    EXPECT_EQ(Walk(ask), (Book{{3, 9.9}, {2, 10.1}, {1, 10.15}}));
    EXPECT_TRUE(InPriceOrder(ask, 1));
}

TEST(CQuoteLst, ZeroSizesAndUnknownParticipants)
{
    CQuoteLst bid;
    // Complete with size 0 for a participant not in the book: ignored.
    EXPECT_EQ(bid.Update(0, 7, kComplete, 10.0, 0, 0), nullptr);
    // Not complete for a participant not in the book: ignored.
    EXPECT_EQ(bid.Update(0, 7, QuoteLstEntry::kSizeGiven, 0, 100, 0), nullptr);
    EXPECT_EQ(bid.GetHead(), nullptr);
    // Two entries, so that the first removal has to relink the head to 8 and the second has to
    // empty the list.
    Put(bid, 0, 7, 10.0, 100);
    Put(bid, 0, 8, 9.0, 100);
    // Complete with size 0 for one in the book: removed.
    EXPECT_EQ(bid.Update(0, 7, kComplete, 10.0, 0, 0), nullptr);
    EXPECT_EQ(Walk(bid), (Book{{8, 9.0}}));
    // A size-only update to 0 removes too.
    EXPECT_EQ(bid.Update(0, 8, QuoteLstEntry::kSizeGiven, 0, 0, 0), nullptr);
    EXPECT_EQ(bid.GetHead(), nullptr);
}

TEST(CQuoteLst, ANewConditionLetterReplacesTheFlagWord)
{
    CQuoteLst bid;
    Put(bid, 0, 1, 10.0, 100, 'A');
    // Price and size are 0 without their bits, so the entry stays in the book and only its letter
    // changes from 'A' to 'C'.
    const QuoteLstEntry* e = bid.Update(0, 1, QuoteLstEntry::kConditionGiven | 'C', 0, 0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Condition(), 'C');
    // An entry with the letter 'C' does not count as active, although it is still listed.
    EXPECT_EQ(CQuoteLst::IsActive(e), 0);
    bid.RemoveAll();
    EXPECT_EQ(bid.GetHead(), nullptr);
    EXPECT_EQ(bid.GetCount(), 0);
}

// The same walk for the order book, keyed by order id. It follows the forward links only.
std::vector<std::pair<uint32_t, double>> Walk(const CISLDQuote& book)
{
    std::vector<std::pair<uint32_t, double>> entries;
    for (const ISLDQuoteEntry* e = book.GetHead(); e; e = e->next)
        entries.emplace_back(e->orderId, e->price);
    return entries;
}

// The arguments are id, side, price, size and time. Order 2 at 10.00 stays behind order 1, while 3
// at a price one cent better passes both and becomes the head.
TEST(CISLDQuote, EqualPricesKeepArrivalOrderAndBetterPricesGoFirst)
{
    CISLDQuote bid;
    bid.AddOrder(1, 'B', 10.00, 100, 5);
    bid.AddOrder(2, 'B', 10.00, 200, 6);
    bid.AddOrder(3, 'B', 10.01, 300, 7);
    bid.AddOrder(4, 'B', 9.99, 300, 7);
    EXPECT_EQ(Walk(bid), (Book{{3, 10.01}, {1, 10.0}, {2, 10.0}, {4, 9.99}}));

    CISLDQuote ask;
    ask.AddOrder(1, 'S', 10.00, 100, 5);
    ask.AddOrder(2, 'S', 10.00, 200, 6);
    ask.AddOrder(3, 'S', 9.99, 300, 7);
    EXPECT_EQ(Walk(ask), (Book{{3, 9.99}, {1, 10.0}, {2, 10.0}}));
}

TEST(CISLDQuote, ChangeSize)
{
    CISLDQuote bid;
    bid.AddOrder(1, 'B', 10.00, 100, 5);
    bid.AddOrder(2, 'B', 9.00, 100, 5);
    // The size given is the new size and not a reduction: 100 becomes 40. The time is taken over
    // and the price stays.
    const ISLDQuoteEntry* e = bid.ChangeSize(1, 40, 9);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 40);
    EXPECT_EQ(e->time, 9u);
    EXPECT_EQ(e->price, 10.00);
    // A negative size keeps the entry; 0 removes it; an unknown id is nothing.
    EXPECT_NE(bid.ChangeSize(1, -5, 9), nullptr);
    // Null means either that the order was removed or that the id is unknown, so the FindOrder
    // calls below tell the two apart.
    EXPECT_EQ(bid.ChangeSize(1, 0, 9), nullptr);
    EXPECT_EQ(bid.ChangeSize(77, 10, 9), nullptr);
    EXPECT_EQ(Walk(bid), (Book{{2, 9.0}}));
    EXPECT_EQ(bid.FindOrder(1), nullptr);
    EXPECT_NE(bid.FindOrder(2), nullptr);
}

// Random adds, size changes, removals and finds on both sides against a plain list
// kept in book order. Ids come from a small range, so the book often holds one id
// twice (a list message adds without checking) and then empties again.
TEST(CISLDQuote, AgreesWithAPlainListThroughDuplicateIds)
{
    struct Held
    {
        uint32_t id;
        double price;
        int32_t size;
    };
    // A fixed seed, and plain remainders in place of the library's distributions, give the same
    // steps on every platform, so a failure can be repeated.
    std::mt19937 random(59);
    for (const char side : {'B', 'S'}) {
        CISLDQuote book;
        std::vector<Held> list;
        // Captures the list by reference and so searches its present state. The iterator it
        // returns must be used before the next insert or erase.
        const auto firstOf = [&list](uint32_t id) {
            return std::find_if(list.begin(), list.end(), [id](const Held& h) { return h.id == id; });
        };
        for (int step = 0; step < 4000; ++step) {
            const uint32_t id = 1 + random() % 24;
            // Out of 100 rolls, 40 add, 25 change a size, 20 remove, 14 find and 1 clears the
            // book. Adds outnumber removals, so the book grows until the rare clear.
            const int roll = static_cast<int>(random() % 100);
            if (roll < 40) {
                // Only eight prices, 10.00 to 10.07, so equal prices come up often.
                const double price = 10 + static_cast<int>(random() % 8) / 100.0;
                const int32_t size = 1 + static_cast<int32_t>(random() % 9);
                ASSERT_NE(book.AddOrder(id, side, price, size, 1), nullptr);
                // Skips every price that is better or equal, so a new order goes behind its
                // equals. With bids at 10.05, 10.03 and 10.01, another 10.03 goes in just before
                // 10.01.
                auto at = list.begin();
                while (at != list.end() && (side == 'B' ? at->price >= price : at->price <= price))
                    ++at;
                list.insert(at, Held{id, price, size});
            } else if (roll < 65) {
                // Sizes 0 to 3, so about one change in four is a removal.
                const int32_t size = static_cast<int32_t>(random() % 4);
                // By id, or by the entry FindOrder gave: the two agree.
                ISLDQuoteEntry* entry = step % 2 ? nullptr : book.FindOrder(id);
                const ISLDQuoteEntry* changed = step % 2 ? book.ChangeSize(id, size, 2)
                                                         : entry ? book.ChangeSize(entry, size, 2) : nullptr;
                const auto held = firstOf(id);
                if (held == list.end() || size == 0) {
                    EXPECT_EQ(changed, nullptr);
                    if (held != list.end())
                        list.erase(held);
                } else {
                    ASSERT_NE(changed, nullptr);
                    // When an id is held twice at different prices, the price shows that the first
                    // of the two was changed.
                    EXPECT_EQ(changed->price, held->price);
                    held->size = size;
                }
            } else if (roll < 85) {
                const auto held = firstOf(id);
                EXPECT_EQ(book.RemoveOrder(id), held != list.end());
                if (held != list.end())
                    list.erase(held);
            } else if (roll < 99) {
                const ISLDQuoteEntry* found = book.FindOrder(id);
                const auto held = firstOf(id);
                ASSERT_EQ(found != nullptr, held != list.end()) << "id " << id;
                if (found) {
                    // The first of the id in book order, not merely one with the id.
                    const ISLDQuoteEntry* first = book.GetHead();
                    // Needs no null check: the list holds the id, and the comparison that ended
                    // the step before showed the same ids in the book.
                    while (first->orderId != id)
                        first = first->next;
                    EXPECT_EQ(found, first);
                }
            } else {
                book.RemoveAll();
                list.clear();
            }
            std::vector<std::pair<uint32_t, double>> expected;
            for (const Held& h : list)
                expected.emplace_back(h.id, h.price);
            // ASSERT stops at the first difference, since every later step would start from two
            // different books.
            ASSERT_EQ(Walk(book), expected) << "after step " << step;
            ASSERT_EQ(book.GetCount(), static_cast<int>(list.size()));
            // Walk carries no sizes, so their sum is compared here to catch a size change that
            // went wrong.
            int32_t sizes = 0, expectedSizes = 0;
            for (const ISLDQuoteEntry* e = book.GetHead(); e; e = e->next)
                sizes += e->size;
            for (const Held& h : list)
                expectedSizes += h.size;
            ASSERT_EQ(sizes, expectedSizes);
        }
    }
}

// Books of every size around the steps of eight ids the search takes, with an id held
// twice: the search finds the first of it in book order, wherever it stands.
TEST(CISLDQuote, FindsTheFirstOfAnIdInBooksOfEverySize)
{
    // With the repeated order the books hold 2 to 27 orders, which takes in 8, 16 and 24 and the
    // counts on either side of them.
    for (uint32_t count = 1; count <= 26; ++count) {
        for (uint32_t twice = 1; twice <= count; ++twice) {
            CISLDQuote ask;
            // Ids 1..count at rising prices (book order), then id `twice` again at the
            // worst price, behind all of them.
            for (uint32_t id = 1; id <= count; ++id)
                ask.AddOrder(id, 'S', 10 + id / 100.0, static_cast<int32_t>(id), 0);
            // The dearest of the others is 10.26, so 11 is always last. Size 999 marks this order,
            // as the others have their id, at most 26, as their size.
            ask.AddOrder(twice, 'S', 11, 999, 0);
            for (uint32_t id = 1; id <= count; ++id) {
                const ISLDQuoteEntry* found = ask.FindOrder(id);
                ASSERT_NE(found, nullptr) << count << " orders, id " << id;
                // For the id held twice, 999 here would mean that the search had found the later
                // order.
                EXPECT_EQ(found->size, static_cast<int32_t>(id)) << count << " orders, id " << id;
            }
            EXPECT_EQ(ask.FindOrder(count + 1), nullptr);
            // Removing the first of the twice-held id leaves the one behind.
            EXPECT_TRUE(ask.RemoveOrder(twice));
            // The id must still be found after one removal, so any index by id has to keep the
            // second order.
            ASSERT_NE(ask.FindOrder(twice), nullptr);
            EXPECT_EQ(ask.FindOrder(twice)->size, 999);
        }
    }
}

TEST(CArcaQuote, LevelsSumAndReduce)
{
    CArcaQuote bid;
    // Prices are whole numbers of ten-thousandths: 100000 is 10.0.
    ArcaQuoteEntry* level = bid.AddLevel(0x41524341, 'B', 100000, 100, 1);
    bid.AddLevel(0x42424242, 'B', 100000, 100, 2);
    ASSERT_EQ(bid.FindLevel(100000), level);
    // The second add raises the size to 100 + 100 = 200 and brings its time, 2, but the level
    // keeps the participant that opened it.
    EXPECT_EQ(level->size, 200);
    EXPECT_EQ(level->participantId, 0x41524341u);
    EXPECT_EQ(level->time, 2u);
    EXPECT_EQ(level->Price(), 10.0);
    EXPECT_EQ(bid.RemoveSize(100000, 200, 3), nullptr);
    EXPECT_EQ(bid.GetHead(), nullptr);

    bid.AddLevel(1, 'B', 100000, 200, 1);
    // Taking 300 from 200 removes the level, just as taking exactly 200 did, and leaves no
    // negative size.
    EXPECT_EQ(bid.RemoveSize(100000, 300, 3), nullptr);
    EXPECT_EQ(bid.GetHead(), nullptr);
    EXPECT_EQ(bid.RemoveSize(100000, 1, 3), nullptr); // no such level
}

TEST(CArcaQuote, OnePerPriceInSideOrderAndSumsStayInRange)
{
    CArcaQuote bid;
    CArcaQuote ask;
    // Best, worst, then middle for the bid, and worst, best, middle for the ask, so each side
    // inserts at the head, at the tail and in between.
    for (int32_t price : {100100, 99900, 100000}) {
        bid.AddLevel(1, 'B', price, 10, 0);
        ask.AddLevel(1, 'S', price, 10, 0);
    }
    std::vector<int32_t> bids, asks;
    for (const ArcaQuoteEntry* e = bid.GetHead(); e; e = e->next)
        bids.push_back(e->price);
    for (const ArcaQuoteEntry* e = ask.GetHead(); e; e = e->next)
        asks.push_back(e->price);
    EXPECT_EQ(bids, (std::vector<int32_t>{100100, 100000, 99900}));
    EXPECT_EQ(asks, (std::vector<int32_t>{99900, 100000, 100100}));

    ArcaQuoteEntry* level = ask.AddLevel(1, 'S', 5, INT32_MAX, 0);
    // The sum would overflow int32_t, so the size stops at INT32_MAX. The excess is not
    // remembered: taking 1 away then gives INT32_MAX - 1.
    ask.AddLevel(1, 'S', 5, INT32_MAX, 0);
    EXPECT_EQ(level->size, INT32_MAX);
    EXPECT_NE(ask.RemoveSize(5, 1, 0), nullptr);
    EXPECT_EQ(level->size, INT32_MAX - 1);
}

} // namespace
