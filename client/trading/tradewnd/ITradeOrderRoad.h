#pragma once

class TradeWnd;

// The road of an order from the order form's BUY, SELL, SHORT, BTC and SHORTEX buttons
// to the order server. Order entry sets its road at start-up; until then every button
// says in the status line that order entry is not available.
class ITradeOrderRoad
{
public:
    virtual ~ITradeOrderRoad() = default;
    // `buttonId`: 1170 BUY, 1165 SELL, 1164 SHORT, 1771 BTC, 1825 SHORTEX.
    virtual void PlaceOrder(TradeWnd& window, int buttonId) = 0;
};

// The road in force (never null); SetTradeOrderRoad(nullptr) puts the default back.
ITradeOrderRoad& GetTradeOrderRoad();
void SetTradeOrderRoad(ITradeOrderRoad* road);
