/*
 * Keeps the news stories in one map, fills them from message 71 and builds the requests of message
 * 70. ReadNewsMessage reads the common head and passes the rest to a reader for its sub-code. The
 * readers collect a message's entries first and act on them only afterwards, so a message cut
 * short changes no story. Stories are then found or created by id and updated, and the news screen
 * is told last. A received list of ids leads straight to a request for those without a record.
 */
#include "records/NewsObj.h"

#include "core/mem/Intmap.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/QuoteDrop.h"
#include "records/StatusText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The position gives the code: index 0 is code 1. Reordering the texts or inserting one in the
// middle would change the meaning of received codes.
constexpr std::array<std::string_view, 18> kCategories = {
    "Breaking News",        "Top Story",           "Commentary",    "IPO Info",
    "Momentum",             "Stock Alert",         "Small Stock",   "Sector Alert",
    "Upgrade",              "Downgrade",           "Coverage Initiated", "Coverage Reiterated",
    "Stock Split",          "Stock Buyback",       "Dividends",     "Earnings Estimates Change",
    "Negative Pre-announcement", "Positive Pre-announcement",
};

// Both limits are one less than the arrays in NewsObj (255 and 50), which leaves room for a
// closing zero.
constexpr size_t kHeadlineMax = 254;
constexpr size_t kSymbolsMax = 49;

// The map holds plain pointers: GetNewsObj hands ownership over to it and FreeAllNewsObjs deletes
// the stories.
Intmap& Stories()
{
    static Intmap map(1000);
    return map;
}

// The cast keeps all 32 bits, so ids of 0x80000000 and above become distinct negative keys.
int32_t Key(uint32_t id)
{
    return static_cast<int32_t>(id);
}

// The count byte of message 71 is a signed number: 128 and more take no entry.
int Count(CPkgBuff& reader)
{
    // A byte of 200 becomes -56, and the loops over the count then run zero times.
    return static_cast<int8_t>(reader.GetByte());
}

int ReadChunks(CPkgBuff& reader, const uint8_t* packet, uint32_t requestId)
{
    struct Chunk
    {
        uint32_t id;
        uint32_t offset;
        uint16_t length;
        const uint8_t* bytes;
    };
    std::vector<Chunk> chunks;
    // Sized once from the packet's first two bytes, low byte first (0x10, 0x02 gives 528). It must
    // not grow later, because the chunks keep pointers into it.
    std::vector<uint8_t> data(static_cast<size_t>(packet[0] | packet[1] << 8));
    size_t used = 0;
    const int count = Count(reader);
    for (int i = 0; i < count; ++i) {
        Chunk c{};
        c.id = static_cast<uint32_t>(reader.GetInt());
        c.offset = static_cast<uint32_t>(reader.GetInt());
        c.length = reader.GetShort();
        if (reader.Failed() || c.length > NewsObj::kMaxChunk)
            break; // an over-long chunk ends the message; those before it stand
        if (c.length > reader.GetRemaining())
            return DropQuotePacket(packet, "news text cut short");
        reader.GetBytes(data.data() + used, c.length);
        c.bytes = data.data() + used;
        used += c.length;
        chunks.push_back(c);
    }
    // A failed read also ends the loop, but unlike an over-long chunk it drops the chunks before
    // it too.
    if (reader.Failed())
        return DropQuotePacket(packet, "news text cut short");
    // Text may come before its headline, so a missing story is created here.
    for (const Chunk& c : chunks) {
        if (NewsObj* story = GetNewsObj(c.id, 1))
            story->SetBodyPart(requestId, c.bytes, c.offset, c.length);
    }
    return 0;
}

int ReadHeadlines(CPkgBuff& reader, const uint8_t* packet, uint32_t requestId)
{
    struct Headline
    {
        uint32_t id, time, length, category;
        // The views own no text, so they must be used up before the packet goes away; SetHeadline
        // copies them.
        std::string_view headline, symbols;
    };
    std::vector<Headline> headlines;
    const int count = Count(reader);
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        Headline h{};
        h.id = static_cast<uint32_t>(reader.GetInt());
        h.time = static_cast<uint32_t>(reader.GetInt());
        h.length = static_cast<uint32_t>(reader.GetInt());
        h.category = static_cast<uint32_t>(reader.GetInt());
        h.headline = reader.GetStringView().substr(0, kHeadlineMax);
        h.symbols = reader.GetStringView().substr(0, kSymbolsMax);
        headlines.push_back(h);
    }
    // The last entry may be only half read, so this test has to come before any story is touched.
    if (reader.Failed())
        return DropQuotePacket(packet, "headlines cut short");
    for (const Headline& h : headlines) {
        if (NewsObj* story = GetNewsObj(h.id, 1))
            story->SetHeadline(requestId, h.time, h.category, h.headline, h.symbols, h.length);
    }
    return 0;
}

int ReadStoryIds(CPkgBuff& reader, const uint8_t* packet, uint32_t requestId)
{
    std::vector<uint32_t> ids;
    const int count = Count(reader);
    // No test is needed inside the loop: the count is at most 127, and a failed read shows in the
    // test below.
    for (int i = 0; i < count; ++i)
        ids.push_back(static_cast<uint32_t>(reader.GetInt()));
    if (reader.Failed())
        return DropQuotePacket(packet, "story ids cut short");
    return RequestNewsBodies(requestId, ids);
}

} // namespace

int NewsObj::SetHeadline(uint32_t requestId, uint32_t storyTime, uint32_t categoryCode, std::string_view headlineText,
                         std::string_view symbolText, uint32_t length)
{
    time = storyTime;
    category = categoryCode;
    CopyText(headline, sizeof headline, headlineText);
    CopyText(symbols, sizeof symbols, symbolText);
    // Once the text is allocated, storyLength is the bound that SetBodyPart checks against, so a
    // later headline must not change it.
    if (!text)
        storyLength = std::min(length, kMaxStory);
    // The screen is told after all fields are set, so its listeners see the finished record.
    NewsScreen& screen = GetNewsScreen();
    if (screen.Waits(requestId))
        screen.headline(*this);
    return 0;
}

int NewsObj::SetBodyPart(uint32_t requestId, const uint8_t* bytes, uint32_t offset, uint32_t length)
{
    // Added in 64 bits because the sum could wrap: offset 0xFFFFFFFF with length 2 would give 1
    // and pass the test.
    const uint64_t end = uint64_t{offset} + length;
    if (end > kMaxStory)
        return 0;
    if (!text) {
        // Without a headline, a first chunk at offset 0 with 2000 bytes fixes the length at 2000,
        // and one ending at 4000 is then dropped.
        if (storyLength == 0)
            storyLength = static_cast<uint32_t>(end);
        // The extra byte is never written by a chunk, so the text always ends with a zero.
        text = std::make_unique<char[]>(storyLength + 1); // zero-filled
    }
    // Tested only now because the length may have been set just above. It keeps the copy inside
    // the allocated text.
    if (end > storyLength)
        return 0;
    std::memcpy(text.get() + offset, bytes, length);
    NewsScreen& screen = GetNewsScreen();
    if (screen.Waits(requestId))
        screen.story(*this);
    return 0;
}

void NewsObj::SetRead(int on)
{
    flags = on ? flags | kReadFlag : flags & ~kReadFlag;
}

std::string_view NewsObj::GetCategoryName() const
{
    return GetNewsCategoryName(category);
}

std::string_view GetNewsCategoryName(uint32_t code)
{
    // Code 3 gives index 2, "Commentary". The lower bound matters because 0 - 1 would wrap to a
    // huge index.
    return code >= 1 && code <= kCategories.size() ? kCategories[code - 1] : std::string_view();
}

uint32_t GetNewsCategoryCode(std::string_view name)
{
    const auto found = std::find(kCategories.begin(), kCategories.end(), name);
    // "Momentum" is at index 4 and gives 5; 0 is free to mean not found because codes start at 1.
    return found == kCategories.end() ? 0 : static_cast<uint32_t>(found - kCategories.begin() + 1);
}

NewsObj* GetNewsObj(uint32_t storyId, int create)
{
    if (IntmapNode* node = Stories().Lookup(Key(storyId)))
        return node->ValueAs<NewsObj>();
    if (!create)
        return nullptr;
    // The story stays owned here until the map has it, so it is not leaked if adding it throws.
    auto story = std::make_unique<NewsObj>();
    story->id = storyId;
    Stories().SetAt(Key(storyId), story.get());
    return story.release();
}

// The nodes stay in place while the stories are deleted, so the walk can go on; the map is emptied
// afterwards. Pointers obtained earlier from GetNewsObj are invalid after this.
int FreeAllNewsObjs()
{
    Intmap& map = Stories();
    for (IntmapNode* node = map.GetFirstNode(); node; node = map.GetNextNode(node))
        delete node->ValueAs<NewsObj>();
    map.RemoveAll();
    return 1;
}

int GetNewsObjCount()
{
    return Stories().GetCount();
}

const uint8_t* BuildNewsBodiesRequest(uint8_t* buffer, uint32_t requestId, const std::vector<uint32_t>& ids)
{
    CPkgBuff request;
    request.Init(buffer, CPkgBuff::kMaxPacket);
    request.PutByte(70);
    request.PutInt(0);
    request.PutInt(static_cast<int32_t>(requestId));
    request.PutByte(3);
    const uint16_t countAt = request.GetLength();
    request.PutByte(0);
    int count = 0;
    for (uint32_t id : ids) {
        // The limit counts ids written, not ids looked at: of 40 different ids whose first 10 are
        // held, the next 27 are asked for and 3 are left out.
        if (count == kMaxStoryRequest)
            break;
        // Any record counts as held, even one with a headline and no text yet.
        if (GetNewsObj(id, 0))
            continue;
        request.PutInt(static_cast<int32_t>(id));
        ++count;
    }
    if (count == 0)
        return nullptr;
    // Fills in the count byte, then returns to the end so that the ids stay part of the request.
    const uint16_t end = request.SetPosition(countAt);
    request.PutByte(static_cast<uint8_t>(count));
    request.SetPosition(end);
    return request.Finish();
}

int RequestNewsBodies(uint32_t requestId, const std::vector<uint32_t>& ids)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    // Built before the listeners run, so stories they might add do not change what is asked for.
    const uint8_t* packet = BuildNewsBodiesRequest(buffer, requestId, ids);
    NewsScreen& screen = GetNewsScreen();
    // Compared directly instead of with Waits, so request id 0 does not match every screen. The
    // list is passed on even when no request is sent.
    if (requestId == screen.waitingRequest)
        screen.storyIds(ids);
    if (packet && g_QuoteServer.IsLoggedOn())
        g_QuoteServer.SendPackage(packet);
    return 0;
}

// Does not look whether the story is held, since a record may exist with only its headline.
const uint8_t* BuildNewsStoryRequest(uint8_t* buffer, uint32_t requestId, uint32_t storyId)
{
    CPkgBuff request;
    request.Init(buffer, CPkgBuff::kMaxPacket);
    request.PutByte(70);
    request.PutInt(0);
    request.PutInt(static_cast<int32_t>(requestId));
    request.PutByte(2);
    request.PutByte(1);
    request.PutInt(static_cast<int32_t>(storyId));
    return request.Finish();
}

int RequestNewsStory(uint32_t requestId, uint32_t storyId)
{
    if (!g_QuoteServer.IsLoggedOn())
        return 0;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    const uint8_t* packet = BuildNewsStoryRequest(buffer, requestId, storyId);
    if (!packet)
        return 0;
    g_QuoteServer.SendPackage(packet);
    return 1;
}

const uint8_t* BuildNewsHeadlinesRequest(uint8_t* buffer, uint32_t requestId, std::string_view filter, int32_t category,
                                         uint32_t oldestShown)
{
    constexpr size_t kMaxFilter = 255;
    // The cut goes by bytes, so it may fall inside a symbol.
    const std::string_view text = filter.substr(0, kMaxFilter);
    CPkgBuff request;
    request.Init(buffer, CPkgBuff::kMaxPacket);
    request.PutByte(70);
    request.PutInt(0);
    request.PutInt(static_cast<int32_t>(requestId));
    request.PutByte(1);
    request.PutByte(11);
    request.PutRawString(text.data(), static_cast<uint16_t>(text.size()));
    request.PutInt(category);
    // All bits set is written as -1, which has the same four bytes.
    request.PutInt(static_cast<int32_t>(oldestShown));
    return request.Finish();
}

int RequestNewsHeadlines(uint32_t requestId, std::string_view filter, int32_t category, uint32_t oldestShown)
{
    if (!g_QuoteServer.IsLoggedOn())
        return 0;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    const uint8_t* packet = BuildNewsHeadlinesRequest(buffer, requestId, filter, category, oldestShown);
    if (!packet)
        return 0;
    g_QuoteServer.SendPackage(packet);
    return 1;
}

int ReadNewsMessage(const uint8_t* packet)
{
    CPkgBuff reader;
    // Reading starts behind the first three bytes, two of which are the length used in ReadChunks.
    reader.Attach(packet, 3);
    // The first value is skipped. The request id and sub-code follow in the same order as in the
    // requests built above.
    reader.GetInt();
    const auto requestId = static_cast<uint32_t>(reader.GetInt());
    const int sub = reader.GetByte();
    if (reader.Failed())
        return DropQuotePacket(packet, "news message cut short");
    switch (sub) {
    case 1:
        return ReadChunks(reader, packet, requestId);
    case 2:
        return ReadHeadlines(reader, packet, requestId);
    case 3:
        return ReadStoryIds(reader, packet, requestId);
    default:
        // An unknown sub-code is ignored without being reported as a dropped packet.
        return 0;
    }
}

NewsScreen& GetNewsScreen()
{
    static NewsScreen screen;
    return screen;
}
