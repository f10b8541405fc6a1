// The test order server's ticket desk against the client's records: the seed's tickets
// of the scope a query names, decoded by the client's ticket record as the seed gives
// them, and the untradable symbol list.
#include "records/IssueLists.h"
#include "records/StatusText.h"
#include "records/itemTicket.h"
#include "tests/records/LoggedOnOrderServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace ticketdesktest {
namespace {

using Ids = std::vector<uint32_t>;

constexpr uint32_t kOpen = 1u << 0, kFeeExcluded = 1u << 21, kTraining = 1u << 24;

// Logged on as the seed's administrator ann, who may ask for any branch.
class TicketDeskEndToEnd : public LoggedOnOrderServer
{
protected:
    TicketDeskEndToEnd()
    {
        user = "ann";
        password = "ann1";
    }

    void TearDown() override
    {
        DeleteAllTicketsAndIndex();
        LoggedOnOrderServer::TearDown();
    }

    // Sends the query, then the symbol-list request; the server answers in that order,
    // so once the list is in, every ticket of the answer is too. The stored ids, sorted.
    Ids Answer(const std::function<int()>& query)
    {
        DeleteAllTicketsAndIndex();
        GetIssueLists().ClearUntradable();
        EXPECT_EQ(query(), 1);
        EXPECT_EQ(GetIssueLists().RequestUntradable(), 1);
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        EXPECT_TRUE(WaitUntil([] { return GetIssueLists().IsUntradable("XBADQ") != 0; }));
        Ids ids;
        for (uint32_t id = 8000; id < 8100; ++id)
            if (FindTicket(id))
                ids.push_back(id);
        EXPECT_EQ(static_cast<size_t>(GetTicketCount()), ids.size());
        return ids;
    }
};

TEST_F(TicketDeskEndToEnd, AQueryGetsTheSeedsTicketsOfItsScope)
{
    const struct
    {
        const char* name;
        std::function<int()> query;
        Ids ids;
    } cases[] = {
        {"the whole firm", [] { return RequestBranchTickets(0); },
         {8001, 8002, 8003, 8004, 8005, 8006, 8007, 8008, 8009, 8010, 8011, 8012, 8013, 8014, 8015}},
        {"branch 1", [] { return RequestBranchTickets(1); }, {8001, 8002, 8003, 8004, 8005, 8006, 8007}},
        {"branch 2", [] { return RequestBranchTickets(2); }, {8008, 8009, 8010, 8013, 8014, 8015}},
        {"a branch without tickets", [] { return RequestBranchTickets(3); }, {}},
        {"account ALC01", [] { return RequestAccountTickets(1001); }, {8001, 8007}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Answer(c.query), c.ids);
    }
    EXPECT_TRUE(GetIssueLists().IsUntradable("HALTD"));
}

TEST_F(TicketDeskEndToEnd, TheTicketsComeAsTheSeedGivesThem)
{
    ASSERT_EQ(Answer([] { return RequestBranchTickets(0); }).size(), 15u);
    const struct
    {
        uint32_t id;
        uint32_t trid, accid, brid;
        const char* side;
        const char* symbol;
        const char* route;
        int32_t qty;
        double price, commission, fee;
        uint32_t bits; // open, fee excluded, training, cash
        bool liquidity;
        int32_t liquid;
        uint32_t orderid, tradeid;
    } cases[] = {
        {8001, 101, 1001, 1, "B", "IBM", "ARCA", 100, 140.25, 10, 1.5, kOpen, false, 0, 3101, 9101},
        {8002, 101, 1002, 1, "S", "AAPL", "INET", 200, 88.40, 8, 0.6, kOpen | itemTicket::kCash, true, 200, 0, 0},
        {8003, 201, 1004, 1, "B", "NOVA", "ARCA", 200, 10, 5, 1, kOpen | kFeeExcluded, true, -200, 0, 0},
        {8004, 201, 1006, 1, "B", "SPY", "CFD", 50, 94, 2.5, 0, kOpen | kTraining, false, 0, 0, 0},
        {8005, 201, 1004, 1, "SS", "ZVZZT", "ARCA", 100, 10, 1, 0.2, kOpen, false, 0, 0, 0},
        {8006, 201, 1005, 1, "S", "GADG", "ARCA", 0, 25, 0, 0, kOpen | itemTicket::kCash, false, 0, 0, 0},
        {8007, 101, 1001, 1, "BC", "DEMO", "ARCA", 300, 12.5, 6, 0.9, 0, false, 0, 0, 0},
        {8011, 401, 4001, 4, "B", "SPY", "ARCA", 500, 95, 12, 2, kOpen, false, 0, 0, 0},
        {8014, 102, 2003, 2, "SS", "+IBMAF", "INET", 5, 2.6, 1, 0.05, kOpen, false, 0, 3215, 0},
        {8015, 102, 2003, 2, "B", "HALTD", "NITE", 100, 3.1, 1, 0, kOpen, false, 0, 3216, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const itemTicket* t = FindTicket(c.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->trid, c.trid);
        EXPECT_EQ(t->accid, c.accid);
        EXPECT_EQ(t->brid, c.brid);
        EXPECT_STREQ(t->GetSideCode(), c.side);
        EXPECT_EQ(TextOf(t->secsym), c.symbol);
        EXPECT_EQ(TextOf(t->route), c.route);
        EXPECT_EQ(t->qty, c.qty);
        EXPECT_DOUBLE_EQ(t->price, c.price);
        EXPECT_DOUBLE_EQ(t->commission, c.commission);
        EXPECT_DOUBLE_EQ(t->ecnFee, c.fee);
        EXPECT_EQ(t->status & (kOpen | kFeeExcluded | kTraining | itemTicket::kCash), c.bits);
        EXPECT_EQ(t->HasLiquidity(), c.liquidity);
        EXPECT_EQ(t->liquidity, c.liquid);
        EXPECT_EQ(t->orderid, c.orderid);
        EXPECT_EQ(t->tradeid, c.tradeid);
        EXPECT_EQ(t->executions, 1);
        EXPECT_EQ(t->e_date, static_cast<uint32_t>(kServerTime));
    }
}

} // namespace
} // namespace ticketdesktest
