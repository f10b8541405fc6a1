#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

// The quote subscriptions of one screen that shows many symbols: each (symbol, kind) is
// subscribed once through the watcher, and the watcher's end unsubscribes them all.
class CQuoteInfoWatcher
{
public:
    CQuoteInfoWatcher() = default;
    virtual ~CQuoteInfoWatcher();
    CQuoteInfoWatcher(const CQuoteInfoWatcher&) = delete;
    CQuoteInfoWatcher& operator=(const CQuoteInfoWatcher&) = delete;

    // 0 when the pair is already watched (or the symbol is longer than a subscription
    // takes); otherwise subscribes it, keeps it and returns 1.
    int Watch(std::string_view symbol, int kind);

private:
    // Each pair as its kind's byte and the symbol: found by hashing, however many the
    // screen watches.
    std::unordered_set<std::string> m_pairs;
};
