// The order test server's link and deal desks as the client meets them: link changes
// and deletions (1003 sub-codes 2 and 3) stored and answered, and commission deals
// (1031) answered by the server itself.
#include "net/order/CSocketOrderServer.h"
#include "records/itemAcctLink.h"
#include "records/itemDeal.h"
#include "tests/records/LoggedOnOrderServer.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using testpeer::Hex;
using testpeer::PacketWriter;

// Links are the administrators' to change: the program is ann's.
class LinkDeskServer : public LoggedOnOrderServer
{
protected:
    // Set in the constructor so that they are in place before gtest calls SetUp.
    LinkDeskServer()
    {
        user = "ann";
        password = "ann1";
    }

    // The client's deals belong to no fixture, so they are dropped here or the next test would
    // still find them.
    void TearDown() override
    {
        DeleteAllDeals();
        LoggedOnOrderServer::TearDown();
    }

    // Looks at the server's own stored links, while FindAcctLink shows what the client holds. All
    // four values must match in a single link.
    bool SeedHas(uint32_t traderId, uint32_t accountId, uint32_t flags, uint32_t dealId) const
    {
        const auto& links = order.GetSeed().links;
        return std::any_of(links.begin(), links.end(), [&](const testserver::SeedLink& l) {
            return l.traderId == traderId && l.accountId == accountId && l.flags == flags && l.dealId == dealId;
        });
    }
};

TEST_F(LinkDeskServer, AChangedLinkIsStoredAndComesBackStampedByTheServer)
{
    struct Case
    {
        uint32_t trader, account, flags, deal;
    } cases[] = {
        {102, 1001, 0x0B, 7}, // a new pair
        {101, 1002, 0x05, 3}, // a pair the firm links already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trader << "/" << c.account);
        // The last value, the modify time, is sent as 0, so the server time found further down can
        // only be the server's stamp.
        const itemAcctLink link{c.trader, c.account, c.flags, c.deal, 0};
        EXPECT_EQ(Sent([&] { return link.Send(2); }),
                  Hex(PacketWriter::Order(1003).U8(2).U32(c.trader).U32(c.account).U32(c.flags).U32(c.deal).U32(0)
                          .U8(0).Done()));
        // Waits for the new values and not merely for the pair: a pair the client holds already
        // would end the wait before the answer arrived.
        ASSERT_TRUE(WaitUntil([&] {
            const itemAcctLink* stored = FindAcctLink(c.trader, c.account);
            return stored && stored->dealId == c.deal && stored->flags == c.flags;
        }));
        EXPECT_EQ(FindAcctLink(c.trader, c.account)->modifyTime, static_cast<uint32_t>(kServerTime));
        EXPECT_TRUE(SeedHas(c.trader, c.account, c.flags, c.deal));
    }
}

TEST_F(LinkDeskServer, ADeletedLinkLeavesTheServerAndTheClient)
{
    ASSERT_TRUE(WaitUntil([] { return FindAcctLink(101, 1003) != nullptr; }));
    // A copy, because the client's own record is gone once the deletion is answered.
    const itemAcctLink link = *FindAcctLink(101, 1003);
    // A deletion sends the link's flags, deal and modify time as the client holds them, in the
    // same layout as a change.
    EXPECT_EQ(Sent([&] { return link.Send(3); }),
              Hex(PacketWriter::Order(1003).U8(3).U32(101).U32(1003).U32(link.flags).U32(link.dealId)
                      .U32(link.modifyTime).U8(0).Done()));
    ASSERT_TRUE(WaitUntil([] { return FindAcctLink(101, 1003) == nullptr; }));
    const auto& links = order.GetSeed().links;
    EXPECT_TRUE(std::none_of(links.begin(), links.end(), [](const testserver::SeedLink& l) {
        return l.traderId == 101 && l.accountId == 1003;
    }));
}

TEST_F(LinkDeskServer, TheServerItselfAnswersDeals)
{
    itemDeal deal;
    deal.id = 31;
    std::strcpy(deal.name, "WIRED");
    deal.maxComm = 12.5;
    ASSERT_EQ(SendDeal(deal), 1);
    ASSERT_TRUE(WaitUntil([] { return FindDeal(31) != nullptr; }));
    EXPECT_DOUBLE_EQ(FindDeal(31)->maxComm, 12.5);
    // Empties the client, so deal 31 can come back only from what the server stored when it was
    // sent.
    DeleteAllDeals();
    ASSERT_EQ(RequestDeals(0), 1);
    ASSERT_TRUE(WaitUntil([] { return FindDeal(31) != nullptr; }));
    ASSERT_EQ(SendDealDelete(31), 1);
    ASSERT_TRUE(WaitUntil([] { return FindDeal(31) == nullptr; }));
}

} // namespace
