#pragma once

#include "records/Notifier.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// One news story of the quote server: its headline data and, once fetched, its text.
// Kept in a process-wide map by story id (GetNewsObj).
class NewsObj
{
public:
    static constexpr uint32_t kReadFlag = 0x10;
    // Longest story text; a story length or a chunk reaching beyond it is not taken.
    static constexpr uint32_t kMaxStory = 102400;
    static constexpr uint16_t kMaxChunk = 2048;

    virtual ~NewsObj() = default;

    // Stores time, category, headline and symbols; the story length only while there
    // is no text yet, capped at kMaxStory. Then the news screen shows the headline when
    // it waits for the request (or the request id is 0). Returns 0.
    int SetHeadline(uint32_t requestId, uint32_t storyTime, uint32_t categoryCode, std::string_view headlineText,
                    std::string_view symbolText, uint32_t length);
    // Copies a chunk of the text to its offset. The text is sized at the first chunk:
    // the story length, or the chunk's end when no headline gave one. A chunk ending
    // past the text or past kMaxStory is dropped. Returns 0.
    int SetBodyPart(uint32_t requestId, const uint8_t* bytes, uint32_t offset, uint32_t length);
    void SetRead(int on);
    bool IsRead() const { return (flags & kReadFlag) != 0; }
    // The category's text; empty for an unknown code.
    std::string_view GetCategoryName() const;
    // The text as received so far (zero bytes where no chunk came); null before the first chunk.
    const char* Text() const { return text.get(); }

    uint32_t flags = 0;
    uint32_t id = 0;
    uint32_t time = 0;
    uint32_t category = 0;
    char symbols[50] = {};
    char headline[255] = {};
    uint32_t storyLength = 0;

private:
    std::unique_ptr<char[]> text; // storyLength + 1 bytes once allocated
};

// The story of an id; with `create` a new cleared record is made and added.
NewsObj* GetNewsObj(uint32_t storyId, int create);
// Deletes every story. Returns 1.
int FreeAllNewsObjs();
int GetNewsObjCount();

// Category texts, codes 1 to 18: empty text for another code, 0 for a text that is not
// exactly one of them.
std::string_view GetNewsCategoryName(uint32_t code);
uint32_t GetNewsCategoryCode(std::string_view name);

// Asks (quote request 70, sub-code 3) for the stories of the list not held yet, in list
// order, at most 27 in one request; nothing is sent when all are held. The news screen
// gets the whole list when it waits for the request. Returns 0.
int RequestNewsBodies(uint32_t requestId, const std::vector<uint32_t>& ids);
// That request in `buffer` (CPkgBuff::kMaxPacket bytes); null when every story is held.
const uint8_t* BuildNewsBodiesRequest(uint8_t* buffer, uint32_t requestId, const std::vector<uint32_t>& ids);
inline constexpr int kMaxStoryRequest = 27;

// Asks (quote request 70, sub-code 2) for the text of one story under the news view's
// request id. Sent only while the quote connection is logged on, never queued for
// later: 1 when sent, 0 when not.
int RequestNewsStory(uint32_t requestId, uint32_t storyId);
// That request in `buffer` (CPkgBuff::kMaxPacket bytes).
const uint8_t* BuildNewsStoryRequest(uint8_t* buffer, uint32_t requestId, uint32_t storyId);

// Asks (quote request 70, sub-code 1) for the headlines passing `filter` (symbols
// separated by commas or blanks; empty for all) of category `category` (0 for all)
// below story id `oldestShown` (all bits set for the newest). Sent only while the quote
// connection is logged on: 1 when sent, 0 when not.
int RequestNewsHeadlines(uint32_t requestId, std::string_view filter, int32_t category, uint32_t oldestShown);
// That request in `buffer` (CPkgBuff::kMaxPacket bytes); the filter is cut to 255 bytes.
const uint8_t* BuildNewsHeadlinesRequest(uint8_t* buffer, uint32_t requestId, std::string_view filter, int32_t category,
                                         uint32_t oldestShown);

// Reads quote message 71: story text in chunks (sub-code 1), headlines (2) or a list of
// story ids to fetch (3). Counts of 128 and more take no entry. Returns 0.
int ReadNewsMessage(const uint8_t* packet);

// The news screen: the request it waits for, and its listeners (registered while it is
// open).
struct NewsScreen
{
    uint32_t waitingRequest = 0;
    Notifier<const NewsObj&> headline;
    Notifier<const NewsObj&> story;
    Notifier<const std::vector<uint32_t>&> storyIds;

    bool Waits(uint32_t requestId) const { return requestId == 0 || requestId == waitingRequest; }
};

NewsScreen& GetNewsScreen();
