/*
 * Turns hot-key verbs into cancel, closing and flatten requests. Registration stores one small
 * function per verb name in the interpreter; when a line reaches that name, the function calls
 * Run, which picks the orders or accounts and hands each request to the sink g_requests. That sink
 * is shared by the whole module, so swapping it redirects the verbs at once. Orders and positions
 * are copied out of their containers before the first request leaves, and the form serves only for
 * the symbol, the last order and status texts.
 */
#include "client/trading/hotkeys/HotkeyVerbs.h"

#include "client/trading/hotkeys/HotkeyInterpreter.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "records/ClosingOrder.h"
#include "records/IssueInfo.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace hotkeyverbs {

namespace {

// These two values only tell ClosePositions which side to take; they are not sent anywhere.
constexpr int kTakeLongs = 33255;
constexpr int kTakeShorts = 33256;

class OrderConnectionRequests : public IHotkeyRequests
{
public:
    void SendCancel(const itemOrder& order) override { order.SendCancel(0); }
    void SendNew(itemOrder& order) override { order.SendNew(); }
    // The flag 1 of a hot key.
    void SendFlatOut(uint32_t accountId) override
    {
        // The header's sub-code 5 goes first, then the account id. The order and width of the
        // fields are the message layout, so a field moved or resized changes what the server
        // reads.
        SendOrderRequest(1101, [&](CPkgBuff& b) {
            b.PutByte(5);
            b.PutInt(static_cast<int32_t>(accountId));
            b.PutByte(1);
            b.PutInt(0);
            b.PutInt(0);
        });
    }
};

OrderConnectionRequests g_orderConnection;
// Not owned. SetRequests keeps it from ever being null, which is why the verbs call through it
// without a check.
IHotkeyRequests* g_requests = &g_orderConnection;

// An order counts as the user's when either id matches, so one entered by the user for another
// trader is included, and so is one entered by somebody else for the user.
bool IsOwn(const itemOrder& order)
{
    return order.trid == CurrentTrader.id || order.entrid == CurrentTrader.id;
}

// The user's active orders, in the container's order, as copies: a cancel request
// may let records change under a walk.
std::vector<itemOrder> OwnActiveOrders()
{
    std::vector<itemOrder> orders;
    ForEachOrder([&](itemOrder& order) {
        if (order.IsActive() && IsOwn(order))
            orders.push_back(order);
    });
    return orders;
}

// The test runs on the copies, just before each request, so an order that changes during the loop
// is still judged by its state at the start.
template <class Pick>
void CancelWhere(Pick pick)
{
    for (const itemOrder& order : OwnActiveOrders())
        if (pick(order))
            g_requests->SendCancel(order);
}

void CancelSymbol(IHotkeyForm& form)
{
    const std::string typed = form.SymbolText();
    if (typed.empty()) {
        form.Status("Error:Secsym is invalid!");
        return;
    }
    // The typed symbol must be the one the window quotes. With one symbol typed and another still
    // quoted, nothing is cancelled and the user gets a status text.
    if (typed != form.QuoteSymbol()) {
        form.Status("Mismatch Quotes and Symbol!");
        return;
    }
    CancelWhere([&](const itemOrder& order) { return typed == order.secsym; });
}

void CancelLast(IHotkeyForm& form)
{
    const itemOrder* last = form.LastOrder();
    if (!last || last->orderid == 0) {
        form.Status("No Order to cancel!");
        return;
    }
    if (!last->IsActive()) {
        form.Status("Order is closed!");
        return;
    }
    if (last->lvsqty <= 0) {
        form.Status("No shares left to cancel!");
        return;
    }
    g_requests->SendCancel(*last);
}

// An account someone else trades: a manager who may only watch leaves it alone.
bool IsCustomerAccount(uint32_t accountId)
{
    for (const itemAcctLink* link : GetAccountLinks(accountId))
        if (link->traderId != CurrentTrader.id && link->CanTrade())
            return true;
    return false;
}

// The open accounts the user may trade through an enabled trading link, once each, in
// the links' order. `form` hears of the accounts refused to a watching manager.
std::vector<const itemAccount*> TradableAccounts(IHotkeyForm& form)
{
    std::vector<const itemAccount*> accounts;
    for (const itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId != CurrentTrader.id || !link->CanTrade())
            continue;
        const itemAccount* account = FindAccount(link->accountId);
        // Several links can lead to one account. Without the search in the list, such an account
        // would be closed or flattened once per link.
        if (!account || !account->IsOpen() || std::find(accounts.begin(), accounts.end(), account) != accounts.end())
            continue;
        if (CurrentTrader.IsMgrViewOnly() && IsCustomerAccount(account->main.id)) {
            form.Status("Can't Trade customer's Account!");
            continue;
        }
        accounts.push_back(account);
    }
    return accounts;
}

void SendClosingOrder(const itemPosition& position, const itemAccount& account)
{
    itemOrder order;
    order.Init();
    order.SetFlatOut(true);
    CopyText(order.secsym, position.secsym);
    order.SetStatusBit(6, position.type == itemPosition::kShortType);
    // Share counts can be negative, while the order carries its side in status bit 6 and its
    // quantity as a positive number: -300 shares give a quantity of 300.
    order.qty = std::abs(position.shares);
    const IssueInfo* info = GetIssueInfo(position.secsym, 0);
    if (info) {
        order.askprice = info->ask;
        order.bidprice = info->bid;
        order.exchange = static_cast<uint8_t>(info->marketCode);
    } else {
        // Without issue data the order still goes out, with an ask of 100000 and a bid of 0.00001
        // in place of a quote.
        HoldClosingQuote(TextOf(position.secsym));
        order.askprice = 100000;
        order.bidprice = 0.00001;
        order.exchange = 'Q';
    }
    order.SetStatusBit(9, true);
    order.tmforce = -1;
    // Reads the exchange set just above, so it must come after both branches; a CFD account
    // replaces this route further down.
    order.SetRoute(ClosingRoute(static_cast<char>(order.exchange)));
    order.entrid = CurrentTrader.id;
    order.SetCash(true);
    order.accid = account.main.id;
    order.trid = CurrentTrader.id;
    order.brid = account.main.branchId;
    CopyText(order.rrno, account.main.rrno);
    if (account.IsCFD()) {
        order.SetCFD(true);
        order.SetRoute("CFDR");
    } else {
        order.SetCFD(false);
    }
    // Cash was set above and is lifted only for a margin account whose market code is known and is
    // neither U nor P. With no issue data the order stays cash.
    if (account.IsMargin() && info && info->marketCode != 'U' && info->marketCode != 'P')
        order.SetCash(false);
    // Comes after the CFD branch on purpose of order: a hedge account ends with the sub flag set
    // and the CFD flag cleared, whatever that branch chose.
    if (account.IsHedge()) {
        order.SetCFDSub(true);
        order.SetCFD(false);
    }
    order.SetStatusBit(16, !account.IsProprietary());
    g_requests->SendNew(order);
}

void ClosePositions(IHotkeyForm& form, int command)
{
    for (const itemAccount* account : TradableAccounts(form)) {
        // Filled completely before the first order is sent, so sending cannot disturb the walk
        // over the positions. Positions with zero shares are passed over.
        std::vector<itemPosition> taken;
        ForEachPositionOf(account->main.id, [&](itemPosition& position) {
            const bool isLong = position.type == itemPosition::kCash || position.type == itemPosition::kMargin;
            const bool isShort = position.type == itemPosition::kShortType;
            if (position.shares != 0 && ((command == kTakeLongs && isLong) || (command == kTakeShorts && isShort)))
                taken.push_back(position);
        });
        for (const itemPosition& position : taken)
            SendClosingOrder(position, *account);
    }
}

void Panic(IHotkeyForm& form)
{
    for (const itemAccount* account : TradableAccounts(form)) {
        const uint32_t id = account->main.id;
        GetActionLog().Write(0, "Flat out account %d using hotkey..", static_cast<int>(id));
        g_requests->SendFlatOut(id);
    }
}

} // namespace

std::string ClosingRoute(char marketCode)
{
    const ClientConfig& config = GetClientConfig();
    std::string route = marketCode == 'A' || marketCode == 'N' ? config.defOrderListed.GetRoute() : config.defOrderOther.GetRoute();
    // For example, "ABCDE" becomes "ABCD" plus a blank, still five characters, while "ABC" and an
    // empty route both become "NITE".
    if (route.size() > 4)
        route.back() = ' ';
    else if (route.size() < 4)
        route = "NITE";
    return route;
}

bool Run(const std::string& name, const std::string& value, IHotkeyForm& form)
{
    if (name == "CXLALL") {
        CancelWhere([](const itemOrder&) { return true; });
    } else if (name == "CXLBUY") {
        CancelWhere([](const itemOrder& order) { return order.IsBuy(); });
    } else if (name == "CXLSELL") {
        CancelWhere([](const itemOrder& order) { return !order.IsBuy(); });
    } else if (name == "CXLFIRST" || name == "CONTINUECXLLAST") {
        // First and last follow the container's order, not a time stamp. With a single active
        // order both verbs cancel the same one, and with none they send nothing.
        const std::vector<itemOrder> orders = OwnActiveOrders();
        if (!orders.empty())
            g_requests->SendCancel(name == "CXLFIRST" ? orders.front() : orders.back());
    } else if (name == "CXLTYPE") {
        // Limit means neither market nor stop. Any other value cancels nothing, yet the verb still
        // counts as known.
        if (value == "LIMIT")
            CancelWhere([](const itemOrder& order) { return !order.IsMarket() && !order.IsStop(); });
        else if (value == "STOP")
            CancelWhere([](const itemOrder& order) { return order.IsStop(); });
        else if (value == "MARKET")
            CancelWhere([](const itemOrder& order) { return order.IsMarket(); });
    } else if (name == "CXLSYMBOL") {
        CancelSymbol(form);
    } else if (name == "CXLLAST") {
        CancelLast(form);
    } else if (name == "CLOSELONG") {
        ClosePositions(form, kTakeLongs);
    } else if (name == "CLOSESHORT") {
        ClosePositions(form, kTakeShorts);
    } else if (name == "CLOSEALLPOS") {
        // The longs of all accounts go out before the first short. Each call collects the accounts
        // anew, so a refused account is reported in both.
        ClosePositions(form, kTakeLongs);
        ClosePositions(form, kTakeShorts);
    } else if (name == "PANIC") {
        Panic(form);
    } else {
        return false;
    }
    return true;
}

void SetRequests(IHotkeyRequests* requests)
{
    g_requests = requests ? requests : &g_orderConnection;
}

} // namespace hotkeyverbs

void RegisterHotkeyVerbs()
{
    hotkeyverbs::SetRequests(nullptr);
    for (const char* name : {"CXLALL", "CXLBUY", "CXLSELL", "CXLFIRST", "CONTINUECXLLAST", "CXLTYPE", "CXLSYMBOL", "CXLLAST",
                             "CLOSELONG", "CLOSESHORT", "CLOSEALLPOS", "PANIC"}) {
        const std::string verb = name;
        // The lambda keeps its own copy of the name and answers true whatever Run returns.
        // Requests leave as soon as the token runs, unlike the order buttons: in
        // CXLALL;ROUTE=X;BUY the one-letter route stops the line and BUY is not pressed, but the
        // cancels have already been sent.
        HotkeyInterpreter::SetVerb(verb, [verb](IHotkeyForm& form, const std::string& value) {
            hotkeyverbs::Run(verb, value, form);
            return true;
        });
    }
}
