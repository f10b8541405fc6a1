/*
 * Keeps one side of a market-maker book as a doubly linked list sorted by price. Update does
 * nearly all the work: it looks for the participant's entry and for the place of the new price,
 * then adds, rewrites, moves or removes the entry through Unlink and InsertBefore. The entries of
 * all books are chunks of one shared pool, which takes them back when they are removed.
 */
#include "records/depth/CQuoteLst.h"

#include "records/depth/BookEntryPool.h"

#include <new>

namespace {

BookEntryPool& QuoteLstEntryPool()
{
    static BookEntryPool pool(sizeof(QuoteLstEntry), 10230);
    return pool;
}

// True when a book entry at `price` is where an entry at `newPrice` goes in front of:
// on the bid side the first price at or below it, on the ask side at or above it.
bool IsInsertionPoint(int side, double price, double newPrice)
{
    return side == 0 ? price <= newPrice : price >= newPrice;
}

} // namespace

void CQuoteLst::InitPool()
{
    QuoteLstEntryPool();
}

CQuoteLst::~CQuoteLst()
{
    RemoveAll();
}

// Does not free the entry: Update either puts it back into the pool or inserts it again.
void CQuoteLst::Unlink(QuoteLstEntry* entry)
{
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        m_head = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    entry->next = entry->previous = nullptr;
}

void CQuoteLst::InsertBefore(QuoteLstEntry* entry, QuoteLstEntry* position)
{
    if (!position) { // after the last entry
        QuoteLstEntry* last = m_head;
        while (last && last->next)
            last = last->next;
        entry->previous = last;
        entry->next = nullptr;
        if (last)
            last->next = entry;
        else
            m_head = entry;
        return;
    }
    entry->next = position;
    entry->previous = position->previous;
    if (position->previous)
        position->previous->next = entry;
    else
        m_head = entry;
    position->previous = entry;
}

QuoteLstEntry* CQuoteLst::Update(int side, uint32_t participantId, uint32_t flags, double price, int32_t size,
                                 uint32_t time)
{
    const bool complete = (flags & QuoteLstEntry::kComplete) != 0;
    const bool priceGiven = complete || (flags & QuoteLstEntry::kPriceGiven) != 0;

    QuoteLstEntry* found = nullptr;
    QuoteLstEntry* insertAt = nullptr;
    QuoteLstEntry* entry = m_head;
    // One walk looks for both things. The place is judged by the prices before the update, so
    // insertAt can be the participant's own entry.
    if (priceGiven) {
        for (; entry; entry = entry->next) {
            if (!found && entry->participantId == participantId)
                found = entry;
            if (IsInsertionPoint(side, entry->price, price)) {
                insertAt = entry;
                entry = entry->next;
                break;
            }
        }
    }
    // When the place was found first, or no price came, only the participant is still looked for,
    // from where the first walk stopped.
    for (; entry && !found; entry = entry->next) {
        if (entry->participantId == participantId)
            found = entry;
    }

    if (!found) {
        if (!complete || price == 0 || size == 0)
            return nullptr;
        void* chunk = QuoteLstEntryPool().Get();
        if (!chunk)
            return nullptr;
        auto* added = new (chunk) QuoteLstEntry{participantId, flags, price, size, time, nullptr, nullptr};
        InsertBefore(added, insertAt);
        return added;
    }

    if (complete) {
        found->price = price;
        found->size = size;
        found->time = time;
        found->flags = flags;
    } else {
        if (flags & QuoteLstEntry::kPriceGiven)
            found->price = price;
        if (flags & QuoteLstEntry::kSizeGiven)
            found->size = size;
        if (flags & QuoteLstEntry::kTimeGiven)
            found->time = time;
        // Without a new condition the old letter stays and only the change bits are replaced:
        // 0x8043 stored and 0x0400 received give 0x0443.
        found->flags = (flags & QuoteLstEntry::kConditionGiven) ? flags : (found->flags & 0xFF) | (flags & ~0xFFu);
    }
    if (found->price == 0 || found->size == 0) {
        Unlink(found);
        QuoteLstEntryPool().Put(found);
        return nullptr;
    }
    // An entry that is its own insertion point stays where it is: in a bid list of 10.03, 10.01,
    // 10.00, raising 10.01 to 10.02 leaves it second.
    if (!priceGiven || found == insertAt)
        return found;
    Unlink(found);
    InsertBefore(found, insertAt);
    return found;
}

void CQuoteLst::RemoveAll()
{
    for (QuoteLstEntry* entry = m_head; entry;) {
        // Read first, since Put hands the entry's memory back.
        QuoteLstEntry* next = entry->next;
        QuoteLstEntryPool().Put(entry);
        entry = next;
    }
    m_head = nullptr;
}

int CQuoteLst::GetCount()
{
    int count = 0;
    for (const QuoteLstEntry* entry = m_head; entry; entry = entry->next)
        ++count;
    return count;
}
