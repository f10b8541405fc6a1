// The position and trader imports against fixture files, as the administrator of the
// seed firm: what reaches the test order server, the messages, and the paced portions
// of a long trader file.
#include "records/FileImports.h"

#include "records/RecordLayer.h"
#include "records/itemTrader.h"
#include "tests/net/LogonFixture.h"
#include "tests/records/DemoServers.h"
#include "tests/records/RecordingTraderImportTimer.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testpeer::Hex;
using testpeer::PacketWriter;

std::vector<std::string> FixtureLines(const std::string& name)
{
    std::ifstream in(std::string(VARENTA_RECORDS_FIXTURES "/") + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // EXPECT rather than ASSERT, because a function that returns a value can't use the ASSERT
    // macros; the test goes on with an empty vector after this failure.
    EXPECT_FALSE(lines.empty()) << name;
    return lines;
}

// Each test starts with ann logged on through the real client globals, a record layer installed
// and no notices pending. The servers and the environment are members, so they live for one test
// only.
class FileImports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layer is installed before the logon starts, so it is in place for whatever the logon
        // brings.
        InstallRecordLayer();
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        // Both servers must be listening by now: their ports are read here and again for the
        // settings text below.
        order.SetQuoteServerPort(quote.Port());
        order.SetServerTime(kServerTime);
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()),
                          0);
        env.StartLogon("ann", "ann1", order.Port());
        // The logon runs on after StartLogon returns; the first recorded finish marks its end.
        ASSERT_TRUE(WaitUntil([&] { return !env.shell.finishes.empty(); }));
        // Drops what the logon reported, since the tests compare the whole list of texts and not
        // just its tail.
        env.notify.Clear();
    }

    // The session data and the record layer are reached through globals and outlive the fixture
    // object, so each test has to undo them or the next one would start with ann's session.
    void TearDown() override
    {
        GetClientConfig().ResetSessionData();
        UninstallRecordLayer();
    }

    // The packets of one code the client sent since `before`, once `count` arrived.
    std::vector<std::string> SentSince(size_t before, int code, size_t count)
    {
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
        std::vector<std::string> sent;
        // The wait's result is not checked: on a timeout the packets found so far are returned,
        // and the caller's size check reports the shortage.
        WaitUntil([&] {
            // Each poll scans again from `before`, so the list must start empty or the same packet
            // would be counted once per poll.
            sent.clear();
            const auto& packets = order.Peer().Packets();
            for (size_t i = before; i < packets.size(); ++i)
                if (packets[i].Code() == code)
                    sent.push_back(Hex(packets[i].bytes));
            return sent.size() >= count;
        });
        return sent;
    }

    // The packet expected for one changed note. The mask 0x0401 has two bits set, matched by the
    // two fields that follow it, the trader id and the note.
    static std::string Note(uint32_t trader, const std::string& note)
    {
        return Hex(PacketWriter::Order(1100).U8(2).U16(0x0401).U32(trader).Str(note).U8(0).Done());
    }

    LogonEnvironment env;
    testserver::OrderTestServer order{ShippedSeed()};
    testserver::QuoteTestServer quote{ShippedSeed()};
};

TEST_F(FileImports, PositionFileSendsEachGoodLineAndNamesTheBadOne)
{
    // Taken before the import, so that packets of the logon are not searched.
    const size_t before = order.Peer().Packets().size();
    // The result is 0 although two lines went out: in these tests an import that skipped a line
    // returns 0, and one that skipped none returns 1.
    EXPECT_EQ(ImportPositionFile(FixtureLines("positions.csv")), 0);

    const std::vector<std::string> sent = SentSince(before, 1102, 2);
    // Must be an ASSERT, since the next checks index both elements.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Hex(PacketWriter::Order(1102).U8(2).U16(0xFF).U32(1001).Str("IBM").U8(1).U32(1)
                               .I32(100).F64(25.5).I32(0).F64(0).Done()));
    EXPECT_EQ(sent[1], Hex(PacketWriter::Order(1102).U8(2).U16(0xFF).U32(1001).Str("IBM").U8(2).U32(1)
                               .I32(200).F64(5.5).I32(0).F64(0).Done()));
    // A price read by its leading part would have sent AAPL at 190.25.
    EXPECT_EQ(env.notify.Texts(),
              (std::vector<std::string>{"The position file format is not right, please check format and try again.\n"
                                        "Skipped lines:\nline 4, Type: \"4\" is not from 1 to 3\n"
                                        "line 5: fewer than 8 fields\nline 6, Price: \"190.25abc\" is not a number",
                                        "Successful imported 2 postions\n"}));
}

// A grouped quantity ("1,000") adds a field to a position line's eight and shifts the
// price: the line is skipped, naming the counts, and nothing of it is sent.
TEST_F(FileImports, ALineOfMoreFieldsThanALineHoldsIsSkipped)
{
    const size_t before = order.Peer().Packets().size();
    // The middle line splits into x, ALC01, IBM, 1, 1, 000, 0, 0, 25.5, which is nine fields. The
    // last line ends in a comma and still counts as eight, so an empty trailing field is accepted.
    EXPECT_EQ(ImportPositionFile({"x,ALC01,IBM,1,100,,,25.5", "x,ALC01,IBM,1,1,000,0,0,25.5", "x,ALC01,IBM,2,200,,,5.5,"}),
              0);
    const std::vector<std::string> sent = SentSince(before, 1102, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], Hex(PacketWriter::Order(1102).U8(2).U16(0xFF).U32(1001).Str("IBM").U8(2).U32(1)
                               .I32(200).F64(5.5).I32(0).F64(0).Done()));
    EXPECT_EQ(env.notify.Texts(),
              (std::vector<std::string>{"The position file format is not right, please check format and try again.\n"
                                        "Skipped lines:\nline 2: 9 fields; a position line holds 8",
                                        "Successful imported 2 postions\n"}));
}

// A grouped number skips its line whichever line of the file it is, the first, the only
// one or every one, and nothing of it is sent; the other lines go out whole.
TEST_F(FileImports, AGroupedNumberOnTheFirstOnlyOrEveryLineIsSkipped)
{
    const std::string good = "x,ALC01,IBM,2,200,,,5.5";
    // The first grouping splits the quantity 1,000 and the second the price 1,025.5; both turn
    // eight fields into nine.
    const struct
    {
        std::string grouped;
        const char* why;
    } groupings[] = {{"x,ALC01,IBM,1,1,000,,,25.5", "9 fields; a position line holds 8"},
                     {"x,ALC01,IBM,1,100,,,1,025.5", "9 fields; a position line holds 8"}};
    const struct
    {
        const char* name;
        std::vector<bool> grouped;
    } files[] = {{"only line", {true}}, {"first line", {true, false}}, {"every line", {true, true}}};
    for (const auto& grouping : groupings) {
        for (const auto& file : files) {
            SCOPED_TRACE(grouping.grouped + ", " + file.name);
            env.notify.Clear();
            std::vector<std::string> lines;
            std::string skipped;
            for (size_t i = 0; i < file.grouped.size(); ++i) {
                lines.push_back(file.grouped[i] ? grouping.grouped : good);
                if (file.grouped[i])
                    skipped += "\nline " + std::to_string(i + 1) + ": " + grouping.why;
            }
            // Gives 0, 1 and 0 for the three files; the same number is expected in the success
            // text, which appears even when it is 0.
            const size_t goodLines = static_cast<size_t>(std::count(file.grouped.begin(), file.grouped.end(), false));
            const size_t before = order.Peer().Packets().size();
            EXPECT_EQ(ImportPositionFile(lines), 0);
            const std::vector<std::string> sent = SentSince(before, 1102, goodLines);
            ASSERT_EQ(sent.size(), goodLines);
            for (const std::string& packet : sent)
                EXPECT_EQ(packet, Hex(PacketWriter::Order(1102).U8(2).U16(0xFF).U32(1001).Str("IBM").U8(2).U32(1)
                                          .I32(200).F64(5.5).I32(0).F64(0).Done()));
            EXPECT_EQ(env.notify.Texts(),
                      (std::vector<std::string>{"The position file format is not right, please check format and try "
                                                "again.\nSkipped lines:" + skipped,
                                                "Successful imported " + std::to_string(goodLines) + " postions\n"}));
        }
    }
}

TEST_F(FileImports, EmptyFilesImportNothing)
{
    EXPECT_EQ(ImportPositionFile({}), 1);
    // Both imports return 1 for no lines, but only the position import reports a count, hence the
    // single text below.
    EXPECT_EQ(ImportTraderFile({}), 1);
    EXPECT_EQ(env.notify.Texts(), std::vector<std::string>{"Successful imported 0 postions\n"});
}

TEST_F(FileImports, TraderFileSendsChangedNotesAndNamesTheBadLine)
{
    RecordingTraderImportTimer timer;
    const size_t before = order.Peer().Packets().size();
    EXPECT_EQ(ImportTraderFile(FixtureLines("traders.csv")), 0);

    EXPECT_EQ(SentSince(before, 1100, 2), (std::vector<std::string>{Note(101, "Morning desk"), Note(102, "Night desk")}));
    EXPECT_EQ(env.notify.Texts(),
              std::vector<std::string>{"The trader file format is not right, please check format and try again.\n"
                                       "Skipped lines:\nmark"});
    // The file was read to its end in one call, so nothing was left to hand to the timer.
    EXPECT_EQ(timer.starts, 0);
}

TEST_F(FileImports, LongTraderFileGoesOutInPortionsOfAHundredChanges)
{
    RecordingTraderImportTimer timer;
    // 250 changing lines, with a line that changes nothing after every tenth: 275 lines.
    // The first portion reads 109 of them, the second 110, the third the last 56.
    std::vector<std::string> lines;
    const char* logins[] = {"alice", "bob", "mark"};
    for (int i = 0; i < 250; ++i) {
        // Logins rotate by i % 3: note 0 goes to alice (101), note 100 to bob (100 % 3 = 1, trader
        // 102) and note 249 to alice again, as the checks at the end expect.
        lines.push_back(std::string(logins[i % 3]) + ",note " + std::to_string(i));
        // ann's line repeats the note her record already has, so it is read but sends nothing.
        if (i % 10 == 9)
            lines.push_back("ann," + std::string(FindTraderByLogin("ann")->note));
    }

    const size_t before = order.Peer().Packets().size();
    struct Portion
    {
        size_t sentAfter;
        int starts;
        size_t pendingLines;
    };
    // 275 - 109 = 166 lines wait after the first portion and 166 - 110 = 56 after the second. The
    // third reads these 56 to the end and starts no timer, so starts and pending keep their
    // values.
    const Portion portions[] = {{100, 1, 166}, {200, 2, 56}, {250, 2, 56}};
    std::vector<std::string> input = lines;
    for (const Portion& p : portions) {
        EXPECT_EQ(ImportTraderFile(input), 1);
        // `before` stays fixed over the loop, so the expected number is the running total of all
        // portions.
        EXPECT_EQ(SentSince(before, 1100, p.sentAfter).size(), p.sentAfter);
        EXPECT_EQ(timer.starts, p.starts);
        EXPECT_EQ(timer.delay, kTraderImportDelayMs);
        EXPECT_EQ(timer.pending.size(), p.pendingLines);
        // The recorded timer doesn't call the import itself; the loop plays its part by passing
        // the pending lines on.
        input = timer.pending;
    }
    const std::vector<std::string> all = SentSince(before, 1100, 250);
    EXPECT_EQ(all.front(), Note(101, "note 0"));
    EXPECT_EQ(all[100], Note(102, "note 100"));
    EXPECT_EQ(all.back(), Note(101, "note 249"));
    EXPECT_TRUE(env.notify.Texts().empty());
}

} // namespace
