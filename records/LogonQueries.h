#pragma once

#include <cstdint>

// The queries of the initial download, one per record kind. Each is built only while
// the order connection is logged on (except where said) and returns 1 when sent.
//
// Scoped queries carry a scope byte and two u32 values: scope 1 one record owner (the
// id in the second value), 2 one branch (the branch id; 0 for a firm-level user), 3 one
// trader (the trader id). The first value is 0 at logon.
enum QueryScope : uint8_t
{
    kScopeOwner = 1,
    kScopeBranch = 2,
    kScopeTrader = 3,
};

// 1033: byte 1.
int RequestRouteRules();
// 1104 sub 1: one branch (byte 1, id) or, for id 0, all (byte 2, 0).
int RequestBranches(uint32_t branchId);
// 1100 sub 1.
int RequestTraders(uint8_t scope, uint32_t first, uint32_t second);
// 1101, 1105 and 1106 sub 1 with the same values: accounts, their risk settings and
// their loss-control settings.
int RequestAccounts(uint8_t scope, uint32_t first, uint32_t second);
// 1003 sub 1, closed by a byte 0.
int RequestAcctLinks(uint8_t scope, uint32_t first, uint32_t second);
// 1020 sub 2, 1021 sub 2, 1102 sub 1; scope 1 adds a u32 0.
int RequestOrders(uint8_t scope, uint32_t first, uint32_t second);
int RequestTrades(uint8_t scope, uint32_t first, uint32_t second);
int RequestPositions(uint8_t scope, uint32_t first, uint32_t second);
// 1110 and 1111 sub 1.
int RequestPersons(uint8_t scope, uint32_t first, uint32_t second);
int RequestAddresses(uint8_t scope, uint32_t first, uint32_t second);
// 2017 byte 3: the list of server-stored screens; sent in any state.
int RequestServerScreenList();
// 2021 sub 2.
int RequestServerText();
// 2030: byte 1 (query), byte 8 (all symbols), byte 1.
int RequestAllSecInfo();
