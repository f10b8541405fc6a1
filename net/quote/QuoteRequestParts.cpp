/*
 * Feeds subscription changes to the quote connection from one first-in, first-out queue shared by
 * all callers. Queue appends and, unless a turn is already scheduled, runs the first part at once;
 * Turn schedules itself again until nothing waits. The state is static and has no lock, so calls
 * belong on the event loop's thread.
 */
#include "net/quote/QuoteRequestParts.h"

#include "net/quote/CSocketQuoteServer.h"

#include <QTimer>

#include <deque>
#include <utility>

namespace quoteparts {
namespace {

struct Request
{
    std::string symbol;
    int kind;
    bool take; // a reference taken, else given back
};

struct Requests
{
    std::deque<Request> requests;
    bool scheduled = false;
};

Requests& Pending()
{
    static Requests waiting;
    return waiting;
}

void Turn()
{
    Requests& waiting = Pending();
    waiting.scheduled = false;
    size_t handled = 0;
    // With room throughout, 12000 requests go as parts of 5000, 5000 and 2000. Room is tested
    // before each request, since each may queue a packet.
    while (!waiting.requests.empty() && handled < kPart && HasRoom()) {
        // Taken off the queue before the call, so a request queued from inside it finds the queue
        // consistent.
        const Request request = std::move(waiting.requests.front());
        waiting.requests.pop_front();
        if (request.take)
            g_QuoteServer.Subscribe(request.symbol, request.kind);
        else
            g_QuoteServer.Unsubscribe(request.symbol, request.kind);
        ++handled;
    }
    // A nested Turn may already have scheduled the next one; a second timer would double the pace.
    if (waiting.requests.empty() || waiting.scheduled)
        return;
    // A full send queue drains as the connection writes: a short wait, not a busy turn.
    waiting.scheduled = true;
    QTimer::singleShot(handled > 0 ? 0 : 1, &g_QuoteServer, [] { Turn(); });
}

void Queue(std::vector<std::string> symbols, int kind, bool take)
{
    if (symbols.empty())
        return;
    Requests& waiting = Pending();
    for (std::string& symbol : symbols)
        waiting.requests.push_back({std::move(symbol), kind, take});
    if (!waiting.scheduled)
        Turn();
}

} // namespace

bool HasRoom()
{
    return g_QuoteServer.GetQueueCount() < kQueued;
}

void Take(std::vector<std::string> symbols, int kind)
{
    Queue(std::move(symbols), kind, true);
}

void Release(std::vector<std::string> symbols, int kind)
{
    Queue(std::move(symbols), kind, false);
}

size_t Waiting()
{
    return Pending().requests.size();
}

} // namespace quoteparts
