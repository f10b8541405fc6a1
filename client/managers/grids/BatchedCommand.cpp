#include "client/managers/grids/BatchedCommand.h"

#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemOrder.h"

#include <QString>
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

std::string BatchedCommand::NotSentText(size_t count)
{
    return QString::asprintf("The order connection is closed: %zu confirmed requests were not sent.", count)
        .toStdString();
}

void BatchedCommand::Turn()
{
    // A message box of `act` runs the event loop: the turn it interrupts goes on after it.
    if (m_turning)
        return;
    m_turning = true;
    m_scheduled = false;
    size_t handled = 0;
    while (!m_jobs.empty() && handled < kBatch && g_OrderServer.TakesRequests() &&
           g_OrderServer.GetQueueCount() < kQueued) {
        // A run that `act` starts goes behind: the front job stays where it is.
        Job& job = m_jobs.front();
        job.act(job.ids[job.next++]);
        if (job.next == job.ids.size())
            m_jobs.pop_front();
        ++handled;
    }
    size_t dropped = 0;
    if (!m_jobs.empty() && !g_OrderServer.TakesRequests()) {
        dropped = Waiting();
        m_jobs.clear();
    }
    m_turning = false;
    if (dropped > 0) {
        GetActionLog().Write(1, "%zu confirmed requests not sent: the order connection is closed", dropped);
        ShowMessage(NotSentText(dropped));
    }
    // The message ran the event loop: a run started meanwhile may have scheduled a turn.
    if (m_jobs.empty() || m_scheduled)
        return;
    // A full send queue drains as the connection writes: a short wait, not a busy turn.
    m_scheduled = true;
    QTimer::singleShot(handled > 0 ? 0 : 1, this, [this] { Turn(); });
}

BatchedCommand& OrderRequestBatches()
{
    // A child of the order connection: it lives as long as the connection.
    static BatchedCommand* const batches = new BatchedCommand(&g_OrderServer);
    return *batches;
}

void CancelOpenOrders(std::vector<uint32_t> ids)
{
    OrderRequestBatches().Run(std::move(ids), [](uint32_t id) {
        if (const itemOrder* order = FindOrder(id); order && order->IsActive())
            order->SendCancel(0);
    });
}
