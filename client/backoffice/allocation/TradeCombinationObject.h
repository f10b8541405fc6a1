#pragma once

#include "records/itemTrade.h"

#include <memory>
#include <vector>

// Several executed trades of one house account in one symbol and side, merged into one
// quantity at one average price, and the trades that hand that quantity out to the
// house account's sub-accounts. The source trades are held by id and looked up in the
// trade table when used, so a trade that left the table is skipped.
//
// While a combination lives uncommitted its source trades carry the in-combination
// mark (bit 22) in memory, so no other combination offers them; destroying it
// uncommitted takes the marks off again. Commit sends everything once.
class TradeCombinationObject
{
public:
    // Status bits of combined trades.
    static constexpr uint32_t kCommittedSource = 1u << 21, kInCombination = 1u << 22;

    TradeCombinationObject() = default;
    virtual ~TradeCombinationObject();
    TradeCombinationObject(const TradeCombinationObject&) = delete;
    TradeCombinationObject& operator=(const TradeCombinationObject&) = delete;

    // `amount` / `shares` rounded half up to 3 decimals; 0 for no shares.
    static double RoundedAverage(double amount, double shares);

    void AddSourceTrade(const itemTrade& trade) { m_sources.push_back(trade.tradeid); }
    const std::vector<uint32_t>& SourceTrades() const { return m_sources; }
    void SetTotal(int total, double average)
    {
        m_total = total;
        m_average = average;
    }
    int Total() const { return m_total; }
    double AveragePrice() const { return m_average; }

    // The combination trade: a copy of the first source trade with no trade id, the
    // average price, the total and route "X". False without a source trade.
    bool BuildCombinationTrade();
    const itemTrade& CombinationTrade() const { return m_combination; }

    // Sets or clears the in-combination mark of every source trade in the trade table;
    // nothing is sent.
    void MarkSources(bool on);

    void AddAllocation(std::unique_ptr<itemTrade> allocation) { m_allocations.push_back(std::move(allocation)); }
    // Takes the record out of the list and hands it back; null for one not listed.
    std::unique_ptr<itemTrade> RemoveAllocation(const itemTrade* allocation);
    // Frees every allocation, unless there is none or the combination is committed.
    void ClearAllocations();
    const std::vector<std::unique_ptr<itemTrade>>& Allocations() const { return m_allocations; }

    int GetSharesLeft() const;
    // The shares of every other allocation; 0 for a record not listed.
    int GetAllocatedElsewhere(const itemTrade* allocation) const;
    bool IsFullyAllocated() const { return GetSharesLeft() == 0; }

    // Sends, once: the source trades with both combination marks, the closed
    // combination trade and every allocation with shares. 1.
    int Commit();
    bool IsCommitted() const { return m_committed; }

private:
    std::vector<uint32_t> m_sources;
    itemTrade m_combination;
    std::vector<std::unique_ptr<itemTrade>> m_allocations;
    int m_total = 0;
    double m_average = 0;
    bool m_committed = false;
};
