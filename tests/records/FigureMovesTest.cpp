// What moved since a reader last took it: each record store's feed, as the positions and
// accounts a refresh tick is to compute again.
#include "records/FigureMoves.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/SecInfo.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "tests/records/OrderServerPacket.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testpeer::PacketWriter;

// Stores a position through UpdatePosition, which creates it or changes the one already held under
// the same account, symbol and type. Average cost is fixed at 10, as the tests look only at which
// positions moved.
void Position(uint32_t accid, const char* symbol, uint8_t type, int32_t shares)
{
    itemPosition p;
    p.accid = accid;
    std::strncpy(p.secsym, symbol, sizeof p.secsym - 1);
    p.type = type;
    p.shares = shares;
    p.avgCost = 10;
    UpdatePosition(p, 0xFFFF);
}

// "account symbol/type" of each position, sorted.
std::vector<std::string> Names(const std::vector<itemPosition*>& positions)
{
    // Sorted as text so that the order in which Take lists positions doesn't matter. '+' sorts
    // before the letters, so an option comes first within its account.
    std::vector<std::string> names;
    for (const itemPosition* p : positions)
        names.push_back(std::to_string(p->accid) + " " + std::string(TextOf(p->secsym)) + "/" + std::to_string(p->type));
    std::sort(names.begin(), names.end());
    return names;
}

// Fills the process-wide record stores before each test and empties them afterwards, so no
// account, position or trade reaches the next test.
class FigureMovesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // The accounts come in as packets through Process. They must exist before the cases run,
        // because those use the result of FindAccount unchecked.
        for (uint32_t id : {501u, 502u})
            Process(PacketWriter::Order(1001).U8(0x01).U16(0x0001).U32(id).Done());
        // IBM is held by both accounts, and by 501 under two types, so one quote has to reach
        // several positions. The option on IBM has its own symbol and must not move with the
        // stock.
        Position(501, "IBM", 2, 100);
        Position(501, "IBM", 3, 50);
        Position(501, "MSFT", 2, 70);
        Position(502, "IBM", 1, 10);
        Position(502, "AAPL", 1, 20);
        Position(502, "+IBM  261218C00150000", 2, 3);
    }
    void TearDown() override
    {
        // The stores are emptied while the record layer is still installed; uninstalling it comes
        // last.
        DeleteAllPositions();
        DeleteAllTrades();
        DeleteAllTickets();
        DeleteAllAcctLinks();
        DeleteAllAccounts();
        FreeAllIssueInfos();
        FreeAllSecInfos();
        UninstallRecordLayer();
    }
};

TEST_F(FigureMovesTest, EachFeedNamesThePositionsAndAccountsWhoseFiguresItMoves)
{
    // The cases run in order on the same stores, and some build on earlier ones: trade 77 is
    // created by one and moved by the next, and the new MSFT position of 502 appears again in the
    // last case. Reordering them changes the expected lists.
    const struct Case
    {
        const char* what;
        std::function<void()> move;
        std::vector<std::string> positions;
        std::vector<uint32_t> accounts;
    } cases[] = {
        {"nothing", [] {}, {}, {}},
        {"a quote: every position in the symbol, of every account",
         [] { GetIssueInfo("IBM", 1)->NotifyLevel1(0); },
         {"501 IBM/2", "501 IBM/3", "502 IBM/1"},
         {501, 502}},
        {"a quote of a symbol nobody holds", [] { GetIssueInfo("ZZZ", 1)->NotifyLevel1(0); }, {}, {}},
        {"an option's quote: its positions by their symbol with the '+'",
         [] { FigureMoves::QuoteMoved("+IBM  261218C00150000"); },
         {"502 +IBM  261218C00150000/2"},
         {502}},
        {"a security record", [] {
             // This must run before 502 gets its MSFT position, or that position would be expected
             // here as well.
             SecInfo info;
             std::strcpy(info.symbol, "MSFT");
             StoreSecInfo(info, 0xFFFFFFFF, 0);
         },
         {"501 MSFT/2"},
         {501}},
        {"a position record", [] { Position(501, "MSFT", 2, 90); }, {"501 MSFT/2"}, {501}},
        {"a new position", [] { Position(502, "MSFT", 1, 5); }, {"502 MSFT/1"}, {502}},
        {"a trade: the account's positions in its symbol",
         [] {
             itemTrade trade;
             trade.tradeid = 77;
             trade.accid = 501;
             std::strcpy(trade.secsym, "IBM");
             trade.status = itemTrade::kOpen | itemTrade::kBuy;
             trade.qty = 10;
             UpdateTrade(trade, 0xFFFFFFFF);
         },
         {"501 IBM/2", "501 IBM/3"},
         {501}},
        {"a trade moved to another account and symbol: both",
         [] {
             // Works on a copy, so the stored trade still names 501 and IBM when UpdateTrade
             // compares the two. That is how both the old and the new place are marked.
             itemTrade trade = *FindTrade(77);
             trade.accid = 502;
             std::strcpy(trade.secsym, "AAPL");
             UpdateTrade(trade, 0xFFFFFFFF);
         },
         {"501 IBM/2", "501 IBM/3", "502 AAPL/1"},
         {501, 502}},
        {"a ticket",
         [] {
             // The ticket is a local record that is never stored; its account and symbol are
             // enough to find the positions.
             itemTicket ticket;
             ticket.accid = 502;
             std::strcpy(ticket.secsym, "AAPL");
             ticket.Notify(0xFFFFFFFF);
         },
         {"502 AAPL/1"},
         {502}},
        {"equity at the same leverage: the account's totals only", [] { FindAccount(501)->NotifyEquity(0xFFFF); }, {}, {501}},
        {"equity at a new leverage: every position of the account is valued anew",
         [] {
             // The leverage is changed in the stored account before the notice goes out. The case
             // before sent the same notice with the leverage unchanged, and that moved no
             // position.
             FindAccount(501)->equity.leverage = 4;
             FindAccount(501)->NotifyEquity(0xFFFF);
         },
         {"501 IBM/2", "501 IBM/3", "501 MSFT/2"},
         {501}},
        {"the account record", [] { FindAccount(502)->Notify(0xFFFF); },
         {"502 +IBM  261218C00150000/2", "502 AAPL/1", "502 IBM/1", "502 MSFT/1"},
         {502}},
    };
    FigureMoves moves;
    // This Take also clears the initial state, so the first case really starts with nothing moved.
    ASSERT_TRUE(moves.Take().all) << "at first everything";
    for (const Case& c : cases) {
        c.move();
        const FigureMoves::Taken taken = moves.Take();
        EXPECT_FALSE(taken.all) << c.what;
        EXPECT_EQ(Names(taken.positions), c.positions) << c.what;
        // Compared without sorting: Take must give the accounts in ascending order, each of them
        // once.
        EXPECT_EQ(taken.accounts, c.accounts) << c.what;
        EXPECT_TRUE(Names(moves.Take().positions).empty()) << c.what << ": taken once";
    }
}

TEST_F(FigureMovesTest, LinksWholeStoresAndTheReaderMoveEverythingForEveryReader)
{
    // Each case gets the first reader, so that one of them can act on the reader itself and not on
    // a store. No trades or tickets exist here, so deleting all of them counts as a move even when
    // the store is empty.
    const struct Case
    {
        const char* what;
        std::function<void(FigureMoves&)> move;
    } cases[] = {
        {"a link", [](FigureMoves&) {
             // The link names only account 501, yet it moves everything and not just that account.
             itemAcctLink link;
             link.traderId = 7;
             link.accountId = 501;
             CreateAcctLink(link)->Notify(2);
         }},
        {"links cleared", [](FigureMoves&) { DeleteAllAcctLinks(); }},
        {"trades deleted", [](FigureMoves&) { DeleteAllTrades(); }},
        {"tickets deleted", [](FigureMoves&) { DeleteAllTickets(); }},
        {"the reader asks", [](FigureMoves& moves) { moves.MarkAll(); }},
    };
    FigureMoves first, second;
    for (const Case& c : cases) {
        // Both readers are emptied first, so that nothing left over from the case before can pass
        // for this one's result.
        first.Take();
        second.Take();
        // Leaves single positions pending before the larger move. Once everything has moved, Take
        // must report only that and leave both lists empty.
        GetIssueInfo("IBM", 1)->NotifyLevel1(0);
        c.move(first);
        const FigureMoves::Taken taken = first.Take();
        EXPECT_TRUE(taken.all) << c.what;
        EXPECT_TRUE(taken.positions.empty() && taken.accounts.empty()) << c.what;
        // MarkAll concerns only the reader it is called on, so the second one sees just the quote.
        // The label becomes a std::string because comparing two char pointers would compare
        // addresses.
        const bool mine = std::string(c.what) == "the reader asks";
        EXPECT_EQ(second.Take().all, !mine) << c.what << ": the other reader";
    }
    // A reader that goes hears nothing more; the one left still does.
    {
        FigureMoves gone;
        gone.Take();
    }
    // Empties the reader so that the accounts below come from this quote alone. 501 holds IBM
    // twice but is listed once.
    first.Take();
    GetIssueInfo("IBM", 1)->NotifyLevel1(0);
    EXPECT_EQ(first.Take().accounts, (std::vector<uint32_t>{501, 502}));
}

} // namespace
