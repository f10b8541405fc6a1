/*
 * Turns one side of a stock or option book into display rows. Each build clears the rows, opens a
 * round on the text cache, walks the book's entries, and closes the round after the last row is
 * filled. For stocks, several lists are merged by price; for options, the record's quotes are
 * taken in their own order. Row backgrounds come from the price tiers, which depend on the
 * sequence of rows, while cell texts come from the cache.
 */
#include "client/market/level2/Lv2Book.h"

#include "core/ClientConfig.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Absorbs floating-point noise, so that a price exactly one step away stays in its tier.
constexpr double kTierSlack = 0.00001;

// The ignore list in force: the codes before the first empty one, as whole ids.
struct IgnoreList
{
    std::array<uint32_t, 5> codes{};
    size_t count = 0;

    explicit IgnoreList(const BookSettings& s)
    {
        if (!s.ignore)
            return;
        for (const std::string& code : s.ignoredEcns) {
            // A gap ends the list: with "AB", "" and "CD" stored, just "AB" is ignored.
            if (code.empty())
                break;
            codes[count++] = Lv2Book::ParticipantCode(code);
        }
    }
    bool Holds(uint32_t id) const
    {
        for (size_t i = 0; i < count; ++i)
            if (codes[i] == id)
                return true;
        return false;
    }
};

bool IsEcn(uint32_t participantId)
{
    char code[4];
    std::memcpy(code, &participantId, sizeof code);
    return GetClientConfig().IsEcnRouteCode(code) != 0;
}

// The cells of a row from its entry's texts; cell 0 takes the colours of the monitor
// list that holds its label, else black on the row's colour.
void Fill(const BookSettings& s, Lv2TextCache::Texts& texts, bool marked, Lv2Row& row)
{
    row.label = texts.Label(marked);
    row.type = texts.type;
    row.image = texts.image;
    row.price = texts.price;
    row.size = texts.size;
    // The default comes first and a monitor list overrides it, so row.back must be set before this
    // function is called.
    row.labelText = Lv2Row::kBlack;
    row.labelBack = row.back;
    if (texts.monitor == 1) {
        row.labelText = s.monitor1Text;
        row.labelBack = s.monitor1Back;
    } else if (texts.monitor == 2) {
        row.labelText = s.monitor2Text;
        row.labelBack = s.monitor2Back;
    }
}

// A market maker's label carries "#" when the settings ask for it and it names an ECN.
bool EcnMarked(const BookSettings& s, const Lv2TextCache::Texts& texts)
{
    return s.ecnSign && GetClientConfig().GetEcnMap().count(texts.labelKey) != 0;
}

} // namespace

// Keeps the price that opened the current tier and compares each new one with it, not with the
// previous row. With a step of 0.01, 10.00 opens tier 0, 10.01 stays in it, and 10.02 opens tier
// 1. Prices must be passed in row order.
int Lv2Tiers::Next(double price)
{
    if (std::fabs(m_tierPrice - price) - kTierSlack > m_step) {
        // A tier price of 0 means that no tier has been opened, so the first price takes tier 0
        // instead of moving on to 1.
        if (m_tierPrice != 0.0)
            ++m_tier;
        // Wrapping to 6 keeps the result within the eight band colours, however deep the book is.
        if (m_tier == 8)
            m_tier = 6;
        m_tierPrice = price;
    }
    return m_tier;
}

// The low byte is tested first, so a 'C' there decides the image whatever the higher bits say. The
// tests then run in order and the first match wins: 0x600 gives 2, 0x1E00 gives 0, and 0xE00 fits
// none of them and gives 6.
int Lv2Book::TypeImage(uint32_t flags)
{
    if ((flags & 0xFF) == 'C')
        return 4;
    const bool b9 = flags & 0x200, b10 = flags & 0x400, b11 = flags & 0x800, b12 = flags & 0x1000;
    if (b9 && b10 && b11 && b12)
        return 0;
    if (b9 && b10 && !b11 && !b12)
        return 2;
    if (b9 && b11 && !b10)
        return 1;
    if (b9 && !b10 && !b11)
        return 3;
    if (b10 && b12 && !b9)
        return 5;
    if (b10 && !b9 && !b12)
        return 7;
    return 6;
}

QString Lv2Book::ParticipantText(uint32_t participantId)
{
    char code[4];
    std::memcpy(code, &participantId, sizeof code);
    // A four-character id fills the array without a terminating zero, hence the bounded length.
    return QString::fromLatin1(code, static_cast<qsizetype>(strnlen(code, sizeof code)));
}

// Reverses ParticipantText() by keeping the bytes in memory order. Codes longer than four bytes
// are cut, and shorter ones are padded so that "AB" cannot match "ABCD".
uint32_t Lv2Book::ParticipantCode(const std::string& code)
{
    char bytes[4] = {};
    std::memcpy(bytes, code.data(), std::min<size_t>(code.size(), sizeof bytes));
    uint32_t id = 0;
    std::memcpy(&id, bytes, sizeof id);
    return id;
}

void Lv2Book::StockRows(const IssueInfo& record, Side side, const BookSettings& s, std::vector<Lv2Row>& rows)
{
    Lv2TextCache texts;
    // An empty cache formats every entry anew; callers that rebuild often should pass their own.
    StockRows(record, side, s, rows, texts);
}

void Lv2Book::StockRows(const IssueInfo& record, Side side, const BookSettings& s, std::vector<Lv2Row>& rows,
                        Lv2TextCache& texts)
{
    rows.clear();
    texts.Begin(s);
    const bool bid = side == kBid;
    const int index = bid ? 0 : 1;
    const bool ecnOnly = (s.optionWord & 1) != 0;
    const IgnoreList ignored(s);
    auto isMain = [&](const QuoteLstEntry& q) {
        return q.Condition() != 'C' && (!ecnOnly || IsEcn(q.participantId)) && !ignored.Holds(q.participantId);
    };
    auto isClosed = [&](const QuoteLstEntry& q) { return q.Condition() == 'C' && (!ecnOnly || IsEcn(q.participantId)); };
    // Strict on purpose of the merge below: an equal price does not count as better. Bids sort
    // downwards and asks upwards.
    auto better = [bid](double a, double b) { return bid ? a > b : a < b; };

    const QuoteLstEntry* main = record.marketMakers[index].GetHead();
    // Two cursors walk the same market-maker list, one stopping at open quotes and the other at
    // closed ones, so closed quotes can wait until the other sources run out.
    const QuoteLstEntry* closed = main;
    const ISLDQuoteEntry* order = record.orderBook[index].GetHead();
    const ArcaQuoteEntry* level = record.levelBook[index].GetHead();
    int orderRows = 0;
    int levelRows = 0;
    Lv2Tiers tiers(s.colorBand);
    for (;;) {
        while (main && !isMain(*main))
            main = main->next;
        while (closed && !isClosed(*closed))
            closed = closed->next;
        // Dropping the cursor ends that source for the rest of the merge; a limit of 0 gives it no
        // rows.
        if (orderRows >= s.isbNum)
            order = nullptr;
        if (levelRows >= s.acaNum)
            level = nullptr;

        Lv2Row::Source source;
        const void* entry;
        Lv2TextCache::Texts* cells;
        double price = 0;
        // Just the heads are compared, so each list keeps its own order. On equal prices the level
        // goes first, then the order, then the market maker: with a maker at 10.00 and an order
        // and a level both at 10.01 on the bid side, the rows are level, order, maker.
        if (main && (!order || better(main->price, order->price)) && (!level || better(main->price, level->Price()))) {
            source = Lv2Row::Source::MarketMaker;
            entry = main;
            cells = &texts.MarketMaker(*main);
            price = main->price;
            main = main->next;
        } else if (order && (!level || better(order->price, level->Price()))) {
            source = Lv2Row::Source::OrderBook;
            entry = order;
            cells = &texts.Order(*order);
            price = order->price;
            order = order->next;
            ++orderRows;
        } else if (level) {
            source = Lv2Row::Source::Level;
            entry = level;
            cells = &texts.Level(*level);
            price = level->Price();
            level = level->next;
            ++levelRows;
        } else if (closed) {
            source = Lv2Row::Source::Closed;
            entry = closed;
            cells = &texts.MarketMaker(*closed);
            closed = closed->next;
        } else {
            break;
        }
        Lv2Row& row = rows.emplace_back();
        row.source = source;
        row.entry = entry;
        // Closed rows take a fixed colour and leave the tiers alone, since their price has no part
        // in the merge.
        if (source == Lv2Row::Source::Closed)
            row.back = Lv2Row::kClosedColour;
        else
            row.back = s.bandColours[static_cast<size_t>(tiers.Next(price))];
        const bool maker = source == Lv2Row::Source::MarketMaker || source == Lv2Row::Source::Closed;
        // The ECN lookup runs for market-maker entries alone; Fill() needs the background set just
        // above.
        Fill(s, *cells, maker && EcnMarked(s, *cells), row);
    }
    // Comes after the loop because it may erase slots; the rows hold their own strings by then.
    texts.End();
}

void Lv2Book::OptionRows(const OptInfo& record, Side side, const BookSettings& s, std::vector<Lv2Row>& rows)
{
    Lv2TextCache texts;
    OptionRows(record, side, s, rows, texts);
}

void Lv2Book::OptionRows(const OptInfo& record, Side side, const BookSettings& s, std::vector<Lv2Row>& rows,
                         Lv2TextCache& texts)
{
    rows.clear();
    texts.Begin(s);
    Lv2Tiers tiers(s.colorBand);
    // The option record keeps its asks first and its bids second.
    for (const OptExchQuote& quote : record.quotes[side == kBid ? 1 : 0]) {
        Lv2Row& row = rows.emplace_back();
        row.source = Lv2Row::Source::Option;
        row.entry = &quote;
        row.back = s.bandColours[static_cast<size_t>(tiers.Next(quote.price))];
        // Option labels are exchange names, so they carry no ECN mark.
        Fill(s, texts.Option(quote), false, row);
    }
    texts.End();
}
