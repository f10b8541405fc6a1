#pragma once

#include "records/Notifier.h"

#include <cstdint>

class OptInfo;

// The option windows' listeners. Each listener picks the options it shows (an option
// chain compares the record's underlying with its own; a trading frame checks its
// option pane).
struct OptionScreens
{
    // An option quote (record, change mask): option-chain frames, the option-strategy
    // window and the trading frames.
    Notifier<const OptInfo&, int> chainQuote;
    Notifier<const OptInfo&, int> strategyQuote;
    Notifier<const OptInfo&, int> tradeQuote;
    // The position manager takes the record alone.
    Notifier<const OptInfo&> positionQuote;
    // The per-exchange quotes of an option changed: chains showing it and trading frames
    // in option mode showing it redraw them.
    Notifier<const OptInfo&> exchangeQuotes;
};

OptionScreens& GetOptionScreens();

// Quote messages 35 and 36, by the sub-code after the code: 0 the series definitions of
// an underlying (35) or one option by its root (36), 1 an option quote, 2 the
// per-exchange quotes, 3 the option terms; other sub-codes are read no further. Each
// reads the whole packet before it stores anything; a packet cut short is dropped and
// logged. Returns 0.
int DecodeOptionData(const uint8_t* packet);
