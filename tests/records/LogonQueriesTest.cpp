/*
 * Checks that the logon queries are built only while the order connection is logged on. Each case
 * wraps one request function in a callable, and the fixture runs it against the global order
 * server, whose state is set directly without a socket. The return value and the queue count
 * together show whether a packet was built. The screen list request is tested apart because it has
 * no such condition.
 */
#include "records/LogonQueries.h"

#include "net/order/CSocketOrderServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct QueryCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<int()> send;
};

class LogonQueryGate : public ::testing::TestWithParam<QueryCase>
{
protected:
    void TearDown() override
    {
        // The server object is global and a case ends logged on with a request queued, while the
        // next case expects an empty queue from the start.
        g_OrderServer.Disconnect();
    }
};

// A query asked for while the order connection is connecting or closed builds nothing
// and nothing is left queued for later.
TEST_P(LogonQueryGate, BuildsNothingUnlessLoggedOn)
{
    // Connected is refused as well: an open connection is not enough before the logon is accepted.
    for (SocketState state : {SocketState::Idle, SocketState::Connecting, SocketState::Connected}) {
        g_OrderServer.SetState(state);
        EXPECT_EQ(GetParam().send(), 0);
        EXPECT_EQ(g_OrderServer.GetQueueCount(), 0);
    }
    g_OrderServer.SetState(SocketState::LoggedOn);
    EXPECT_EQ(GetParam().send(), 1);
    EXPECT_GE(g_OrderServer.GetQueueCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, LogonQueryGate,
    ::testing::Values(QueryCase{"RouteRules", [] { return RequestRouteRules(); }},
                      QueryCase{"Branches", [] { return RequestBranches(3); }},
                      QueryCase{"Traders", [] { return RequestTraders(kScopeOwner, 0, 7); }},
                      QueryCase{"Accounts", [] { return RequestAccounts(kScopeTrader, 0, 7); }},
                      QueryCase{"AcctLinks", [] { return RequestAcctLinks(kScopeTrader, 0, 7); }},
                      QueryCase{"Orders", [] { return RequestOrders(kScopeOwner, 0, 7); }},
                      QueryCase{"Trades", [] { return RequestTrades(kScopeTrader, 0, 7); }},
                      QueryCase{"Positions", [] { return RequestPositions(kScopeBranch, 0, 7); }},
                      QueryCase{"Persons", [] { return RequestPersons(kScopeTrader, 0, 7); }},
                      QueryCase{"Addresses", [] { return RequestAddresses(kScopeTrader, 0, 7); }},
                      QueryCase{"ServerText", [] { return RequestServerText(); }},
                      QueryCase{"AllSecInfo", [] { return RequestAllSecInfo(); }}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

TEST(LogonQueries, TheScreenListIsAskedForInAnyState)
{
    g_OrderServer.SetState(SocketState::Idle);
    // Idle is the state in which the gated queries return 0.
    EXPECT_EQ(RequestServerScreenList(), 1);
    EXPECT_EQ(g_OrderServer.GetQueueCount(), 1);
    g_OrderServer.Disconnect();
}

} // namespace
