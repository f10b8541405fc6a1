#include "records/RouteCfg.h"

#include "core/ClientConfig.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "tests/support/NotPlainFiles.h"
#include "tests/support/TempProgramDir.h"
#include "tools/testserver/PeerPacket.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testpeer::PacketWriter;

RouteCfg Parsed(std::string text)
{
    RouteCfg table;
    table.Parse(text.data(), static_cast<int>(text.size()));
    return table;
}

TEST(RouteCfg, ParseAndWriteRoundTrip)
{
    const std::string text = "E:ARCA,,LMT:DAY,NONE;E:ARCA,,LMT:IOC,VWAP;E:INET,POST,MKT:DAY,NONE;O:CBOE,,LMT:GTC,NONE;";
    const RouteCfg table = Parsed(text);
    EXPECT_EQ(table.Write(), text);
    EXPECT_EQ(table.Equity().at("ARCA,,LMT"),
              (std::vector<RouteCfg::Pair>{{"DAY", "NONE"}, {"IOC", "VWAP"}}));
    EXPECT_EQ(table.OptionKeys(), (std::vector<std::string>{"CBOE,,LMT"}));
}

TEST(RouteCfg, TheRulesForBadRecords)
{
    struct Case
    {
        const char* text;
        const char* written; // what is kept, written back
    };
    const Case cases[] = {
        // Two records of one key: one key, two pairs in record order.
        {"E:A,,L:IOC,X;E:A,,L:DAY,Y;", "E:A,,L:IOC,X;E:A,,L:DAY,Y;"},
        // Lower-case letters land in their sections; the writer uses capitals.
        {"e:A,,L:DAY,X;o:B,,L:DAY,X;", "E:A,,L:DAY,X;O:B,,L:DAY,X;"},
        // An unknown section letter drops the record.
        {"E:A,,L:DAY,X;X:B,,L:DAY,X;E:C,,L:DAY,X;", "E:A,,L:DAY,X;E:C,,L:DAY,X;"},
        // A line break before a record drops it; the records around it are kept.
        {"E:A,,L:DAY,X;\nE:B,,L:DAY,X;E:C,,L:DAY,X;", "E:A,,L:DAY,X;E:C,,L:DAY,X;"},
        // Keys are written in key order, equity first.
        {"O:Z,,L:DAY,X;E:B,,L:DAY,X;E:A,,L:DAY,X;", "E:A,,L:DAY,X;E:B,,L:DAY,X;O:Z,,L:DAY,X;"},
        // A record cut before its ';' is not stored.
        {"E:A,,L:DAY,X;E:B,,L:DAY", "E:A,,L:DAY,X;"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text).Write(), c.written) << c.text;
}

TEST(RouteCfg, ALaterFileReplacesTheSectionsAndAnEmptyOneChangesNothing)
{
    RouteCfg table;
    const std::string first = "E:A,,L:DAY,X;";
    table.LoadFromServer(first.data(), static_cast<int>(first.size()));
    const std::string second = "E:B,,L:DAY,X;";
    table.LoadFromServer(second.data(), static_cast<int>(second.size()));
    EXPECT_EQ(table.Write(), second);
    EXPECT_EQ(table.EquityKeys(), (std::vector<std::string>{"A,,L", "B,,L"})) << "the key lists only grow";
    table.LoadFromServer("", 0);
    EXPECT_EQ(table.Write(), second);
    EXPECT_EQ(table.IsLoaded(), 1);
}

TEST(RouteCfg, RowsOfTheGridAndBack)
{
    RouteCfg table = Parsed("E:A,,L:DAY,X;E:A,,L:IOC,Y;O:B,S,M:DAY,X;");
    const std::vector<RouteCfg::Row> rows = table.GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].section, "O");
    EXPECT_EQ(rows[2].subRoute, "S");
    std::vector<RouteCfg::Row> edited = rows;
    edited.push_back({"e", "C", "", "L", "GTC", "Z"});
    edited.push_back({"E", "D", "", "L", "", "Z"}); // no time in force: skipped
    table.ReadRows(edited);
    EXPECT_EQ(table.Write(), "E:A,,L:DAY,X;E:A,,L:IOC,Y;E:C,,L:GTC,Z;O:B,S,M:DAY,X;");

    // A key without its two commas ends the rows.
    EXPECT_EQ(Parsed("E:A,L:DAY,X;E:B,,L:DAY,X;").GetRows().size(), 0u);

    QBuffer file;
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("longer old content that the save must overwrite from the start");
    ASSERT_EQ(table.SaveToFile(file), 1);
    EXPECT_TRUE(file.data().startsWith("E:A,,L:DAY,X;"));
}

TEST(RouteCfg, TheOrderWindowsChoices)
{
    const RouteCfg table = Parsed("E:ARCA,,LMT:DAY,NONE;E:ARCA,,LMT:IOC,NONE;E:ARCA,POST,MKT:DAY,VWAP;"
                                  "E:ARCX,,LMT:GTC,NONE;E:INET,,LMT:DAY,NONE;");
    const RouteCfg::Choices all = table.FillRouteCombos('E');
    EXPECT_EQ(all.routes, (std::vector<std::string>{"ARCA", "ARCX", "INET"}));
    EXPECT_EQ(all.subRoutes, (std::vector<std::string>{" ", "POST"})) << "an empty sub-route shows as a blank";
    EXPECT_EQ(all.types, (std::vector<std::string>{"LMT", "MKT"}));
    EXPECT_EQ(all.timesInForce, (std::vector<std::string>{"DAY", "IOC"})) << "those of the first key";
    EXPECT_EQ(all.route, 0);
    EXPECT_EQ(all.timeInForce, 0);

    // A route text that begins two route names lists the sub-routes of both.
    const RouteCfg::Choices arc = table.OnRouteSelected("ARC", 'E');
    EXPECT_TRUE(arc.routes.empty());
    EXPECT_EQ(arc.subRoutes, (std::vector<std::string>{" ", "POST"}));
    EXPECT_EQ(arc.types, (std::vector<std::string>{"LMT", "MKT"}));

    const RouteCfg::Choices post = table.OnSubRouteSelected("ARCA,POST", 'E');
    EXPECT_EQ(post.types, (std::vector<std::string>{"MKT"}));
    EXPECT_EQ(post.strategies, (std::vector<std::string>{"VWAP"}));

    const RouteCfg::Choices key = table.FillTimeForceAndStrategy("ARCA,,LMT", 'E');
    EXPECT_EQ(key.timesInForce, (std::vector<std::string>{"DAY", "IOC"}));
    EXPECT_EQ(key.strategies, (std::vector<std::string>{"NONE"}));
    EXPECT_TRUE(table.FillRouteCombos('O').routes.empty());
}

TEST(RouteRule, AReceivedRuleIsStoredAndASecondOneReplacesIt)
{
    InstallRecordLayer();
    auto process = [](testpeer::Bytes packet) { g_OrderServer.ProcessPackage(packet.data()); };
    process(PacketWriter::Order(1033).Str("ARCA").Str("AL").U8(1).U8(0).Done());
    ASSERT_NE(FindRouteRule("ARCA"), nullptr);
    EXPECT_EQ(FindRouteRule("ARCA")->HasLetter('L'), 1);
    EXPECT_EQ(FindRouteRule("ARCA")->HasLetter('N'), 0);
    process(PacketWriter::Order(1033).Str("ARCA").Str("N").U8(0).U8(1).Done());
    EXPECT_EQ(std::string(FindRouteRule("ARCA")->letters), "N");
    EXPECT_EQ(FindRouteRule("ARCA")->liquidity, 0);
    EXPECT_EQ(FindRouteRule("ARCA")->listedSwap, 1);
    EXPECT_EQ(FindRouteRule("ARC"), nullptr);
    GetClientConfig().ResetSessionData();
    EXPECT_EQ(FindRouteRule("ARCA"), nullptr);
    UninstallRecordLayer();
}

// The route file of a folder: a pipe, a link to an endless device or a folder in its
// place is not read (nothing waits); the file is saved whole, never through a link
// another user may have put in a shared folder.
TEST(RouteCfg, TheFileOfAFolderIsReadAndSavedOnlyAsAPlainFile)
{
    for (const NotPlainFile& c : NotPlainFiles()) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        c.make(dir.File("RouteCfg.bin"));
        RouteCfg table;
        EXPECT_EQ(table.LoadFromFolder(dir.Path()), 0);
    }
    TempProgramDir dir;
    const std::string text = "E:ARCA,,LMT:DAY,NONE;";
    dir.WriteFile("RouteCfg.bin", text);
    RouteCfg table;
    ASSERT_EQ(table.LoadFromFolder(dir.Path()), 1);
    EXPECT_EQ(table.Write(), text);
    EXPECT_EQ(table.SaveToPath(), 1);
    EXPECT_EQ(dir.ReadFile("RouteCfg.bin"), text);

    TempProgramDir outside;
    outside.WriteFile("theirs.bin", "theirs");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 02775), 0);
    ASSERT_EQ(::unlink(dir.File("RouteCfg.bin").c_str()), 0);
    ASSERT_EQ(::symlink(outside.File("theirs.bin").c_str(), dir.File("RouteCfg.bin").c_str()), 0);
    EXPECT_EQ(table.SaveToPath(), 0);
    EXPECT_EQ(outside.ReadFile("theirs.bin"), "theirs");
}

} // namespace
