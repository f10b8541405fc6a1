#include "ui/controls/IControlTimers.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Counts ticks; kills its timer from the tick once it has seen `stopAfter` of them,
// and then starts the other timer, as the spin button does.
class Client : public ITimerClient
{
public:
    std::vector<int> ticks;
    int stopAfter = 1;

    void OnTimer(int id) override
    {
        ticks.push_back(id);
        if (id == 1 && int(ticks.size()) == stopAfter) {
            ControlTimers().KillTimer(*this, 1);
            ControlTimers().SetTimer(*this, 2, 0);
        }
        if (id == 2)
            ControlTimers().KillTimer(*this, 2);
    }
};

TEST(QtControlTimers, ATimerKilledFromItsOwnTickStopsAndTheNextOneRuns)
{
    Client client;
    client.stopAfter = 3;
    ControlTimers().SetTimer(client, 1, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.ticks.size() >= 4; }));
    // Later rounds of the event loop bring no more ticks.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(client.ticks, (std::vector<int>{1, 1, 1, 2}));
}

TEST(QtControlTimers, KillingATimerThatIsNotRunningDoesNothing)
{
    Client client;
    ControlTimers().KillTimer(client, 7);
    ControlTimers().SetTimer(client, 1, 0);
    ControlTimers().KillTimer(client, 1);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(client.ticks.empty());
}

// Writes its ticks to a list that outlives it; deletes itself from a tick when asked.
class Recorder final : public ITimerClient
{
public:
    explicit Recorder(std::vector<int>& ticks) : m_ticks(ticks) {}

    bool goFromTick = false;

    void OnTimer(int id) override
    {
        m_ticks.push_back(id);
        if (goFromTick)
            delete this;
    }

private:
    std::vector<int>& m_ticks;
};

// A client destroyed while its timers run is never called again: its destruction stops
// them. Under the address checker a tick that reached it would be a use after free.
TEST(QtControlTimers, AClientDestroyedWithRunningTimersIsNeverCalledAgain)
{
    std::vector<int> ticks;
    auto gone = std::make_unique<Recorder>(ticks);
    Recorder stays(ticks);
    ControlTimers().SetTimer(*gone, 1, 0);
    ControlTimers().SetTimer(*gone, 2, 0);
    ControlTimers().SetTimer(stays, 3, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }));
    gone.reset();
    ticks.clear();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(ticks.empty());
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 3), int(ticks.size()));
    ControlTimers().KillTimer(stays, 3);
}

TEST(QtControlTimers, AClientThatGoesFromItsOwnTickIsCalledOnce)
{
    std::vector<int> ticks;
    auto* client = new Recorder(ticks);
    client->goFromTick = true;
    ControlTimers().SetTimer(*client, 1, 0);
    ControlTimers().SetTimer(*client, 2, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks.empty(); }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ticks.size(), 1u);
}

} // namespace
