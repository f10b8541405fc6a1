#pragma once

#include <QString>

// A trading panel's entries as they pass between a trading window and its detached
// twin. The number boxes travel as their texts, as typed: a box that holds no number
// arrives as it was, for the order to refuse with the box's message, not emptied. The
// range fields belong to the extended record only.
struct TradePanelState
{
    QString symbol;
    QString shares;
    QString route;
    QString subRoute;
    QString orderType;
    QString timeInForce;
    QString strategy; // carried, not applied
    QString limitPrice;
    QString stopPrice;
    QString trailing;
    QString reserve;
    QString rangeHigh;
    QString rangeLow;
    bool implementRange = false;

    bool operator==(const TradePanelState&) const = default;
};

