/*
 * Keeps the pointer to the trading commands in force; it starts at the static record-based object,
 * which null also brings back, so the reference handed out is never to null.
 */
#include "client/shell/ITradingCommands.h"

#include "client/shell/RecordTradingCommands.h"

namespace {

RecordTradingCommands g_records;
ITradingCommands* g_commands = &g_records;

} // namespace

ITradingCommands& TradingCommands() { return *g_commands; }

void SetTradingCommands(ITradingCommands* commands)
{
    g_commands = commands ? commands : &g_records;
}
