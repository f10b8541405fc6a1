#include "ui/controls/IControlTimers.h"

#include <QTimer>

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
            QObject::connect(timer.get(), &QTimer::timeout, [this, &client, id] {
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
        // A timer may be killed from its own tick: it is deleted once no tick runs.
        found->second->stop();
        m_retired.push_back(std::move(found->second));
        m_timers.erase(found);
        Purge();
    }

private:
    void Purge()
    {
        if (m_firing == 0)
            m_retired.clear();
    }

    std::map<std::pair<ITimerClient*, int>, std::unique_ptr<QTimer>> m_timers;
    std::vector<std::unique_ptr<QTimer>> m_retired;
    int m_firing = 0;
};

IControlTimers* g_timers = nullptr;

} // namespace

IControlTimers& DefaultControlTimers()
{
    static QtControlTimers qtTimers;
    return qtTimers;
}

IControlTimers& ControlTimers()
{
    return g_timers ? *g_timers : DefaultControlTimers();
}

void SetControlTimers(IControlTimers* timers)
{
    g_timers = timers;
}
