#pragma once

#include <cstdint>

class OptInfo;

// What a frame hosting a trading panel answers besides the symbol requests that the
// trading frames take themselves: the panel's requests by code (an option chain acts on
// the call/put side letter, a chart frame on a route change) and the option
// description line of an option chain's top pane.
class ITradePanelHost
{
public:
    enum PanelRequest
    {
        kLoadSymbol = 1,
        kEcnOnly = 2,
        kNextWindow = 3,
        kSideLetter = 4, // value: 'C', 'P' or 'B'
    };

    virtual ~ITradePanelHost() = default;
    // A request of the panel; returns 0.
    virtual int OnPanelRequest(int request, intptr_t value) = 0;
    // The panel's route box changed.
    virtual void OnPanelRouteChanged() {}
    // The option the panel shows (null: none), for a host that describes it.
    virtual void ShowPanelOptionDescription(const OptInfo*) {}
};
