/*
 * Turns order events into records of a per-day XML journal. The constructor gives the base class
 * the file-name pattern and the element names, and Append fills the record that the base passes to
 * its callback.
 */
#include "core/DBLogHelper.h"

#include "core/SystemClock.h"
#include "core/XmlChild.h"

DBLogHelper& DBLogHelper::GetInstance()
{
    static DBLogHelper instance;
    return instance;
}

DBLogHelper::DBLogHelper()
    : XmlJournal("Log/LogOrderActive%04d%02d%02d.xml", {"LogOrderActive", "OrderActives", "OrderActive"})
{
}

void DBLogHelper::Append(const OrderActiveEntry& entry)
{
    const std::time_t now = SystemNow();
    std::tm local{};
    localtime_r(&now, &local);
    char localTime[32];
    // A time such as "2024-03-05 09:07:02" takes 19 characters and the terminator, so the 32-byte
    // buffer holds it with room to spare; the text is made before the callback, which captures it
    // by reference.
    std::strftime(localTime, sizeof localTime, "%Y-%m-%d %H:%M:%S", &local);

    AppendRecord([&](pugi::xml_node record) {
        SetChildInt(record, "accid", entry.accountId);
        SetChildInt(record, "trid", entry.traderId);
        SetChildInt(record, "orderid", entry.orderId);
        SetChildDouble(record, "price", entry.price);
        SetChildInt(record, "qty", entry.quantity);
        SetChildText(record, "route", entry.route);
        SetChildText(record, "secsym", entry.symbol);
        SetChildInt(record, "flag", entry.flags);
        SetChildInt(record, "logtime", entry.logTime);
        SetChildText(record, "localtime", localTime);
        SetChildText(record, "note", entry.note);
        SetChildInt(record, "entrid", entry.entererId);
        SetChildInt(record, "origoid", entry.origOrderId);
        SetChildInt(record, "origtkn", entry.origToken);
    });
}
