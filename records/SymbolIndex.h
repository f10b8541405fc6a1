#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

// Records by symbol for the decoders' hot paths (the market records, the stored trades
// of each symbol): an open-addressed table probed linearly, so that finding a symbol is
// a hash over its few words, one slot read and one compare. Kept at most a quarter full,
// so that nearly every symbol sits in its home slot and the probe loop ends where the
// processor expects it to. A slot is eight bytes (the hash and the record's place in a
// dense list of the records), so the table of a full listing stays small. The index only
// points into the records; it owns none. A record keeps its symbol in `symbol`,
// zero-filled to the array's end, with room for at least one zero behind the longest
// symbol.
template <class Record>
class BasicSymbolIndex
{
public:
    // The hash of a symbol of 1 to 25 bytes; never 0, the mark of an empty slot.
    static uint32_t Hash(std::string_view symbol)
    {
        uint64_t h = symbol.size();
        ForEachWord(symbol.data(), symbol.size(), [&h](uint64_t word) { h = (h ^ word) * 0x9E3779B97F4A7C15u; });
        return static_cast<uint32_t>(h >> 32 ^ h) | 1;
    }

    Record* Find(std::string_view symbol, uint32_t hash) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = Home(hash);; i = (i + 1) & m_mask) {
            const Slot slot = m_slots[i];
            if (slot.hash == hash) {
                Record* record = m_records[slot.record];
                if (SameSymbol(record->symbol, symbol))
                    return record;
            } else if (slot.hash == 0) {
                return nullptr;
            }
        }
    }

    void Add(Record* record, uint32_t hash)
    {
        if ((m_records.size() + 1) * 4 > m_slots.size())
            Grow();
        Place(static_cast<uint32_t>(m_records.size()), hash);
        m_records.push_back(record);
    }

    void Clear()
    {
        std::vector<Slot>().swap(m_slots);
        std::vector<Record*>().swap(m_records);
        m_mask = 0;
    }

private:
    struct Slot
    {
        uint32_t hash = 0;
        uint32_t record = 0; // place in m_records
    };

    template <class Word>
    static Word Load(const char* bytes)
    {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    // A symbol (1 to 25 bytes) read a word at a time: from eight bytes on, a word per
    // eight bytes from the start, the last word being the symbol's last eight bytes
    // (overlapping the word before unless the length is a multiple of eight); from four
    // bytes on, the first and the last four; below, the first, middle and last byte.
    // Every byte is read, and no byte outside the symbol.
    template <class Visit>
    static void ForEachWord(const char* bytes, size_t length, Visit visit)
    {
        if (length >= 8) {
            for (size_t at = 0; at + 8 < length; at += 8)
                visit(Load<uint64_t>(bytes + at));
            visit(Load<uint64_t>(bytes + length - 8));
        } else if (length >= 4) {
            visit(uint64_t{Load<uint32_t>(bytes)} << 32 | Load<uint32_t>(bytes + length - 4));
        } else {
            visit(uint64_t{static_cast<uint8_t>(bytes[0])} << 16 | uint64_t{static_cast<uint8_t>(bytes[length / 2])} << 8
                  | static_cast<uint8_t>(bytes[length - 1]));
        }
    }

    // The record's symbol (zero-filled to its end) against one, with the same reads: the
    // words compare in a few steps where a byte loop would take one per letter.
    static bool SameSymbol(const char* held, std::string_view symbol)
    {
        const size_t length = symbol.size();
        if (held[length] != '\0')
            return false;
        const char* bytes = symbol.data();
        if (length >= 8) {
            for (size_t at = 0; at + 8 < length; at += 8) {
                if (Load<uint64_t>(held + at) != Load<uint64_t>(bytes + at))
                    return false;
            }
            return Load<uint64_t>(held + length - 8) == Load<uint64_t>(bytes + length - 8);
        }
        if (length >= 4)
            return Load<uint32_t>(held) == Load<uint32_t>(bytes)
                && Load<uint32_t>(held + length - 4) == Load<uint32_t>(bytes + length - 4);
        return held[0] == bytes[0] && held[length / 2] == bytes[length / 2] && held[length - 1] == bytes[length - 1];
    }

    // Symbols that differ in their last letter differ mostly in the hash's high bits:
    // folded down, they spread over the table instead of crowding neighbouring slots.
    size_t Home(uint32_t hash) const { return (hash ^ hash >> 15) & m_mask; }

    void Place(uint32_t record, uint32_t hash)
    {
        size_t i = Home(hash);
        while (m_slots[i].hash != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = {hash, record};
    }

    void Grow()
    {
        const size_t size = std::max<size_t>(4096, m_slots.size() * 2);
        const std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
        m_mask = size - 1;
        for (const Slot& slot : old) {
            if (slot.hash != 0)
                Place(slot.record, slot.hash);
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Record*> m_records;
    size_t m_mask = 0;
};

struct IssueInfo;
using SymbolIndex = BasicSymbolIndex<IssueInfo>;
