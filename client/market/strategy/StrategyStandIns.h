/*
 * Provides placeholder panes that let the option-strategy screen be built and driven without real
 * ones. Each is a widget and a pane interface in one object, so Widget returns the object itself,
 * and calls are recorded instead of acted on. The factory aliases at the end pair each interface
 * with its placeholder, and the screen creates its panes through them.
 */
#pragma once

#include "client/market/strategy/IStrategyDisplay.h"
#include "client/market/strategy/IStrategyLegs.h"
#include "client/market/strategy/IStrategyPicker.h"
#include "client/shell/frame/PaneFactory.h"
#include "client/shell/frame/StandInPane.h"

// The option-strategy panes until the option screens register their own.

class StrategyPickerStandIn : public StandInPane, public IStrategyPicker
{
public:
    explicit StrategyPickerStandIn(QWidget* parent) : StandInPane(QStringLiteral("Strategy picker"), parent) {}
    QWidget* Widget() override { return this; }
    void SetOwnerFrame(QWidget*) override { Record("SetOwnerFrame"); }
    void ShowLevel1(const IssueInfo& record) override;
    // The strategy screen works out its opening width from this value.
    int TotalWidth() const override { return 640; }
};

class StrategyDisplayStandIn : public StandInPane, public IStrategyDisplay
{
public:
    explicit StrategyDisplayStandIn(QWidget* parent) : StandInPane(QStringLiteral("Strategy display"), parent) {}
    QWidget* Widget() override { return this; }
    // The legs pointer is not kept, so this display never fills the legs form.
    void SetPartner(IStrategyLegs*) override { Record("SetPartner"); }
    void OnTimerStep() override { Record("OnTimerStep"); }
    void ShowOptionData(const OptInfo& record, int kind) override;
};

class StrategyLegsStandIn : public StandInPane, public IStrategyLegs
{
public:
    explicit StrategyLegsStandIn(QWidget* parent) : StandInPane(QStringLiteral("Strategy legs"), parent) {}
    QWidget* Widget() override { return this; }
    void SetOwnerFrame(QWidget*) override { Record("SetOwnerFrame"); }
};

using StrategyPickers = PaneFactory<IStrategyPicker, StrategyPickerStandIn>;
using StrategyDisplays = PaneFactory<IStrategyDisplay, StrategyDisplayStandIn>;
using StrategyLegsForms = PaneFactory<IStrategyLegs, StrategyLegsStandIn>;
