#pragma once

#include "tools/testserver/SeedFile.h"

#include <sstream>
#include <string>

namespace testserver {

// The parts of a seed's "history" line that are its own (the order and ticket records
// are read as the seed's "order" and "ticket" lines are):
//   history <days back> <hh:mm> order <token> <the fields of an order line>
//   history <days back> <hh:mm> trade <token> <trade id> <order id> <trader> <account> <route> <symbol>
//                                     <B|S|SS|BC> <shares> <price> [training] [cash]
//   history <days back> <hh:mm> ticket <the fields of a ticket line>
//   history <days back> <hh:mm> position <account> <symbol> <cash|margin|short> <opening shares>
//                                        <opening price> <shares> <average cost>

// Days back, time of day, kind and (orders and trades) the token.
bool ParseHistoryHead(std::istringstream& fields, SeedHistory& entry, std::string& error);
// The rest of a trade or position line.
bool ParseHistoryRecord(std::istringstream& fields, const Seed& seed, SeedHistory& entry, std::string& error);

} // namespace testserver
