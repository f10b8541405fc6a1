// Combination trades: building them in the dialog from a house account's trades, the
// in-combination marks, the shares left to hand out, and what Commit sends, byte by
// byte.
#include "client/backoffice/allocation/TradeCombinationObject.h"
#include "client/backoffice/allocation/dlgTradeCombination.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"
#include "records/itemTrade.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A named namespace: the test files of a unity batch share one translation unit.
namespace tradecombinationtest {

using testpeer::Bytes;
using testpeer::PacketWriter;

constexpr uint32_t kOpenBuy = itemTrade::kOpen | itemTrade::kBuy;
constexpr uint32_t kBob = 102, kHouse = 2001, kSubAccount = 1002;
constexpr uint32_t kExecuted = 1780000100;
constexpr uint32_t kInCombination = TradeCombinationObject::kInCombination;
constexpr uint32_t kCommitted = TradeCombinationObject::kCommittedSource;

// The tests share one starting store: 8001 and 8002 agree in account, route and side and can be
// combined, while the other three differ in side and route, in account, or in being open. Trades
// sit in a store reached through free functions, so a test looks at the effect of a combination
// with FindTrade and at its requests through the order server's peer.
class TradeCombination : public SeedLogonFixture
{
protected:
    void SetUp() override
    {
        SeedLogonFixture::SetUp();
        LogOn("ann", "ann1");
        // The download has to be over before the store is emptied, so that what it brought does
        // not mix with the five trades below.
        ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() != 0; }, kTestWaitMs));
        DeleteAllTrades();
        // The two prices give an average that does not end: (100 x 10.005 + 200 x 10.010) / 300 =
        // 10.00833..., which the tests expect as 10.008.
        Store(Trade(8001, 100, 10.005));
        Store(Trade(8002, 200, 10.010));
        itemTrade cover = Trade(8003, 50, 10.0);
        // With the buy bit already set this makes a buy to cover, a different side from 8001 and
        // 8002. The other route lets a filter on ARCA leave it out.
        cover.status |= itemTrade::kShort;
        CopyText(cover.route, "EDGX");
        Store(cover);
        itemTrade elsewhere = Trade(8004, 10, 10.0);
        elsewhere.accid = kSubAccount;
        Store(elsewhere);
        // Cancelled: no execution to hand out.
        itemTrade cancelled = Trade(8005, 70, 10.0);
        // Replaces the whole status word, so the open bit goes and the buy bit stays.
        cancelled.status = itemTrade::kBuy;
        Store(cancelled);
    }
    void TearDown() override
    {
        // The store outlives the fixture object, so it is emptied here or its trades would still
        // be there for the next test.
        DeleteAllTrades();
        SeedLogonFixture::TearDown();
    }

    // Bob's GADG buy on the house account BOB01.
    static itemTrade Trade(uint32_t id, int32_t qty, double price)
    {
        itemTrade t;
        t.tradeid = id;
        t.trid = kBob;
        t.accid = kHouse;
        t.orderid = 4100;
        CopyText(t.route, "ARCA");
        CopyText(t.secsym, "GADG");
        t.status = kOpenBuy;
        t.qty = qty;
        t.price = price;
        t.e_date = kExecuted;
        return t;
    }
    // The full mask marks all fields as changed.
    static void Store(const itemTrade& t) { UpdateTrade(t, 0xFFFFFFFF); }

    static std::vector<uint32_t> Ids(const CGridCtrl& grid)
    {
        // Row 0 is the header. The ids are sorted because the tests care which trades are offered,
        // not in which order.
        std::vector<uint32_t> ids;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            ids.push_back(grid.GetItemText(row, 0).toUInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static void Filter(dlgTradeCombination& dialog, const char* route)
    {
        // In this dialog the box named 1034 holds the route, and an empty text means any route.
        dialog.findChild<QComboBox*>(QStringLiteral("1034"))->setCurrentText(QLatin1String(route));
        dialog.OnFilter();
    }
    static void SelectAll(CGridCtrl& grid)
    {
        grid.SetSelectedRange(1, 0, grid.GetRowCount() - 1, dlgTradeCombination::kColumnCount - 1);
    }
    // The combination of 8001 and 8002, taken from the dialog with OK.
    std::unique_ptr<TradeCombinationObject> Combine()
    {
        dlgTradeCombination dialog;
        dialog.SetHouseAccount(QStringLiteral("BOB01"));
        Filter(dialog, "ARCA");
        SelectAll(*dialog.TradeGrid());
        dialog.OnAddCombination();
        dialog.OnOK();
        // Ownership passes to the caller here, so the combination outlives the dialog. Its sources
        // are not marked yet; a test that needs the marks calls MarkSources itself.
        std::vector<std::unique_ptr<TradeCombinationObject>> taken = dialog.TakeCombinations();
        // An ASSERT cannot be used in a function that returns a value, so a miss comes back as
        // null and the callers assert on that.
        EXPECT_EQ(taken.size(), 1u);
        return taken.empty() ? nullptr : std::move(taken.front());
    }

    std::vector<Bytes> Updates() const
    {
        // Byte 4, the first after the four-byte head, is the sub-code, and 1 is a trade update.
        // The size test keeps shorter packets from being read past their end.
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1021))
            if (packet.bytes.size() > 4 && packet.bytes[4] == 1)
                found.push_back(packet.bytes);
        return found;
    }
};

TEST_F(TradeCombination, TheDialogCombinesTradesOfOneSymbolAndSide)
{
    dlgTradeCombination dialog;
    dialog.SetHouseAccount(QStringLiteral("NOSUCH"));
    dialog.OnFilter();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Account is not exist!"});

    dialog.SetHouseAccount(QStringLiteral("BOB01"));
    Filter(dialog, "");
    // The house account's open trades only.
    EXPECT_EQ(Ids(*dialog.TradeGrid()), (std::vector<uint32_t>{8001, 8002, 8003}));
    notify.Clear();
    SelectAll(*dialog.TradeGrid());
    dialog.OnAddCombination();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please Choose same symbol and same buy/sell/short side."});
    // A refusal moves nothing: the combination grid has its header alone, the trade grid its
    // header and three trades.
    EXPECT_EQ(dialog.CombinationGrid()->GetRowCount(), 1);
    EXPECT_EQ(dialog.TradeGrid()->GetRowCount(), 4);

    Filter(dialog, "ARCA");
    SelectAll(*dialog.TradeGrid());
    dialog.OnAddCombination();
    EXPECT_EQ(dialog.TradeGrid()->GetRowCount(), 1);
    ASSERT_EQ(dialog.CombinationGrid()->GetRowCount(), 2);
    QStringList row;
    // The last column is left out of the comparison. The row stands for a trade not booked yet, so
    // its id is 0, its quantity is 100 + 200 and its route is X instead of ARCA.
    for (int col = 0; col < dlgTradeCombination::kColumnCount - 1; ++col)
        row << dialog.CombinationGrid()->GetItemText(1, col);
    EXPECT_EQ(row, (QStringList{"0", "BOB01", "bob", "B", "GADG", "300", "10.008", "X"}));

    // "<<" gives the trades back.
    dialog.CombinationGrid()->SetSelectedRange(1, 0, 1, dlgTradeCombination::kColumnCount - 1);
    dialog.OnRemoveCombination();
    EXPECT_EQ(dialog.CombinationGrid()->GetRowCount(), 1);
    // The ARCA filter is still in force, so 8003 does not come back with the two.
    EXPECT_EQ(Ids(*dialog.TradeGrid()), (std::vector<uint32_t>{8001, 8002}));
}

TEST_F(TradeCombination, MarkedTradesAreOfferedAgainOnlyOnceTheirCombinationIsDropped)
{
    {
        // Cancel: nothing is marked.
        dlgTradeCombination dialog;
        dialog.SetHouseAccount(QStringLiteral("BOB01"));
        Filter(dialog, "ARCA");
        SelectAll(*dialog.TradeGrid());
        dialog.OnAddCombination();
        dialog.reject();
    }
    EXPECT_EQ(FindTrade(8001)->status, kOpenBuy);

    std::unique_ptr<TradeCombinationObject> combination = Combine();
    ASSERT_TRUE(combination);
    // Taking a combination from the dialog is not enough to reserve its trades; this call puts the
    // mark into the stored status words.
    combination->MarkSources(true);
    EXPECT_EQ(FindTrade(8001)->status, kOpenBuy | kInCombination);
    {
        dlgTradeCombination later;
        later.SetHouseAccount(QStringLiteral("BOB01"));
        Filter(later, "");
        EXPECT_EQ(Ids(*later.TradeGrid()), (std::vector<uint32_t>{8003}));
    }
    // Destroying a combination that was not committed takes the marks off its sources again.
    combination.reset();
    EXPECT_EQ(FindTrade(8001)->status, kOpenBuy);
    EXPECT_EQ(FindTrade(8002)->status, kOpenBuy);
}

TEST_F(TradeCombination, SharesLeftCountEveryAllocation)
{
    std::unique_ptr<TradeCombinationObject> combination = Combine();
    ASSERT_TRUE(combination);
    EXPECT_EQ(combination->Total(), 300);
    EXPECT_DOUBLE_EQ(combination->AveragePrice(), 10.008);
    auto first = std::make_unique<itemTrade>(combination->CombinationTrade());
    first->qty = 100;
    auto second = std::make_unique<itemTrade>(combination->CombinationTrade());
    second->qty = 150;
    // The pointer is kept before the move because the combination tells its allocations apart by
    // address.
    const itemTrade* secondRecord = second.get();
    combination->AddAllocation(std::move(first));
    combination->AddAllocation(std::move(second));
    const itemTrade stranger;
    // Of 300 shares 100 and 150 are handed out, which leaves 50. Seen from the second record, only
    // the first one's 100 are allocated elsewhere.
    const struct
    {
        const char* name;
        int actual, expected;
    } cases[] = {
        {"shares left", combination->GetSharesLeft(), 50},
        {"allocated elsewhere than the second", combination->GetAllocatedElsewhere(secondRecord), 100},
        {"a record not listed", combination->GetAllocatedElsewhere(&stranger), 0},
        {"not fully allocated", combination->IsFullyAllocated() ? 1 : 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(combination->RemoveAllocation(&stranger), nullptr);
    EXPECT_NE(combination->RemoveAllocation(secondRecord), nullptr);
    EXPECT_EQ(combination->GetSharesLeft(), 200);
}

TEST_F(TradeCombination, CommitSendsTheMarkedSourcesTheClosedCombinationAndTheAllocationsOnce)
{
    std::unique_ptr<TradeCombinationObject> combination = Combine();
    ASSERT_TRUE(combination);
    combination->MarkSources(true);
    auto allocation = std::make_unique<itemTrade>(combination->CombinationTrade());
    allocation->accid = kSubAccount;
    allocation->qty = 300;
    combination->AddAllocation(std::move(allocation));
    auto empty = std::make_unique<itemTrade>(combination->CombinationTrade());
    empty->accid = 1001;
    // An allocation of no shares is not sent, which is why four packets are expected and not five.
    empty->qty = 0;
    combination->AddAllocation(std::move(empty));

    EXPECT_EQ(combination->Commit(), 1);
    // A second Commit reports success as well but sends nothing more.
    EXPECT_EQ(combination->Commit(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Updates().size() >= 4; }, kTestWaitMs));
    const std::vector<Bytes> sent = Updates();
    ASSERT_EQ(sent.size(), 4u);
    const auto source = [](uint32_t id) {
        // Mask 0x1001 has bits 0 and 12, so the id and the status word follow and no other field.
        return PacketWriter::Order(1021).U8(1).U32(0x1001).U32(id).U32(kOpenBuy | kInCombination | kCommitted).Done();
    };
    // Compared as a set, since the order of the two sources does not matter. They must still come
    // before the combination and the allocation.
    EXPECT_EQ((std::set<Bytes>{sent[0], sent[1]}), (std::set<Bytes>{source(8001), source(8002)}));
    // Trader, account, order, route, status, quantity, price, symbol, execution time.
    const auto trade = [](uint32_t account, uint32_t status) {
        // The mask has bits 1, 2, 7, 9, 12, 16, 17, 18 and 24, nine for the nine values that
        // follow, lowest bit first. Bit 0 is missing: a new trade has no id to send.
        return PacketWriter::Order(1021)
            .U8(1)
            .U32(0x01071286)
            .U32(kBob)
            .U32(account)
            .U32(4100)
            .Str("X")
            .U32(status)
            .I32(300)
            .F64(10.008)
            .Str("GADG")
            .U32(kExecuted)
            .Done();
    };
    // The combination itself goes out without the open bit, while the allocation after it is an
    // open buy on the sub-account.
    EXPECT_EQ(sent[2], trade(kHouse, itemTrade::kBuy | kInCombination));
    EXPECT_EQ(sent[3], trade(kSubAccount, kOpenBuy));
    // The committed combination keeps its sources' marks when it goes.
    combination.reset();
    EXPECT_EQ(FindTrade(8001)->status & kInCombination, kInCombination);
}

} // namespace tradecombinationtest
