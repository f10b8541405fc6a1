#pragma once

// A trading frame's "buy at the bid, sell at the ask" switch of its trading window,
// which the order-handle settings set in every open trading frame.
class IBidAskSwitch
{
public:
    virtual ~IBidAskSwitch() = default;
    virtual void SetBidAskSwitch(bool on) = 0;
};
