#pragma once

#include <functional>
#include <memory>

// Runs `work` on a thread of its own, then `finished` on the thread that made this object:
// from the application's event loop once the work has returned, or at once from Finish()
// (a program about to end, a thread without an event loop). `finished` may delete this
// object. The destructor waits for the work; `finished` is then never run. Whoever can
// make the work stop early (an abort flag) does so before deleting this.
class WorkerThread
{
public:
    WorkerThread(std::function<void()> work, std::function<void()> finished);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Whether the work has returned.
    bool Done() const;
    // Waits for the work and runs `finished` now, unless it ran already.
    void Finish();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
