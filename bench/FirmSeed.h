#pragma once

// The records a bench's firm is made of, stored as the order connection stores them.
#include "net/order/CSocketOrderServer.h"
#include "records/itemAcctLink.h"
#include "tools/testserver/SeedFile.h"
#include "tools/testserver/SeedPackets.h"

#include <cstdint>
#include <string>
#include <utility>

namespace bench {

// An account of branch 1 with its equity block and 50,000 of buying power.
inline testserver::SeedAccount FirmAccount(uint32_t id, std::string name)
{
    testserver::SeedAccount seeded;
    seeded.id = id;
    seeded.name = std::move(name);
    seeded.branchId = 1;
    seeded.flags = 1;
    seeded.hasEquity = true;
    seeded.openBuyingPower = seeded.currentBuyingPower = 50000;
    return seeded;
}

// The account as its download record.
inline void StoreAccount(const testserver::SeedAccount& seeded)
{
    testpeer::Bytes packet = testserver::seedpackets::Account(seeded);
    g_OrderServer.ProcessPackage(packet.data());
}

// A link that lets the trader see and trade the account.
inline void LinkTrader(uint32_t trader, uint32_t account)
{
    itemAcctLink link;
    link.traderId = trader;
    link.accountId = account;
    link.flags = itemAcctLink::kEnable | itemAcctLink::kTrade;
    CreateAcctLink(link);
}

} // namespace bench
