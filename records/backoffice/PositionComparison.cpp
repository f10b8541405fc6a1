#include "records/backoffice/PositionComparison.h"

#include "records/StatusText.h"
#include "records/itemAccount.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

int32_t ClampedQuantity(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

int64_t QuantityMagnitude(int32_t value)
{
    return std::llabs(static_cast<int64_t>(value));
}

// Account, symbol and the exact type of a match.
std::string OwnMatchKey(std::string_view account, std::string_view symbol, int type)
{
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, type).ptr;
    std::string key;
    key.reserve(account.size() + symbol.size() + 2 + size_t(end - digits));
    key.append(account).append(1, '\0').append(symbol).append(1, '\0').append(digits, size_t(end - digits));
    return key;
}

} // namespace

std::vector<OwnPosition> CollectOwnPositions(const std::set<std::string>& filter)
{
    std::vector<OwnPosition> own;
    own.reserve(GetPositionCount());
    ForEachPosition([&](itemPosition& position) {
        if (position.initShares == 0)
            return;
        const itemAccount* account = FindAccount(position.accid);
        if (!account || account->IsCFD())
            return;
        std::string name(TextOf(account->main.name));
        if (filter.count(name))
            return;
        own.push_back({position, std::move(name)});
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

void PositionComparison::Aggregate(ClearingPosition&& record)
{
    const auto [found, added] = m_records.try_emplace(KeyOf(record), std::move(record));
    if (added)
        return;
    ClearingPosition& stored = found->second;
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
    m_records.clear();
    m_records.reserve(lines.size() / 4);
    for (size_t i = 0; i < lines.size(); ++i) {
        ClearingPosition record;
        switch (ReadClearingLine(layout, lines[i], context, record)) {
        case kLinePosition:
            Aggregate(std::move(record));
            break;
        case kLineWrongFile:
            outcome.wrongFile = true;
            return outcome;
        case kLineTooLong:
            outcome.refused.push_back("line " + std::to_string(i + 1) + ": " + std::string(lines[i]));
            break;
        default:
            break;
        }
    }
    return outcome;
}

void PositionComparison::Compare(std::vector<OwnPosition> own, bool signedQuantities)
{
    m_mismatches.clear();
    m_fileOnly.clear();
    m_ownOnly.clear();
    // The own positions by account, symbol and type: the first unmatched entry of a key,
    // and after each entry the next one of its key, in list order.
    constexpr size_t kNone = SIZE_MAX;
    std::unordered_map<std::string, size_t> first;
    first.reserve(own.size());
    std::vector<size_t> next(own.size(), kNone);
    for (size_t i = own.size(); i-- > 0;) {
        const auto [at, added] =
            first.try_emplace(OwnMatchKey(own[i].account, TextOf(own[i].position.secsym), own[i].position.type), i);
        if (!added) {
            next[i] = at->second;
            at->second = i;
        }
    }
    std::vector<bool> matched(own.size(), false);

    // The records in ascending key order.
    std::vector<const std::pair<const std::string, ClearingPosition>*> ordered;
    ordered.reserve(m_records.size());
    for (const auto& entry : m_records)
        ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    for (const auto* entry : ordered) {
        const ClearingPosition& stored = entry->second;
        if (stored.quantity == 0)
            continue;
        ClearingPosition record = stored;
        if (record.type == 3)
            record.quantity = record.quantity == INT32_MIN ? INT32_MAX : -record.quantity;
        const auto head = first.find(OwnMatchKey(record.account, record.symbol, record.type));
        if (head == first.end() || head->second == kNone) {
            m_fileOnly.push_back(std::move(record));
            continue;
        }
        const size_t at = head->second;
        head->second = next[at];
        matched[at] = true;
        const int32_t shares = own[at].position.initShares;
        const bool differ = signedQuantities ? shares != record.quantity
                                             : QuantityMagnitude(shares) != QuantityMagnitude(record.quantity);
        if (differ)
            m_mismatches.push_back({std::move(record), shares});
    }
    for (size_t i = 0; i < own.size(); ++i)
        if (!matched[i])
            m_ownOnly.push_back(std::move(own[i]));
}

bool ClearingToPosition(const ClearingPosition& record, itemPosition& out,
                        const std::function<bool(const ClearingPosition&)>& convertNegative)
{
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
    int type = record.type;
    int32_t quantity = record.quantity;
    if (quantity < 0) {
        if (!convertNegative || !convertNegative(record))
            return false;
        type = type == 3 ? 2 : 3;
        quantity = quantity == INT32_MIN ? INT32_MAX : -quantity;
    }
    if (record.price < 0)
        return false;
    built.type = static_cast<uint8_t>(type);
    built.initShares = quantity;
    built.initPrice = record.price;
    out = built;
    return true;
}
