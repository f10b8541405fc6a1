#pragma once

#include "core/XmlJournal.h"

#include <cstdint>
#include <string>

// What the order-activity journal keeps of one order event; the order connection
// fills it from the event record.
struct OrderActiveEntry
{
    int32_t accountId = 0;
    int32_t traderId = 0;
    int32_t orderId = 0;
    double price = 0;
    int32_t quantity = 0;
    std::string route;
    std::string symbol;
    int32_t flags = 0;     // the event's flag word: the event code in the low byte, the side above
    int32_t logTime = 0;   // the event's time as the order server sent it
    std::string note;
    int32_t entererId = 0; // the trader who entered the order
    int32_t origOrderId = 0;
    int32_t origToken = 0;
};

// The order-activity journal "Log/LogOrderActiveYYYYMMDD.xml": one OrderActive
// record per event of an order the logged-in user entered.
class DBLogHelper final : public XmlJournal
{
public:
    // The program's journal. Tests make their own.
    static DBLogHelper& GetInstance();
    DBLogHelper();

    // Appends one OrderActive record, stamped with this computer's local time, and asks
    // for the deferred save. Does nothing before the journal was first opened.
    void Append(const OrderActiveEntry& entry);
};
