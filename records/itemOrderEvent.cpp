/*
 * Carries order events from the server's packet to the windows and the journal. ReadOrderEvent
 * decodes a packet into a temporary itemOrderEvent, drops it if it was cut short, notifies the
 * subscribers and then calls AppendOrderActive, which journals only what the logged-on trader
 * entered. Read and Write must keep the same field order, as that order is the wire format. The
 * text methods turn the bits of flags into words.
 */
#include "records/itemOrderEvent.h"

#include "core/ClientConfig.h"
#include "core/DBLogHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"

namespace {

// Indexed by event code, so the order is fixed: 9 is "Execute" and 24 "RangeModified". The inner
// "N/A" entries keep the later codes in place.
const char* const kCodeTexts[] = {
    "N/A",          "Sending",   "Accept",   "Send_Rej",      "Canceling",         "Canceled",
    "CancelRej",    "Close",     "TimeOut",  "Execute",       "Confirming",        "Confirmed",
    "ConfirmRej",   "Modify",    "ModifyRej", "N/A",          "N/A",               "CancelReplace",
    "CancelReplace_Rej", "PartiallyExecuted", "Pending", "RangeCancel_Rej", "RangeCanceled",
    "RangeModify_Rej", "RangeModified",
};

// Three ids of 4 bytes each.
constexpr uint16_t kTrailingBytes = 12;

} // namespace

// The result is 1 even when the packet runs out, so the caller must ask the reader whether it
// failed.
int itemOrderEvent::Read(CPkgBuff& reader)
{
    trid = static_cast<uint32_t>(reader.GetInt());
    accid = static_cast<uint32_t>(reader.GetInt());
    flags = static_cast<uint32_t>(reader.GetInt());
    orderid = static_cast<uint32_t>(reader.GetInt());
    reader.GetStringBuf(secsym, sizeof secsym);
    reader.GetStringBuf(route, sizeof route);
    price = reader.GetDouble();
    qty = static_cast<uint32_t>(reader.GetInt());
    logtime = static_cast<uint32_t>(reader.GetInt());
    reader.GetStringBuf(note, sizeof note);
    // A packet with only part of the three ids is treated as having none, and they are set to 0.
    if (reader.GetRemaining() >= kTrailingBytes) {
        entrid = static_cast<uint32_t>(reader.GetInt());
        origoid = static_cast<uint32_t>(reader.GetInt());
        origtkn = static_cast<uint32_t>(reader.GetInt());
    } else {
        entrid = origoid = origtkn = 0;
    }
    return 1;
}

int itemOrderEvent::Write(CPkgBuff& writer) const
{
    writer.PutInt(static_cast<int32_t>(trid));
    writer.PutInt(static_cast<int32_t>(accid));
    writer.PutInt(static_cast<int32_t>(flags));
    writer.PutInt(static_cast<int32_t>(orderid));
    writer.PutString(secsym);
    writer.PutString(route);
    writer.PutDouble(price);
    writer.PutInt(static_cast<int32_t>(qty));
    writer.PutInt(static_cast<int32_t>(logtime));
    writer.PutString(note);
    writer.PutInt(static_cast<int32_t>(entrid));
    writer.PutInt(static_cast<int32_t>(origoid));
    writer.PutInt(static_cast<int32_t>(origtkn));
    return 1;
}

const char* itemOrderEvent::GetCodeText() const
{
    // GetCode masks to 0 through 255, so only the upper bound needs a test.
    const int code = GetCode();
    return code < static_cast<int>(std::size(kCodeTexts)) ? kCodeTexts[code] : "N/A";
}

const char* itemOrderEvent::GetSideText() const
{
    // The buy bit wins, so a buy to cover reads "Buy".
    if (flags & kBuyBit)
        return "Buy";
    return (flags & kShortBit) ? "Shrt" : "Sell";
}

std::string itemOrderEvent::GetText() const
{
    return std::string(GetCodeText()) + ' ' + GetSideText();
}

int itemOrderEvent::Notify() const
{
    OrderEventReceived()(*this);
    return 1;
}

Notifier<const itemOrderEvent&>& OrderEventReceived()
{
    // Built at the first call, so a subscriber may register whatever the order of static
    // initialization.
    static Notifier<const itemOrderEvent&> notifier;
    return notifier;
}

int ClientConfig::AppendOrderActive(const itemOrderEvent& event)
{
    // Events entered by others are skipped, and still give 1.
    if (event.entrid != GetTraderID())
        return 1;
    OrderActiveEntry entry;
    entry.accountId = static_cast<int32_t>(event.accid);
    entry.traderId = static_cast<int32_t>(event.trid);
    entry.orderId = static_cast<int32_t>(event.orderid);
    entry.price = event.price;
    entry.quantity = static_cast<int32_t>(event.qty);
    entry.route = TextOf(event.route);
    entry.symbol = TextOf(event.secsym);
    entry.flags = static_cast<int32_t>(event.flags);
    entry.logTime = static_cast<int32_t>(event.logtime);
    entry.note = TextOf(event.note);
    entry.entererId = static_cast<int32_t>(event.entrid);
    entry.origOrderId = static_cast<int32_t>(event.origoid);
    entry.origToken = static_cast<int32_t>(event.origtkn);
    DBLogHelper::GetInstance().Append(entry);
    return 1;
}

int ReadOrderEvent(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    // A packet whose first byte is not 1 is ignored without a log entry.
    if (reader.GetByte() != 1)
        return 1;
    reader.GetByte(); // not used
    itemOrderEvent event;
    event.Read(reader);
    // Tested before Notify, so that no window or journal entry gets a half-filled event.
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "order event cut short");
        return 1;
    }
    event.Notify();
    GetClientConfig().AppendOrderActive(event);
    return 1;
}
