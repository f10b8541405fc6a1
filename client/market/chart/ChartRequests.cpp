/*
 * Builds the quote connection's chart packets and collects the orders, accounts and route entries
 * that a chart lists. A request is checked and its times converted first, then Packet encodes it
 * and Send hands it over. The order and account lists both go through IsListedAccount, so they
 * offer the same set of accounts.
 */
#include "client/market/chart/ChartRequests.h"

#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/ChartOrderState.h"
#include "records/RouteCfg.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"

#include <cstring>

namespace chartreq {

namespace {

constexpr uint8_t kDaily = 1;
constexpr uint32_t kLowestTime = 200;
constexpr uint32_t kHighestHistoryTo = 8211;

// A null from Finish becomes an empty vector, which Send takes as nothing to send. The buffer
// lives on the stack, so the bytes are copied out before returning.
std::vector<uint8_t> Packet(uint8_t code, const chartlib::ChartDataRequest& r, uint32_t from, uint32_t to)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff packet;
    packet.Init(buffer, CPkgBuff::kMaxPacket);
    packet.PutByte(code);
    packet.PutByte(r.kind);
    packet.PutInt(0);
    packet.PutString(chartlib::TextOf(r.symbol).c_str());
    packet.PutByte(r.passOn);
    packet.PutInt(static_cast<int32_t>(from));
    packet.PutInt(static_cast<int32_t>(to));
    const uint8_t* done = packet.Finish();
    return done ? std::vector<uint8_t>(done, done + packet.GetLength()) : std::vector<uint8_t>();
}

int Send(const std::vector<uint8_t>& packet)
{
    if (packet.empty() || !g_QuoteServer.IsLoggedOn())
        return 0;
    g_QuoteServer.SendPackage(packet.data());
    g_QuoteServer.TriggerSend(35);
    return 1;
}

// Needs an enabled link of the current trader and an account that exists and is open; `name` is
// written only when all of that holds.
bool IsListedAccount(uint32_t accountId, std::string* name)
{
    const itemAcctLink* link = FindAcctLink(CurrentTrader.id, accountId);
    const itemAccount* account = FindAccount(accountId);
    if (!link || !(link->flags & itemAcctLink::kEnable) || !account || !account->IsOpen())
        return false;
    if (name)
        *name = std::string(TextOf(account->main.name));
    return true;
}

} // namespace

std::vector<uint8_t> DataPacket(const chartlib::ChartDataRequest& r)
{
    if (r.symbol[0] == 0 || (r.from < kLowestTime && r.to < kLowestTime))
        return {};
    // Only daily times lose their low 11 bits: 411648 goes out as 201, while another kind sends
    // 411648 itself. The check against 200 above uses the unshifted values.
    const int shift = r.kind == kDaily ? 11 : 0;
    return Packet(27, r, r.from >> shift, r.to >> shift);
}

std::vector<uint8_t> HistoryPacket(const chartlib::ChartDataRequest& r)
{
    if (r.symbol[0] == 0 || r.to > kHighestHistoryTo)
        return {};
    // For daily history `to` stays as given: from 411648 and to 300 go out as 201 and 300.
    return Packet(29, r, r.kind == kDaily ? r.from >> 11 : r.from, r.to);
}

int RequestData(const chartlib::ChartDataRequest& request)
{
    return Send(DataPacket(request));
}

int RequestHistory(const chartlib::ChartDataRequest& request)
{
    return Send(HistoryPacket(request));
}

bool IsOrderListAsked(const chartlib::ChartDataRequest& r)
{
    return r.symbol[0] != 0 && !(r.from < kLowestTime && r.to < kLowestTime);
}

std::vector<chartlib::ChartOrderInfo> OrderList(const chartlib::ChartDataRequest& r)
{
    std::vector<chartlib::ChartOrderInfo> list;
    const std::string wanted = chartlib::TextOf(r.symbol);
    ForEachOrder([&](itemOrder& order) {
        // Returning from the lambda skips one order and cannot end the walk, so a full list has to
        // turn away each further order here.
        if (list.size() >= kMaxListedOrders)
            return;
        std::string account;
        if (!IsListedAccount(order.accid, &account))
            return;
        const std::string_view symbol = TextOf(order.secsym);
        // A prefix match: a request for AB takes AB and ABC, but not A.
        if (symbol.substr(0, wanted.size()) != wanted)
            return;
        const uint32_t created = ChartPackedTime(order.c_date);
        // Open at the start and closed at the end, so an order created at 500 belongs to the range
        // ending at 500 and not to the one starting there.
        if (created <= r.from || created > r.to)
            return;
        // Nothing left and 60 cancelled is dropped even after a partial fill; nothing left and
        // nothing cancelled, as after a full fill, stays in the list.
        if (order.lvsqty == 0 && order.cxlqty > 0)
            return; // a finished cancel
        chartlib::ChartOrderInfo info;
        info.orderId = static_cast<int32_t>(order.orderid);
        chartlib::PutText(info.symbol, symbol);
        info.price = order.price;
        info.shares = order.qty;
        info.leaves = order.lvsqty;
        info.canceled = order.cxlqty;
        chartlib::PutText(info.side, order.GetSideCode());
        info.time = created;
        info.state = static_cast<int32_t>(ChartState(order));
        chartlib::PutText(info.account, account);
        list.push_back(info);
    });
    return list;
}

std::vector<chartlib::ChartAccountInfo> AccountList()
{
    std::vector<chartlib::ChartAccountInfo> list;
    for (const itemAcctLink* link : GetAllAcctLinks()) {
        std::string name;
        if (link->traderId != CurrentTrader.id || !IsListedAccount(link->accountId, &name))
            continue;
        chartlib::ChartAccountInfo info;
        chartlib::PutText(info.name, name);
        info.accountId = static_cast<int32_t>(link->accountId);
        list.push_back(info);
    }
    return list;
}

// Section 'E' looks at the equity routes, any other value at the option routes.
chartlib::ChartRouteInfo RouteTypes(const RouteCfg& routes, char section)
{
    chartlib::ChartRouteInfo info;
    const bool any = section == 'E' ? !routes.Equity().empty() : !routes.Option().empty();
    if (any)
        for (int i = 1; i <= 6; ++i)
            info.values[i] = i;
    return info;
}

} // namespace chartreq
