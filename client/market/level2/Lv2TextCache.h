#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>

struct ArcaQuoteEntry;
struct BookSettings;
struct ISLDQuoteEntry;
struct OptExchQuote;
struct QuoteLstEntry;

// The cell texts of the book entries a pane shows, kept from one rebuild to the next:
// an entry is formatted again only when a value its texts are made from has changed,
// so a rebuild formats (and allocates for) only what changed. Entries are known by
// their address and checked by their values, so an address the book hands on to
// another entry is formatted anew.
class Lv2TextCache
{
public:
    // What one entry's cells show.
    struct Texts
    {
        QString label;        // cell 0 as the entry names itself
        std::string labelKey; // the label as the monitor lists and the ECN names hold it
        QString type;
        QString price;
        QString size;
        int image = -1;
        int monitor = 0; // the monitor list whose text holds the label: 1, 2 or 0 for none

        // Cell 0 with the ECN mark ("#") when `marked`.
        const QString& Label(bool marked);

    private:
        QString m_marked;
    };

    // Starts a rebuild: texts found with other monitor lists are dropped.
    void Begin(const BookSettings& settings);
    // Ends a rebuild: once far more entries are kept than shown, those this rebuild
    // did not show are forgotten.
    void End();
    void Clear();

    Texts& MarketMaker(const QuoteLstEntry& entry);
    Texts& Order(const ISLDQuoteEntry& entry);
    Texts& Level(const ArcaQuoteEntry& entry);
    Texts& Option(const OptExchQuote& quote);

private:
    // The values an entry's texts are made from.
    struct Key
    {
        uint8_t kind = 0;
        uint32_t id = 0;
        uint32_t flags = 0;
        uint64_t price = 0; // the price's bits: a price formats alike only when they are alike
        int32_t size = 0;

        bool operator==(const Key&) const = default;
    };
    struct Slot
    {
        Key key;
        Texts texts;
        uint32_t round = 0;
    };

    // The texts to make again.
    enum Stale : unsigned
    {
        kLabelStale = 1,
        kTypeStale = 2,
        kPriceStale = 4,
        kSizeStale = 8,
    };

    // The entry's slot, and which of its texts differ from what `key` makes (all of them
    // where the slot held no entry of the key's kind, or another label); keeps `key`.
    Slot& Find(const void* entry, const Key& key, unsigned& stale);
    void SetLabel(Texts& texts, QString label) const;
    int MonitorOf(const std::string& label) const;

    std::unordered_map<const void*, Slot> m_slots;
    std::string m_monitor1;
    std::string m_monitor2;
    uint32_t m_round = 1;
    size_t m_shown = 0;
};
