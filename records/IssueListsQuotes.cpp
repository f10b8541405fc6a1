// The batch list subscription of IssueLists over the quote connection (message 60).
#include "records/IssueLists.h"

#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"

#include <cstdint>

namespace {

constexpr uint8_t kListCode = 60;
constexpr uint8_t kAdd = 1, kRemove = 2, kOption = 3;

// The reference count lives in the node's pointer value itself, so that pointer is a number and
// must not be dereferenced.
uint32_t Count(const StrmapNode* node)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->value));
}

void* AsValue(uint32_t count)
{
    return reinterpret_cast<void*>(uintptr_t{count});
}

// Subscribing, unsubscribing, counting and packet building share this test, so a symbol that could
// not be sent never gets a count.
bool Listable(std::string_view symbol)
{
    return !symbol.empty() && symbol.size() <= IssueInfo::kMaxSymbol && StrmapTraits::Fits(symbol);
}

// Returns the number of symbols, not of packets. The callers have changed their counts before this
// runs, so a result of 0 while logged off undoes nothing.
int Send(uint8_t subCode, const std::vector<std::string>& symbols)
{
    if (symbols.empty() || !g_QuoteServer.IsLoggedOn())
        return 0;
    for (const std::vector<uint8_t>& packet : IssueLists::BuildListRequests(subCode, symbols))
        g_QuoteServer.SendPackage(packet.data());
    return static_cast<int>(symbols.size());
}

} // namespace

// Each pass of the outer loop fills one packet. If size is no limit, 300 listable symbols become
// one packet of 255 and one of 45.
std::vector<std::vector<uint8_t>> IssueLists::BuildListRequests(uint8_t subCode, const std::vector<std::string>& symbols)
{
    std::vector<std::vector<uint8_t>> packets;
    size_t next = 0;
    while (next < symbols.size()) {
        uint8_t buffer[CPkgBuff::kMaxPacket];
        CPkgBuff request;
        request.Init(buffer, sizeof buffer);
        request.PutByte(kListCode);
        request.PutByte(subCode);
        // The count is known only after the inner loop, so its place is kept and filled in
        // afterwards.
        const uint16_t countAt = request.GetLength();
        request.PutByte(0);
        int count = 0;
        // One byte counts the symbols; each takes its length byte and text.
        while (next < symbols.size() && count < 255) {
            const std::string& symbol = symbols[next];
            if (!Listable(symbol)) {
                // A skipped symbol must still advance the index, or the loop would meet it again
                // without end.
                ++next;
                continue;
            }
            // The index stays on this symbol, so it opens the next packet.
            if (request.GetLength() + 1 + symbol.size() > CPkgBuff::kMaxPacket)
                break;
            request.PutString(symbol.c_str());
            ++count;
            ++next;
        }
        // Nothing could be added, for instance because only unlistable symbols were left. Stopping
        // here avoids an empty request and an endless loop.
        if (count == 0)
            break;
        // The old write position is restored after the count is written, and also serves as the
        // packet's length for the copy.
        const uint16_t end = request.SetPosition(countAt);
        request.PutByte(static_cast<uint8_t>(count));
        request.SetPosition(end);
        // The buffer ends with this pass, so the bytes are copied out.
        if (const uint8_t* packet = request.Finish())
            packets.emplace_back(packet, packet + end);
    }
    return packets;
}

// Only a symbol's first reference reaches the server. With B held once, the list A, A, B leaves
// both at 2 and sends A alone.
int IssueLists::SubscribeList(const std::vector<std::string>& symbols)
{
    std::vector<std::string> first;
    for (const std::string& symbol : symbols) {
        if (!Listable(symbol))
            continue;
        if (StrmapNode* node = m_listSubscriptions.Lookup(symbol)) {
            node->value = AsValue(Count(node) + 1);
            continue;
        }
        m_listSubscriptions.SetAt(symbol, AsValue(1));
        first.push_back(symbol);
    }
    return Send(kAdd, first);
}

// Only the last reference is sent as a removal. With A at 2, the list A, A lowers it to 1, then
// removes it and sends it once. A symbol without a count is passed over, so no count falls below
// zero.
int IssueLists::UnsubscribeList(const std::vector<std::string>& symbols)
{
    std::vector<std::string> last;
    for (const std::string& symbol : symbols) {
        if (!Listable(symbol))
            continue;
        StrmapNode* node = m_listSubscriptions.Lookup(symbol);
        if (!node)
            continue;
        if (Count(node) > 1) {
            node->value = AsValue(Count(node) - 1);
            continue;
        }
        m_listSubscriptions.Remove(symbol);
        last.push_back(symbol);
    }
    return Send(kRemove, last);
}

int IssueLists::SetListOption(uint8_t value)
{
    uint8_t buffer[16];
    CPkgBuff request;
    request.Init(buffer, sizeof buffer);
    request.PutByte(kListCode);
    request.PutByte(kOption);
    request.PutByte(value);
    const uint8_t* packet = request.Finish();
    if (packet && g_QuoteServer.IsLoggedOn())
        g_QuoteServer.SendPackage(packet);
    return 1;
}

uint32_t IssueLists::GetListReferences(std::string_view symbol)
{
    if (!Listable(symbol))
        return 0;
    const StrmapNode* node = m_listSubscriptions.Lookup(symbol);
    return node ? Count(node) : 0;
}

// Sends no removal to the server. With the counts gone, the next SubscribeList treats each symbol
// as new and sends it again.
void IssueLists::ClearListSubscriptions()
{
    m_listSubscriptions.RemoveAll();
}
