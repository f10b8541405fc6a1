#pragma once

#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

// The panes a frame hosts for another screen family (the trading panel in a trading
// frame, the book panes, the time-and-sales grid, ...) are reached through a small
// interface `Pane` of that family. The screen that implements the pane registers its
// maker here; until it does, the frame gets `StandIn`, which records what it is asked.
// A family without a stand-in (`StandIn` void) gets no pane at all: its frames check
// IsRegistered first. Frames never include the implementing screen's headers.
template <class Pane, class StandIn = void>
class PaneFactory
{
public:
    using Make = std::function<Pane*(QWidget* parent)>;

    // Registers `make` and returns the maker it replaces (empty when none).
    static Make Register(Make make)
    {
        Make previous = std::move(Maker());
        Maker() = std::move(make);
        return previous;
    }

    static bool IsRegistered() { return static_cast<bool>(Maker()); }

    static Pane* Create(QWidget* parent)
    {
        if (const Make& make = Maker())
            return make(parent);
        if constexpr (std::is_void_v<StandIn>)
            return nullptr;
        else
            return new StandIn(parent);
    }

private:
    static Make& Maker()
    {
        static Make make;
        return make;
    }
};
