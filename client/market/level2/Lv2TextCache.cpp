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
    kMarketMaker = 1,
    kOrder,
    kLevel,
    kOption,
};

// Kept entries beyond this many more than a rebuild shows are forgotten.
constexpr size_t kSpareSlots = 64;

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
    if (m_marked.isEmpty())
        m_marked = label + QLatin1Char('#');
    return m_marked;
}

void Lv2TextCache::Begin(const BookSettings& settings)
{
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
    if (m_slots.size() <= 2 * m_shown + kSpareSlots)
        return;
    std::erase_if(m_slots, [this](const auto& slot) { return slot.second.round != m_round; });
}

void Lv2TextCache::Clear()
{
    m_slots.clear();
}

Lv2TextCache::Slot& Lv2TextCache::Find(const void* entry, uint8_t kind, bool& fresh)
{
    auto [at, added] = m_slots.try_emplace(entry);
    Slot& slot = at->second;
    if (slot.round != m_round) {
        slot.round = m_round;
        ++m_shown;
    }
    fresh = added || slot.key.kind != kind;
    if (fresh && !added)
        slot.texts = Texts();
    return slot;
}

void Lv2TextCache::Update(Slot& slot, bool fresh, const Key& key, const auto& makeLabel, const auto& makeType,
                          const auto& makePrice, const auto& makeSize) const
{
    Texts& texts = slot.texts;
    if (fresh || slot.key.id != key.id) {
        texts = Texts();
        texts.label = makeLabel();
        texts.labelKey = texts.label.toStdString();
        texts.monitor = MonitorOf(texts.labelKey);
        fresh = true;
    }
    if (fresh || slot.key.flags != key.flags)
        makeType(texts);
    if (fresh || slot.key.price != key.price)
        texts.price = makePrice();
    if (fresh || slot.key.size != key.size)
        texts.size = makeSize();
    slot.key = key;
}

int Lv2TextCache::MonitorOf(const std::string& label) const
{
    if (label.empty())
        return 0;
    if (m_monitor1.find(label) != std::string::npos)
        return 1;
    if (m_monitor2.find(label) != std::string::npos)
        return 2;
    return 0;
}

Lv2TextCache::Texts& Lv2TextCache::MarketMaker(const QuoteLstEntry& entry)
{
    bool fresh = false;
    Slot& slot = Find(&entry, kMarketMaker, fresh);
    Update(
        slot, fresh, {kMarketMaker, entry.participantId, entry.flags, Bits(entry.price), entry.size},
        [&] { return Lv2Book::ParticipantText(entry.participantId); },
        [&](Texts& texts) {
            const char type = entry.Condition();
            texts.type = type ? QString(QChar::fromLatin1(type)) : QString();
            texts.image = Lv2Book::TypeImage(entry.flags);
        },
        [&] { return Number(entry.price); }, [&] { return QString::number(entry.size); });
    return slot.texts;
}

Lv2TextCache::Texts& Lv2TextCache::Order(const ISLDQuoteEntry& entry)
{
    bool fresh = false;
    Slot& slot = Find(&entry, kOrder, fresh);
    Update(
        slot, fresh, {kOrder, 0, 0, Bits(entry.price), entry.size}, [] { return QStringLiteral("ISB"); }, [](Texts&) {},
        [&] { return Number(entry.price); }, [&] { return QString::number(entry.size / 100); });
    return slot.texts;
}

Lv2TextCache::Texts& Lv2TextCache::Level(const ArcaQuoteEntry& entry)
{
    bool fresh = false;
    Slot& slot = Find(&entry, kLevel, fresh);
    Update(
        slot, fresh, {kLevel, 0, 0, static_cast<uint64_t>(static_cast<uint32_t>(entry.price)), entry.size},
        [] { return QStringLiteral("ACB"); }, [](Texts&) {}, [&] { return Number(entry.Price()); },
        [&] { return QString::number(entry.size / 100); });
    return slot.texts;
}

Lv2TextCache::Texts& Lv2TextCache::Option(const OptExchQuote& quote)
{
    bool fresh = false;
    Slot& slot = Find(&quote, kOption, fresh);
    Update(
        slot, fresh, {kOption, static_cast<uint8_t>(quote.exchange), 0, Bits(quote.price), quote.size},
        [&] { return QString::fromStdString(ClientConfig::GetOptionExchangeName(quote.exchange)); }, [](Texts&) {},
        [&] { return QString::asprintf("%g", quote.price); }, [&] { return QString::number(quote.size); });
    return slot.texts;
}
