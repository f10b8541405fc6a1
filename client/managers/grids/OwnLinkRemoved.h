#pragma once

#include "records/Notifier.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

#include <cstdint>
#include <functional>
#include <utility>

// Calls `removed` with the account when the administration removes a link of the
// current trader (link message operation 3): a screen listing that account's records
// takes them out, as the Trading window and the Account Manager drop the account. A
// removal naming no account (0, which a screen's rows of no account also answer) is
// no call.
inline ListenerScope<const itemAcctLink&, int> OnOwnLinkRemoved(std::function<void(uint32_t accountId)> removed)
{
    constexpr int kRemoved = 3;
    return {AcctLinkChanged(), [removed = std::move(removed)](const itemAcctLink& link, int op) {
                if (op == kRemoved && link.traderId == CurrentTrader.id && link.accountId != 0)
                    removed(link.accountId);
            }};
}
