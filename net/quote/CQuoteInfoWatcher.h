#pragma once

#include "core/mem/Strmap.h"

#include <string_view>

// The quote subscriptions of one screen that shows many symbols: each (symbol, kind) is
// subscribed once through the watcher, and the watcher's end unsubscribes them all.
class CQuoteInfoWatcher
{
public:
    CQuoteInfoWatcher() = default;
    virtual ~CQuoteInfoWatcher();
    CQuoteInfoWatcher(const CQuoteInfoWatcher&) = delete;
    CQuoteInfoWatcher& operator=(const CQuoteInfoWatcher&) = delete;

    // 0 when the pair is already watched; otherwise subscribes it, keeps it and
    // returns 1.
    int Watch(std::string_view symbol, int kind);

private:
    Strmap m_pairs; // no table: a plain list of (symbol, kind)
};
