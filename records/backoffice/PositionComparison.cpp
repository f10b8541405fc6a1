#include "records/backoffice/PositionComparison.h"

#include "records/StatusText.h"
#include "records/itemAccount.h"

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
    std::string key;
    key.reserve(account.size() + symbol.size() + 8);
    key.append(account).append(1, '\0').append(symbol).append(1, '\0').append(std::to_string(type));
    return key;
}

} // namespace

std::vector<OwnPosition> CollectOwnPositions(const std::set<std::string>& filter)
{
    std::vector<OwnPosition> own;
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
    return record.account + record.symbol + std::to_string(record.type == 3 ? 2 : record.type);
}

void PositionComparison::Aggregate(ClearingPosition&& record)
{
    std::string key = KeyOf(record);
    const auto found = m_records.find(key);
    if (found == m_records.end()) {
        m_records.emplace(std::move(key), std::move(record));
        return;
    }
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
    // The own positions by account, symbol and type, each key's entries in list order.
    std::unordered_map<std::string, std::vector<size_t>> index;
    index.reserve(own.size());
    for (size_t i = 0; i < own.size(); ++i)
        index[OwnMatchKey(own[i].account, TextOf(own[i].position.secsym), own[i].position.type)].push_back(i);
    std::unordered_map<std::string, size_t> used; // entries of a key already matched
    std::vector<bool> matched(own.size(), false);

    for (const auto& [key, stored] : m_records) {
        if (stored.quantity == 0)
            continue;
        ClearingPosition record = stored;
        if (record.type == 3)
            record.quantity = record.quantity == INT32_MIN ? INT32_MAX : -record.quantity;
        const std::string ownKey = OwnMatchKey(record.account, record.symbol, record.type);
        const auto entries = index.find(ownKey);
        if (entries == index.end() || used[ownKey] >= entries->second.size()) {
            m_fileOnly.push_back(std::move(record));
            continue;
        }
        const size_t at = entries->second[used[ownKey]++];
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
