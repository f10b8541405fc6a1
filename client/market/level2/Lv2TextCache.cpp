/*
 * Keeps formatted cell texts between rebuilds of a book pane. Begin() opens a round, the per-kind
 * methods look up an entry's slot and format the stale texts, and End() prunes. Find() is the
 * shared step: it compares the slot's old key with the new one and reports the differences as
 * bits. A returned reference stays usable until its slot is erased, which Begin(), End() and
 * Clear() can do.
 */
#include "client/market/level2/Lv2TextCache.h"

#include "client/market/level2/Lv2Book.h"
#include "client/trading/window/BookSettings.h"
#include "core/ClientConfig.h"
#include "core/text/strfuncs.h"
#include "records/OptInfo.h"
#include "records/depth/CArcaQuote.h"
#include "records/depth/CISLDQuote.h"
#include "records/depth/CQuoteLst.h"

#include <bit>

namespace {

enum Kind : uint8_t
{
    // Starts at 1 so that the kind 0 of a default key matches no real entry.
    kMarketMaker = 1,
    kOrder,
    kLevel,
    kOption,
};

// Kept entries beyond this many more than a rebuild shows are forgotten.
constexpr size_t kSpareSlots = 64;

// Comparing bits makes the staleness test exact, with no tolerance: the smallest change in a price
// formats it again.
uint64_t Bits(double price)
{
    return std::bit_cast<uint64_t>(price);
}

QString Number(double value)
{
    return QString::fromStdString(FormatNumber(value));
}

} // namespace

const QString& Lv2TextCache::Texts::Label(bool marked)
{
    if (!marked)
        return label;
    // Built at the first request and then kept. A new label replaces the whole Texts object in
    // Find(), which drops this copy too.
    if (m_marked.isEmpty())
        m_marked = label + QLatin1Char('#');
    return m_marked;
}

void Lv2TextCache::Begin(const BookSettings& settings)
{
    // The monitor number in each slot was worked out from the old lists. Colours need no such
    // reset, as they are not kept here.
    if (settings.monitor1List != m_monitor1 || settings.monitor2List != m_monitor2) {
        m_slots.clear();
        m_monitor1 = settings.monitor1List;
        m_monitor2 = settings.monitor2List;
    }
    ++m_round;
    m_shown = 0;
}

void Lv2TextCache::End()
{
    // With 40 entries shown, up to 144 slots are kept; the 145th triggers the pruning, which
    // leaves just this round's.
    if (m_slots.size() <= 2 * m_shown + kSpareSlots)
        return;
    std::erase_if(m_slots, [this](const auto& slot) { return slot.second.round != m_round; });
}

void Lv2TextCache::Clear()
{
    m_slots.clear();
}

Lv2TextCache::Slot& Lv2TextCache::Find(const void* entry, const Key& key, unsigned& stale)
{
    auto [at, added] = m_slots.try_emplace(entry);
    Slot& slot = at->second;
    // Counts a slot once per round, even if the entry is looked up again. New slots hold round 0
    // and so count as not yet shown.
    if (slot.round != m_round) {
        slot.round = m_round;
        ++m_shown;
    }
    // A reference to the stored key, so the comparisons must finish before the key is overwritten
    // below.
    const Key& was = slot.key;
    if (added || was.kind != key.kind || was.id != key.id) {
        // Another kind or id means another entry at this address, so nothing of the old texts may
        // remain.
        slot.texts = Texts();
        stale = kLabelStale | kTypeStale | kPriceStale | kSizeStale;
    } else {
        stale = (was.flags != key.flags ? kTypeStale : 0u) | (was.price != key.price ? kPriceStale : 0u) |
                (was.size != key.size ? kSizeStale : 0u);
    }
    slot.key = key;
    return slot;
}

void Lv2TextCache::SetLabel(Texts& texts, QString label) const
{
    texts.label = std::move(label);
    texts.labelKey = texts.label.toStdString();
    texts.monitor = MonitorOf(texts.labelKey);
}

int Lv2TextCache::MonitorOf(const std::string& label) const
{
    // An empty string is found in any text, so without this test a blank label would take the
    // first list's colours.
    if (label.empty())
        return 0;
    // The first list wins when both hold the label.
    if (m_monitor1.find(label) != std::string::npos)
        return 1;
    if (m_monitor2.find(label) != std::string::npos)
        return 2;
    return 0;
}

Lv2TextCache::Texts& Lv2TextCache::MarketMaker(const QuoteLstEntry& entry)
{
    unsigned stale = 0;
    Texts& texts = Find(&entry, {kMarketMaker, entry.participantId, entry.flags, Bits(entry.price), entry.size}, stale).texts;
    if (stale & kLabelStale)
        SetLabel(texts, Lv2Book::ParticipantText(entry.participantId));
    // The letter and the image both come from the flag word, so they are renewed together.
    if (stale & kTypeStale) {
        const char type = entry.Condition();
        texts.type = type ? QString(QChar::fromLatin1(type)) : QString();
        texts.image = Lv2Book::TypeImage(entry.flags);
    }
    if (stale & kPriceStale)
        texts.price = Number(entry.price);
    if (stale & kSizeStale)
        texts.size = QString::number(entry.size);
    return texts;
}

Lv2TextCache::Texts& Lv2TextCache::Order(const ISLDQuoteEntry& entry)
{
    unsigned stale = 0;
    Texts& texts = Find(&entry, {kOrder, 0, 0, Bits(entry.price), entry.size}, stale).texts;
    if (stale & kLabelStale)
        SetLabel(texts, QStringLiteral("ISB"));
    if (stale & kPriceStale)
        texts.price = Number(entry.price);
    // Shown in whole hundreds by integer division: 250 gives "2". The key holds the full size.
    if (stale & kSizeStale)
        texts.size = QString::number(entry.size / 100);
    return texts;
}

Lv2TextCache::Texts& Lv2TextCache::Level(const ArcaQuoteEntry& entry)
{
    unsigned stale = 0;
    // The key takes the raw price field, while the text is made from Price().
    Texts& texts = Find(&entry, {kLevel, 0, 0, static_cast<uint32_t>(entry.price), entry.size}, stale).texts;
    if (stale & kLabelStale)
        SetLabel(texts, QStringLiteral("ACB"));
    if (stale & kPriceStale)
        texts.price = Number(entry.Price());
    if (stale & kSizeStale)
        texts.size = QString::number(entry.size / 100);
    return texts;
}

Lv2TextCache::Texts& Lv2TextCache::Option(const OptExchQuote& quote)
{
    unsigned stale = 0;
    // The cast keeps the id within 0 to 255, whether or not the exchange code is a signed type.
    Texts& texts = Find(&quote, {kOption, static_cast<uint8_t>(quote.exchange), 0, Bits(quote.price), quote.size}, stale).texts;
    if (stale & kLabelStale)
        SetLabel(texts, QString::fromStdString(ClientConfig::GetOptionExchangeName(quote.exchange)));
    // "%g" drops trailing zeros and keeps six significant digits: 1.50 shows as "1.5".
    if (stale & kPriceStale)
        texts.price = QString::asprintf("%g", quote.price);
    if (stale & kSizeStale)
        texts.size = QString::number(quote.size);
    return texts;
}
