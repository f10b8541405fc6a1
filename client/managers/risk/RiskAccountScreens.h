#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
struct itemAccount;
struct itemEquity;

// The back-office screens the risk manager's context commands open on an account. The
// screens fill these in when they land; until then the command opens the screen's own
// frame without the account.
struct RiskAccountScreens
{
    std::function<void(uint32_t accountId)> showAccount;       // the account list's form
    std::function<void(uint32_t accountId)> listAccountLinks;  // the account link screen
    std::function<void(uint32_t accountId)> listTraders;       // the trader list screen
    std::function<void(const std::string& name)> searchPositions; // the position screen
    // Shows the equity dialog modally for the account.
    std::function<void(itemAccount& account, QWidget* parent)> editEquity;
    // The open equity dialog takes a changed block when it shows that account.
    std::function<void(const itemEquity& equity)> equityChanged;
};

RiskAccountScreens& GetRiskAccountScreens();
