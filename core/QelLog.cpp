/*
 * Passes log text to one worker thread through a chain of buffers. Write fills m_current and moves
 * it to m_full when a text does not fit; Run takes all of these under the lock, puts fresh buffers
 * in their place and writes to the file with the lock released. Stop only asks the worker to end;
 * the destructor waits for it.
 */
#include "core/QelLog.h"

#include "core/QelLogFile.h"


#include <cstring>

CQelLog::CQelLog(std::string fileName, std::chrono::milliseconds period)
    : m_fileName(std::move(fileName))
    , m_period(period)
    , m_current(std::make_unique<CQelLogBuffer>())
    , m_spare(std::make_unique<CQelLogBuffer>())
{
}

CQelLog::~CQelLog()
{
    Stop();
    if (m_worker.joinable())
        m_worker.join();
}

void CQelLog::Start()
{
    std::lock_guard lock(m_lock);
    // A stopped worker stays joinable until the destructor joins it, so Start after Stop does
    // nothing.
    if (m_running || m_worker.joinable())
        return;
    m_running = true;
    m_worker = std::thread(&CQelLog::Run, this);
}

void CQelLog::Stop()
{
    std::lock_guard lock(m_lock);
    m_running = false;
    // Wake the worker so that the end does not wait for the period.
    m_dataEvent.notify_one();
}

void CQelLog::Write(const char* text, size_t length)
{
    std::lock_guard lock(m_lock);
    // Strictly less, so that a zero byte remains at the end: with 10 bytes free, a text of 10 goes
    // into the next buffer.
    if (length < m_current->FreeRoom()) {
        m_current->Append(text, length);
        return;
    }
    m_full.push_back(std::move(m_current));
    // Before the worker has refilled the spare slot, a new buffer keeps the text.
    m_current = m_spare ? std::move(m_spare) : std::make_unique<CQelLogBuffer>();
    m_current->Append(text, length);
    m_dataSignalled = true;
    m_dataEvent.notify_one();
}

bool CQelLog::WaitWritten(uint32_t bytes, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_lock);
    return m_writtenEvent.wait_for(lock, limit, [&] { return m_written >= bytes; });
}

void CQelLog::Run()
{
    CQelLogFile file(m_fileName);
    Buffer reserveA = std::make_unique<CQelLogBuffer>();
    Buffer reserveB = std::make_unique<CQelLogBuffer>();
    std::unique_lock lock(m_lock);
    for (;;) {
        m_dataEvent.wait_for(lock, m_period, [&] { return m_dataSignalled || !m_running; });
        m_dataSignalled = false;
        // Read before the swap: everything written before Stop is in what is taken now.
        const bool stopping = !m_running;

        // The partly filled buffer is taken too, behind the full ones, which keeps the text in the
        // order it was written.
        m_full.push_back(std::move(m_current));
        m_current = std::move(reserveA);
        if (!m_spare)
            m_spare = std::move(reserveB);
        std::deque<Buffer> retired;
        retired.swap(m_full);
        lock.unlock();

        for (const Buffer& buffer : retired)
            file.append(buffer->Data(), std::strlen(buffer->Data()));
        retired.clear();
        // Replacements are allocated while the lock is free, so Write does not wait for them.
        reserveA = std::make_unique<CQelLogBuffer>();
        if (!reserveB)
            reserveB = std::make_unique<CQelLogBuffer>();
        file.Flush();

        lock.lock();
        m_written = file.Total();
        m_writtenEvent.notify_all();
        if (stopping)
            break;
    }
    lock.unlock();
    file.Close();
}
