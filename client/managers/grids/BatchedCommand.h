#pragma once

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// A command over many records (a cancel of 100,000 selected orders) handled a batch per
// turn of the event loop: a turn handles at most kBatch records, and only while the
// order connection has fewer than kQueued requests waiting to go, then gives the loop
// its turn. So the interface, its timers and both connections' heartbeats keep
// flowing, and the requests never outrun the packet blocks the connection sends them
// from. The first batch runs at once, so a command over a few rows is done when Run
// returns. Runs started while one goes on follow it in turn.
//
// Requests the user confirmed belong to the order connection, not to the window that
// asked (OrderRequestBatches): they go out after the window has closed. Once the
// connection takes no more requests (it was lost, or a logout was asked), the records
// still waiting are dropped and the user is told how many were not sent.
class BatchedCommand : public QObject
{
public:
    static constexpr size_t kBatch = 500;
    static constexpr int kQueued = 100;

    explicit BatchedCommand(QObject* parent = nullptr);

    // Calls `act` for each id, in order. `act` must hold nothing a window owns.
    void Run(std::vector<uint32_t> ids, std::function<void(uint32_t)> act);
    // Records still waiting to be handled.
    size_t Waiting() const;

    // What the user is told of `count` records dropped with the connection.
    static std::string NotSentText(size_t count);

private:
    struct Job
    {
        std::vector<uint32_t> ids;
        size_t next = 0;
        std::function<void(uint32_t)> act;
    };
    void Turn();

    std::deque<Job> m_jobs;
    bool m_turning = false;
    bool m_scheduled = false;
};

// The confirmed requests of every screen, kept by the order connection.
BatchedCommand& OrderRequestBatches();

// Cancels the orders `ids` through OrderRequestBatches: each order is looked up again
// when its batch comes, and one no longer open is left.
void CancelOpenOrders(std::vector<uint32_t> ids);
