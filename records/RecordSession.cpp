/*
 * Keeps the callbacks that empty a session and those that run at exit. The reset has one slot for
 * each session kind and visits them in enum order, while the exit steps form a list that only
 * grows.
 */
#include "records/RecordSession.h"

#include "records/ISessionScreens.h"
#include "records/HistoryReports.h"
#include "records/ServerSwitches.h"

#include <array>
#include <vector>

namespace {

// Built on first use, so registering does not depend on the order in which static objects of
// different files are constructed.
std::array<std::function<int()>, kSessionKinds>& DeleteAlls()
{
    static std::array<std::function<int()>, kSessionKinds> steps;
    return steps;
}

std::vector<std::function<void()>>& CleanupSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

} // namespace

void SetSessionDeleteAll(SessionKind kind, std::function<int()> deleteAll)
{
    // A second call for a kind replaces the first, and null empties the slot.
    DeleteAlls()[static_cast<size_t>(kind)] = std::move(deleteAll);
}

void DeleteSessionRecords()
{
    for (int i = 0; i < kSessionKinds; ++i) {
        switch (static_cast<SessionKind>(i)) {
        case SessionKind::SymbolExposure:
            SessionScreens().ClearSymbolExposure();
            break;
        case SessionKind::LeverageAlerts:
            SessionScreens().CloseLeverageAlerts();
            break;
        case SessionKind::Accounts:
            ServerText().clear();
            // Calling an empty std::function would throw, hence the test.
            if (const auto& deleteAll = DeleteAlls()[static_cast<size_t>(i)])
                deleteAll();
            break;
        default:
            if (const auto& deleteAll = DeleteAlls()[static_cast<size_t>(i)])
                deleteAll();
            break;
        }
    }
    ForgetHistoryAnswers();
}

void AddCleanupStep(std::function<void()> step)
{
    CleanupSteps().push_back(std::move(step));
}

void RunCleanupSteps()
{
    // A step must not add another one, since push_back could move the vector under this loop.
    for (const auto& step : CleanupSteps())
        step();
}
