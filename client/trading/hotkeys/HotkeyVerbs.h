#pragma once

#include <string>

class IHotkeyForm;

// The hot-key verbs that act on orders, positions and accounts directly: the CXL
// verbs cancel the user's active orders, CLOSELONG / CLOSESHORT / CLOSEALLPOS send
// market orders that close the positions of the accounts the user trades, PANIC asks
// the order server to flatten those accounts. They never stop the line.
namespace hotkeyverbs {

// The route of a closing order for a market code, from the global default orders: a
// text of 4 characters as it is, a longer one with its last character a blank, a
// shorter one "NITE".
std::string ClosingRoute(char marketCode);

// Runs one verb by its upper-case name on the form of the running line; false when
// the name is none of these verbs.
bool Run(const std::string& name, const std::string& value, IHotkeyForm& form);

} // namespace hotkeyverbs

// Adds the verbs to the hot-key interpreter.
void RegisterHotkeyVerbs();
