/*
 * Runs the job on a worker, then delivers its outcome through the QThread's finished signal.
 */
#include "net/ListReaderThread.h"

#include <QThread>

ListReaderThread::ListReaderThread(Job job, Done done)
{
    m_thread.reset(QThread::create([this, job = std::move(job)] { m_outcome = job(); }));
    connect(m_thread.get(), &QThread::finished, this, [this, done = std::move(done)] { done(std::move(m_outcome)); });
    // Started after the connect, so a job that ends at once is still reported.
    m_thread->start();
}

ListReaderThread::~ListReaderThread()
{
    m_thread->wait();
}
