#pragma once

class IStrategyLegs;
class OptInfo;
class QWidget;

// The strategy display in the middle of the option-strategy screen.
class IStrategyDisplay
{
public:
    virtual ~IStrategyDisplay() = default;
    virtual QWidget* Widget() = 0;
    // The legs form the display fills.
    virtual void SetPartner(IStrategyLegs* legs) = 0;
    // The periodic step (every 500 ms).
    virtual void OnTimerStep() = 0;
    virtual void ShowOptionData(const OptInfo& record, int kind) = 0;
};
