#pragma once

#include "records/Notifier.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct itemPosition;

// The firm's exposure in one symbol: the position records that hold it long (cash and
// margin) and short and their share sums, valued as every screen values a position
// (`MarkOfSymbol`: an option at its own price times its contract size). The entry points
// at position records it does not own; the list is freed with them at every logon.
struct SymExpoObj
{
    std::string symbol;
    std::vector<const itemPosition*> longPositions;
    std::vector<const itemPosition*> shortPositions;
    // The positions on each side, found without a walk.
    std::unordered_set<const itemPosition*> heldLong;
    std::unordered_set<const itemPosition*> heldShort;
    int32_t longShares = 0;
    int32_t shortShares = 0;

    // Adds a position of this symbol to its side and its shares to the side's sum; other
    // symbols and types, and a position the side holds already, are ignored.
    void AddPosition(const itemPosition& position);
    // Puts the position on its side when it is not there yet and sums the side again,
    // so quantities changed in a held record are taken up.
    void UpdatePosition(const itemPosition& position);

    int32_t NetShares() const { return longShares - shortShares; }
    // The last price of one share (of one contract for an option); 0 without a quote.
    double Price() const;
    // The positions' market values, shorts counted negative.
    double Value() const;
};

// The exposure entries in creation order. An entry keeps its index until the list is
// freed, so screens may refer to entries by index.
const std::vector<std::unique_ptr<SymExpoObj>>& ExposureList();
bool IsExposureListBuilt();
// Builds the list, when it was not built since it was last freed, a part per call: an
// entry per symbol of every position stored at the first call, taking `positions` more
// of them each call; true once every one is in (IsExposureListBuilt). A position that
// joined its entry meanwhile (CreateExposure, UpdatePosition) is not added twice. The
// entries' market records are not made here (MakeMarketRecord).
bool BuildExposureListPart(size_t positions);
SymExpoObj* FindExposure(std::string_view symbol);
// The index of an entry in the list; -1 when it is not in it.
int ExposureIndex(const SymExpoObj* entry);
// A new entry holding the position, at the end of the list.
SymExpoObj* CreateExposure(const itemPosition& position);
// The symbol's market record, made when missing, which keeps its quotes from the first
// one on; none for an option, whose quotes go to its option record.
void MakeMarketRecord(std::string_view symbol);
// Deletes every entry and clears the built flag; the screen showing them is told first.
void FreeExposureList();
Notifier<>& ExposureListFreeing();

// Every entry's symbol, in the list's order.
std::vector<std::string> ExposureSymbols();
