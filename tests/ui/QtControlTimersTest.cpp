#include "ui/controls/IControlTimers.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
