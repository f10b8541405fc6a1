#pragma once

#include <functional>
#include <memory>

// What the configuration object and the shell know of the alert engine, which lives
// with the alert windows above them. The configuration object owns the one engine
// (`ClientConfig::alertManager`); the start-up makes it through the factory that the
// alert area installs, before the login dialog, and `ClientConfig::Cleanup` frees it.
class IAlertEngine
{
public:
    virtual ~IAlertEngine() = default;
    // One check pass over every alert. Returns 1.
    virtual int CheckAll() = 0;
    // Brings the level-1 quote subscriptions in line with the alerts.
    virtual void UpdateSubscriptions() = 0;
    // Silences every alert in memory and stops the sound being played.
    virtual void TurnOffAllSounds() = 0;
};

using AlertEngineFactory = std::function<std::unique_ptr<IAlertEngine>()>;

// Installs the factory (empty: none; the start-up then makes no engine).
void SetAlertEngineFactory(AlertEngineFactory factory);
// A new engine from the installed factory; null without one.
std::unique_ptr<IAlertEngine> MakeAlertEngine();
