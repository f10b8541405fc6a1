/*
 * Decides by the current trader's role and branch whether a whole list of accounts may be booked
 * to.
 */
#include "client/backoffice/allocation/AllocationRights.h"

#include "records/itemAccount.h"
#include "records/itemTrader.h"

#include <algorithm>

namespace allocation {

bool MayAllocateTo(const std::vector<uint32_t>& accounts)
{
    if (CurrentTrader.IsAdmin())
        return true;
    if (!CurrentTrader.IsManager() || CurrentTrader.IsMgrViewOnly())
        return false;
    // One account that is not found, or is of another branch, refuses the entire list; an empty
    // list passes for a manager who may edit.
    return std::all_of(accounts.begin(), accounts.end(), [](uint32_t accountId) {
        const itemAccount* account = FindAccount(accountId);
        return account && account->main.branchId == CurrentTrader.branchId;
    });
}

} // namespace allocation
