#pragma once

#include "net/SymbolListLines.h"

#include <QObject>

#include <functional>

// One read of a list from one kind of source. `done` is called once with the outcome,
// on the reader's thread, unless the reader is deleted first: deleting a reader aborts
// its read and waits for any worker it started.
class ListReader : public QObject
{
public:
    using Done = std::function<void(SymbolListLines)>;

    explicit ListReader(Done done) : m_done(std::move(done)) {}

protected:
    void Finish(SymbolListLines outcome) { m_done(std::move(outcome)); }

private:
    Done m_done;
};
