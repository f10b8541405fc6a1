#include "records/Level1Conflation.h"

#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"

namespace {

// Enough for a busy market's symbols before the list grows, once, to the symbols seen.
constexpr size_t kHeldReserve = 4096;

int MergedMask(int held, int mask)
{
    return held == 0 || mask == 0 ? 0 : held | mask;
}

} // namespace

Level1Conflation::Level1Conflation(std::function<bool()> holding) : m_holding(std::move(holding))
{
    m_held.reserve(kHeldReserve);
}

void Level1Conflation::Notify(IssueInfo& record, int mask)
{
    if (!m_holding || !m_holding()) {
        record.NotifyLevel1(mask);
        return;
    }
    if (record.heldLevel1Mask < 0) {
        record.heldLevel1Mask = mask;
        m_held.push_back(&record);
        return;
    }
    record.heldLevel1Mask = MergedMask(record.heldLevel1Mask, mask);
}

void Level1Conflation::Flush()
{
    // A listener may decode nothing, but may tell a change of its own: that one goes out
    // at once, since nothing holds during the flush.
    for (size_t i = 0; i < m_held.size(); ++i) {
        IssueInfo& record = *m_held[i];
        const int mask = record.heldLevel1Mask;
        record.heldLevel1Mask = -1;
        record.NotifyLevel1(mask);
    }
    m_held.clear();
}

void Level1Conflation::Clear()
{
    for (IssueInfo* record : m_held)
        record->heldLevel1Mask = -1;
    m_held.clear();
}

Level1Conflation& GetLevel1Conflation()
{
    static Level1Conflation conflation([] { return g_QuoteServer.IsDelivering(); });
    return conflation;
}
