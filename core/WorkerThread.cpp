#include "core/WorkerThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <thread>

// Shared with the call queued to the event loop, which may run after this object is gone.
struct WorkerThread::State
{
    std::function<void()> finished;
    std::atomic<bool> done{false};
    bool ran = false; // finished ran, or never will
    std::thread thread;

    void Finish()
    {
        if (ran)
            return;
        if (thread.joinable())
            thread.join();
        ran = true;
        const std::function<void()> call = std::move(finished);
        call();
    }
};

WorkerThread::WorkerThread(std::function<void()> work, std::function<void()> finished)
    : m_state(std::make_shared<State>())
{
    m_state->finished = std::move(finished);
    m_state->thread = std::thread([state = std::weak_ptr<State>(m_state), raw = m_state.get(), work = std::move(work)] {
        work();
        raw->done.store(true);
        // The owner joins this thread before the state can go, so `raw` lives until here.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [state] {
                    if (const std::shared_ptr<State> alive = state.lock())
                        alive->Finish();
                },
                Qt::QueuedConnection);
    });
}

WorkerThread::~WorkerThread()
{
    if (m_state->thread.joinable())
        m_state->thread.join();
    m_state->ran = true;
}

bool WorkerThread::Done() const
{
    return m_state->done.load();
}

void WorkerThread::Finish()
{
    const std::shared_ptr<State> state = m_state; // `finished` may delete this object
    state->Finish();
}
