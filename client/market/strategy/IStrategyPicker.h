#pragma once

class IssueInfo;
class QWidget;

// The strategy picker at the top of the option-strategy screen.
class IStrategyPicker
{
public:
    virtual ~IStrategyPicker() = default;
    virtual QWidget* Widget() = 0;
    // The frame that takes the picker's underlying (SetStrategySymbol).
    virtual void SetOwnerFrame(QWidget* frame) = 0;
    virtual void ShowLevel1(const IssueInfo& record) = 0;
    // The width the picker's controls need.
    virtual int TotalWidth() const = 0;
};
