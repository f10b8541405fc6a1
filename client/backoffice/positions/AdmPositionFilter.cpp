/*
 * Decides whether a position is listed by joining the panel's common criteria with the position
 * type, and tells whether a position lies within the user's branch.
 */
#include "client/backoffice/positions/AdmPositionFilter.h"

#include "core/text/TypedNumber.h"
#include "records/StatusText.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <limits>

bool AdmPositionFilter::Passes(const itemPosition* position, const ManagerFilter& common) const
{
    if (!position)
        return false;
    // The trader is tested through the account link, since the position is matched by its account;
    // a link whose flags are 0 counts as none.
    if (common.trader != ManagerFilter::kAny) {
        const itemAcctLink* link = FindAcctLink(static_cast<uint32_t>(common.trader), position->accid);
        if (!link || link->flags == 0)
            return false;
    }
    return ManagerFilter::Matches(common.account, position->accid) && (type == 0 || position->type == type) &&
           ManagerFilter::Matches(common.branch, position->brid) &&
           ManagerFilter::Matches(common.symbol, TextOf(position->secsym));
}

int AdmPositionFilter::TypeOf(const std::string& text)
{
    // Anything but a whole number from 0 to the int maximum becomes 0: "3" gives 3, "-1" gives 0.
    const std::optional<int64_t> type = TypedWhole(std::string_view(text).substr(0, ManagerFilter::kShortText));
    return type && *type >= 0 && *type <= std::numeric_limits<int>::max() ? static_cast<int>(*type) : 0;
}

bool IsInUserBranch(const itemPosition& position)
{
    return CurrentTrader.branchId == 0 || position.brid == CurrentTrader.branchId;
}
