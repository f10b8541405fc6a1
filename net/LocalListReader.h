#pragma once

#include "net/ListReader.h"
#include "net/SymbolListSource.h"

#include <memory>

class WorkerThread;

// Reads a list from a regular local file, on a worker thread. Anything but a regular
// file (a folder, a device, a pipe) is refused without being read.
class LocalListReader : public ListReader
{
public:
    LocalListReader(const QString& path, const SymbolListSource::Limits& limits, Done done);
    ~LocalListReader() override;

    // The read itself, on the calling thread.
    static SymbolListLines Read(const QString& path, const SymbolListSource::Limits& limits);

private:
    std::unique_ptr<WorkerThread> m_thread;
};
