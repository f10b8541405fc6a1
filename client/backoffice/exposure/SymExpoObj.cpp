/*
 * Groups the stored positions by symbol into one shared list, where each entry keeps its long and
 * short positions with their share totals. BuildExposureListPart fills the list in slices over
 * repeated calls, and after that single positions are added or updated through their entry. A map
 * from symbol to index serves the lookups. FreeExposureList tells its listeners first, then
 * empties everything, and a new build can start.
 */
#include "client/backoffice/exposure/SymExpoObj.h"

#include "records/IssueInfo.h"
#include "records/itemPosition.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace symexpo {
namespace {

// The entries, and each one's place by its symbol: a position's change finds its entry
// without walking the list.
struct List
{
    // Entries are held by pointer, so their addresses survive the vector's growth. They are only
    // appended until the whole list is freed, which keeps the indexes in placeOf right.
    std::vector<std::unique_ptr<SymExpoObj>> entries;
    std::unordered_map<std::string, size_t> placeOf;
    // A build under way: the stored positions as they were at its start, and the next
    // one to add. The records stay where they are until the list is freed.
    std::vector<itemPosition*> toAdd;
    size_t nextToAdd = 0;
    bool building = false;
    bool built = false;
};

List& TheList()
{
    static List list;
    return list;
}

// The length is bounded by the array, so a symbol that fills it without a closing zero is still
// read correctly. The view points into the record and must not outlive it.
std::string_view SymbolOf(const itemPosition& position)
{
    return {position.secsym, strnlen(position.secsym, sizeof position.secsym)};
}

int32_t SumShares(const std::vector<const itemPosition*>& positions)
{
    int32_t sum = 0;
    for (const itemPosition* position : positions)
        sum += position->shares;
    return sum;
}

SymExpoObj& AppendEntry(std::string_view symbol)
{
    auto entry = std::make_unique<SymExpoObj>();
    entry->symbol = std::string(symbol);
    List& list = TheList();
    // Runs before the append, so the size is the new entry's index: with 3 entries it is 3. A
    // symbol already in the map keeps its first place.
    list.placeOf.try_emplace(entry->symbol, list.entries.size());
    return *list.entries.emplace_back(std::move(entry));
}

// The index of the first entry of the symbol; -1 when none.
int PlaceOf(std::string_view symbol)
{
    const List& list = TheList();
    const auto it = list.placeOf.find(std::string(symbol));
    return it == list.placeOf.end() ? -1 : static_cast<int>(it->second);
}

} // namespace
} // namespace symexpo

// Counts a position once: the held sets turn away a repeat before its shares are added. Another
// symbol's position, or one neither long nor short, is ignored.
void SymExpoObj::AddPosition(const itemPosition& position)
{
    if (symexpo::SymbolOf(position) != symbol)
        return;
    if (position.IsLong()) {
        if (!heldLong.insert(&position).second)
            return;
        longShares += position.shares;
        longPositions.push_back(&position);
    } else if (position.IsShortPosition()) {
        if (!heldShort.insert(&position).second)
            return;
        shortShares += position.shares;
        shortPositions.push_back(&position);
    }
}

// The record already has its new share count and the old one isn't kept, so the side is summed
// afresh. With longs of 300 and 200, a change of the 200 to 500 gives 800. A position not yet held
// is added first.
void SymExpoObj::UpdatePosition(const itemPosition& position)
{
    const bool isLong = position.IsLong();
    std::vector<const itemPosition*>& side = isLong ? longPositions : shortPositions;
    if ((isLong ? heldLong : heldShort).insert(&position).second)
        side.push_back(&position);
    (isLong ? longShares : shortShares) = symexpo::SumShares(side);
}

// A symbol without a mark is priced at 0.
double SymExpoObj::Price() const
{
    const std::optional<PositionMark> mark = MarkOfSymbol(symbol);
    return mark ? mark->last : 0;
}

double SymExpoObj::Value() const
{
    double value = 0;
    for (const auto* side : {&longPositions, &shortPositions})
        for (const itemPosition* position : *side)
            value += position->GetMarketValue(1, true);
    return value;
}

const std::vector<std::unique_ptr<SymExpoObj>>& ExposureList()
{
    return symexpo::TheList().entries;
}

bool IsExposureListBuilt()
{
    return symexpo::TheList().built;
}

// Adds up to `positions` records per call and returns true once the list is complete. For 2500
// records in parts of 1000 the calls return false, false, true. The count must be above zero, or a
// build with records left makes no progress.
bool BuildExposureListPart(size_t positions)
{
    symexpo::List& list = symexpo::TheList();
    if (list.built)
        return true;
    // The exchange returns the old flag, so the stored positions are collected only on the first
    // call of a build.
    if (!std::exchange(list.building, true)) {
        list.toAdd.reserve(size_t(GetPositionCount()));
        ForEachPosition([&list](itemPosition& position) { list.toAdd.push_back(&position); });
    }
    const size_t end = std::min(list.toAdd.size(), list.nextToAdd + positions);
    for (; list.nextToAdd < end; ++list.nextToAdd) {
        const itemPosition& position = *list.toAdd[list.nextToAdd];
        const std::string_view symbol = symexpo::SymbolOf(position);
        SymExpoObj* entry = FindExposure(symbol);
        if (!entry)
            entry = &symexpo::AppendEntry(symbol);
        // A position that got its entry through CreateExposure during the build is not counted
        // again here, because AddPosition knows it.
        entry->AddPosition(position);
    }
    if (list.nextToAdd < list.toAdd.size())
        return false;
    list.toAdd = {};
    list.nextToAdd = 0;
    list.building = false;
    list.built = true;
    return true;
}

SymExpoObj* FindExposure(std::string_view symbol)
{
    const int index = symexpo::PlaceOf(symbol);
    return index < 0 ? nullptr : symexpo::TheList().entries[size_t(index)].get();
}

// The symbol leads to its first entry only, so the pointers are compared too: null, or an entry
// that isn't the one found, gives -1.
int ExposureIndex(const SymExpoObj* entry)
{
    const int index = entry ? symexpo::PlaceOf(entry->symbol) : -1;
    return index >= 0 && symexpo::TheList().entries[size_t(index)].get() == entry ? index : -1;
}

// Appends without looking for an existing entry, so call it only after FindExposure returned null.
// A second entry of the symbol would be listed but not found by symbol.
SymExpoObj* CreateExposure(const itemPosition& position)
{
    SymExpoObj& entry = symexpo::AppendEntry(symexpo::SymbolOf(position));
    entry.AddPosition(position);
    return &entry;
}

void MakeMarketRecord(std::string_view symbol)
{
    // A stock's quotes are kept from the first one on; an option's go to its option record.
    if (symbol.empty() || symbol.front() != '+')
        GetIssueInfo(symbol, 1);
}

void FreeExposureList()
{
    // Listeners are called while the entries still exist, so they can drop their pointers before
    // these dangle.
    ExposureListFreeing()();
    symexpo::List& list = symexpo::TheList();
    list.entries.clear();
    list.placeOf.clear();
    list.toAdd = {};
    list.nextToAdd = 0;
    list.building = false;
    list.built = false;
}

Notifier<>& ExposureListFreeing()
{
    static Notifier<> notifier;
    return notifier;
}

// Returns copies in list order, which stay valid after the list is freed.
std::vector<std::string> ExposureSymbols()
{
    std::vector<std::string> symbols;
    symbols.reserve(symexpo::TheList().entries.size());
    for (const auto& entry : symexpo::TheList().entries)
        symbols.push_back(entry->symbol);
    return symbols;
}
