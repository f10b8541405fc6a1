/*
 * Keeps received orders in one map by order id and newly sent ones in a second map by client
 * token. ReadOrder decodes a record and passes it to UpdateOrder, which stores or merges it, tells
 * the chart and the windows, and drops the pending copy that the record confirms. ReadNewOrderAck
 * only marks a pending copy with its order id, or removes it when refused. A session reset moves
 * the pending copies to a third list; records that come back strike out their copies there, and
 * TakeUnsentOrders hands over the rest.
 */
#include "records/itemOrder.h"

#include "core/DeferredMessage.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/HistoryReports.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"
#include "records/itemTrader.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

RecordMap<itemOrder>& Orders()
{
    static RecordMap<itemOrder> map(32768);
    return map;
}

RecordMap<itemOrder>& Pending()
{
    static RecordMap<itemOrder> map(1000);
    return map;
}

// The pending copies a session reset found: orders that may not have left before the
// connection dropped. The redownload's records take back those the server has.
std::vector<itemOrder>& Unconfirmed()
{
    static std::vector<itemOrder> copies;
    return copies;
}

// Whether a received record is the server's copy of a pending new order. Tokens are
// counted per client program, so a token alone could be another client's: before the
// acknowledgement gives the copy its order id, the account, symbol and entering user
// must agree as well.
bool IsRecordOf(const itemOrder& copy, const itemOrder& received)
{
    // Once the copy has an order id, that id alone decides: a copy with id 7001 does not match
    // record 7002, even when account and symbol agree.
    if (copy.orderid)
        return copy.orderid == received.orderid;
    return copy.accid == received.accid && copy.entrid == received.entrid &&
           TextOf(copy.secsym) == TextOf(received.secsym);
}

// Adds up the leaves of the open orders that match account, symbol and the caller's test. The text
// comparison comes last, so it runs only for orders that passed the cheaper tests.
template <class Pick>
int32_t SumLeaves(RecordMap<itemOrder>& map, uint32_t accid, std::string_view symbol, Pick&& pick)
{
    int32_t sum = 0;
    map.ForEach([&](itemOrder& order) {
        if (order.accid == accid && order.IsActive() && pick(order) && TextOf(order.secsym) == symbol)
            sum += order.lvsqty;
    });
    return sum;
}

} // namespace

const RecordLayout<itemOrder>& itemOrder::Layout()
{
    using O = itemOrder;
    // The entries stand in ascending bit order, 0 to 30. Bit 31 has no entry because it stands for
    // the range block, so Copy, Compare, Read and Write each handle it themselves.
    static const RecordLayout<itemOrder> layout(
        MaskWidth::Bits32,
        {Field(kBitOrderId, &O::orderid),       Field(kBitTrader, &O::trid),
         Field(kBitAccount, &O::accid),         Field(kBitEnteredBy, &O::entrid),
         Field(kBitOrigOrder, &O::origoid),     Field(kBitToken, &O::origtkn),
         Field(kBitBranch, &O::brid),           Field(kBitRoute, &O::route),
         Field(kBitBrokerSymbol, &O::bkrsym),   Field(kBitStatus, &O::status),
         Field(kBitExecNum, &O::execnum),       Field(kBitConfText, &O::conftxt),
         Field(kBitTokenText, &O::token),       Field(kBitQty, &O::qty),
         Field(kBitLeaves, &O::lvsqty),         Field(kBitCanceled, &O::cxlqty),
         Field(kBitSymbol, &O::secsym),         Field(kBitExchange, &O::exchange),
         Field(kBitPrice, &O::price),           Field(kBitStopPrice, &O::stopprice),
         Field(kBitTrailPrice, &O::trailprice), Field(kBitAsk, &O::askprice),
         Field(kBitBid, &O::bidprice),          Field(kBitRRNo, &O::rrno),
         Field(kBitTimeForce, &O::tmforce),     Field(kBitCreateDate, &O::c_date),
         Field(kBitModifyDate, &O::m_date),     Field(kBitServerWord1, &O::serverWord1),
         Field(kBitServerWord2, &O::serverWord2), Field(kBitFlags2, &O::flags2),
         Field(kBitFirstEntry, &O::firstEntryTime)});
    return layout;
}

const RecordLayout<itemOrder>& itemOrder::RangeLayout()
{
    using O = itemOrder;
    static const RecordLayout<itemOrder> layout(
        MaskWidth::Bits32, {Field(1u << 0, &O::rangeKind), Field(1u << 1, &O::rangeStatus),
                            Field(1u << 2, &O::highPrice), Field(1u << 3, &O::lowPrice),
                            Field(1u << 4, &O::coverQty), Field(1u << 5, &O::coverOrderId)});
    return layout;
}

void itemOrder::Copy(const itemOrder& from, uint32_t mask)
{
    Layout().Copy(*this, from, mask);
    // One outer bit covers the whole block, so the inner mask 0x3F names all six range fields.
    if (mask & kBitRange)
        RangeLayout().Copy(*this, from, 0x3F);
}

uint32_t itemOrder::Compare(const itemOrder& other) const
{
    uint32_t mask = Layout().Compare(*this, other);
    // A difference in any range field shows as bit 31, which makes the result usable directly as a
    // mask for Copy or Write.
    if (RangeLayout().Compare(*this, other))
        mask |= kBitRange;
    return mask;
}

uint32_t itemOrder::Read(CPkgBuff& reader)
{
    const uint32_t mask = Layout().Read(reader, *this);
    // The range block follows the plain fields in the packet, so it must be read after them and
    // only when bit 31 is set; otherwise the reader would stand at the wrong place.
    if (mask & kBitRange)
        RangeLayout().Read(reader, *this);
    return mask;
}

void itemOrder::Write(CPkgBuff& writer, uint32_t mask) const
{
    Layout().Write(writer, *this, mask);
    // Mask 13 is 1 + 4 + 8, so the cover status, cover quantity and cover order id are read from
    // the server but not sent.
    if (mask & kBitRange)
        RangeLayout().Write(writer, *this, kRangeWriteMask);
}

void itemOrder::Notify(uint32_t mask)
{
    if (g_OrderServer.IsDownloadComplete())
        OrderChanged()(*this, mask);
}

void itemOrder::SetRoute(std::string_view text)
{
    CopyText(route, text);
}

bool itemOrder::IsWorking() const
{
    if (IsActive())
        return true;
    // From here on the order is no longer open; only a range order can still count as working,
    // because its shares may yet have to be covered.
    if (!IsImplementRange() || (status & kRejected))
        return false;
    // With 1000 shares ordered and 400 canceled, 600 are left to cover: the order is finished at a
    // coverQty of 600 and still working at 200. A full cancel leaves nothing to cover. This test
    // precedes the executed one, so an order with both bits is judged by its share counts.
    if (status & kCanceledBit)
        return !(cxlqty == qty || static_cast<int32_t>(coverQty) == qty - cxlqty);
    if (status & kExecuted)
        return rangeStatus != 3;
    return false;
}

uint32_t itemOrder::GetEntryTime() const
{
    return firstEntryTime && firstEntryTime <= c_date ? firstEntryTime : c_date;
}

itemOrder* FindOrder(uint32_t orderid)
{
    // The map's keys are signed. Ids from 2^31 up become negative keys but stay distinct, as long
    // as every access casts the same way.
    return Orders().Find(static_cast<int32_t>(orderid));
}

itemOrder* FindPendingOrder(uint32_t token)
{
    return Pending().Find(static_cast<int32_t>(token));
}

void AddPendingOrder(const itemOrder& order)
{
    const auto key = static_cast<int32_t>(order.origtkn);
    // Removing first makes the token lead to the newest copy, whatever Insert does with a key
    // already in use.
    Pending().Remove(key);
    Pending().Insert(key, order);
}

itemOrder* UpdateOrder(const itemOrder& received, uint32_t mask)
{
    bool added = false;
    itemOrder* stored = Orders().FindOrInsert(static_cast<int32_t>(received.orderid), received, added);
    // A known order takes only the fields in the mask, so values the packet left out keep their
    // stored state. A new order was already stored whole by FindOrInsert.
    if (stored && !added) {
        stored->Copy(received, mask);
        stored->Notify(mask);
        // The trader is taken from the stored order, since a partial record may come without that
        // field.
        if (stored->trid == CurrentTrader.id)
            stored->SendToChart();
    } else if (stored) {
        if (stored->trid == CurrentTrader.id)
            stored->SendToChart();
        stored->Notify(mask);
    }
    // The pending copy goes as soon as its order is stored, so that the order is never
    // counted twice, even when its acknowledgement is lost. A download has none to look for.
    if (received.origtkn && !(Pending().Empty() && Unconfirmed().empty())) {
        const itemOrder* copy = FindPendingOrder(received.origtkn);
        if (copy && received.orderid && IsRecordOf(*copy, received))
            Pending().Remove(static_cast<int32_t>(received.origtkn));
        // Copies set aside by a session reset are no longer in the pending map, so they need their
        // own search. One left here would later be reported as unsent.
        std::erase_if(Unconfirmed(), [&](const itemOrder& carried) {
            return carried.origtkn == received.origtkn && received.orderid && IsRecordOf(carried, received);
        });
    }
    return stored;
}

int ApplyNewOrderAck(uint8_t result, uint32_t token, uint32_t orderid)
{
    itemOrder* copy = FindPendingOrder(token);
    // The order's record may arrive before the acknowledgement and has then already removed the
    // copy, so a missing copy is normal.
    if (!copy)
        return 0;
    // An accepted copy stays in the pending map, so its shares remain counted until UpdateOrder
    // stores the real order. The id set here also makes the later match exact.
    if (result)
        copy->orderid = orderid;
    else
        Pending().Remove(static_cast<int32_t>(token));
    return 0;
}

int DeleteAllOrders()
{
    // Unlike the reset before a redownload, this also forgets the copies set aside, so
    // TakeUnsentOrders finds nothing afterwards.
    Unconfirmed().clear();
    Pending().DeleteAll();
    return Orders().DeleteAll();
}

int DeleteOrdersForRedownload()
{
    // The copies must be saved before the map is emptied. They are appended, so a second reset
    // keeps those of the first that are still unresolved.
    Pending().ForEach([](itemOrder& copy) { Unconfirmed().push_back(copy); });
    Pending().DeleteAll();
    return Orders().DeleteAll();
}

std::vector<itemOrder> TakeUnsentOrders()
{
    // Call this only after the redownload has finished: before that, the list still holds orders
    // whose records are on their way. A second call gives an empty list.
    return std::exchange(Unconfirmed(), {});
}

void ForEachOrder(const std::function<void(itemOrder&)>& f)
{
    Orders().ForEach(f);
}

int GetOrderCount()
{
    return Orders().GetCount();
}

int GetPendingOrderCount()
{
    return Pending().GetCount();
}

int32_t GetOpenSellShares(uint32_t accid, std::string_view symbol)
{
    const auto sell = [](const itemOrder& o) { return !o.IsBuy(); };
    // With 300 shares open in stored orders and 200 in pending copies the result is 500. The sum
    // relies on UpdateOrder removing a copy once its order is stored. Short sales count as sells
    // here, as the test is only that the buy bit is clear.
    return SumLeaves(Orders(), accid, symbol, sell) + SumLeaves(Pending(), accid, symbol, sell);
}

int32_t GetOpenBuyShares(uint32_t accid, std::string_view symbol)
{
    const auto buy = [](const itemOrder& o) { return o.IsBuy(); };
    return SumLeaves(Orders(), accid, symbol, buy) + SumLeaves(Pending(), accid, symbol, buy);
}

int32_t GetOpenSellSharesExcept(uint32_t accid, std::string_view symbol, const itemOrder* except)
{
    // The order is left out by address, so the pointer must come from the order map; a copy of the
    // same order would still be counted. Null leaves nothing out.
    return SumLeaves(Orders(), accid, symbol, [except](const itemOrder& o) { return !o.IsBuy() && &o != except; });
}

void CancelAccountOrders(uint32_t accid)
{
    Orders().ForEach([accid](itemOrder& order) {
        if (order.accid == accid && order.IsActive())
            order.SendCancel(0);
    });
}

Notifier<const itemOrder&, uint32_t>& OrderChanged()
{
    static Notifier<const itemOrder&, uint32_t> notifier;
    return notifier;
}

int ReadOrder(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t subCode = reader.GetByte();
    // The end mark is handled before any decoding, because no order record follows it.
    if (subCode == 6) {
        ReadHistoryEnd(reader, packet, "order history end cut short", NotifyHisOrderEnd);
        return 1;
    }
    if (subCode != 1 && subCode != 5) {
        ShowMessageLater("WRONG");
        return 1;
    }
    itemOrder received;
    const uint32_t mask = received.Read(reader);
    // Checked before anything is stored or passed on, so a half-read record never overwrites a
    // good order.
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "order record cut short");
        return 1;
    }
    if (subCode == 5) // the history report's, never the day's orders
        NotifyHisOrderRecord(received);
    else if (received.orderid) // an order without its id could never be found again
        UpdateOrder(received, mask);
    return 1;
}

int ReadNewOrderAck(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t result = reader.GetByte();
    const uint32_t token = static_cast<uint32_t>(reader.GetInt());
    const uint32_t orderid = static_cast<uint32_t>(reader.GetInt());
    // The test follows all three reads, so a truncated acknowledgement neither marks nor removes a
    // pending copy.
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "order acknowledgement cut short");
        return 1;
    }
    return ApplyNewOrderAck(result, token, orderid);
}
