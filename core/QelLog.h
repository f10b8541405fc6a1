#pragma once

#include "core/QelLogBuffer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The optional debug log "QelLogTest.txt": the user-interface thread hands it text,
// a worker thread writes it. The producer only copies into a preallocated buffer
// under a short lock; the worker swaps buffers when one is full and at least every
// period, and writes the retired buffers in the order they were retired.
// The application creates it only while its debug-log switch is on, and that switch
// is off.
class CQelLog final
{
public:
    explicit CQelLog(std::string fileName = "QelLogTest.txt",
                     std::chrono::milliseconds period = std::chrono::milliseconds(3000));
    // Stops the worker and waits until it has written everything and ended.
    ~CQelLog();
    CQelLog(const CQelLog&) = delete;
    CQelLog& operator=(const CQelLog&) = delete;

    void Start();
    // Appends text; a text of CQelLogBuffer::kSize bytes or more is dropped.
    void Write(const char* text, size_t length);
    // The worker writes what it holds and ends.
    void Stop();

    // Waits until the worker has handed at least `bytes` bytes to the file, or until
    // `limit` has passed. Returns whether the bytes were handed over.
    bool WaitWritten(uint32_t bytes, std::chrono::milliseconds limit);

private:
    using Buffer = std::unique_ptr<CQelLogBuffer>;

    void Run();

    const std::string m_fileName;
    const std::chrono::milliseconds m_period;

    std::mutex m_lock; // guards everything below
    bool m_running = false;
    bool m_dataSignalled = false;
    std::condition_variable m_dataEvent;
    Buffer m_current;
    Buffer m_spare;
    std::deque<Buffer> m_full; // oldest first
    uint32_t m_written = 0;
    std::condition_variable m_writtenEvent;

    std::thread m_worker;
};
