#pragma once

#include <functional>

// The record kinds of a session, in the order ResetSessionData deletes them.
enum class SessionKind
{
    Branches,
    Traders,
    Accounts,
    AcctLinks,
    Positions,
    Orders,
    Trades,
    Tickets,
    RouteRules,
    Addresses,
    Persons,
    BankAccounts,
    News,
    SymbolExposure, // the screens' aggregates
    ServerScreens,
    LeverageAlerts, // the screens' alert windows
    SecurityRecords,
    TraderExtensions,
};
inline constexpr int kSessionKinds = static_cast<int>(SessionKind::TraderExtensions) + 1;

// Each record kind plugs in its DeleteAll when its records join the layer; a kind
// without one has nothing to delete.
void SetSessionDeleteAll(SessionKind kind, std::function<int()> deleteAll);
// Runs the reset steps in their order; the two screen steps go to the session screens.
void DeleteSessionRecords();

// What ClientConfig::Cleanup frees at exit, plugged in by the objects it owns; run in
// the order they were added.
void AddCleanupStep(std::function<void()> step);
void RunCleanupSteps();
