// The quote connection's subscriptions: one reference count per (symbol, kind), so
// that screens sharing a symbol share one server subscription.
#include "net/quote/CSocketQuoteServer.h"

#include "core/ActionLog.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/IQuoteBooks.h"

#include <cstdint>
#include <limits>

namespace {

// A subscription's map value: the kind in the upper half of the word, the reference
// count in the lower half, each with its own range, so a count never reaches the kind.
static_assert(sizeof(void*) == 8, "subscription words need 64-bit pointers");

// Kind 3 with two references is the word 0x0000000300000002. Nothing is allocated: the
// pointer-sized value is the data itself and must never be dereferenced.
struct SubscriptionWord
{
    uint32_t kind;
    uint32_t count;

    static SubscriptionWord Of(const StrmapNode* node)
    {
        const auto word = reinterpret_cast<uintptr_t>(node->value);
        return {static_cast<uint32_t>(word >> 32), static_cast<uint32_t>(word)};
    }
    // The kind is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    void* Value() const { return reinterpret_cast<void*>(uintptr_t{kind} << 32 | count); }
};

// The market-wide subscriptions' key: empty, but with a place in memory, as the map
// copies and compares keys by their bytes.
constexpr std::string_view kMarketWide = "";

constexpr uint8_t kSubscribe = 1;
constexpr uint8_t kUnsubscribe = 2;

} // namespace

// One symbol has a separate node for each kind, so the walk goes through the nodes of the same key
// until the kind matches. The node belongs to the map; Subscribe and Unsubscribe change its count
// in place.
StrmapNode* CSocketQuoteServer::FindSubscription(std::string_view symbol, int kind)
{
    StrmapNode* node = nullptr;
    for (m_subscriptions.FindFirst(symbol, node); node; m_subscriptions.FindNext(symbol, node)) {
        if (SubscriptionWord::Of(node).kind == static_cast<uint32_t>(kind))
            return node;
    }
    return nullptr;
}

// The empty symbol is settled first, which makes front() and back() valid below. A leading '+'
// asks for the options right and is tested before a trailing '+', which asks for the futures
// right; both apply to every kind. Other symbols need a right only for kind 1.
bool CSocketQuoteServer::PassesGate(std::string_view symbol, int kind) const
{
    if (symbol.empty())
        return kind >= 0 && kind <= kMaxMarketKind && (kind != 1 || (m_traderFlags & kRightNews));
    if (kind < 0 || kind > kMaxKind)
        return false;
    if (symbol.front() == '+')
        return (m_traderFlags & kRightOptions) != 0;
    if (symbol.back() == '+')
        return (m_traderFlags & kRightFutures) != 0;
    return kind != 1 || (m_traderFlags & kRightRegional);
}

void CSocketQuoteServer::SendSubscription(std::string_view symbol, int kind, uint8_t action)
{
    // Nothing is lost by leaving here: a new subscription is already in the map and ResubscribeAll
    // sends it after the logon, while a removed one is simply not sent again.
    if (!IsLoggedOn())
        return;
    uint8_t buffer[64];
    CPkgBuff request;
    request.Init(buffer, sizeof buffer);
    request.PutByte(20);
    request.PutByte(0);
    request.PutByte(1);
    request.PutByte(action);
    request.PutByte(static_cast<uint8_t>(kind));
    request.PutRawString(symbol.data(), static_cast<uint16_t>(symbol.size()));
    SendPackage(request.Finish());
}

// Only the first reference passes the gate, clears the books and reaches the server; later ones
// just raise the count. The result 0 covers both a new subscription and a refusal.
int CSocketQuoteServer::Subscribe(std::string_view symbol, int kind)
{
    if (symbol.empty())
        symbol = kMarketWide;
    if (symbol.size() > kStrmapKeyMax) {
        GetActionLog().Write(0, "Subscription refused: symbol longer than %d characters", int(kStrmapKeyMax));
        return 0;
    }
    if (StrmapNode* node = FindSubscription(symbol, kind)) {
        SubscriptionWord word = SubscriptionWord::Of(node);
        // One more would wrap the count to 0, and the entry would look unused while still
        // referenced.
        if (word.count == std::numeric_limits<uint32_t>::max())
            return 0;
        ++word.count;
        node->value = word.Value();
        return 1;
    }
    if (!PassesGate(symbol, kind))
        return 0;
    const bool plain = !symbol.empty() && symbol.front() != '+' && symbol.back() != '+';
    // Cleared before the request goes out, so the server's first data lands in empty books.
    // Market-wide, option and future subscriptions are left out.
    if (plain)
        QuoteBooks().ClearBooks(symbol, kind);
    // Recorded before it is sent: if the map cannot take the entry, the server is not asked for
    // data that no Unsubscribe could later stop.
    if (!m_subscriptions.Add(symbol, SubscriptionWord{static_cast<uint32_t>(kind), 1}.Value()))
        return 0;
    SendSubscription(symbol, kind, kSubscribe);
    return 0;
}

int CSocketQuoteServer::Unsubscribe(std::string_view symbol, int kind)
{
    if (symbol.empty())
        symbol = kMarketWide;
    StrmapNode* node = symbol.size() > kStrmapKeyMax ? nullptr : FindSubscription(symbol, kind);
    if (!node)
        return 0;
    SubscriptionWord word = SubscriptionWord::Of(node);
    // Entries start at 1 and are removed on reaching 0, so the decrement does not wrap. From 2,
    // the first call stores 1 and returns 0; the second removes the entry and returns 1.
    if (--word.count > 0) {
        node->value = word.Value();
        return 0;
    }
    // The node still holds the word with count 1, because the lowered count was not written back;
    // the removal looks for the pair by that stored value.
    m_subscriptions.RemovePair(symbol, node->value);
    SendSubscription(symbol, kind, kUnsubscribe);
    return 1;
}

// Tests the range and the news right itself, because Subscribe returns 0 for a new subscription as
// well as for a refused one.
int CSocketQuoteServer::SubscribeMarket(int kind)
{
    if (kind < 0 || kind > kMaxMarketKind || (kind == 1 && !(m_traderFlags & kRightNews)))
        return 0;
    Subscribe(kMarketWide, kind);
    return 1;
}

// Returns 1 even when nothing was subscribed.
int CSocketQuoteServer::UnsubscribeMarket(int kind)
{
    Unsubscribe(kMarketWide, kind);
    return 1;
}

// Sends one request per entry whatever its count, and leaves the counts alone: five references to
// one pair make one message. Rights are not tested again here. The map stays locked for the whole
// walk.
int CSocketQuoteServer::ResubscribeAll()
{
    m_subscriptions.Lock();
    for (StrmapNode* node = m_subscriptions.GetFirstNode(); node; node = m_subscriptions.GetNextNode(node)) {
        const SubscriptionWord word = SubscriptionWord::Of(node);
        if (word.count == 0)
            continue;
        const std::string_view symbol(node->key);
        // The market-wide key names no symbol, so it has no record to empty.
        if (!symbol.empty())
            QuoteBooks().ClearAll(symbol);
        SendSubscription(symbol, static_cast<int>(word.kind), kSubscribe);
    }
    m_subscriptions.Unlock();
    return 1;
}

// Counts entries, not symbols or references: one symbol watched under three kinds counts as three.
int CSocketQuoteServer::GetSubscriptionCount()
{
    return m_subscriptions.GetCount();
}

// The visitor must not add or remove subscriptions, since the walk goes on from the node just
// visited.
void CSocketQuoteServer::ForEachSubscription(const std::function<void(const std::string&, int, int)>& visit) const
{
    for (const StrmapNode* node = m_subscriptions.GetFirstNode(); node; node = m_subscriptions.GetNextNode(node)) {
        const SubscriptionWord word = SubscriptionWord::Of(node);
        visit(node->key, static_cast<int>(word.kind), static_cast<int>(word.count));
    }
}

uint32_t CSocketQuoteServer::GetReferenceCount(std::string_view symbol, int kind)
{
    if (symbol.empty())
        symbol = kMarketWide;
    const StrmapNode* node = symbol.size() > kStrmapKeyMax ? nullptr : FindSubscription(symbol, kind);
    return node ? SubscriptionWord::Of(node).count : 0;
}
