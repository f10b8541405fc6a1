#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The screen-layout file ("*.scr"): an 11-character magic, then one record per screen
// (int32 size, int32 kind, size bytes of the screen's own blob), all little-endian.
// Two kinds carry data after their record, written here as tagged, length-prefixed
// blocks (4-byte tag, int32 length, bytes): the chart library's data after a chart
// record and the main window's bar state after the bar-positions record.
namespace screenfile {

inline constexpr std::string_view kMagic = "ScrSaveFile";
inline constexpr std::string_view kOldMagic = "DeskTopFile";
inline constexpr int kMagicLength = 11;
// Every blob fits in this many bytes; a record of this size or more is not a screen's.
inline constexpr int kRecordBufferSize = 5000;
// A layout file is never larger than this; a larger one is refused unread.
inline constexpr int64_t kMaxFileSize = 16 * 1024 * 1024;

// Screen kinds.
enum Kind : int
{
    kMainFrame = 1,
    kTrading = 2,
    kAccountManager = 3,
    kTradeManager = 4,
    kTimeSale = 5,
    kChart = 7,
    kMarketWatch0 = 10,
    kTopList = 11,
    kL1Ticker = 12,
    kMarketWatchFirst = 15, // sections 0 to 4: 15 to 19
    kMarketClock = 20,
    kBarPositions = 21,
    kNews = 22,
    kOptionChain = 23,
    kOrderManager = 24,
    kHiLow52 = 25,
    kQuoteInfo = 26,
    kBasketOrders = 27,
    kShortHand = 28,
    kMngAccounts = 29,
    kMngPositions = 30,
    kMngActiveOrders = 31,
    kMngTrades = 32,
    kConfirmOrders = 33,
    kAdmTrades = 34,
    kRiskControl = 35,
    kMarketWatchMore = 36, // sections 5 to 24: 36 to 55
    kPositionManager = 56,
};

// The market-watch section of a kind, or -1 when the kind is none.
int MarketWatchSectionOfKind(int kind);
// The kind a section is written with (sections 0 to 24).
int KindOfMarketWatchSection(int section);

// Tags of the blocks that follow a record.
inline constexpr uint32_t MakeTag(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
inline constexpr uint32_t kDockTag = MakeTag('D', 'O', 'C', 'K');
inline constexpr uint32_t kChartTag = MakeTag('C', 'H', 'R', 'T');

// Little-endian int32 into and out of blobs.
void PutInt(uint8_t* at, int32_t value);
int32_t GetInt(const uint8_t* at);

} // namespace screenfile

// Builds a layout stream in memory; SaveTo writes it through a temporary file and a
// rename, so a failed save keeps the file that was there.
class ScreenLayoutWriter
{
public:
    ScreenLayoutWriter(); // starts with the magic

    // A record when the blob is not empty; returns whether one was written.
    bool Emit(int kind, const uint8_t* blob, int length);
    // A record of size 0 (the bar-positions record).
    void EmitEmpty(int kind);
    // A tagged block: tag, int32 length, the bytes.
    void WriteBlock(uint32_t tag, std::string_view data);

    const std::string& Bytes() const { return m_bytes; }
    // False with the reason in `error` when the file could not be written.
    bool SaveTo(const std::string& path, std::string& error) const;

private:
    void PutInt(int32_t value);
    std::string m_bytes;
};

// Reads a layout stream held in memory; it never reads past the stream's end.
class ScreenLayoutReader
{
public:
    enum class Status
    {
        Record,    // a record was read
        End,       // the stream ended between records
        Truncated, // a record, or a block after one, runs past the end
    };

    struct Record
    {
        int kind = 0;
        const uint8_t* blob = nullptr;
        int size = 0;
    };

    explicit ScreenLayoutReader(std::string bytes);

    // The magic: true and the version set (1 "ScrSaveFile", 0 "DeskTopFile") or false.
    bool ReadMagic();
    int Version() const { return m_version; }

    // The next record. Records of kRecordBufferSize bytes or more are skipped by their
    // size (counted in SkippedOversize) when the stream holds them whole.
    Status Next(Record& record);
    // The block with `tag` at the current position; false, and nothing consumed, when
    // the stream holds no such whole block there.
    bool ReadBlock(uint32_t tag, std::string_view& data);

    int SkippedOversize() const { return m_skippedOversize; }
    size_t Position() const { return m_pos; }

private:
    bool Take(size_t count, const uint8_t*& at);
    std::string m_bytes;
    size_t m_pos = 0;
    int m_version = -1;
    int m_skippedOversize = 0;
};
