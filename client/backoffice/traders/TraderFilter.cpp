/*
 * Tests traders against the list's filter, turns the form's texts into filter numbers, and ranks
 * users by level and role.
 */
#include "client/backoffice/traders/TraderFilter.h"

#include "records/StatusText.h"
#include "records/itemTrader.h"

bool TraderFilter::Matches(const itemTrader& trader) const
{
    if (branch != -1 && trader.branchId != branch)
        return false;
    const bool typeOk = type == 0 || (type == 1 && trader.IsTrader()) || (type == 2 && trader.IsManager()) ||
                        (type == 3 && trader.IsAdmin()) || (type == 4 && trader.IsAPITrader()) ||
                        (type == 5 && trader.IsDropCopy());
    if (!typeOk)
        return false;
    // Open needs exactly bit 0 and Close needs both bits clear, while Deleted needs only bit 1: a
    // value of 3 is Deleted, not Open.
    const uint32_t bits = trader.flags & 3;
    if ((status == 1 && bits != 1) || (status == 2 && bits != 0) || (status == 3 && !(bits & 2)))
        return false;
    return prefix.empty() || TextOf(trader.login).starts_with(prefix);
}

int TraderFilter::TypeOf(std::string_view text)
{
    static constexpr std::string_view kTypes[] = {"Trader", "Manager", "Admin", "APITrader", "DropCopy"};
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (text == kTypes[i])
            return static_cast<int>(i) + 1;
    return 0;
}

int TraderFilter::StatusOf(std::string_view text)
{
    if (text == "Open")
        return 1;
    if (text == "Close")
        return 2;
    return text == "Deleted" ? 3 : 0;
}

int TraderRank(const itemTrader* trader)
{
    if (!trader)
        return 0;
    // Branch 0 outweighs every role: a plain user there has 100, an Admin with Super Control
    // elsewhere 21.
    int rank = trader->branchId == 0 ? 100 : 0;
    if (trader->IsAdmin())
        rank += 20;
    else if (trader->IsManager())
        rank += 10;
    return rank + (trader->HasSuperControl() ? 1 : 0);
}
