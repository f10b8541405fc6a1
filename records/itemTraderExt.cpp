/*
 * Keeps one extension record per trader in a map keyed by trader id, and carries such records to
 * and from order server packets. An incoming packet is decoded into a temporary, copied under its
 * field mask into the stored record, and also into CurrentTraderExt when the id is the current
 * trader's, then announced through the notifier. Two layouts serve this: a narrow one for
 * comparing, and the full one for reading, writing and copying.
 */
#include "records/itemTrader.h"

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/OrderRequest.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"

itemTraderExt CurrentTraderExt;

namespace {

RecordMap<itemTraderExt>& TraderExts()
{
    static RecordMap<itemTraderExt> map(4096);
    return map;
}

// Bits 0x1-0x20 as u32 each: what the windows compare.
const RecordLayout<itemTraderExt>& WireLayout()
{
    static const RecordLayout<itemTraderExt> layout(
        MaskWidth::Bits32,
        {Field(0x1, &itemTraderExt::traderId), Field(0x2, &itemTraderExt::agreementState),
         Field(0x4, &itemTraderExt::agreementTime), Field(0x8, &itemTraderExt::thirdValue),
         Field(0x10, &itemTraderExt::fourthValue), Field(0x20, &itemTraderExt::quoteFeed)});
    return layout;
}

// Every field: the wire form (the two-factor switch as u32, its address as a string).
const RecordLayout<itemTraderExt>& CopyLayout()
{
    static const RecordLayout<itemTraderExt> layout(
        MaskWidth::Bits32,
        {Field(0x1, &itemTraderExt::traderId), Field(0x2, &itemTraderExt::agreementState),
         Field(0x4, &itemTraderExt::agreementTime), Field(0x8, &itemTraderExt::thirdValue),
         Field(0x10, &itemTraderExt::fourthValue), Field(0x20, &itemTraderExt::quoteFeed),
         Field(0x40, &itemTraderExt::twoFactorSwitch), Field(0x80, &itemTraderExt::twoFactorAddress)});
    return layout;
}

} // namespace

// The mask read is ORed into changeMask, so several reads add up until Notify clears it.
uint32_t itemTraderExt::Read(CPkgBuff& reader)
{
    const uint32_t mask = CopyLayout().Read(reader, *this);
    changeMask |= mask;
    return mask;
}

// The id bit is forced on and bits above 0xFF are dropped: 0x40 goes out as 0x41, 0x8002 as 0x03.
void itemTraderExt::Write(CPkgBuff& writer, uint32_t mask) const
{
    // The two-factor fields travel too: without them the two-factor request would
    // carry nothing but the trader id.
    CopyLayout().Write(writer, *this, (mask | 1) & 0xFF);
}

// Different ids give 1 alone, with no other field compared. For equal ids 0x3E keeps bits 0x2 to
// 0x20, so a change in the two-factor fields does not show here.
uint32_t itemTraderExt::Compare(const itemTraderExt& other) const
{
    if (traderId != other.traderId)
        return 1;
    return WireLayout().Compare(*this, other) & 0x3E;
}

void itemTraderExt::Copy(const itemTraderExt& from, uint32_t mask)
{
    CopyLayout().Copy(*this, from, mask);
    // 0x8000 belongs to no field: it asks for changeMask itself, which replaces the old value
    // instead of adding to it.
    if (mask & 0x8000)
        changeMask = from.changeMask;
}

void itemTraderExt::Notify()
{
    TraderExtChanged()(*this);
    // Cleared after the notifier has run, so that a listener can still read the mask from the
    // record.
    changeMask = 0;
}

// The match is exact, case included; an unknown text returns 0 and leaves quoteFeed as it was.
int itemTraderExt::SetQuoteFeedText(std::string_view text)
{
    static const struct
    {
        const char* text;
        int32_t feed;
    } kFeeds[] = {{"RealTimeQuote", 0}, {"20MinutesDelay", kQuoteDelayed}, {"CBOE", kQuoteCboe},
                  {"CBOEDelayQuote", kQuoteCboeDelayed}};
    for (const auto& feed : kFeeds) {
        if (text == feed.text) {
            quoteFeed = feed.feed;
            return 1;
        }
    }
    return 0;
}

const char* itemTraderExt::GetQuoteFeedText() const
{
    if (quoteFeed & kQuoteDelayed)
        return "20MinutesDelay";
    if (quoteFeed & kQuoteCboe)
        return "CBOE";
    if (quoteFeed & kQuoteCboeDelayed)
        return "CBOEDelayQuote";
    return "RealTimeQuote";
}

itemTraderExt* FindTraderExt(uint32_t traderId)
{
    return TraderExts().Find(static_cast<int32_t>(traderId));
}

itemTraderExt* CreateTraderExt(uint32_t traderId)
{
    if (FindTraderExt(traderId))
        return nullptr;
    itemTraderExt ext;
    ext.traderId = traderId;
    ext.changeMask = 0xFFFFFFFF;
    return TraderExts().Insert(static_cast<int32_t>(traderId), ext);
}

int DeleteAllTraderExts()
{
    return TraderExts().DeleteAll();
}

Notifier<const itemTraderExt&>& TraderExtChanged()
{
    static Notifier<const itemTraderExt&> notifier;
    return notifier;
}

int ReadTraderExt(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    itemTraderExt received;
    const uint32_t mask = received.Read(reader);
    // Nothing is stored before the whole record has been read, so a short packet changes no
    // record.
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "trader extension cut short");
        return 1;
    }
    if (mask == 0 || received.traderId == 0)
        return 1;
    itemTraderExt* ext = FindTraderExt(received.traderId);
    if (!ext)
        ext = CreateTraderExt(received.traderId);
    ext->Copy(received, mask);
    if (received.traderId == CurrentTrader.id)
        CurrentTraderExt.Copy(received, mask);
    ext->Notify();
    return 1;
}

int SendTraderExtUpdate(const itemTraderExt& ext, uint32_t mask)
{
    return SendOrderRequest(2033, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(1);
        ext.Write(b, mask);
        b.PutByte(0);
    });
}
