#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

// A frame's own quote subscriptions: one count per (symbol, kind). The quote
// connection is asked only for the frame's first request of a pair and released only
// at its last, so the connection's own counts see each frame once per pair.
class FrameSubscriptions
{
public:
    FrameSubscriptions() = default;
    FrameSubscriptions(const FrameSubscriptions&) = delete;
    FrameSubscriptions& operator=(const FrameSubscriptions&) = delete;

    // Returns 1.
    int Subscribe(std::string_view symbol, int kind);
    // A pair never subscribed is ignored. Returns 1.
    int Unsubscribe(std::string_view symbol, int kind);
    // Releases every pair once at the connection and forgets them all.
    void UnsubscribeAll();
    // Number of (symbol, kind) pairs held.
    int GetSubscriptionCount() const { return static_cast<int>(m_counts.size()); }
    // The frame's requests of one pair; 0 when none.
    int GetCount(std::string_view symbol, int kind) const;

private:
    using Key = std::pair<std::string, int>;
    std::map<Key, int, std::less<>> m_counts;
};
