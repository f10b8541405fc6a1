#pragma once

#include <string>
#include <vector>

struct itemOrder;

// The orders a dropped connection kept from leaving. After a redownload the user is
// told which of his pending orders the server never received: one message for all,
// and one action-log line per order.
std::string UnsentOrderLine(const itemOrder& order);
// Takes the unsent orders and reports those the logged-on user entered.
void ReportUnsentOrders();
