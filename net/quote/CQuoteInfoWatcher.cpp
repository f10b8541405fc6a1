#include "net/quote/CQuoteInfoWatcher.h"

#include "net/quote/CSocketQuoteServer.h"

#include <cstdint>

namespace {

void* KindValue(int kind)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(kind));
}

} // namespace

CQuoteInfoWatcher::~CQuoteInfoWatcher()
{
    m_pairs.Lock();
    for (StrmapNode* node = m_pairs.GetFirstNode(); node; node = m_pairs.GetNextNode(node))
        g_QuoteServer.Unsubscribe(node->key, static_cast<int>(reinterpret_cast<intptr_t>(node->value)));
    m_pairs.RemoveAll();
    m_pairs.Unlock();
}

int CQuoteInfoWatcher::Watch(std::string_view symbol, int kind)
{
    if (symbol.size() > kStrmapKeyMax || m_pairs.LookupPair(symbol, KindValue(kind)))
        return 0;
    g_QuoteServer.Subscribe(symbol, kind);
    m_pairs.Add(symbol, KindValue(kind));
    return 1;
}
