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
        {"firm A\nuser bob pw trader 1 1\nrights bob MS\n", "line 3: rights letters: M (market-maker routes)"},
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
