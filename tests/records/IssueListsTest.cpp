// The market lists object: risk-maintenance symbols from the local database, and the
// batch list subscription with its reference counts and its requests byte for byte.
#include "records/IssueLists.h"

#include "core/LocalDatabase.h"
#include "tests/support/TempProgramDir.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketReader;

TEST(IssueListsRisk, MaintenanceSymbolsComeFromTheLocalTable)
{
    IssueLists lists;
    // A database that was never opened and a null pointer both count as having no symbols: the
    // answer is 0 and not a failure.
    LocalDatabase closed;
    EXPECT_EQ(lists.LoadRiskMaintainSymbols(&closed), 0);
    EXPECT_EQ(lists.LoadRiskMaintainSymbols(nullptr), 0);

    TempProgramDir dir;
    const std::string path = dir.File("local.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // Three rows go in and two are loaded, since the row with a NULL symbol is passed over. The
    // row with flag 0 still counts, so the flag does not filter. The doubled quote is SQL's way of
    // writing O'NEIL.
    ASSERT_EQ(sqlite3_exec(raw,
                           "create table RSKMaintain (secsym text, LongReq double, ShortReq double, flag integer);"
                           "insert into RSKMaintain values ('RSK1', 0.5, 0.7, 1), ('O''NEIL', 0.4, 0.4, 0), (NULL, 1, 1, 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    LocalDatabase db;
    ASSERT_TRUE(db.Open(path));
    EXPECT_EQ(lists.LoadRiskMaintainSymbols(&db), 2);
    EXPECT_TRUE(lists.IsRiskMaintainSymbol("RSK1"));
    EXPECT_TRUE(lists.IsRiskMaintainSymbol("O'NEIL"));
    EXPECT_FALSE(lists.IsRiskMaintainSymbol("RSK2"));
    EXPECT_FALSE(lists.IsRiskMaintainSymbol(""));
}

TEST(IssueListsSubscription, ReferencesAreCountedPerSymbol)
{
    IssueLists lists;
    // Not logged on: counted, nothing sent.
    EXPECT_EQ(lists.SubscribeList({"AAA", "BBB"}), 0);
    // The symbol that is too long and the empty one are skipped without spoiling the rest of the
    // list, so AAA rises to 2.
    lists.SubscribeList({"AAA", std::string(26, 'L'), ""});
    EXPECT_EQ(lists.GetListReferences("AAA"), 2u);
    EXPECT_EQ(lists.GetListReferences("BBB"), 1u);
    EXPECT_EQ(lists.GetListReferences(std::string(26, 'L')), 0u);
    // AAA falls from 2 to 1 and BBB from 1 to 0. CCC was never subscribed and is passed over.
    lists.UnsubscribeList({"AAA", "BBB", "CCC"});
    EXPECT_EQ(lists.GetListReferences("AAA"), 1u);
    EXPECT_EQ(lists.GetListReferences("BBB"), 0u);
    // Drops every symbol whatever its count, so AAA goes from 1 straight to 0.
    lists.ClearListSubscriptions();
    EXPECT_EQ(lists.GetListReferences("AAA"), 0u);
}

TEST(IssueListsSubscription, RequestsAreSplitToFitOnePacket)
{
    const auto one = IssueLists::BuildListRequests(1, {"IBM", "MSFT"});
    ASSERT_EQ(one.size(), 1u);
    // The length comes first, low byte first, and counts itself: 2 for the length, 3 for code,
    // sub-code and symbol count, 4 for IBM and 5 for MSFT make 14.
    EXPECT_EQ(one[0], (Bytes{14, 0, 60, 1, 2, 3, 'I', 'B', 'M', 4, 'M', 'S', 'F', 'T'}));

    // 300 symbols of 20 characters: 21 bytes each, at most 255 to a count byte and
    // (2048 - 5) / 21 = 97 to a packet.
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) {
        std::string symbol = "S" + std::to_string(i);
        // Padding makes every symbol 20 characters long, while the number at its front keeps them
        // distinct.
        many.push_back(symbol + std::string(20 - symbol.size(), 'x'));
    }
    const auto packets = IssueLists::BuildListRequests(2, many);
    std::vector<std::string> carried;
    for (const Bytes& packet : packets) {
        ASSERT_LE(packet.size(), 2048u);
        EXPECT_EQ(packet[0] | packet[1] << 8, static_cast<int>(packet.size()));
        // Reading starts after the two length bytes checked just above.
        PacketReader r(packet, 2);
        EXPECT_EQ(r.U8(), 60);
        EXPECT_EQ(r.U8(), 2);
        const int count = r.U8();
        for (int i = 0; i < count; ++i)
            carried.push_back(r.Str());
        EXPECT_TRUE(r.Ok());
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // Three packets of 97 symbols carry 291 and a fourth takes the last 9. A full one has 5 + 97 *
    // 21 = 2042 bytes, and one more symbol would pass 2048.
    EXPECT_EQ(packets.size(), 4u);
    EXPECT_EQ(carried, many);
    EXPECT_TRUE(IssueLists::BuildListRequests(1, {}).empty());
}

} // namespace
