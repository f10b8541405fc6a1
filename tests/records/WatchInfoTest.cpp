// High/low watch records: which events are stored, their texts, and quote messages 90
// and 91 with the screens they tell.
#include "records/watchInfo.h"

#include "net/quote/CSocketQuoteServer.h"
#include "records/ReferenceDecoders.h"
#include "tests/support/FakeClock.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Drives the high/low watch store either directly through SetWatchInfo or by feeding built packets
// to the global quote server, then looks at what GetWatchInfo returns. The fixture hooks recording
// callbacks into the shared screens, so `calls` holds, in order, what each screen was told. Store,
// screens and decoders outlive a single test, so the teardown has to undo what the setup and the
// test body left in them.
class WatchInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallReferenceDecoders();
        HighLowScreens& screens = GetHighLowScreens();
        ids[0] = screens.listChanged.Add([this] { calls.push_back("list"); });
        ids[1] = screens.yearEvent.Add([this](const watchInfo& w) { calls.push_back("52w " + Describe(w)); });
        ids[2] = screens.tickerEvent.Add([this](const watchInfo& w) { calls.push_back("ticker " + Describe(w)); });
    }
    void TearDown() override
    {
        // The callbacks capture this fixture, so they must be gone before it is destroyed; a later
        // event would otherwise write into a dead `calls`.
        HighLowScreens& screens = GetHighLowScreens();
        screens.listChanged.Remove(ids[0]);
        screens.yearEvent.Remove(ids[1]);
        screens.tickerEvent.Remove(ids[2]);
        UninstallReferenceDecoders();
        FreeAllWatchInfos();
    }

    static std::string Describe(const watchInfo& w)
    {
        // Both text functions return null for values they don't know, and appending a null pointer
        // to a string is undefined, hence the "?".
        return std::string(w.symbol) + " " + (w.GetTypeText() ? w.GetTypeText() : "?") + " " +
               (w.GetStateText() ? w.GetStateText() : "?");
    }
    static void Feed(Bytes packet) { g_QuoteServer.ProcessPackage(packet.data()); }

    int ids[3] = {};
    std::vector<std::string> calls;
};

TEST_F(WatchInfo, OnlyYearEventsAreStoredAndALaterOneOverwrites)
{
    EXPECT_EQ(SetWatchInfo("DAY", watchInfo::kDayHigh, 1, 100), 0);
    EXPECT_EQ(GetWatchInfo("DAY", 0), nullptr);
    EXPECT_EQ(GetWatchInfoCount(), 0);
    EXPECT_EQ(SetWatchInfo("YR", watchInfo::kYearHigh, 1, 100), 1);
    EXPECT_EQ(SetWatchInfo("YR", watchInfo::kYearLow, 0, 200), 1);
    EXPECT_EQ(GetWatchInfoCount(), 1);
    const watchInfo* w = GetWatchInfo("YR", 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type, watchInfo::kYearLow);
    EXPECT_EQ(w->state, 0);
    EXPECT_EQ(w->time, 200u);
    // Ten characters are refused outright here, while message 90 below cuts an overlong symbol to
    // nine and stores it.
    EXPECT_EQ(SetWatchInfo("TENLETTERS", watchInfo::kYearHigh, 1, 1), 0);
}

TEST(WatchInfoTexts, TypeStateAndTime)
{
    const struct
    {
        int value;
        const char* type;
        // One number is tried as both type and state; EXPECT_STREQ treats two null pointers as
        // equal.
        const char* state;
    } cases[] = {{0, nullptr, "Cancel"}, {1, "H  ", "Alert"}, {2, "L  ", nullptr},
                 {3, "H52", nullptr},    {4, "L52", nullptr},  {5, nullptr, nullptr}};
    for (const auto& c : cases) {
        EXPECT_STREQ(GetWatchTypeText(c.value), c.type) << c.value;
        EXPECT_STREQ(GetWatchStateText(c.value), c.state) << c.value;
    }
    ScopedTimeZone utc("UTC");
    // 1772719623 leaves 50823 seconds after whole days: 14 * 3600 + 7 * 60 + 3.
    EXPECT_STREQ(FormatWatchTime(1772719623), "14:07:03");
    EXPECT_STREQ(FormatWatchTime(3600 * 9 + 5), "09:00:05");
}

TEST_F(WatchInfo, ListAndSingleEventMessages)
{
    Feed(PacketWriter::Quote(90)
             .U16(3)
             .Str("AAA").U8(3).U8(1).U32(10)
             .Str("BBB").U8(1).U8(1).U32(11) // a day high: not stored
             .Str("CCCCCCCCCCC").U8(4).U8(1).U32(12) // cut to nine characters
             .Done());
    EXPECT_NE(GetWatchInfo("AAA", 0), nullptr);
    EXPECT_EQ(GetWatchInfo("BBB", 0), nullptr);
    ASSERT_NE(GetWatchInfo("CCCCCCCCC", 0), nullptr);
    EXPECT_EQ(GetWatchInfo("CCCCCCCCC", 0)->time, 12u);
    // The whole list causes one call, with no call per event.
    EXPECT_EQ(calls, std::vector<std::string>{"list"});

    calls.clear();
    Feed(PacketWriter::Quote(91).Str("AAA").U8(4).U8(0).U32(20).Done());
    Feed(PacketWriter::Quote(91).Str("DDD").U8(2).U8(1).U32(21).Done());
    // A year event reaches the 52-week screen first and then the ticker; the day low reaches the
    // ticker alone. "L  " is padded to three characters, so three spaces precede "Alert".
    EXPECT_EQ(calls, (std::vector<std::string>{"52w AAA L52 Cancel", "ticker AAA L52 Cancel", "ticker DDD L   Alert"}));
    EXPECT_EQ(GetWatchInfo("DDD", 0), nullptr);

    // Cut short: nothing stored, nobody told.
    calls.clear();
    // The count promises two records but the second ends after its type, so even the complete EEE
    // is dropped.
    Feed(PacketWriter::Quote(90).U16(2).Str("EEE").U8(3).U8(1).U32(1).Str("FFF").U8(3).Done());
    Feed(PacketWriter::Quote(91).Str("GGG").U8(3).U8(1).Done());
    EXPECT_EQ(GetWatchInfo("EEE", 0), nullptr);
    EXPECT_EQ(GetWatchInfo("GGG", 0), nullptr);
    EXPECT_TRUE(calls.empty());
}

} // namespace
