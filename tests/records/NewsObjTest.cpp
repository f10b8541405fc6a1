// News stories: categories, headlines and chunked text with the length cap, message 71
// with its signed counts, and the requests for stories not held yet.
#include "records/NewsObj.h"

#include "net/quote/CSocketQuoteServer.h"
#include "net/codec/CPkgBuff.h"
#include "records/RecordSession.h"
#include "records/ReferenceDecoders.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// The listeners write one word and an id into calls, so a test can check in one comparison who was
// told, how often and in which order.
class NewsObjs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallReferenceDecoders();
        NewsScreen& screen = GetNewsScreen();
        ids[0] = screen.headline.Add([this](const NewsObj& n) { calls.push_back("headline " + std::to_string(n.id)); });
        ids[1] = screen.story.Add([this](const NewsObj& n) { calls.push_back("story " + std::to_string(n.id)); });
        ids[2] = screen.storyIds.Add([this](const std::vector<uint32_t>& l) { calls.push_back("ids " + std::to_string(l.size())); });
        // Messages that answer request 7 are now the ones meant for the screen. The tests use
        // other numbers to show what is stored without being shown.
        screen.waitingRequest = 7;
    }
    void TearDown() override
    {
        NewsScreen& screen = GetNewsScreen();
        // The listeners capture this fixture, and the screen object outlives it, so they must go
        // before the fixture does.
        screen.headline.Remove(ids[0]);
        screen.story.Remove(ids[1]);
        screen.storyIds.Remove(ids[2]);
        screen.waitingRequest = 0;
        UninstallReferenceDecoders();
        // Stories are kept in a global store. Without this, the counts and the "not held yet"
        // checks of the next test would see old ids.
        FreeAllNewsObjs();
    }

    static void Feed(Bytes packet) { g_QuoteServer.ProcessPackage(packet.data()); }
    // The request number is the second word, after the 99. The sub-code chooses the content: 2 for
    // headlines, 1 for chunks of text.
    static PacketWriter News(uint32_t requestId, uint8_t sub) { return std::move(PacketWriter::Quote(71).U32(99).U32(requestId).U8(sub)); }

    int ids[3] = {};
    std::vector<std::string> calls;
};

TEST(NewsCategories, NamesAndCodes)
{
    EXPECT_EQ(GetNewsCategoryName(1), "Breaking News");
    EXPECT_EQ(GetNewsCategoryName(11), "Coverage Initiated");
    EXPECT_EQ(GetNewsCategoryName(18), "Positive Pre-announcement");
    // The codes run from 1 to 18, and the numbers on either side have no name. In the other
    // direction 0 means no such category, and "upgrade" shows that case matters.
    EXPECT_EQ(GetNewsCategoryName(0), "");
    EXPECT_EQ(GetNewsCategoryName(19), "");
    EXPECT_EQ(GetNewsCategoryCode("Upgrade"), 9u);
    EXPECT_EQ(GetNewsCategoryCode("upgrade"), 0u);
    EXPECT_EQ(GetNewsCategoryCode("Earnings Estimates Change"), 16u);
    NewsObj story;
    story.category = 15;
    EXPECT_EQ(story.GetCategoryName(), "Dividends");
    story.SetRead(1);
    EXPECT_TRUE(story.IsRead());
    EXPECT_EQ(story.flags, NewsObj::kReadFlag);
    story.SetRead(0);
    EXPECT_EQ(story.flags, 0u);
}

TEST_F(NewsObjs, HeadlinesThenChunksFillTheStory)
{
    // After the count, each headline gives id, time, text length, category, title and symbols.
    Feed(News(7, 2)
             .U8(2)
             .U32(501).U32(1772719623).U32(11).U32(9).Str("Widgets upgraded").Str("WID,GAD")
             .U32(502).U32(1772719624).U32(5).U32(2).Str(std::string(300, 'h')).Str(std::string(60, 's'))
             .Done());
    NewsObj* story = GetNewsObj(501, 0);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->time, 1772719623u);
    EXPECT_EQ(story->category, 9u);
    EXPECT_STREQ(story->headline, "Widgets upgraded");
    EXPECT_STREQ(story->symbols, "WID,GAD");
    EXPECT_EQ(story->storyLength, 11u);
    // The length is known, but there is no text until the first chunk comes.
    EXPECT_EQ(story->Text(), nullptr);
    // Longer strings are cut to what the record holds: 300 characters to 254, and 60 to 49.
    EXPECT_EQ(std::string(GetNewsObj(502, 0)->headline), std::string(254, 'h'));
    EXPECT_EQ(std::string(GetNewsObj(502, 0)->symbols), std::string(49, 's'));

    // Chunks out of order; one reaching past the announced length is dropped.
    Feed(News(7, 1).U8(3)
             .U32(501).U32(6).U16(5).Raw("world")
             .U32(501).U32(0).U16(6).Raw("hello ")
             .U32(501).U32(8).U16(4).Raw("XXXX")
             .Done());
    // "world" ends at 6 + 5 = 11, exactly the announced length. "XXXX" would end at 8 + 4 = 12 and
    // is dropped whole, so the "rld" it overlaps stays.
    EXPECT_STREQ(story->Text(), "hello world");
    // A headline after the text exists keeps the length.
    Feed(News(0, 2).U8(1).U32(501).U32(1).U32(9000).U32(1).Str("New title").Str("WID").Done());
    // The text was sized for 11 bytes. Taking over the 9000 would let later chunks write behind
    // it, so only the title and the other details change.
    EXPECT_EQ(story->storyLength, 11u);
    EXPECT_STREQ(story->headline, "New title");
    // Another request than the screen's: stored, not shown.
    Feed(News(8, 2).U8(1).U32(503).U32(1).U32(3).U32(1).Str("Elsewhere").Str("").Done());
    EXPECT_NE(GetNewsObj(503, 0), nullptr);
    // Two of the three chunks were taken, hence two "story" entries. The last headline came with
    // request 0 and is shown as well, unlike the one for request 8.
    EXPECT_EQ(calls, (std::vector<std::string>{"headline 501", "headline 502", "story 501", "story 501", "headline 501"}));
}

TEST_F(NewsObjs, LengthsAndCountsOutsideTheLimitsTakeNothing)
{
    // A first chunk before any headline sizes the text by its end.
    Feed(News(7, 1).U8(1).U32(601).U32(2).U16(3).Raw("abc").Done());
    NewsObj* early = GetNewsObj(601, 0);
    ASSERT_NE(early, nullptr);
    // Offset 2 plus 3 bytes gives the length 5, and the two bytes in front of the chunk read as
    // zero.
    EXPECT_EQ(early->storyLength, 5u);
    EXPECT_EQ(std::string(early->Text(), 5), std::string("\0\0abc", 5));
    Feed(News(7, 1).U8(1).U32(601).U32(4).U16(3).Raw("def").Done());
    // The second chunk would end at 4 + 3 = 7, so nothing of it is written, not even the byte that
    // would fit.
    EXPECT_EQ(std::string(early->Text(), 5), std::string("\0\0abc", 5));

    // A huge announced length is capped before the text is sized from it.
    Feed(News(7, 2).U8(1).U32(602).U32(1).U32(0xFFFFFFFF).U32(1).Str("Huge").Str("").Done());
    NewsObj* huge = GetNewsObj(602, 0);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->storyLength, NewsObj::kMaxStory);
    Feed(News(7, 1).U8(1).U32(602).U32(102396).U16(4).Raw("tail").Done());
    // 102396 + 4 = 102400 just fits. Comparing it as a C string also needs a zero after the last
    // byte, so the text takes one byte more than its length.
    EXPECT_EQ(std::string(huge->Text() + 102396), "tail");
    Feed(News(7, 1).U8(1).U32(602).U32(102397).U16(4).Raw("over").Done()); // would end at 102401
    EXPECT_EQ(std::string(huge->Text() + 102396), "tail");
    Feed(News(7, 1).U8(1).U32(603).U32(0xFFFFFFF0).U16(32).Raw(std::string(32, 'w')).Done()); // offset wraps
    // 0xFFFFFFF0 + 32 is 16 in 32 bits, which would pass a plain check of the end. The record is
    // made, but it gets no text.
    EXPECT_EQ(GetNewsObj(603, 0)->Text(), nullptr);

    // Counts of 128 and more take no entry; a chunk over 2048 bytes ends the message.
    const int before = GetNewsObjCount();
    // Read as signed bytes, 200 is -56 and the 130 below is -126, so the loop over the entries
    // does not start.
    Feed(News(7, 2).U8(200).U32(604).U32(1).U32(1).U32(1).Str("x").Str("").Done());
    Feed(News(7, 3).U8(130).U32(605).Done());
    EXPECT_EQ(GetNewsObjCount(), before);
    Feed(News(7, 1).U8(2).U32(606).U32(0).U16(2).Raw("ok").U32(607).U32(0).U16(2049).Raw("zz").Done());
    // The chunk before the oversized one was complete and stays. In the cut message below, even
    // the complete first headline is not stored.
    EXPECT_STREQ(GetNewsObj(606, 0)->Text(), "ok");
    EXPECT_EQ(GetNewsObj(607, 0), nullptr);
    // Cut short: nothing at all.
    Feed(News(7, 2).U8(2).U32(608).U32(1).U32(1).U32(1).Str("a").Str("").U32(609).Done());
    EXPECT_EQ(GetNewsObj(608, 0), nullptr);
}

TEST_F(NewsObjs, StoriesRequestedAreTheUnknownOnesUpTo27)
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 40; ++id)
        ids.push_back(id);
    // The second argument 1 creates the record. An empty record is enough for the story to count
    // as held.
    GetNewsObj(2, 1);
    GetNewsObj(5, 1);
    uint8_t buffer[CPkgBuff::kMaxPacket];
    const uint8_t* packet = BuildNewsBodiesRequest(buffer, 0x01020304, ids);
    ASSERT_NE(packet, nullptr);
    // The first two bytes of a packet are its length, low byte first.
    const Bytes bytes(packet, packet + (packet[0] | packet[1] << 8));
    testpeer::PacketReader r(bytes, 2);
    EXPECT_EQ(r.U8(), 70);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 0x01020304u);
    EXPECT_EQ(r.U8(), 3);
    EXPECT_EQ(r.U8(), 27);
    std::vector<uint32_t> asked;
    while (r.Remaining())
        asked.push_back(r.U32());
    // Without 2 and 5 the list goes 1, 3, 4 and then 6 to 29, which makes 27. The ids 30 to 40 are
    // left out.
    std::vector<uint32_t> expected{1, 3, 4};
    for (uint32_t id = 6; expected.size() < 27; ++id)
        expected.push_back(id);
    EXPECT_EQ(asked, expected);

    // With nothing left to ask for there is no packet, rather than one with a count of 0.
    EXPECT_EQ(BuildNewsBodiesRequest(buffer, 1, {2, 5}), nullptr);
    EXPECT_EQ(BuildNewsBodiesRequest(buffer, 1, {}), nullptr);

    // The screen waiting for the request gets the whole list.
    RequestNewsBodies(7, ids);
    RequestNewsBodies(8, ids);
    // The listener gets all 40 ids, not the 27 asked for. Request 8 is not the one the screen
    // waits for and adds no entry.
    EXPECT_EQ(calls, std::vector<std::string>{"ids 40"});
}

TEST_F(NewsObjs, StoriesGoAtTheSessionReset)
{
    GetNewsObj(700, 1);
    GetNewsObj(701, 1);
    EXPECT_EQ(GetNewsObjCount(), 2);
    DeleteSessionRecords();
    EXPECT_EQ(GetNewsObjCount(), 0);
    EXPECT_EQ(GetNewsObj(700, 0), nullptr);
}

} // namespace
