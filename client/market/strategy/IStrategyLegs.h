#pragma once

class QWidget;

// The legs and order form at the bottom of the option-strategy screen.
class IStrategyLegs
{
public:
    virtual ~IStrategyLegs() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetOwnerFrame(QWidget* frame) = 0;
};
