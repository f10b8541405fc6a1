#pragma once

#include "records/backoffice/ClearingPosition.h"
#include "records/itemPosition.h"

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A private copy of one of the firm's positions with its account's name.
struct OwnPosition
{
    itemPosition position;
    std::string account;
};

// The firm's positions to reconcile, by their initial shares (the holding the firm
// carried into the day, which the file's quantity corrects): every stored position
// with initial shares whose account is known, is not a CFD account and is not named
// in `filter`, in the store's order.
std::vector<OwnPosition> CollectOwnPositions(const std::set<std::string>& filter);

// Reconciles a position file with the firm's own positions. The file's lines are read
// into records aggregated by account, symbol and type (margin and short of one account
// and symbol fall together); the records are then walked in key order and matched
// against the own positions, which gives three lists: quantities that differ, records
// only the file has and positions only the firm has.
class PositionComparison
{
public:
    struct Mismatch
    {
        ClearingPosition file;
        int32_t own = 0;
    };
    struct RefusedLine
    {
        size_t index = 0; // in the lines loaded
        std::string field, why;
        bool operator==(const RefusedLine&) const = default;
    };
    struct LoadOutcome
    {
        bool wrongFile = false;
        // The lines that do not read or fit a record, in file order; none of them is taken.
        std::vector<RefusedLine> refused;
        // The title lines skipped (indexes in the lines loaded), in file order.
        std::vector<size_t> titles;
    };

    // Reads and aggregates the lines with the layout's reader; stops at a line that
    // says the file is of another kind (the records read so far are kept). A position
    // line of more fields than its layout reads is refused (a grouped number, "1,000",
    // adds one), whichever line of the file it is.
    LoadOutcome Load(const std::vector<std::string_view>& lines, ClearingLayout layout,
                     const ClearingReadContext& context);
    // The same in parts, so that a long file is read a part per turn of the event loop:
    // StartLoad forgets the records, each LoadLines reads lines[from, to) (the parts in
    // file order) into `outcome`; false once a line said the file is of another kind.
    void StartLoad(size_t expectedLines);
    bool LoadLines(const std::vector<std::string_view>& lines, size_t from, size_t to, ClearingLayout layout,
                   const ClearingReadContext& context, LoadOutcome& outcome);
    // Matches the aggregated records against `own`. Clearing files compare the
    // quantities without their signs, saved files as signed numbers.
    void Compare(std::vector<OwnPosition> own, bool signedQuantities);

    // The aggregated records by key ("%s%s%d", short written as margin); Compare walks
    // them in ascending key order, byte by byte.
    const std::unordered_map<std::string, ClearingPosition>& Records() const { return m_records; }
    const std::vector<Mismatch>& Mismatches() const { return m_mismatches; }
    const std::vector<ClearingPosition>& FileOnly() const { return m_fileOnly; }
    const std::vector<OwnPosition>& OwnOnly() const { return m_ownOnly; }

    static std::string KeyOf(const ClearingPosition& record);

private:
    using RecordEntry = std::pair<const std::string, ClearingPosition>;
    // Adds a line's record to the one of its key; `previous` is the entry the line
    // before went to, tried before the table, and is set to this line's.
    void Aggregate(ClearingPosition&& record, RecordEntry*& previous);

    std::unordered_map<std::string, ClearingPosition> m_records;
    // The entry the last line read went to.
    RecordEntry* m_previous = nullptr;
    std::vector<Mismatch> m_mismatches;
    std::vector<ClearingPosition> m_fileOnly;
    std::vector<OwnPosition> m_ownOnly;
};

// The position a file record stands for (the quantity as initial shares, the price as
// initial price), with the account's id and branch; false (nothing built) for an
// unknown account, an empty symbol or one over 25 characters, a type outside 1 to 3, a
// zero quantity, or a price no position holds (below 0 or past the largest price), for
// which `why` says so ("Price must be from 0 to 9999999999."); `why` is empty
// otherwise. A negative quantity is converted (cash or margin to short, short to margin,
// the quantity negated) only when `convertNegative` agrees.
bool ClearingToPosition(const ClearingPosition& record, itemPosition& out,
                        const std::function<bool(const ClearingPosition&)>& convertNegative, std::string& why);
