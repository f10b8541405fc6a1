#pragma once

#include <cstdint>

// One participant's quote in a market-maker book.
struct QuoteLstEntry
{
    // Bits 8 to 15 of the flag word: what the last update carried.
    static constexpr uint32_t kAskSide = 0x100;
    static constexpr uint32_t kPriceGiven = 0x200;
    static constexpr uint32_t kSizeGiven = 0x400;
    static constexpr uint32_t kConditionGiven = 0x2000;
    static constexpr uint32_t kTimeGiven = 0x4000;
    static constexpr uint32_t kComplete = 0x8000;

    uint32_t participantId; // up to four characters of the participant's code
    uint32_t flags;         // low byte: condition letter ('C' closed); bits 8-15: change bits
    double price;
    int32_t size;
    uint32_t time; // server time
    QuoteLstEntry* next;     // worse price
    QuoteLstEntry* previous; // better price

    char Condition() const { return static_cast<char>(flags & 0xFF); }
};

// The market-maker book of one side: one entry per participant, best price first (bid
// descending, ask ascending); an entry inserted or moved to a price goes in front of the
// entries already there. Entries come from a process-wide pool.
// No lock: the books live on the main thread, where the quote connection's decoders
// write them and the screens read them from the head.
class CQuoteLst
{
public:
    CQuoteLst() = default;
    virtual ~CQuoteLst();
    CQuoteLst(const CQuoteLst&) = delete;
    CQuoteLst& operator=(const CQuoteLst&) = delete;

    // Applies one participant's update on side 0 (bid) or 1 (ask). Returns the entry as
    // it is afterwards, or null when nothing is kept: an unknown participant without a
    // complete update, a complete one with price or size 0, or an entry whose price or
    // size became 0 (it is removed). A price change moves the entry to its new place.
    QuoteLstEntry* Update(int side, uint32_t participantId, uint32_t flags, double price, int32_t size, uint32_t time);
    // Best entry, or null.
    QuoteLstEntry* GetHead() const { return m_head; }
    void RemoveAll();
    int GetCount();

    static int IsActive(const QuoteLstEntry* entry) { return entry->Condition() != 'C' ? 1 : 0; }

    // Sets up the entries' pool (start-up); later calls do nothing.
    static void InitPool();

private:
    void Unlink(QuoteLstEntry* entry);
    void InsertBefore(QuoteLstEntry* entry, QuoteLstEntry* position);

    QuoteLstEntry* m_head = nullptr;
};
