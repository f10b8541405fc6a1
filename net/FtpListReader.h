#pragma once

#include "net/ListReader.h"
#include "net/SymbolListSource.h"

#include <QUrl>

#include <memory>

class WorkerThread;

// Reads a list from an ftp (or ftps) address through libcurl on a worker thread:
// anonymous unless the address carries a user, a download and nothing else. A
// connection that fails or times out is tried again up to the limits' tries; a
// transfer that brings no data for the transfer time-out fails; a body over the cap
// is cut off. Deleting the reader wakes the worker at once and waits for it.
class FtpListReader : public ListReader
{
public:
    FtpListReader(const QUrl& url, const SymbolListSource::Limits& limits, Done done);
    ~FtpListReader() override;

private:
    struct Transfer;

    std::unique_ptr<Transfer> m_transfer;
    std::unique_ptr<WorkerThread> m_thread;
};
