/*
 * Counts a frame's requests per pair and calls the shared quote connection when a pair's count
 * leaves or returns to zero.
 */
#include "client/shell/frame/FrameSubscriptions.h"

#include "net/quote/CSocketQuoteServer.h"

int FrameSubscriptions::Subscribe(std::string_view symbol, int kind)
{
    // An existing count is left as it is; a new pair starts at 0 and becomes 1 below.
    const auto [it, added] = m_counts.try_emplace(Key(symbol, kind), 0);
    if (added)
        g_QuoteServer.Subscribe(symbol, kind);
    ++it->second;
    return 1;
}

int FrameSubscriptions::Unsubscribe(std::string_view symbol, int kind)
{
    const auto it = m_counts.find(Key(symbol, kind));
    if (it == m_counts.end())
        return 1;
    if (--it->second == 0) {
        m_counts.erase(it);
        g_QuoteServer.Unsubscribe(symbol, kind);
    }
    return 1;
}

void FrameSubscriptions::UnsubscribeAll()
{
    // Empties the frame before calling the connection; a pair counted three times is released
    // once.
    const auto counts = std::move(m_counts);
    m_counts.clear();
    for (const auto& [key, count] : counts) {
        if (count > 0)
            g_QuoteServer.Unsubscribe(key.first, key.second);
    }
}

int FrameSubscriptions::GetCount(std::string_view symbol, int kind) const
{
    const auto it = m_counts.find(Key(symbol, kind));
    return it == m_counts.end() ? 0 : it->second;
}
