#include "ui/controls/IControlTimers.h"

#include <QTimer>

#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

class QtControlTimers final : public IControlTimers
{
public:
    void SetTimer(ITimerClient& client, int id, int periodMs) override
    {
        Purge();
        std::unique_ptr<QTimer>& timer = m_timers[{&client, id}];
        if (!timer) {
            timer = std::make_unique<QTimer>();
            QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, &client, id] {
                ++m_firing;
                client.OnTimer(id);
                --m_firing;
            });
        }
        timer->start(periodMs);
    }

    void KillTimer(ITimerClient& client, int id) override
    {
        Purge();
        const auto found = m_timers.find({&client, id});
        if (found == m_timers.end())
            return;
        Retire(found);
        Purge();
    }

    void KillTimers(ITimerClient& client) override
    {
        Purge();
        auto at = m_timers.lower_bound({&client, std::numeric_limits<int>::min()});
        while (at != m_timers.end() && at->first.first == &client)
            at = Retire(at);
        Purge();
    }

private:
    using Timers = std::map<std::pair<ITimerClient*, int>, std::unique_ptr<QTimer>>;

    // A timer may be killed from its own tick: it is deleted once no tick runs.
    Timers::iterator Retire(Timers::iterator timer)
    {
        timer->second->stop();
        m_retired.push_back(std::move(timer->second));
        return m_timers.erase(timer);
    }

    void Purge()
    {
        if (m_firing == 0)
            m_retired.clear();
    }

    Timers m_timers;
    std::vector<std::unique_ptr<QTimer>> m_retired;
    int m_firing = 0;
};

IControlTimers* g_timers = nullptr;

} // namespace

ITimerClient::~ITimerClient()
{
    // Qt's timers run on while a test has put in its own: both are told.
    IControlTimers& inUse = ControlTimers();
    inUse.KillTimers(*this);
    if (&inUse != &DefaultControlTimers())
        DefaultControlTimers().KillTimers(*this);
}

IControlTimers& DefaultControlTimers()
{
    // Never destroyed: a client that goes at the program's end still finds it.
    static QtControlTimers* const qtTimers = new QtControlTimers;
    return *qtTimers;
}

IControlTimers& ControlTimers()
{
    return g_timers ? *g_timers : DefaultControlTimers();
}

void SetControlTimers(IControlTimers* timers)
{
    g_timers = timers;
}
