#pragma once

#include "client/market/level2/Lv2TextCache.h"
#include "client/trading/window/BookSettings.h"
#include "ui/ColorRef.h"

#include <QString>

#include <cstdint>
#include <vector>

class IssueInfo;
class OptInfo;

// One row of a level-2 book pane: what its four cells show and how they are coloured.
struct Lv2Row
{
    enum class Source : uint8_t
    {
        MarketMaker,
        Closed,
        OrderBook,
        Level,
        Option,
    };
    static constexpr COLORREF kClosedColour = 0xB4B4B4;
    static constexpr COLORREF kBlack = 0;

    Source source = Source::MarketMaker;
    const void* entry = nullptr; // the book entry the row shows (an option's: its quote)
    QString label;               // cell 0: participant, "ISB", "ACB" or exchange name
    QString type;                // cell 1: the type letter (market makers only)
    int image = -1;              // cell 1's image, -1 none
    QString price;               // cell 2
    QString size;                // cell 3
    COLORREF back = 0;           // every cell's background
    COLORREF labelText = kBlack; // cell 0's text colour
    COLORREF labelBack = 0;      // cell 0's background (a monitor list's, else `back`)

    bool operator==(const Lv2Row&) const = default;
};

// The rows of one side of a level-2 book, built from the market model without widgets:
// the stock book merges market makers, order book ("ISB") and price levels ("ACB") by
// price, closed quotes last; the option book lists the per-exchange quotes. Rows are
// written into `rows`, which keeps its storage from call to call; given the texts kept
// from the last call, only entries that changed since are formatted.
class Lv2Book
{
public:
    enum Side
    {
        kAsk = 0,
        kBid = 1,
    };

    static void StockRows(const IssueInfo& record, Side side, const BookSettings& settings, std::vector<Lv2Row>& rows);
    static void OptionRows(const OptInfo& record, Side side, const BookSettings& settings, std::vector<Lv2Row>& rows);
    static void StockRows(const IssueInfo& record, Side side, const BookSettings& settings, std::vector<Lv2Row>& rows,
                          Lv2TextCache& texts);
    static void OptionRows(const OptInfo& record, Side side, const BookSettings& settings, std::vector<Lv2Row>& rows,
                           Lv2TextCache& texts);

    // The image of a market maker's type cell by its flag word.
    static int TypeImage(uint32_t flags);
    // A participant id's text: its four bytes up to the first zero.
    static QString ParticipantText(uint32_t participantId);
    // An ignore-list code as a four-byte id (zero-padded), compared whole.
    static uint32_t ParticipantCode(const std::string& code);
};

// The price tiers of a book: a new tier starts where a price lies more than the step
// from the tier's first price; tiers run 0..7, then 6, 7, 6, 7.
class Lv2Tiers
{
public:
    explicit Lv2Tiers(double step) : m_step(step) {}
    int Next(double price);

private:
    double m_step;
    int m_tier = 0;
    double m_tierPrice = 0.0;
};
