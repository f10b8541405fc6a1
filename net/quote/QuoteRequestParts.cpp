#include "net/quote/QuoteRequestParts.h"

#include "net/quote/CSocketQuoteServer.h"

#include <QTimer>

#include <deque>
#include <utility>

namespace quoteparts {
namespace {

struct Releases
{
    std::deque<std::pair<std::string, int>> releases;
    bool scheduled = false;
};

Releases& Pending()
{
    static Releases waiting;
    return waiting;
}

void Turn()
{
    Releases& waiting = Pending();
    waiting.scheduled = false;
    size_t handled = 0;
    while (!waiting.releases.empty() && handled < kPart && HasRoom()) {
        const auto [symbol, kind] = std::move(waiting.releases.front());
        waiting.releases.pop_front();
        g_QuoteServer.Unsubscribe(symbol, kind);
        ++handled;
    }
    if (waiting.releases.empty() || waiting.scheduled)
        return;
    // A full send queue drains as the connection writes: a short wait, not a busy turn.
    waiting.scheduled = true;
    QTimer::singleShot(handled > 0 ? 0 : 1, &g_QuoteServer, [] { Turn(); });
}

} // namespace

bool HasRoom()
{
    return g_QuoteServer.GetQueueCount() < kQueued;
}

void Release(std::vector<std::string> symbols, int kind)
{
    if (symbols.empty())
        return;
    Releases& waiting = Pending();
    for (std::string& symbol : symbols)
        waiting.releases.emplace_back(std::move(symbol), kind);
    if (!waiting.scheduled)
        Turn();
}

size_t Waiting()
{
    return Pending().releases.size();
}

} // namespace quoteparts
