#include "tools/testserver/SeedFile.h"

#include "core/ScreenLayoutFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testserver::Seed;

TEST(SeedFile, TheDemoSeedNamesAFirmATraderAndAManager)
{
    Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    EXPECT_EQ(seed.firm, "DEMO");
    ASSERT_NE(seed.FindUser("alice"), nullptr);
    EXPECT_EQ(seed.FindUser("alice")->Flags() & 0x30, 0u);
    ASSERT_NE(seed.FindUser("mark"), nullptr);
    EXPECT_EQ(seed.FindUser("mark")->Flags() & 0x30, 0x10u);
    // The desk manager sends to market-maker routes (his CFD desk's route); alice does not.
    EXPECT_EQ(seed.FindUser("mark")->Flags() & 0x400, 0x400u);
    EXPECT_EQ(seed.FindUser("alice")->Flags() & 0x400, 0u);
    EXPECT_EQ(seed.FindUser("mark")->name, "Mark Mills");
    // The administrator has super control, which adding a trader asks for; no one else has.
    for (const testserver::SeedUser& user : seed.users)
        EXPECT_EQ(user.Flags() & 0x40, user.login == "ann" ? 0x40u : 0u) << user.login;
}

// The layouts the demo's server stores open as layouts: whole files of screens.
TEST(SeedFile, TheDemoServerLayoutsAreLayoutFiles)
{
    Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    ASSERT_FALSE(seed.screens.empty());
    for (const testserver::SeedScreen& screen : seed.screens) {
        ScreenLayoutReader reader(screen.data);
        ASSERT_TRUE(reader.ReadMagic()) << screen.name;
        int records = 0;
        ScreenLayoutReader::Record record;
        ScreenLayoutReader::Status status;
        while ((status = reader.Next(record)) == ScreenLayoutReader::Status::Record) {
            std::string_view block;
            if (record.kind == screenfile::kChart || record.kind == screenfile::kBarPositions) {
                ASSERT_TRUE(reader.ReadBlock(record.kind == screenfile::kChart ? screenfile::kChartTag
                                                                               : screenfile::kDockTag,
                                             block))
                    << screen.name;
            }
            records += record.kind != screenfile::kMainFrame && record.kind != screenfile::kBarPositions;
        }
        EXPECT_EQ(status, ScreenLayoutReader::Status::End) << screen.name;
        EXPECT_GE(records, 2) << screen.name << ": a layout of screens";
    }
}

// The demo firm's links name its commission deals, and bob's positions are what his
// seeded fills bought today.
TEST(SeedFile, TheDemoLinksHaveDealsAndBobsPositionsAgreeWithHisFills)
{
    Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    EXPECT_GE(seed.deals.size(), 2u);
    for (const testserver::SeedLink& link : seed.links)
        EXPECT_NE(seed.FindDeal(link.dealId), nullptr) << "link " << link.traderId << " " << link.accountId;

    std::map<std::string, int32_t> bought;
    std::map<std::string, double> cost;
    for (const testserver::SeedFill& fill : seed.fills) {
        const auto order = std::find_if(seed.orders.begin(), seed.orders.end(),
                                        [&](const testserver::SeedOrder& o) { return o.id == fill.orderId; });
        ASSERT_NE(order, seed.orders.end());
        if (order->accountId != 2001)
            continue;
        ASSERT_TRUE(order->status & 0x40) << "bob's fills are buys";
        bought[order->symbol] += fill.shares;
        cost[order->symbol] += fill.shares * fill.price;
    }
    EXPECT_EQ(bought, (std::map<std::string, int32_t>{{"AAPL", 200}, {"GADG", 400}, {"MSFT", 150}}));
    std::map<std::string, int32_t> held;
    for (const testserver::SeedPosition& position : seed.positions) {
        if (position.accountId != 2001)
            continue;
        held[position.symbol] += position.shares;
        EXPECT_NEAR(position.avgCost, cost[position.symbol] / bought[position.symbol], 1e-9) << position.symbol;
        EXPECT_TRUE(position.hasOpening && position.initShares == 0) << position.symbol << " was opened today";
    }
    EXPECT_EQ(held, bought);
}

// The demo firm's own figures agree: an account's realized P&L is the sum of its
// positions', and each stock starts the day near where the seed's books, orders and
// fills say it traded, with none of the orders it leaves resting marketable at the start.
TEST(SeedFile, TheDemoAccountsRealizedIsTheirPositionsAndStocksStartWhereTheyTraded)
{
    Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    for (const testserver::SeedAccount& account : seed.accounts) {
        double realized = 0;
        for (const testserver::SeedPosition& position : seed.positions)
            realized += position.accountId == account.id ? position.realized : 0;
        if (account.hasLiveFigures) {
            EXPECT_NEAR(account.realized, realized, 1e-6) << account.name;
        }
    }

    const std::map<std::string, double> start = seed.StartPrices();
    const struct
    {
        const char* symbol;
        double low, high;
    } near[] = {
        {"NOVA", 10.00, 11.00}, // its fills today, the only trades of it
        {"GADG", 24.00, 26.00}, // alice's books and the orders about it, not bob's trades at 10
        {"DEMO", 12.40, 12.60},
        {"ZETA", 1.25, 1.30}, // only a bid of 1.25 names it
    };
    for (const auto& n : near) {
        ASSERT_TRUE(start.count(n.symbol)) << n.symbol;
        EXPECT_GE(start.at(n.symbol), n.low) << n.symbol;
        EXPECT_LE(start.at(n.symbol), n.high) << n.symbol;
    }
    constexpr uint32_t kOpen = 0x1, kBuy = 0x40, kMarket = 0x200, kStop = 0x400, kTrailing = 0x800;
    for (const testserver::SeedOrder& order : seed.orders) {
        if (!(order.status & kOpen) || order.leaves <= 0 || (order.status & (kMarket | kTrailing)) ||
            order.rangeKind != 0 || order.symbol[0] == '+')
            continue;
        SCOPED_TRACE(order.id);
        ASSERT_TRUE(start.count(order.symbol)) << order.symbol;
        const double bid = start.at(order.symbol) - 0.01, ask = start.at(order.symbol) + 0.01;
        const bool buy = order.status & kBuy;
        if (order.status & kStop)
            EXPECT_TRUE(buy ? ask < order.stopPrice : bid > order.stopPrice);
        else
            EXPECT_TRUE(buy ? ask > order.price : bid < order.price);
    }
}

TEST(SeedFile, SaysWhichLineCannotBeUsed)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"firm A\nuser bob pw chief 1 1\n", "line 2: role must be trader, manager or admin"},
        {"firm A\nuser bob pw trader\n", "line 2: user needs login, password, role, id and branch"},
        {"# no firm\nuser bob pw trader 1 1\n", "the seed names no firm"},
        {"firm A\n", "the seed names no user"},
        {"firm A\nuser bob pw trader 1 1\nscreen 1 Day hex:536\n",
         "line 3: screen needs number, name and layout (text, or hex: and its bytes)"},
        {"firm A\nuser bob pw trader 1 1\nscreen 1 Day hex:53zz\n",
         "line 3: screen needs number, name and layout (text, or hex: and its bytes)"},
        {"firm A\nbranch 1\n", "line 2: branch needs id, short name, open|close|deleted, limit, person and address"},
        {"firm A\nbranches 1\n", "line 2: unknown keyword \"branches\""},
        {"firm A\nuser bob pw trader -1 1\n", "line 2: user needs login, password, role, id and branch"},
        {"firm A\nuser bob pw trader 1 -2\n", "line 2: user needs login, password, role, id and branch"},
        {"firm A\nuser bob pw trader 1 1\naccount -7 X 1 open cash 0 0\n",
         "line 3: account needs id, name, branch, open|close|deleted, cash|margin|cfd, person and address"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\nhouse 7 8\n",
         "line 4: house needs a seeded account and its seeded sub-accounts"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\nhouse 7\n",
         "line 4: house needs a seeded account and its seeded sub-accounts"},
        {"firm A\nuser bob pw trader 1 1\nlink 1 -1001 EOT 0\n",
         "line 3: link needs trader id, account id, flag letters (E O L D T F S C) and deal"},
        {"firm A\nuser bob pw trader 1 1\nuser bob pw2 manager 2 1\n", "line 3: user \"bob\" is given twice"},
        {"firm A\nuser bob pw trader 1 1\nrights sue M\n", "line 3: rights names no user \"sue\""},
        {"firm A\nuser bob pw trader 1 1\nrights bob MX\n",
         "line 3: rights letters: M (market-maker routes), S (super control)"},
        {"firm A\nuser bob pw trader 1 1\nrights bob\n", "line 3: rights needs login and letters"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\nlink 1 7 EOT 3\n",
         "line 4: link names a deal the seed does not give before it"},
        {"firm A\nuser bob pw trader 1 1\ndeal 2 Child 1 0.003 -1 -1\n",
         "line 3: deal needs a new id above 0, a name of at most 9 characters, 0 or a deal given before, a rate per "
         "share, a base and a maximum commission"},
        {"firm A\nuser bob pw trader 1 1\ndeal 1 Std 0 0.005 1 25 ARCA:0.25:-1:0.003\n",
         "line 3: a deal's route entry is <route>:<per ticket>:<per execution>:<per share taking>:<per share adding>"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\nposition 7 IBM cash 100 10 0 50\n",
         "line 4: position's opening shares need an opening price"},
        {"firm A\nuser bob pw trader 1 1\norder 1 1 7 ARCA IBM B 100 10 DAY\n",
         "line 3: order needs id, trader, a seeded account, route, symbol, B|S|SS|BC, quantity, price and "
         "DAY|GTC|FOK|IOC or minutes"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\norder 1 1 7 ARCA IBM B 100 10 DAY range:11/9/2\n",
         "line 4: order kind \"range:11/9/2\" is unknown or its value is not valid"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\norder 1 1 7 ARCA IBM B 100 10 DAY filled:101\n",
         "line 4: order fills more than its quantity"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\nfill 7001 1 50 10\n",
         "line 4: fill names no order given before"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\norder 1 1 7 ARCA IBM B 100 10 DAY\n"
         "fill 7001 1 50 10 added\nfill 7001 1 50 10\n",
         "line 6: trade 7001 is given twice"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\norder 1 1 7 ARCA IBM B 100 10 DAY\n"
         "fill 7001 1 50 10 both\n",
         "line 5: fill liquidity must be added or removed"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\norder 1 1 7 ARCA IBM B 100 10 DAY\n"
         "fill 7001 1 0 10\n",
         "line 5: fill needs trade id, the id of an order given before, shares and price"},
        {"firm A\nuser bob pw trader 1 1\nticket 1 1 7 ARCA IBM B 100 10 1 0.5\n",
         "line 3: ticket needs id, trader, a seeded account, route, symbol, B|BC|S|SS, shares (0 or more), price, "
         "commission and ECN fee"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\nticket 1 1 7 ARCA IBM B 100 10 1 0.5 net\n"
         "ticket 1 1 7 ARCA IBM S 100 10 1 0.5\n",
         "line 5: ticket 1 is given twice"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\nticket 1 1 7 ARCA IBM B 100 10 1 0.5 "
         "liquidity:lots\n",
         "line 4: ticket kind \"liquidity:lots\" is unknown or its value is not valid"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\norder 1 1 7 ARCA IBM B 100 10 GTC entered:0\n",
         "line 4: order kind \"entered:0\" is unknown or its value is not valid"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\norder 1 1 7 ARCA IBM B 100 10 GTC "
         "entered:2x\n",
         "line 4: order kind \"entered:2x\" is unknown or its value is not valid"},
        {"firm A\nuser bob pw trader 1 1\naccount 7 X 1 open cash 0 0\n"
         "history 1 10:00 order T1 1 1 7 ARCA IBM B 100 10 GTC entered:2\n",
         "line 4: a history order is dated by its line's days back, not by entered:"},
    };
    for (const Case& c : cases) {
        Seed seed;
        std::string error;
        EXPECT_FALSE(testserver::ParseSeed(c.text, seed, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SeedFile, AFolderOrAPipeIsNoSeedFile)
{
    const std::string base = ::testing::TempDir() + "seed-" + std::to_string(getpid());
    ASSERT_TRUE(std::filesystem::create_directories(base + "/folder"));
    ASSERT_EQ(mkfifo((base + "/pipe").c_str(), 0600), 0);
    Seed seed;
    std::string error;
    EXPECT_FALSE(testserver::LoadSeedFile(base + "/folder", seed, error));
    EXPECT_EQ(error, base + "/folder is a folder, not a seed file");
    EXPECT_FALSE(testserver::LoadSeedFile(base + "/pipe", seed, error));
    EXPECT_EQ(error, base + "/pipe is not a plain file");
    std::filesystem::remove_all(base);
}

} // namespace
