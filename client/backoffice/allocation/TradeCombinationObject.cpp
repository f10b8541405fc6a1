/*
 * Merges source trades into one combination trade and tracks how its shares are split among
 * allocations. A caller adds the sources and sets the total before building the combination, then
 * adds allocations and commits. The sources are table records reached by id, while the allocations
 * are owned here. The committed flag guards sending, clearing and the destructor's unmarking.
 */
#include "client/backoffice/allocation/TradeCombinationObject.h"

#include "client/backoffice/allocation/AllocationMath.h"
#include "records/StatusText.h"

#include <algorithm>

// After a commit the marks belong to the trades for good, so they are left on.
TradeCombinationObject::~TradeCombinationObject()
{
    if (!m_committed)
        MarkSources(false);
}

double TradeCombinationObject::RoundedAverage(double amount, double shares)
{
    if (shares == 0)
        return 0;
    return allocation::RoundHalfUp(amount / shares, 3);
}

// Copies the total and average as they are now, so SetTotal must come first; a later change does
// not reach the built trade. The first source must still be in the table, even if others are.
bool TradeCombinationObject::BuildCombinationTrade()
{
    if (m_sources.empty())
        return false;
    const itemTrade* first = FindTrade(m_sources.front());
    if (!first)
        return false;
    m_combination = *first;
    m_combination.tradeid = 0;
    m_combination.price = m_average;
    m_combination.qty = m_total;
    CopyText(m_combination.route, "X");
    return true;
}

void TradeCombinationObject::MarkSources(bool on)
{
    for (uint32_t id : m_sources)
        if (itemTrade* trade = FindTrade(id))
            trade->status = on ? trade->status | kInCombination : trade->status & ~kInCombination;
}

std::unique_ptr<itemTrade> TradeCombinationObject::RemoveAllocation(const itemTrade* allocation)
{
    const auto it = std::find_if(m_allocations.begin(), m_allocations.end(),
                                 [allocation](const std::unique_ptr<itemTrade>& a) { return a.get() == allocation; });
    if (it == m_allocations.end())
        return nullptr;
    // The pointer is moved out before the erase, which would otherwise free the record the caller
    // is to receive.
    std::unique_ptr<itemTrade> taken = std::move(*it);
    m_allocations.erase(it);
    return taken;
}

void TradeCombinationObject::ClearAllocations()
{
    if (m_allocations.empty() || m_committed)
        return;
    m_allocations.clear();
}

// With a total of 1000 and allocations of 400 and 250, 350 are left; allocations above the total
// give a negative number.
int TradeCombinationObject::GetSharesLeft() const
{
    int left = m_total;
    for (const auto& allocation : m_allocations)
        left -= allocation->qty;
    return left;
}

// For allocations of 400, 250 and 100, asking about the 250 gives 500. The comparison is by
// address, so a copy of a listed record counts as not listed.
int TradeCombinationObject::GetAllocatedElsewhere(const itemTrade* allocation) const
{
    int elsewhere = 0;
    bool listed = false;
    for (const auto& other : m_allocations) {
        if (other.get() == allocation)
            listed = true;
        else
            elsewhere += other->qty;
    }
    return listed ? elsewhere : 0;
}

int TradeCombinationObject::Commit()
{
    // A repeated call reports the same success without sending again.
    if (m_committed)
        return 1;
    for (uint32_t id : m_sources) {
        const itemTrade* stored = FindTrade(id);
        if (!stored)
            continue;
        // The marks go on a copy so that Compare finds the status changed against the stored
        // trade. The id is equal in both, so its bit is added by hand.
        itemTrade marked = *stored;
        marked.status |= kCommittedSource | kInCombination;
        marked.SendUpdate(itemTrade::kBitTradeId | marked.Compare(*stored));
    }
    // New trades are compared with a blank one, so the fields that differ from a fresh record are
    // the ones sent.
    const itemTrade none;
    itemTrade combination = m_combination;
    combination.status |= kInCombination;
    combination.SetOpen(false);
    combination.SendUpdate(combination.Compare(none));
    // An allocation still at 0 shares stays in the list but is not sent.
    for (const auto& allocation : m_allocations)
        if (allocation->qty != 0)
            allocation->SendUpdate(allocation->Compare(none));
    m_committed = true;
    return 1;
}
