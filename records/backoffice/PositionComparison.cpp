#include "records/backoffice/PositionComparison.h"

#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "records/backoffice/ClearingLineReaders.h"
#include "records/itemAccount.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

int32_t ClampedQuantity(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

int64_t QuantityMagnitude(int32_t value)
{
    return std::llabs(static_cast<int64_t>(value));
}

// The own positions by account, symbol and exact type, the key of a match: for each key
// its first unmatched entry, and after each entry the next one of its key, in list order.
// An open-addressing table of entry indexes, so that a look-up reads one slot and the
// entry it names instead of walking a node chain. The slots are read in no order:
// callers that know their next keys have their slots loaded ahead.
class OwnPositionIndex
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    // How many keys ahead a slot is loaded.
    static constexpr size_t kAhead = 16;

    explicit OwnPositionIndex(const std::vector<OwnPosition>& own) : m_own(own), m_next(own.size(), kNone)
    {
        size_t capacity = 16;
        while (capacity < own.size() * 2)
            capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
        std::vector<uint64_t> hashes(own.size());
        for (size_t i = 0; i < own.size(); ++i)
            hashes[i] = Hash(own[i].account, TextOf(own[i].position.secsym), own[i].position.type);
        for (size_t i = own.size(); i-- > 0;) {
            if (i >= kAhead)
                Prefetch(hashes[i - kAhead]);
            const OwnPosition& entry = own[i];
            const uint64_t hash = hashes[i];
            Slot& slot = SlotOf(hash, entry.account, TextOf(entry.position.secsym), entry.position.type);
            if (slot.key == kNone) {
                slot.tag = uint32_t(hash >> 32);
                slot.key = uint32_t(i);
            } else {
                m_next[i] = slot.head;
            }
            slot.head = uint32_t(i);
        }
    }

    static uint64_t Hash(std::string_view account, std::string_view symbol, int type)
    {
        const std::hash<std::string_view> text;
        uint64_t h = text(account) ^ (text(symbol) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(uint32_t(type)) << 56);
        h *= 0xC2B2AE3D27D4EB4Full;
        return h ^ (h >> 31);
    }

    // Starts loading the slot of a key looked up soon.
    void Prefetch(uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // The first unmatched entry of the key (of hash `hash`), matched from now on; kNone
    // when none is left.
    uint32_t Take(uint64_t hash, std::string_view account, std::string_view symbol, int type)
    {
        Slot& slot = SlotOf(hash, account, symbol, type);
        const uint32_t at = slot.head;
        if (at != kNone)
            slot.head = m_next[at];
        return at;
    }

private:
    struct Slot
    {
        uint32_t tag = 0;
        uint32_t key = kNone;  // an entry of the key; kNone for a free slot
        uint32_t head = kNone; // the key's first unmatched entry
    };

    // The key's slot, or the free slot where it would go.
    Slot& SlotOf(uint64_t hash, std::string_view account, std::string_view symbol, int type)
    {
        const auto tag = uint32_t(hash >> 32);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.key == kNone)
                return slot;
            const OwnPosition& entry = m_own[slot.key];
            if (slot.tag == tag && entry.position.type == type && entry.account == account &&
                TextOf(entry.position.secsym) == symbol)
                return slot;
        }
    }

    const std::vector<OwnPosition>& m_own;
    std::vector<uint32_t> m_next;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

} // namespace

std::vector<OwnPosition> CollectOwnPositions(const std::set<std::string>& filter)
{
    std::vector<OwnPosition> own;
    own.reserve(GetPositionCount());
    // The store keeps an account's positions together: its account is looked up and
    // judged once for each run of them.
    uint32_t accountId = 0;
    bool taken = false; // FindAccount(0) finds none
    std::string name;
    ForEachPosition([&](itemPosition& position) {
        if (position.initShares == 0)
            return;
        if (position.accid != accountId) {
            accountId = position.accid;
            const itemAccount* account = FindAccount(accountId);
            taken = account && !account->IsCFD();
            if (taken) {
                name = TextOf(account->main.name);
                taken = !filter.count(name);
            }
        }
        if (taken)
            own.push_back({position, name});
    });
    return own;
}

std::string PositionComparison::KeyOf(const ClearingPosition& record)
{
    char type[16];
    const char* end = std::to_chars(type, type + sizeof type, record.type == 3 ? 2 : record.type).ptr;
    std::string key;
    key.reserve(record.account.size() + record.symbol.size() + size_t(end - type));
    return key.append(record.account).append(record.symbol).append(type, size_t(end - type));
}

void PositionComparison::Aggregate(ClearingPosition&& record, RecordEntry*& previous)
{
    // Keys write a short as margin, and aggregating moves a record only between the two.
    const auto keyType = [](int type) { return type == 3 ? 2 : type; };
    if (!previous || keyType(previous->second.type) != keyType(record.type) ||
        previous->second.account != record.account || previous->second.symbol != record.symbol) {
        const auto [found, added] = m_records.try_emplace(KeyOf(record), std::move(record));
        previous = &*found;
        if (added)
            return;
    }
    ClearingPosition& stored = previous->second;
    stored.quantity = ClampedQuantity(static_cast<int64_t>(stored.quantity) + record.quantity);
    if (stored.quantity < 0)
        stored.type = 3;
    else if (stored.type == 3)
        stored.type = 2; // a short that the margin lines outweigh is a margin holding
}

PositionComparison::LoadOutcome PositionComparison::Load(const std::vector<std::string_view>& lines,
                                                         ClearingLayout layout, const ClearingReadContext& context)
{
    LoadOutcome outcome;
    StartLoad(lines.size());
    LoadLines(lines, 0, lines.size(), layout, context, outcome);
    return outcome;
}

void PositionComparison::StartLoad(size_t expectedLines)
{
    m_records.clear();
    m_records.reserve(expectedLines / 4);
    m_previous = nullptr;
}

bool PositionComparison::LoadLines(const std::vector<std::string_view>& lines, size_t from, size_t to,
                                   ClearingLayout layout, const ClearingReadContext& context, LoadOutcome& outcome)
{
    // A file lists the lines of a position one after another.
    for (size_t i = from; i < to && i < lines.size(); ++i) {
        ClearingPosition record;
        const int result = ReadClearingLine(layout, lines[i], context, record);
        switch (result) {
        case kLinePosition:
            Aggregate(std::move(record), m_previous);
            break;
        case kLineWrongFile:
            outcome.wrongFile = true;
            return false;
        case kLineRefused:
            outcome.refused.push_back({i, record.refusedField, std::move(record.refusedWhy)});
            break;
        case kLineTitle:
            outcome.titles.push_back(i);
            break;
        default:
            break;
        }
    }
    return true;
}

void PositionComparison::Compare(std::vector<OwnPosition> own, bool signedQuantities)
{
    m_mismatches.clear();
    m_fileOnly.clear();
    m_ownOnly.clear();
    OwnPositionIndex index(own);
    std::vector<bool> matched(own.size(), false);

    // The records in ascending key order.
    std::vector<const RecordEntry*> ordered;
    ordered.reserve(m_records.size());
    for (const auto& entry : m_records)
        ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<uint64_t> hashes(ordered.size());
    for (size_t k = 0; k < ordered.size(); ++k) {
        const ClearingPosition& record = ordered[k]->second;
        hashes[k] = OwnPositionIndex::Hash(record.account, record.symbol, record.type);
    }

    for (size_t k = 0; k < ordered.size(); ++k) {
        if (k + OwnPositionIndex::kAhead < ordered.size())
            index.Prefetch(hashes[k + OwnPositionIndex::kAhead]);
        const ClearingPosition& stored = ordered[k]->second;
        if (stored.quantity == 0)
            continue;
        // A short's lines sum to a negative quantity: the record listed holds it positive.
        const int32_t quantity =
            stored.type != 3 ? stored.quantity : stored.quantity == INT32_MIN ? INT32_MAX : -stored.quantity;
        const auto listed = [&stored, quantity] {
            ClearingPosition record = stored;
            record.quantity = quantity;
            return record;
        };
        const uint32_t at = index.Take(hashes[k], stored.account, stored.symbol, stored.type);
        if (at == OwnPositionIndex::kNone) {
            m_fileOnly.push_back(listed());
            continue;
        }
        matched[at] = true;
        const int32_t shares = own[at].position.initShares;
        const bool differ = signedQuantities ? shares != quantity
                                             : QuantityMagnitude(shares) != QuantityMagnitude(quantity);
        if (differ)
            m_mismatches.push_back({listed(), shares});
    }
    // The unmatched positions keep their places in the list, closed up.
    size_t kept = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (matched[i])
            continue;
        if (kept != i)
            own[kept] = std::move(own[i]);
        ++kept;
    }
    own.erase(own.begin() + std::ptrdiff_t(kept), own.end());
    m_ownOnly = std::move(own);
}

bool ClearingToPosition(const ClearingPosition& record, itemPosition& out,
                        const std::function<bool(const ClearingPosition&)>& convertNegative, std::string& why)
{
    why.clear();
    itemPosition built;
    const itemAccount* account = FindAccountByName(record.account);
    if (!account)
        return false;
    built.accid = account->main.id;
    built.brid = account->main.branchId;
    if (record.symbol.empty() || record.symbol.size() > ClearingPosition::kMaxSymbol)
        return false;
    CopyText(built.secsym, record.symbol);
    if (record.type < 1 || record.type > 3 || record.quantity == 0)
        return false;
    // Asked before the quantity's question: a price no position may hold is told, never sent.
    why = RangeRefusal(OrderField::HeldPrice, record.price);
    if (!why.empty())
        return false;
    int type = record.type;
    int32_t quantity = record.quantity;
    if (quantity < 0) {
        if (!convertNegative || !convertNegative(record))
            return false;
        type = type == 3 ? 2 : 3;
        quantity = quantity == INT32_MIN ? INT32_MAX : -quantity;
    }
    built.type = static_cast<uint8_t>(type);
    built.initShares = quantity;
    built.initPrice = record.price;
    out = built;
    return true;
}
