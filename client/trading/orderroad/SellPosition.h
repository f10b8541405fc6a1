#pragma once

struct itemOrder;

// How a sell order stands against the long position of its account and symbol (cash
// and margin shares, less the shares of the open sell orders), for a trader whose
// positions are checked.
enum class SellPosition
{
    Fits,          // within the position, or the trader's positions are not checked
    NoPosition,    // nothing held
    ExceedsHeld,   // more than held, and no open sell order takes a part
    OpenOrdersTake // the open sell orders take what the order would need
};

// The standing of `order`, whose trader exists; `checked` is the trader's
// position-check right.
SellPosition CheckSellPosition(const itemOrder& order, bool checked);
