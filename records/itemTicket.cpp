/*
 * Stores clearing tickets by id, indexes them by symbol and works out their fees and averages.
 * ReadTicket decodes each server message; a live ticket goes through UpdateTicket, which merges
 * the received fields and keeps the index in step, then Notify tells the listeners, while history
 * records bypass the store. The index holds pointers to the stored tickets, so both must change
 * together. The Request functions send the queries that bring tickets in.
 */
#include "records/itemDeal.h"
#include "records/FigureMoves.h"
#include "records/itemTicket.h"

#include "core/mem/Strmap.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/HistoryReports.h"
#include "records/OrderRequest.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"
#include "records/itemAcctLink.h"
#include "records/itemTrade.h"

#include <string>

namespace {

// Tickets come only when a ticket window asks: a plain list, no bucket table.
RecordMap<itemTicket>& Tickets()
{
    static RecordMap<itemTicket> map(0);
    return map;
}

Strmap& TicketsBySymbol()
{
    static Strmap index(1000);
    return index;
}

const RecordLayout<itemTicket>& TicketLayout()
{
    using T = itemTicket;
    // Each mask bit stands for one field. Copy, Read and Write share this table, so a changed bit
    // alters the wire format as well as the merge.
    static const RecordLayout<itemTicket> layout(
        MaskWidth::Bits32,
        {Field(1u << 0, &T::ticketid),     Field(1u << 1, &T::trid),         Field(1u << 2, &T::accid),
         Field(1u << 3, &T::serverWord1),  Field(1u << 4, &T::tradeid),      Field(1u << 5, &T::orderid),
         Field(1u << 6, &T::brid),         Field(1u << 7, &T::route),        Field(1u << 8, &T::bkrsym),
         Field(1u << 9, &T::status),       Field(1u << 10, &T::executions),  Field(1u << 11, &T::qty),
         Field(1u << 12, &T::price),       Field(1u << 13, &T::secsym),      Field(1u << 14, &T::exchange),
         Field(1u << 15, &T::serverText),  Field(1u << 16, &T::commission),  Field(1u << 17, &T::e_date),
         Field(1u << 18, &T::serverWord2), Field(1u << 19, &T::ecnFee),      Field(1u << 20, &T::liquidity),
         Field(1u << 21, &T::serverWord3), Field(1u << 22, &T::serverWord4)});
    return layout;
}

// The scope byte tells what the id names: 1 an account, 2 a branch, as the callers below use it.
int SendTicketQuery(uint8_t scope, uint32_t id)
{
    return SendOrderRequest(1022, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutByte(scope);
        b.PutInt(0);
        b.PutInt(static_cast<int32_t>(id));
    });
}

} // namespace

void itemTicket::Copy(const itemTicket& from, uint32_t mask)
{
    TicketLayout().Copy(*this, from, mask);
}

uint32_t itemTicket::Read(CPkgBuff& reader)
{
    const uint32_t mask = TicketLayout().Read(reader, *this);
    if (!HasLiquidity())
        liquidity = 0;
    return mask;
}

void itemTicket::Write(CPkgBuff& writer, uint32_t mask) const
{
    TicketLayout().Write(writer, *this, mask);
}

void itemTicket::Notify(uint32_t mask)
{
    FigureMoves::PositionMoved(accid, TextOf(secsym));
    TicketChanged()(*this, mask);
}

const char* itemTicket::GetSideCode() const
{
    if (IsBuy())
        return IsClosing() ? "BC" : "B";
    return IsClosing() ? "S" : "SS";
}

void itemTicket::SplitFees(double& pureCommission, double& fee) const
{
    fee = ecnFee;
    // Commission 5 with ecnFee 2 splits into 3 and 2; commission 1 with ecnFee 2 gives 0 and 1, so
    // the two parts add up to the commission field in both cases.
    if (commission >= fee) {
        pureCommission = commission - fee;
    } else {
        pureCommission = 0;
        fee = commission;
    }
}

double itemTicket::GetCommissionRate() const
{
    const itemAcctLink* link = FindAcctLink(trid, accid);
    // Without a link, deal 0 is looked up at once; a link whose deal is unknown falls back to deal
    // 0 as well.
    const itemDeal* deal = FindDeal(link ? link->dealId : 0);
    if (!deal)
        deal = FindDeal(0);
    if (!deal)
        return 0;
    const double adjust = status & kMarket ? deal->marketAdjust : deal->limitAdjust;
    return adjust == kDealUnsetValue ? 0 : adjust; // an unset value is no adjustment
}

itemTicket* FindTicket(uint32_t ticketid)
{
    return Tickets().Find(static_cast<int32_t>(ticketid));
}

itemTicket* UpdateTicket(const itemTicket& received, uint32_t mask)
{
    const auto key = static_cast<int32_t>(received.ticketid);
    itemTicket* stored = Tickets().Find(key);
    if (stored) {
        // This is a copy, not a view: the merge may overwrite the characters in place, and the old
        // symbol is needed afterwards to find the index entry.
        const std::string symbol(TextOf(stored->secsym));
        stored->Copy(received, mask);
        // The mask may bring a status without the flag while an earlier liquidity figure is still
        // stored, so it is cleared after the merge.
        if (!stored->HasLiquidity())
            stored->liquidity = 0;
        // A ticket sent again with another symbol is listed under that one only.
        if (TextOf(stored->secsym) != symbol) {
            TicketsBySymbol().RemovePair(symbol, stored);
            TicketsBySymbol().Add(TextOf(stored->secsym), stored);
        }
    } else {
        stored = Tickets().Insert(key, received);
        if (stored)
            TicketsBySymbol().Add(TextOf(stored->secsym), stored);
    }
    return stored;
}

void ForEachTicketOfSymbol(std::string_view symbol, const std::function<void(itemTicket&)>& f)
{
    StrmapNode* node = nullptr;
    // The node is the walk's place in the index, so f must not remove the ticket it is given.
    for (TicketsBySymbol().FindFirst(symbol, node); node; TicketsBySymbol().FindNext(symbol, node))
        f(*node->ValueAs<itemTicket>());
}

int DeleteAllTickets()
{
    // The index is emptied first, since its entries point at the tickets deleted last.
    TicketsBySymbol().RemoveAll();
    FigureMoves::EverythingMoved();
    return Tickets().DeleteAll();
}

void DeleteAllTicketsAndIndex()
{
    // RecordMap::DeleteAll walks under the map's lock.
    DeleteAllTickets();
}

void ForEachTicket(const std::function<void(itemTicket&)>& f)
{
    Tickets().ForEach(f);
}

int GetTicketCount()
{
    return Tickets().GetCount();
}

Notifier<const itemTicket&, uint32_t>& TicketChanged()
{
    static Notifier<const itemTicket&, uint32_t> notifier;
    return notifier;
}

int RequestAccountTickets(uint32_t accid)
{
    return SendTicketQuery(1, accid);
}

int RequestBranchTickets(uint32_t brid)
{
    return SendTicketQuery(2, brid);
}

int RequestTicketHistory(uint32_t accid, uint32_t from, uint32_t to, uint32_t extra1, uint32_t extra2)
{
    return SendOrderRequest(1022, [&](CPkgBuff& b) {
        b.PutByte(3);
        b.PutInt(static_cast<int32_t>(from));
        b.PutInt(static_cast<int32_t>(to));
        b.PutInt(static_cast<int32_t>(extra1));
        b.PutInt(static_cast<int32_t>(extra2));
        // The account goes last on the wire although it is the first parameter.
        b.PutInt(static_cast<int32_t>(accid));
    });
}

namespace {

// Which side of a position type an execution counts on: 1 buy, -1 sell, 0 not at all.
// Cash and margin take the executions that are not short with the matching cash bit;
// short takes the short ones, where `coverBuy` (a buy to cover) counts as a buy.
int SideOf(int type, bool isShort, bool cash, bool buy, bool coverBuy)
{
    if (type == 3)
        return isShort ? (coverBuy ? 1 : -1) : 0;
    // The last test pairs the cash bit with the type: a non-cash execution under type 1 compares
    // false with true and counts 0, while under type 2 it passes.
    if ((type != 1 && type != 2) || isShort || cash != (type == 1))
        return 0;
    return buy ? 1 : -1;
}

// Gathers shares and money per side and divides only in Result, so that executions weigh by their
// size: 100 at 10 and 200 at 13 average 12. A side without shares averages 0.
class SideSums
{
public:
    void Add(int side, int32_t qty, double price)
    {
        (side > 0 ? m_result.buyShares : m_result.sellShares) += qty;
        (side > 0 ? m_buySum : m_sellSum) += qty * price;
    }
    SideAverages Result() const
    {
        SideAverages result = m_result;
        result.buyAverage = result.buyShares ? m_buySum / result.buyShares : 0;
        result.sellAverage = result.sellShares ? m_sellSum / result.sellShares : 0;
        return result;
    }

private:
    SideAverages m_result;
    double m_buySum = 0;
    double m_sellSum = 0;
};

} // namespace

SideAverages GetTicketAverages(uint32_t accid, std::string_view symbol, int type)
{
    SideSums sums;
    ForEachTicketOfSymbol(symbol, [&](itemTicket& t) {
        // IsClosing serves as coverBuy, so a short ticket counts as a buy when it closes, whatever
        // its buy flag.
        const int side =
            SideOf(type, t.IsShort(), t.status & itemTicket::kCash, t.IsBuy(), t.IsClosing());
        if (t.accid == accid && side)
            sums.Add(side, t.qty, t.price);
    });
    return sums.Result();
}

SideAverages GetTradeAverages(uint32_t accid, std::string_view symbol, int type, int32_t positionShares)
{
    SideSums sums;
    ForEachTradeOfSymbol(symbol, [&](itemTrade& t) {
        // IsBuy is passed twice because for trades a short execution that buys is itself the
        // cover.
        const int side = SideOf(type, t.IsShort(), t.IsCash(), t.IsBuy(), t.IsBuy());
        if (t.accid == accid && t.IsOpen() && side)
            sums.Add(side, t.qty, t.price);
    });
    SideAverages result = sums.Result();
    // Only the share count is replaced; buyAverage still comes from the summed trades.
    if (type >= 1 && type <= 3)
        result.buyShares = positionShares;
    return result;
}

int ReadTicket(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t subCode = reader.GetByte();
    if (subCode == 4) {
        ReadHistoryEnd(reader, packet, "ticket history end cut short", NotifyHisTicketEnd);
        return 1;
    }
    if (subCode != 1 && subCode != 3)
        return 1;
    itemTicket received;
    const uint32_t mask = received.Read(reader);
    // The test stands before any use of the record, so a half-read ticket reaches neither the
    // history report nor the store.
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "ticket record cut short");
        return 1;
    }
    // History records go to their report only, which leaves the stored tickets and the averages
    // made from them unchanged.
    if (subCode == 3)
        NotifyHisTicketRecord(received);
    else if (!received.ticketid) // a ticket without its id could never be found again
        return 1;
    else if (itemTicket* stored = UpdateTicket(received, mask))
        stored->Notify(mask);
    return 1;
}
