/*
 * Turns each query into a message code and a small function that writes the body, and hands both
 * to the order connection's send functions. Most queries by owner, branch or trader go through one
 * of two shared layouts, SendScoped or SendTradingQuery, which differ only in the closing value
 * for one owner. The order of the Put calls is the order of the fields in the message, so it must
 * not be changed. No state is kept between calls.
 */
#include "records/LogonQueries.h"

#include "records/OrderRequest.h"

namespace {

int SendScoped(uint16_t code, uint8_t subCode, uint8_t scope, uint32_t first, uint32_t second)
{
    // The function captures the arguments by reference, so it must run before this call returns.
    return SendOrderRequest(code, [&](CPkgBuff& b) {
        b.PutByte(subCode);
        b.PutByte(scope);
        b.PutInt(static_cast<int32_t>(first));
        b.PutInt(static_cast<int32_t>(second));
    });
}

// Orders, trades and positions add a u32 0 to a query for one owner.
int SendTradingQuery(uint16_t code, uint8_t subCode, uint8_t scope, uint32_t first, uint32_t second)
{
    return SendOrderRequest(code, [&](CPkgBuff& b) {
        b.PutByte(subCode);
        b.PutByte(scope);
        b.PutInt(static_cast<int32_t>(first));
        b.PutInt(static_cast<int32_t>(second));
        // With scope 1 the body is 14 bytes (two bytes and three u32 values), otherwise 10.
        if (scope == kScopeOwner)
            b.PutInt(0);
    });
}

} // namespace

int RequestRouteRules()
{
    return SendOrderRequest(1033, [](CPkgBuff& b) { b.PutByte(1); });
}

int RequestBranches(uint32_t branchId)
{
    return SendOrderRequest(1104, [&](CPkgBuff& b) {
        b.PutByte(1);
        b.PutByte(branchId != 0 ? 1 : 2);
        b.PutInt(static_cast<int32_t>(branchId));
    });
}

int RequestTraders(uint8_t scope, uint32_t first, uint32_t second)
{
    return SendScoped(1100, 1, scope, first, second);
}

// The accounts query decides the result: if it is not sent, the other two are not tried. Their own
// results are ignored, so 1 speaks only for message 1101.
int RequestAccounts(uint8_t scope, uint32_t first, uint32_t second)
{
    if (!SendScoped(1101, 1, scope, first, second))
        return 0;
    SendScoped(1105, 1, scope, first, second);
    SendScoped(1106, 1, scope, first, second);
    return 1;
}

int RequestAcctLinks(uint8_t scope, uint32_t first, uint32_t second)
{
    // Written out here because the closing byte 0 is not part of the SendScoped layout.
    return SendOrderRequest(1003, [&](CPkgBuff& b) {
        b.PutByte(1);
        b.PutByte(scope);
        b.PutInt(static_cast<int32_t>(first));
        b.PutInt(static_cast<int32_t>(second));
        b.PutByte(0);
    });
}

int RequestOrders(uint8_t scope, uint32_t first, uint32_t second)
{
    return SendTradingQuery(1020, 2, scope, first, second);
}

int RequestTrades(uint8_t scope, uint32_t first, uint32_t second)
{
    return SendTradingQuery(1021, 2, scope, first, second);
}

int RequestPositions(uint8_t scope, uint32_t first, uint32_t second)
{
    // Positions take sub-code 1, where orders and trades take 2.
    return SendTradingQuery(1102, 1, scope, first, second);
}

int RequestPersons(uint8_t scope, uint32_t first, uint32_t second)
{
    return SendScoped(1110, 1, scope, first, second);
}

int RequestAddresses(uint8_t scope, uint32_t first, uint32_t second)
{
    return SendScoped(1111, 1, scope, first, second);
}

int RequestServerScreenList()
{
    return SendOrderRequestAnyState(2017, [](CPkgBuff& b) { b.PutByte(3); });
}

int RequestServerText()
{
    return SendOrderRequest(2021, [](CPkgBuff& b) { b.PutByte(2); });
}

int RequestAllSecInfo()
{
    return SendOrderRequest(2030, [](CPkgBuff& b) {
        b.PutByte(1);
        b.PutByte(8);
        b.PutByte(1);
    });
}
