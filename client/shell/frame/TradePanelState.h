#pragma once

#include <QString>

// A trading panel's entries as they pass between a trading window and its detached
// twin. The range fields belong to the extended record only.
struct TradePanelState
{
    QString symbol;
    int shares = 0;
    QString route;
    QString subRoute;
    QString orderType;
    QString timeInForce;
    QString strategy; // carried, not applied
    double limitPrice = 0;
    double stopPrice = 0;
    double trailing = 0;
    int reserve = 0;
    double rangeHigh = 0;
    double rangeLow = 0;
    bool implementRange = false;

    bool operator==(const TradePanelState&) const = default;
};

