/*
 * Stores each pair as one string, so a single set lookup rejects repeats and the destructor can
 * recover what to unsubscribe.
 */
#include "net/quote/CQuoteInfoWatcher.h"

#include "core/mem/Strmap.h"
#include "net/quote/CSocketQuoteServer.h"

CQuoteInfoWatcher::~CQuoteInfoWatcher()
{
    // Where char is signed, kind 200 is stored as -56; the unsigned cast brings back 200.
    for (const std::string& pair : m_pairs)
        g_QuoteServer.Unsubscribe(std::string_view(pair).substr(1), static_cast<unsigned char>(pair.front()));
}

int CQuoteInfoWatcher::Watch(std::string_view symbol, int kind)
{
    if (symbol.size() > kStrmapKeyMax || kind < 0 || kind > 255)
        return 0;
    std::string pair(1, static_cast<char>(kind));
    if (!m_pairs.insert(pair.append(symbol)).second)
        return 0;
    g_QuoteServer.Subscribe(symbol, kind);
    return 1;
}
