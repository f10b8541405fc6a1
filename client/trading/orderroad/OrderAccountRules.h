#pragma once

#include <string>

struct itemOrder;

// The account rules every new order passes before it is sent, whichever form built it:
// the trader's link to the account trades, the account is open, a market-maker route
// needs its right, and a manager with "Mgr View Only" does not trade a customer's
// account. The order's account, trader, entering trader and route are read. Empty when
// the order may go, else the reason.
std::string CheckOrderAccountRules(const itemOrder& order);
