#include "client/managers/grids/BatchedCommand.h"

#include "net/order/CSocketOrderServer.h"

#include <QTimer>

#include <utility>

BatchedCommand::BatchedCommand(QObject* parent) : QObject(parent) {}

void BatchedCommand::Run(std::vector<uint32_t> ids, std::function<void(uint32_t)> act)
{
    if (ids.empty())
        return;
    m_jobs.push_back({std::move(ids), 0, std::move(act)});
    if (!m_scheduled)
        Turn();
}

size_t BatchedCommand::Waiting() const
{
    size_t waiting = 0;
    for (const Job& job : m_jobs)
        waiting += job.ids.size() - job.next;
    return waiting;
}

void BatchedCommand::Turn()
{
    // A message box of `act` runs the event loop: the turn it interrupts goes on after it.
    if (m_turning)
        return;
    m_turning = true;
    m_scheduled = false;
    size_t handled = 0;
    while (!m_jobs.empty() && handled < kBatch && g_OrderServer.GetQueueCount() < kQueued) {
        // A run that `act` starts goes behind: the front job stays where it is.
        Job& job = m_jobs.front();
        job.act(job.ids[job.next++]);
        if (job.next == job.ids.size())
            m_jobs.pop_front();
        ++handled;
    }
    m_turning = false;
    if (m_jobs.empty())
        return;
    // A full send queue drains as the connection writes: a short wait, not a busy turn.
    m_scheduled = true;
    QTimer::singleShot(handled > 0 ? 0 : 1, this, [this] { Turn(); });
}
