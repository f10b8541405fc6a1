#pragma once

#include "records/Notifier.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"

#include <QObject>

#include <functional>
#include <utility>

// For a list that shows the names of persons, addresses and branches (an owner, an
// address line, a branch): calls `changed` when some of those records arrived or changed,
// once after the turn of the event loop they came in, so that the answers to the list's
// own requests, or a new logon's records, rewrite its names once rather than once a
// record. The call is dropped once `context` is gone.
class NameRecordsWatch
{
public:
    NameRecordsWatch(QObject* context, std::function<void()> changed)
        : m_context(context), m_changed(std::move(changed)),
          m_persons(PersonChanged(), [this](const itemPerson&) { Queue(); }),
          m_addresses(AddressChanged(), [this](const itemAddress&) { Queue(); }),
          m_branches(BranchChanged(), [this](const itemBranch&) { Queue(); })
    {
    }

    void Stop()
    {
        m_persons.Reset();
        m_addresses.Reset();
        m_branches.Reset();
    }

private:
    void Queue()
    {
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                m_queued = false;
                m_changed();
            },
            Qt::QueuedConnection);
    }

    QObject* m_context;
    std::function<void()> m_changed;
    bool m_queued = false;
    ListenerScope<const itemPerson&> m_persons;
    ListenerScope<const itemAddress&> m_addresses;
    ListenerScope<const itemBranch&> m_branches;
};
