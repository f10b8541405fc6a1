#pragma once

#include "net/SymbolListLines.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

// Runs `job` on a thread of its own and hands its outcome to `done` on the thread that
// made this object. The destructor waits for the job: whoever can make the job stop
// early (an abort flag) does so before deleting this; `done` is then never called.
class ListReaderThread : public QObject
{
public:
    using Job = std::function<SymbolListLines()>;
    using Done = std::function<void(SymbolListLines)>;

    ListReaderThread(Job job, Done done);
    ~ListReaderThread() override;

private:
    std::unique_ptr<QThread> m_thread;
    SymbolListLines m_outcome; // written by the job's thread before it ends
};
