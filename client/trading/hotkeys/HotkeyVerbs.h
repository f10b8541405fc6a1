#pragma once

#include <cstdint>
#include <string>

class IHotkeyForm;
struct itemOrder;

// Where the verbs' requests go. The one set at start-up sends through the order
// connection, which drops them while it is not logged on; tests record.
class IHotkeyRequests
{
public:
    virtual ~IHotkeyRequests() = default;
    // Request 1020 sub-code 4: cancels the whole rest of the order.
    virtual void SendCancel(const itemOrder& order) = 0;
    // A new order closing a position.
    virtual void SendNew(itemOrder& order) = 0;
    // Request 1101 sub-code 5: the order server flattens the account.
    virtual void SendFlatOut(uint32_t accountId) = 0;
};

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

// The sink the verbs send through from now on; null puts back the order connection's.
void SetRequests(IHotkeyRequests* requests);

} // namespace hotkeyverbs

// Adds the verbs to the hot-key interpreter, sending through the order connection.
void RegisterHotkeyVerbs();
