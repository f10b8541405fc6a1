/*
 * Plays the server side of the order protocol for a trading client, fed from one seed of users,
 * accounts, orders and positions. The constructor loads the seed into the order flow and binds
 * message codes to handlers. A logon ties a connection to a user, and rights are then judged by
 * whoever is being answered at that moment. The initial download is a run of queries, answered
 * from the seed and from the changes kept since. Later changes are pushed to the other logged-on
 * users who may see the account, trader or link concerned.
 */
#include "tools/testserver/OrderTestServer.h"

#include "core/text/strfuncs.h"
#include "net/codec/CEncrypt.h"
#include "tools/testserver/SeedPackets.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;
using testpeer::PeerPacket;
using testpeer::Protocol;
using testpeer::TestPeer;

namespace {

constexpr uint32_t kLoopback = 127 | 1u << 24; // 127.0.0.1, first number in the low byte
constexpr uint8_t kQuoteServerKind = 20;
constexpr uint32_t kSecondsPerDay = 86400;
// The bits of a margin account in an account's flag word.
constexpr uint32_t kMarginFlags = 0x30;

// Queries of the initial download: request code and sub-code to the answer code whose
// progress the server reports.
struct Query
{
    uint16_t request;
    uint8_t subCode;
    uint16_t answer;
};

// Five of the codes answer under their own number; the others answer 100 lower, so 1104 is
// reported as 1004. A request has to match on code and sub-code together, because the same codes
// carry changes under other sub-codes.
constexpr Query kQueries[] = {
    {1033, 1, 1033}, {1104, 1, 1004}, {1100, 1, 1000}, {1101, 1, 1001}, {1105, 1, 1005},
    {1106, 1, 1006}, {1102, 1, 1002}, {1003, 1, 1003}, {1020, 2, 1020}, {1021, 2, 1021},
    {1110, 1, 1010}, {1111, 1, 1011}, {2017, 3, 2017},
};

namespace packets = seedpackets;

} // namespace

// Builds the flow's order from a seeded one. The account must exist in the seed, since its branch
// is read straight from the record; an unknown symbol merely leaves the exchange letter at 0,
// which keeps it out of the order's message.
orderflow::Order OrderTestServer::OrderOf(const SeedOrder& seeded) const
{
    orderflow::Order order;
    order.id = seeded.id;
    order.trader = order.enteredBy = seeded.traderId;
    order.account = seeded.accountId;
    order.branch = m_seed.FindAccount(seeded.accountId)->branchId;
    order.route = seeded.route;
    order.symbol = seeded.symbol;
    // The order goes with its symbol's listing market, as the firm's security records
    // hold it.
    if (const SeedSecurity* security = m_seed.FindSecurity(seeded.symbol))
        order.exchange = static_cast<uint8_t>(security->marketCode);
    order.status = seeded.status;
    order.qty = seeded.qty;
    order.leaves = seeded.leaves;
    order.canceled = seeded.canceled;
    order.price = seeded.price;
    order.stopPrice = seeded.stopPrice;
    order.trailPrice = seeded.trailPrice;
    order.timeInForce = static_cast<uint16_t>(seeded.timeInForce);
    order.rangeKind = seeded.rangeKind;
    order.rangeStatus = seeded.rangeStatus;
    order.high = seeded.high;
    order.low = seeded.low;
    // An order with no days back keeps created and modified at 0 here. One from 2 days back is
    // dated Now() - 172800.
    if (seeded.enteredDaysBack > 0)
        order.created = order.modified = Now() - static_cast<uint32_t>(seeded.enteredDaysBack) * kSecondsPerDay;
    return order;
}

SeedAccount OrderTestServer::Current(const SeedAccount& seeded) const
{
    SeedAccount account = seeded;
    // The flow's equity and realized figures replace the seed's, so a download later in the day
    // does not fall back to the starting values. An account seeded without equity is returned as
    // seeded.
    if (seeded.hasEquity)
        std::tie(account.equity, account.realized) = m_flow.AccountFigures(seeded.id);
    return account;
}

// The fill must name a seeded order: trader, account, branch, route, symbol and side come from
// that order, while the fill itself gives the trade id, shares, price and liquidity.
orderflow::Trade OrderTestServer::TradeOf(const SeedFill& fill) const
{
    const auto seeded = std::find_if(m_seed.orders.begin(), m_seed.orders.end(),
                                     [&](const SeedOrder& o) { return o.id == fill.orderId; });
    const orderflow::Order order = OrderOf(*seeded);
    orderflow::Trade trade;
    trade.id = fill.tradeId;
    trade.trader = trade.origTrader = trade.enteredBy = order.trader;
    trade.account = trade.origAccount = order.account;
    trade.order = order.id;
    trade.branch = order.branch;
    trade.route = order.route;
    // Side and the cash bit are carried over, the order's state is not, because the trade has a
    // state of its own. An executed cash buy with status 0x142 gives a trade with 0x141: buy, cash
    // and open.
    trade.status = (order.status & (orderflow::kBuy | orderflow::kShort | orderflow::kCash)) | orderflow::kOpen;
    // A negative liquidity sets neither bit, 0 sets just the valid bit, and 1 sets both, so the
    // reader can tell liquidity that was not added from liquidity that is not known.
    if (fill.liquidity >= 0)
        trade.status |= orderflow::kLiquidityValid | (fill.liquidity ? orderflow::kAddsLiquidity : 0);
    trade.qty = fill.shares;
    trade.price = fill.price;
    trade.symbol = order.symbol;
    trade.executed = Now();
    // The originating account and trader travel too.
    trade.fields = 1u << 4 | 1u << 5;
    return trade;
}

// The callbacks registered below capture this, so the server has to stay at the address where it
// was built. What the flow wants to send leaves through PushForAccount, which picks the
// connections.
OrderTestServer::OrderTestServer(Seed seed)
    : m_seed(std::move(seed)), m_peer(std::make_unique<TestPeer>(Protocol::Order)),
      m_flow([this](const Bytes& packet, uint32_t account) { PushForAccount(packet, account); })
{
    TestPeer& peer = *m_peer;
    // A closed connection loses its user at once; Push and DeliverMail walk m_users and would
    // otherwise send to a connection that is gone.
    peer.OnClosed([this](int connection) { m_users.erase(connection); });
    for (const SeedAccount& account : m_seed.accounts)
        if (account.hasEquity)
            m_flow.SetAccountFigures(account.id, account.equity, account.realized);
    ShareAccounts();
    m_confirmDesk.SetRules(m_seed.confirmRules);
    for (const SeedPosition& seeded : m_seed.positions) {
        orderflow::Position position;
        position.account = seeded.accountId;
        position.symbol = seeded.symbol;
        position.type = seeded.type;
        position.branch = m_seed.FindAccount(seeded.accountId)->branchId;
        // Without a seeded opening the day is taken to start with the present holding at its
        // average cost: 300 shares at 12.50 then also open as 300 at 12.50.
        position.initShares = seeded.hasOpening ? seeded.initShares : seeded.shares;
        position.initPrice = seeded.hasOpening ? seeded.initPrice : seeded.avgCost;
        position.shares = seeded.shares;
        position.avgCost = seeded.avgCost;
        position.realized = seeded.realized;
        m_flow.AddPosition(position);
    }
    m_flow.SetClock([this] { return Now(); });
    for (const SeedOrder& seeded : m_seed.orders)
        m_flow.AddOrder(OrderOf(seeded));
    for (const SeedFill& fill : m_seed.fills)
        m_flow.AddTrade(TradeOf(fill));
    // Both callbacks are evaluated when the flow calls them, so they judge the user being answered
    // at that time and not one fixed here.
    m_flow.SetRights({[this](uint32_t account) { return AskerTrades(account); },
                      [this](uint32_t account) { return AskerSees(account); }});
    peer.OnCode(1, [this](TestPeer&, const PeerPacket& packet) { OnLogon(packet); });
    peer.OnCode(3, [](TestPeer& p, const PeerPacket&) { p.Cut(); });
    // A heartbeat is answered ahead of any backlog of requests.
    peer.SetUrgentCode(7);
    // The heartbeat's number goes back in message 8. With m_echo off the server stays silent,
    // which lets a client meet a connection that is open but no longer answers.
    peer.OnCode(7, [this](TestPeer& p, const PeerPacket& packet) {
        if (m_echo)
            p.Send(PacketWriter::Order(8).U32(packet.Body().U32()).Done());
    });
    peer.OnCode(9, [this](TestPeer& p, const PeerPacket&) {
        p.Send(PacketWriter::Order(10).U8(1).U8(kQuoteServerKind).U32(kLoopback).U16(m_quotePort).Done());
    });
    peer.OnCode(2018, [this](TestPeer&, const PeerPacket& packet) { OnRouteConfig(packet); });
    peer.OnCode(2021, [this](TestPeer& p, const PeerPacket&) {
        const std::string text = m_seed.serverText.empty() ? "Test server of " + m_seed.firm : m_seed.serverText;
        // The length counts the closing zero byte, which is written separately after the raw text:
        // a text of 20 characters is announced as 21.
        p.Send(PacketWriter::Order(2021).U8(0).U32(static_cast<uint32_t>(text.size() + 1)).Raw(text).U8(0).Done());
    });
    peer.OnCode(21, [this](TestPeer& p, const PeerPacket& packet) {
        // Setting the flat-out and stop-out switches is an administrator's; the firm's
        // buying power and its basis a firm-level administrator's with super control.
        const uint8_t kind = packet.Body().U8();
        if ((kind == 6 || kind == 8) && !AskerMay(Role::Administrator))
            return;
        if ((kind == 2 || kind == 4) && !AskerMay(Role::FirmAdministrator))
            return;
        // Kinds the switch desk does not take fall through to OnFirmSwitch. The rights are tested
        // before either, so a refused setting reaches neither and gets no answer.
        if (!m_switches.OnSwitch(p, packet))
            OnFirmSwitch(packet);
    });
    peer.OnCode(2014, [this](TestPeer& p, const PeerPacket& packet) {
        if (AskerMay(Role::Administrator)) // the firm's bank accounts are its administrators', as the download's
            m_banks.OnRequest(p, packet);
    });
    peer.OnCode(2012, [this](TestPeer&, const PeerPacket& packet) { OnMailRequest(packet); });
    peer.OnCode(2011, [this](TestPeer&, const PeerPacket& packet) { OnMailSend(packet); });
    peer.OnCode(2033, [this](TestPeer&, const PeerPacket& packet) {
        if (AskerMay(Role::Administrator))
            m_traderDesk.OnExtUpdate(packet);
    });
    peer.OnCode(2035, [this](TestPeer&, const PeerPacket& packet) { OnAuthorizationCode(packet); });
    for (const Query& query : kQueries) {
        // These three codes get handlers of their own below, which sort out their special
        // sub-codes and hand the rest to OnQuery.
        if (query.request != 2017 && query.request != 1021 && query.request != PositionDesk::kPositions)
            peer.OnCode(query.request, [this](TestPeer&, const PeerPacket& packet) { OnQuery(packet); });
    }
    peer.OnCode(1021, [this](TestPeer& p, const PeerPacket& packet) {
        // A request the history has taken must go no further, or it would be answered twice. Of
        // the rest, sub-code 1 is a booking and the others are left to OnQuery.
        if (m_history.OnRequest(p, packet, [this](uint32_t account) { return AskerSees(account); }))
            return;
        if (packet.Body().U8() != 1)
            OnQuery(packet);
        else if (AskerMay(Role::Manager)) // a manager books the trades of his branch's accounts
            m_desk.OnTradeUpdate(packet, [this](uint32_t account) { return AskerSees(account); });
    });
    peer.OnCode(PositionDesk::kPositions, [this](TestPeer& p, const PeerPacket& packet) {
        // The same order of tests as for trades, but the change itself takes an administrator
        // here; a manager is not enough.
        if (m_history.OnRequest(p, packet, [this](uint32_t account) { return AskerSees(account); }))
            return;
        if (packet.Body().U8() != PositionDesk::kUpdate)
            OnQuery(packet);
        else if (AskerMay(Role::Administrator))
            m_positionDesk.OnPositionUpdate(packet);
    });
    // The action log and the option order data are kept from users logged on only.
    peer.OnCode(ActionLogDesk::kActionLog, [this](TestPeer& p, const PeerPacket& packet) {
        if (Asker() || ServerOwn())
            m_actionLog.OnActionLog(p, packet);
    });
    peer.OnCode(1020, [this](TestPeer& p, const PeerPacket& packet) {
        if (!m_history.OnRequest(p, packet, [this](uint32_t account) { return AskerSees(account); }))
            OnOrderRequest(packet);
    });
    peer.OnCode(1026, [this](TestPeer&, const PeerPacket& packet) {
        PacketReader body = packet.Body();
        if (body.U8() != 1 || (!Asker() && !ServerOwn()))
            return;
        // The symbols are kept in the order they arrive, repeats included, and a request that
        // breaks off before the symbol ends leaves no entry.
        std::string symbol = body.Str();
        if (body.Ok())
            m_optionData.push_back(std::move(symbol));
    });
    // Security and untradable-list changes are an administrator's.
    peer.OnCode(SecurityDesk::kSecurity, [this](TestPeer&, const PeerPacket& packet) {
        if (packet.Body().U8() == 1 || AskerMay(Role::Administrator))
            m_securityDesk.OnSecurity(packet);
    });
    peer.OnCode(SecurityDesk::kSecurityChange, [this](TestPeer&, const PeerPacket& packet) {
        if (AskerMay(Role::Administrator))
            m_securityDesk.OnSecurityChange(packet);
    });
    // The list is read by anyone; its changes are an administrator's.
    peer.OnCode(2016, [this](TestPeer&, const PeerPacket& packet) {
        if (packet.Body().U8() == 1 || AskerMay(Role::Administrator))
            OnEssList(packet);
    });
    peer.OnCode(TicketDesk::kTickets, [this](TestPeer& p, const PeerPacket& packet) {
        const auto sees = [this](uint32_t account) { return AskerSees(account); };
        // Tickets are asked for by account, so both the history and the ticket desk get the
        // visibility test and can leave out what the asker may not see.
        if (!m_history.OnRequest(p, packet, sees))
            m_tickets.OnTicketRequest(p, packet, sees);
    });
    peer.OnCode(TicketDesk::kSymbolList, [this](TestPeer& p, const PeerPacket& packet) {
        if (packet.Body().U8() == 1 || AskerMay(Role::Administrator))
            m_securityDesk.OnSymbolList(p, packet);
    });
    peer.OnCode(2017, [this](TestPeer&, const PeerPacket& packet) {
        if (packet.Body().U8() == 2)
            OnScreenRequest(packet);
        else
            OnQuery(packet);
    });
}

OrderTestServer::~OrderTestServer() = default;

bool OrderTestServer::Listen(uint16_t port)
{
    return m_peer->Listen(port);
}

uint16_t OrderTestServer::Port() const
{
    return m_peer->Port();
}

// Checks a name of the form firm.user and a scrambled password, then binds the user to the
// connection being answered. A failed step leaves no user, so one refusal serves for a wrong firm,
// an unknown name and a wrong password and does not tell them apart.
void OrderTestServer::OnLogon(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const std::string name = body.Str();
    const std::string password = body.Str();
    const size_t dot = name.find('.');
    std::optional<SeedUser> user;
    if (body.Ok() && dot != std::string::npos && name.substr(0, dot) == m_seed.firm)
        user = m_traderDesk.OpenUser(name.substr(dot + 1));
    if (user) {
        // The buffer starts zeroed and the copy leaves its last byte alone, so plain stays
        // terminated; a longer password is cut to kScrambledSize - 1 characters.
        char plain[CEncrypt::kScrambledSize] = {};
        std::strncpy(plain, user->password.c_str(), sizeof plain - 1);
        // The comparison below measures the scrambled text with strnlen, which holds even if the
        // text fills the whole buffer and leaves no room for a closing zero.
        char scrambled[CEncrypt::kScrambledSize];
        // Without the installation's rule no password can be checked; a trader the
        // administration added has only the password it gave him.
        const auto changed = m_changedPasswords.find(user->traderId);
        // A changed password is compared in the form in which it was stored, without scrambling it
        // here. It replaces the seeded one altogether, so the old password no longer opens a
        // session.
        if (changed != m_changedPasswords.end()) {
            if (password != changed->second)
                user.reset();
        } else if (user->password.empty() || !CEncrypt::ScramblePassword(plain, scrambled) ||
                   password != std::string(scrambled, strnlen(scrambled, sizeof scrambled))) {
            user.reset();
        }
    }
    if (!user) {
        m_peer->Send(PacketWriter::Order(2).U8(0).Str("LoginErr: unknown user or wrong password").Done());
        return;
    }
    // The user is bound before the reply goes out, because CatchUpMails at the end finds him
    // through Asker(). A second logon on the same connection replaces the first user.
    m_users[m_peer->Replying()] = *user;
    m_lastUser = user;

    // The time travels twice, as a count of seconds and as local calendar fields. Both are made
    // from this one reading, so they cannot fall on different seconds.
    const std::time_t now = Now();
    std::tm wall{};
    localtime_r(&now, &wall);
    PacketWriter reply = PacketWriter::Order(2);
    reply.U8(1)
        .U32(user->traderId)
        .U32(user->Flags())
        .U32(BranchOfUser(*user))
        .Str(user->name)
        .U32(static_cast<uint32_t>(now))
        .U16(static_cast<uint16_t>(wall.tm_year + 1900))
        .U8(static_cast<uint8_t>(wall.tm_mon + 1))
        .U8(static_cast<uint8_t>(wall.tm_mday))
        .U8(static_cast<uint8_t>(wall.tm_hour))
        .U8(static_cast<uint8_t>(wall.tm_min))
        .U8(static_cast<uint8_t>(wall.tm_sec))
        .Str("")
        .U8(0)  // agreement byte
        .U32(0) // reply word
        .U8(1)
        .U8(kQuoteServerKind)
        .U32(kLoopback)
        .U16(m_quotePort)
        // buying-power multipliers, value factor, price threshold, fee allowance
        .U16(4)
        .U16(2)
        .F64(1.1)
        .F64(6.0)
        .F64(100.0)
        .Str(m_seed.firm)
        .Str("Varenta test server")
        .U8(1)   // fee display
        .U32(0)  // value
        .U16(100) // cost percent
        .U8(1)   // agreement switch: no agreement check
        .U32(0);
    m_peer->Send(reply.Done());
    CatchUpMails();
}

void OrderTestServer::SendProgress(uint16_t kind, uint16_t value)
{
    m_peer->Send(PacketWriter::Order(5000).U16(kind).U16(value).Done());
}

// A nonzero m_serverTime stands in for the clock, so dates can be repeated from run to run; 0
// means the system's time.
uint32_t OrderTestServer::Now() const
{
    return static_cast<uint32_t>(m_serverTime ? m_serverTime : std::time(nullptr));
}

// Each query's records come between its kind's progress reports 1 and 2.
void OrderTestServer::OnQuery(const PeerPacket& packet)
{
    // A one-shot cut: the connection is dropped in place of an answer to the query with this code.
    // Resetting the code to -1 lets the same query be answered after the client has come back.
    if (packet.Code() == m_closeOn) {
        m_closeOn = -1;
        m_peer->Cut();
        return;
    }
    PacketReader body = packet.Body();
    const uint8_t subCode = body.U8();
    // Changes share their codes with the download's queries, so they are sorted out by sub-code
    // before the table is searched.
    if (packet.Code() == 1100 && subCode == 2) {
        OnTraderChange(body);
        return;
    }
    if (packet.Code() == 1003 && subCode != 1) {
        if (AskerMay(Role::Administrator))
            m_linkDesk.OnRequest(packet);
        return;
    }
    if (OnRecordUpdate(packet, subCode))
        return;
    for (const Query& query : kQueries) {
        if (query.request != packet.Code() || query.subCode != subCode)
            continue;
        uint8_t scope = 0;
        uint32_t id = 0;
        if (query.request == 1104) {
            // The branch query carries just a scope and an id. Whatever is not 1 counts as 2,
            // which asks for the branches without regard to the id.
            scope = body.U8() == 1 ? 1 : 2;
            id = body.U32();
        } else if (query.request != 1033 && query.request != 2017) {
            // The other queries with a scope put an unused word between it and the id; it has to
            // be read past, or the id would come out wrong.
            scope = body.U8();
            body.U32();
            id = body.U32();
        }
        // A connection that has not logged on is answered nothing while others have.
        if (!Asker() && !ServerOwn())
            return;
        // Both reports go out even when Answer finds no records, so a client waiting for the end
        // of this kind is not left hanging on an empty result.
        SendProgress(query.answer, 1);
        Answer(query.request, scope, id);
        SendProgress(query.answer, 2);
        return;
    }
}

std::vector<uint32_t> OrderTestServer::AccountsAskerSees(uint8_t scope, uint32_t id) const
{
    // The scope says what was asked for, the rights what the asker may have; accounts beyond his
    // rights drop out without an error.
    std::vector<uint32_t> accounts = AccountsOf(scope, id);
    std::erase_if(accounts, [this](uint32_t account) { return !AskerSees(account); });
    return accounts;
}

std::vector<uint32_t> OrderTestServer::AccountsOf(uint8_t scope, uint32_t id) const
{
    // Scope 1 names one account, 2 a branch (0 for the whole firm) and 3 a trader, whose links
    // decide; another scope matches nothing. OnRecordUpdate uses scope 1 as a test that an account
    // exists.
    const auto inScope = [&](uint32_t account) {
        if (scope == 1)
            return account == id;
        if (scope == 2)
            return id == 0 || BranchOf(account) == id;
        return scope == 3 && m_linkDesk.Find(id, account) != nullptr;
    };
    std::vector<uint32_t> accounts;
    for (const SeedAccount& account : m_seed.accounts)
        if (inScope(account.id))
            accounts.push_back(account.id);
    // The desk also holds records for seeded accounts that were changed. Skipping those here keeps
    // an account from being listed, and so sent, twice.
    for (const auto& [account, record] : m_accountDesk.Accounts())
        if (!m_seed.FindAccount(account) && inScope(account))
            accounts.push_back(account);
    return accounts;
}

// Sends the records of one query to the asker, cut down by scope and id and, except for route
// rules and screens, by what he may see. Where a seeded record has kept changes, the seeded one
// goes first: the order matters, since the later record holds the present values.
void OrderTestServer::Answer(uint16_t request, uint8_t scope, uint32_t id)
{
    TestPeer& peer = *m_peer;
    switch (request) {
    case 1033:
        for (const SeedRouteRule& rule : m_seed.routeRules)
            peer.Send(packets::RouteRule(rule));
        break;
    case 1104:
        // The seed's branches with the changes kept since, then the branches added: those
        // the asker sees.
        for (const SeedBranch& branch : m_seed.branches) {
            if ((scope == 2 || branch.id == id) && AskerSeesBranch(branch.id)) {
                peer.Send(packets::Branch(branch));
                if (const Bytes kept = m_accountDesk.KeptBranch(branch.id); !kept.empty())
                    peer.Send(kept);
            }
        }
        for (const auto& [branchId, record] : m_accountDesk.Branches()) {
            // Branches() also holds the changes to seeded branches, which the loop above has
            // already sent, so just the added ones are left.
            const bool seeded =
                std::any_of(m_seed.branches.begin(), m_seed.branches.end(),
                            [branchId = branchId](const SeedBranch& branch) { return branch.id == branchId; });
            if (!seeded && (scope == 2 || branchId == id) && AskerSeesBranch(branchId))
                peer.Send(m_accountDesk.KeptBranch(branchId));
        }
        break;
    case 1100: {
        // The seed's traders with the changes kept since, then the traders added: those the
        // asker sees.
        const auto inScope = [&](uint32_t traderId) {
            // Scope 2 takes a branch, or 0 for the whole firm; another scope takes a single
            // trader. The branch is asked of the trader desk and not of the seed, because this
            // test also serves the traders added later.
            return (scope == 2 ? id == 0 || m_traderDesk.BranchOf(traderId) == id : traderId == id) &&
                   AskerSeesTrader(traderId);
        };
        const auto sendKept = [&](uint32_t traderId) {
            // The trader's own record goes before its extension. An empty result means that
            // nothing is kept for this trader and is skipped.
            for (const Bytes& kept : {m_traderDesk.KeptTrader(traderId), m_traderDesk.KeptExtension(traderId)})
                if (!kept.empty())
                    peer.Send(kept);
        };
        for (const SeedUser& user : m_seed.users) {
            if (!inScope(user.traderId))
                continue;
            peer.Send(packets::Trader(user));
            if (user.hasExtension)
                peer.Send(packets::TraderExt(user));
            sendKept(user.traderId);
        }
        for (const auto& [traderId, record] : m_traderDesk.Traders())
            if (!m_seed.FindUserById(traderId) && inScope(traderId))
                sendKept(traderId);
        break;
    }
    case 1101:
        // The seed's accounts with the changes kept since, then the accounts added.
        for (uint32_t account : AccountsAskerSees(scope, id))
            for (const Bytes& record : AccountRecords(account))
                peer.Send(record);
        // The firm's bank accounts go to its administrators.
        if (const SeedUser* user = Asker(); user && user->role == "admin") {
            // A connection without a logon has no Asker and so gets none of these, even where it
            // is given the accounts.
            for (const Bytes& bank : m_banks.Records())
                peer.Send(bank);
        }
        break;
    case 1105:
    case 1106:
        for (uint32_t account : AccountsAskerSees(scope, id))
            for (const Bytes& record : RiskRecords(request, account))
                peer.Send(record);
        break;
    case 1003: {
        std::vector<const SeedLink*> links;
        // The links go out together in one message, and an empty list sends nothing. Scope 3
        // selects by trader, 2 by the account's branch with 0 for the whole firm, and anything
        // else by account.
        for (const SeedLink& link : m_seed.links) {
            const bool inScope = scope == 3   ? link.traderId == id
                                 : scope == 2 ? id == 0 || BranchOf(link.accountId) == id
                                              : link.accountId == id;
            if (inScope && AskerSeesLink(link))
                links.push_back(&link);
        }
        if (!links.empty())
            peer.Send(packets::Links(links, Now()));
        break;
    }
    case 1110:
        // Scope 1 asks for one person by id; the other scopes name an owner, with 0 for all
        // owners. The owner is also the branch that decides whether the asker may see the person.
        // Addresses below follow the same rules.
        for (const SeedPerson& person : m_seed.persons) {
            if ((scope == 1 ? person.id == id : id == 0 || person.ownerId == id) && AskerSeesBranch(person.ownerId))
                peer.Send(packets::Person(person));
        }
        SendKeptContacts(true, scope, id);
        break;
    case 1111: {
        std::vector<const SeedAddress*> addresses;
        for (const SeedAddress& address : m_seed.addresses) {
            if ((scope == 1 ? address.id == id : id == 0 || address.ownerId == id) && AskerSeesBranch(address.ownerId))
                addresses.push_back(&address);
        }
        if (!addresses.empty())
            peer.Send(packets::Addresses(addresses));
        SendKeptContacts(false, scope, id);
        break;
    }
    case 2017:
        peer.Send(packets::ScreenList(m_seed.screens));
        break;
    case 1020:
    case 1021:
    case 1102: {
        const std::vector<uint32_t> inScope = AccountsAskerSees(scope, id);
        // Made-up records enter the flow on request, under the first account in scope, so they are
        // there whichever of the three queries comes first. Their trader is the asker, or 0
        // without a logon.
        if (!inScope.empty() && (m_sampleOrders || m_sampleTrades || m_samplePositions)) {
            const SeedUser* user = Asker();
            m_flow.AddSamples({inScope.front(), user ? user->traderId : 0, BranchOf(inScope.front()), m_sampleOrders,
                               m_sampleTrades, m_samplePositions});
        }
        const std::set<uint32_t> accounts(inScope.begin(), inScope.end());
        const std::vector<Bytes> kept = request == 1020   ? m_flow.OrdersOf(accounts)
                                        : request == 1021 ? m_flow.TradesOf(accounts)
                                                          : m_flow.PositionsOf(accounts);
        for (const Bytes& packet : kept)
            peer.Send(packet);
        break;
    }
    default:
        break;
    }
}

void OrderTestServer::SendKeptContacts(bool persons, uint8_t scope, uint32_t id)
{
    constexpr uint32_t kOwner = 0x0002;
    // A kept change may leave the owner out when just another field was changed. The seeded
    // contact's owner then stands in, because both the scope and the right to see the record hang
    // on it; 0 means that no owner was found.
    const auto seededOwner = [&](uint32_t contact) -> uint32_t {
        if (persons) {
            for (const SeedPerson& person : m_seed.persons)
                if (person.id == contact)
                    return person.ownerId;
        } else {
            for (const SeedAddress& address : m_seed.addresses)
                if (address.id == contact)
                    return address.ownerId;
        }
        return 0;
    };
    // Contacts are kept by two desks, so both stores are gone through, the account desk's first.
    const std::map<uint32_t, WireRecord>* const stores[] = {
        persons ? &m_accountDesk.Persons() : &m_accountDesk.Addresses(),
        persons ? &m_traderDesk.Persons() : &m_traderDesk.Addresses(),
    };
    for (const auto* kept : stores)
        for (const auto& [contact, record] : *kept) {
            const uint32_t owner = (record.Mask() & kOwner) ? record.U32(kOwner) : seededOwner(contact);
            if ((scope == 1 ? contact == id : id == 0 || owner == id) && AskerSeesBranch(owner))
                m_peer->Send(persons ? PersonMessage(record) : AddressMessage(record));
        }
}

// The order requests: the download's query, new orders, cancels, manual closes,
// cancel/replaces and range changes.
void OrderTestServer::OnOrderRequest(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    switch (body.U8()) {
    case 2:
        OnQuery(packet);
        break;
    case 3: {
        // ReadNewOrder gets a fresh reader that still stands at the sub-code. The confirm desk is
        // asked just about orders the asker may trade; the flow gets the untradable ones, to
        // refuse them, and those for which the desk returns false.
        orderflow::Order order;
        // An order the asker may not trade is refused before any confirm rule holds it.
        if (orderflow::ReadNewOrder(packet.Body(), order) && (!AskerTrades(order.account) || !m_confirmDesk.OnNewOrder(order)))
            m_flow.OnNewOrder(std::move(order));
        break;
    }
    case 4: {
        // A request that ends before its last field is dropped without an answer. The replace and
        // range requests below keep to the same rule, so the flow is not given half-read values.
        const uint32_t orderid = body.U32();
        const int32_t shares = body.I32();
        if (body.Ok())
            m_flow.OnCancel(orderid, shares);
        break;
    }
    case 9:
        if (AskerMay(Role::Administrator))
            m_desk.OnManualClose(packet);
        break;
    case 10:
        if (AskerMay(Role::Administrator))
            m_confirmDesk.OnConfirm(packet);
        break;
    case 1:
        if (AskerMay(Role::Administrator))
            m_confirmDesk.OnRouteChange(packet);
        break;
    case 14: {
        const uint32_t orderid = body.U32();
        const double price = body.F64();
        const int32_t shares = body.I32();
        if (body.Ok())
            m_flow.OnReplace(orderid, price, shares);
        break;
    }
    case 16: {
        const uint32_t orderid = body.U32();
        const double high = body.F64();
        const double low = body.F64();
        if (body.Ok())
            m_flow.OnModifyRange(orderid, high, low);
        break;
    }
    case 17: {
        const uint32_t orderid = body.U32();
        if (body.Ok())
            m_flow.OnCancelRange(orderid);
        break;
    }
    default:
        break;
    }
}

// Keeps a plain list of symbols in memory: sub-code 1 reads it, 2 adds, 3 removes and 4 empties
// it. Just the read is answered; the changes are neither confirmed nor pushed to others.
void OrderTestServer::OnEssList(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    switch (body.U8()) {
    case 1: {
        PacketWriter list = PacketWriter::Order(2016);
        // The count travels in a single byte. A list of 300 symbols sends its first 255, and the
        // count still matches what follows it.
        const size_t count = std::min<size_t>(m_essList.size(), 255);
        list.U8(2).U8(static_cast<uint8_t>(count));
        for (size_t i = 0; i < count; ++i)
            list.Str(m_essList[i]);
        m_peer->Send(list.Done());
        break;
    }
    case 2: {
        const uint8_t count = body.U8();
        // A message shorter than its count ends the loop early, and the symbols read up to then
        // stay added. One that is already listed is not added a second time.
        for (uint8_t i = 0; i < count && body.Ok(); ++i) {
            const std::string symbol = body.Str();
            if (body.Ok() && std::find(m_essList.begin(), m_essList.end(), symbol) == m_essList.end())
                m_essList.push_back(symbol);
        }
        break;
    }
    case 3: {
        const uint8_t count = body.U8();
        for (uint8_t i = 0; i < count && body.Ok(); ++i) {
            const std::string symbol = body.Str();
            if (body.Ok())
                m_essList.erase(std::remove(m_essList.begin(), m_essList.end(), symbol), m_essList.end());
        }
        break;
    }
    case 4:
        m_essList.clear();
        break;
    default:
        break;
    }
}

// A trader change of the logged-on user: a new password (and the flag word when the
// change is the forced first one) is taken and confirmed with the changed fields. Any
// other trader change goes to the trader desk.
void OrderTestServer::OnTraderChange(PacketReader& body)
{
    // The copy still stands at the mask, so the trader desk can read the change from its start
    // after body has moved on.
    PacketReader whole = body;
    const uint16_t mask = body.U16();
    const uint32_t id = body.U32();
    const SeedUser* user = Asker();
    // This path is for the user's own password: his own id and bit 0x0004. A change to another
    // trader, or to himself without a password, needs an administrator.
    if (!user || id != user->traderId || !(mask & 0x0004)) {
        if (AskerMay(Role::Administrator))
            m_traderDesk.OnTraderUpdate(whole);
        return;
    }
    // The fields follow the order of their bits, so the text of bit 0x0002 has to be read past to
    // reach the password.
    if (mask & 0x0002)
        body.Str();
    const std::string password = body.Str();
    // Without bit 0x0010 the present flags are used for the confirmation and are not stored anew.
    const uint32_t flags = (mask & 0x0010) ? body.U32() : user->Flags();
    // Nothing is stored until the whole change has been read, so a cut-off request leaves the old
    // password in force.
    if (!body.Ok())
        return;
    m_changedPasswords[id] = password;
    if (mask & 0x0010)
        m_traderDesk.KeepFlags(id, flags);
    // The mask is 0x15 whatever the request held: id, password and flag word are confirmed
    // together.
    m_peer->Send(PacketWriter::Order(1000).U16(0x0001 | 0x0004 | 0x0010).U32(id).Str(password).U32(flags).Done());
}

// The code of a two-factor logon: answered with a server message.
void OrderTestServer::OnAuthorizationCode(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const std::string code = body.Str();
    body.Str();
    if (!body.Ok())
        return;
    // A server set up without a code refuses whatever is entered. The second text of the request
    // is read to see that the request is whole and plays no part in the result.
    const bool accepted = !m_authorizationCode.empty() && code == m_authorizationCode;
    m_peer->Send(PacketWriter::Order(2001).U16(0).U16(0).Str(accepted ? "Authorization code accepted." : "Authorization code refused.").Done());
}

// One stored screen, in blocks.
void OrderTestServer::OnScreenRequest(const PeerPacket& packet)
{
    // The number picks the screen; one that the seed does not have is met with silence, not with
    // an error message.
    PacketReader body = packet.Body();
    body.U8();
    const uint16_t number = body.U16();
    for (const SeedScreen& screen : m_seed.screens) {
        if (screen.number != number)
            continue;
        PacketWriter head = PacketWriter::Order(2017);
        head.U8(2).U16(number);
        for (const Bytes& block : packets::FileBlocks(head, screen.data))
            m_peer->Send(block);
    }
}

// The mails to the user (or to ALL) that are newer than the client's latest. The seed's
// mails are the day's first: the n-th is dated n minutes after the server's midnight,
// so every start of the server on the same day sends it with the same date, and the
// client, which keeps the day's mails, knows it for one it holds.
void OrderTestServer::OnMailRequest(const PeerPacket& packet)
{
    const SeedUser* user = Asker();
    if (!user)
        return;
    PacketReader body = packet.Body();
    body.U8();
    body.U32();
    const uint32_t latest = body.U32();
    const std::time_t now = Now();
    std::tm midnight{};
    localtime_r(&now, &midnight);
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    // With -1 mktime itself finds out whether summer time applied at midnight; on the day of a
    // change that can differ from the present hour.
    midnight.tm_isdst = -1;
    const auto dayStart = static_cast<uint32_t>(std::mktime(&midnight));
    for (size_t i = 0; i < m_seed.mails.size(); ++i) {
        const SeedMail& mail = m_seed.mails[i];
        // The third mail (i = 2) is dated dayStart + 180 and has the id 3. A client whose latest
        // mail is dated dayStart + 120 gets it, but not the first two.
        const uint32_t date = dayStart + 60 * static_cast<uint32_t>(i + 1);
        if (date > latest && Receives(*user, mail))
            m_peer->Send(packets::Mail(mail, static_cast<uint32_t>(i + 1), date));
    }
    // Mails that users wrote are tracked by recipient and not by date, so they are caught up
    // separately, whatever latest says.
    CatchUpMails();
}

// Sends a stored mail to the recipients logged on now. Those who are not get it from CatchUpMails,
// at their logon or their next mail request.
void OrderTestServer::DeliverMail(size_t index)
{
    StoredMail& stored = m_sentMails[index];
    // Every connection of a recipient logged on gets it, each recipient once.
    std::set<std::string> reached;
    // The logins are collected in reached and marked as served after the loop. Marking them inside
    // it would make the deliveredTo test skip a recipient's second connection.
    for (const auto& [connection, user] : m_users) {
        if (!Receives(user, stored.mail) || stored.deliveredTo.count(user.login))
            continue;
        m_peer->SendTo(connection, packets::Mail(stored.mail, stored.id, stored.date));
        reached.insert(user.login);
    }
    stored.deliveredTo.insert(reached.begin(), reached.end());
}

void OrderTestServer::CatchUpMails()
{
    const SeedUser* user = Asker();
    if (!user)
        return;
    // The place up to which this login has been taken through m_sentMails, held by reference so
    // that the loop moves it on for good. With 5 mails stored and looked at 3, the fourth and
    // fifth are tested; the earlier ones are not looked at again.
    size_t& looked = m_mailsLooked[user->login];
    for (; looked < m_sentMails.size(); ++looked) {
        StoredMail& stored = m_sentMails[looked];
        // insert tells whether the login was new to the set, so a mail that DeliverMail has
        // already brought is not sent once more.
        if (Receives(*user, stored.mail) && stored.deliveredTo.insert(user->login).second)
            m_peer->Send(packets::Mail(stored.mail, stored.id, stored.date));
    }
}

// A group's mail is not its writer's own unread mail.
bool OrderTestServer::Receives(const SeedUser& user, const SeedMail& mail) const
{
    return IsRecipient(user, mail.to) && !(mail.to.compare(0, 3, "ALL") == 0 && mail.from == user.login);
}

// A login (in any case), "ALL", or "ALL:" and the short name of the user's branch (as
// the administration last named it).
bool OrderTestServer::IsRecipient(const SeedUser& user, const std::string& to) const
{
    const std::string address = UpperAscii(to);
    if (address == UpperAscii(user.login) || address == "ALL")
        return true;
    constexpr uint32_t kShortName = 0x0002;
    const uint32_t userBranch = BranchOfUser(user);
    const auto kept = m_accountDesk.Branches().find(userBranch);
    // A short name kept by the administration settles the matter without a look at the seed: if a
    // branch seeded as NY was renamed EAST, ALL:EAST reaches its users and ALL:NY no longer does.
    if (kept != m_accountDesk.Branches().end() && (kept->second.Mask() & kShortName))
        return address == "ALL:" + UpperAscii(kept->second.Text(kShortName));
    for (const SeedBranch& branch : m_seed.branches) {
        if (branch.id == userBranch && address == "ALL:" + UpperAscii(branch.shortName))
            return true;
    }
    return false;
}

// A mail from the user logged on: the server, not the client, decides the sender and
// whether a plain trader may write to a group.
void OrderTestServer::OnMailSend(const PeerPacket& packet)
{
    const SeedUser* user = Asker();
    if (!user)
        return;
    PacketReader body = packet.Body();
    SeedMail mail;
    body.Str(); // the sender as the client names it
    mail.to = body.Str();
    body.U32();
    mail.title = body.Str();
    body.U32();
    body.U8();
    // The text comes in four strings, which are joined without a separator.
    for (int part = 0; part < 4; ++part)
        mail.text += body.Str();
    body.U32();
    if (!body.Ok() || mail.to.empty())
        return;
    if (user->role == "trader" && mail.to.compare(0, 3, "ALL") == 0)
        return;
    mail.from = user->login;
    // Dates rise strictly from one sent mail to the next: two mails written in second 1000 are
    // dated 1000 and 1001, so the date alone keeps them in order.
    const uint32_t date = std::max(Now(), m_sentMails.empty() ? 0u : m_sentMails.back().date + 1);
    // The ids run on from the seed's: with 3 seeded mails, numbered 1 to 3, the first mail sent by
    // a user becomes 4.
    const uint32_t id = static_cast<uint32_t>(m_seed.mails.size() + m_sentMails.size() + 1);
    m_sentMails.push_back({mail, id, date, {}});
    DeliverMail(m_sentMails.size() - 1);
}

// The route files, each announced by its length and sent in blocks, and the route-id
// lines. Two progress reports follow each of the four answers; the client counts them,
// and eight complete the kind.
void OrderTestServer::OnRouteConfig(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const uint8_t kind = body.U8();
    const uint8_t operation = body.U8();
    if (kind != 1 && kind != 2)
        return;
    if (operation == 1) {
        if (AskerMay(Role::Administrator)) // an upload is an administrator's
            m_routeDesk.OnUpload(kind, body, m_seed.routeFile, m_seed.cfdRouteFile);
        return;
    }
    // The eight report values are shared out as 1 and 2 for the first file's length, 3 and 4 for
    // the route-id lines, 5 and 6 for the second file's length, and 7 and 8 for its blocks. The
    // first file's blocks bring no report, since one would carry the client's count past eight.
    const std::string& file = kind == 1 ? m_seed.routeFile : m_seed.cfdRouteFile;
    if (operation == 3) {
        m_peer->Send(PacketWriter::Order(2018).U8(kind).U8(3).U16(static_cast<uint16_t>(file.size())).Done());
        if (kind == 1)
            SendProgress(2018, 1), SendProgress(2018, 2);
        else
            SendProgress(2018, 5), SendProgress(2018, 6);
    } else if (operation == 2) {
        PacketWriter head = PacketWriter::Order(2018);
        head.U8(kind).U8(2);
        for (const Bytes& block : packets::FileBlocks(head, file))
            m_peer->Send(block);
        if (kind == 2)
            SendProgress(2018, 7), SendProgress(2018, 8);
    } else if (operation == 5 && kind == 1) {
        PacketWriter lines = PacketWriter::Order(2018);
        lines.U8(1).U8(5).U32(static_cast<uint32_t>(m_seed.routeIdLines.size()));
        for (const std::string& line : m_seed.routeIdLines)
            lines.Str(line);
        m_peer->Send(lines.Done());
        SendProgress(2018, 3);
        SendProgress(2018, 4);
    }
}

// Sets the flags of a seeded link and pushes its record to those who may see it. A pair that the
// seed lacks is still pushed with the given flags, but no link is stored for it.
void OrderTestServer::SendLinkUpdate(uint32_t traderId, uint32_t accountId, uint32_t flags)
{
    SeedLink changed{traderId, accountId, flags, 0};
    for (SeedLink& link : m_seed.links)
        if (link.traderId == traderId && link.accountId == accountId) {
            link.flags = flags;
            changed = link;
        }
    PushForLink(packets::Links({&changed}, Now()), changed);
}

void OrderTestServer::PushForLink(const Bytes& record, const SeedLink& link)
{
    Push(record, [this, &link](const SeedUser& user) { return SeesLink(user, link); });
}

bool OrderTestServer::SeesLink(const SeedUser& user, const SeedLink& link) const
{
    // The linked trader is recognized by his id first, so a change reaches him even when the link
    // desk holds no link between him and the account.
    return user.traderId == link.traderId || SeesAccount(user, link.accountId);
}

bool OrderTestServer::AskerSeesLink(const SeedLink& link) const
{
    const SeedUser* user = Asker();
    return user ? SeesLink(*user, link) : ServerOwn();
}

void OrderTestServer::OnLinkChange(const Bytes& record, const SeedLink& link)
{
    PushForLink(record, link);
    constexpr uint8_t kChanged = 2;
    // The message starts with four header bytes, so byte 4 is its sub-code. Link messages of
    // another kind stop here and bring no account data.
    if (record[4] != kChanged)
        return;
    // The linked trader's programs get what a logon would have brought of the account,
    // after the link: its records, order limits and loss control, orders, trades and
    // positions.
    std::vector<Bytes> records = AccountRecords(link.accountId);
    const std::set<uint32_t> account{link.accountId};
    for (std::vector<Bytes> more : {RiskRecords(1105, link.accountId), RiskRecords(1106, link.accountId), m_flow.OrdersOf(account),
                                    m_flow.TradesOf(account), m_flow.PositionsOf(account)})
        records.insert(records.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    // Each connection of the trader gets the full set, not just one of them. If he is not logged
    // on nothing is sent, and the records come with his next download.
    for (const auto& [connection, user] : m_users)
        if (user.traderId == link.traderId)
            for (const Bytes& record : records)
                m_peer->SendTo(connection, record);
}

// Null when the connection being answered has not logged on. The pointer leads into m_users and is
// good until that entry is erased, so it is meant for use within one request and not for keeping.
const SeedUser* OrderTestServer::Asker() const
{
    const auto found = m_users.find(m_peer->Replying());
    return found == m_users.end() ? nullptr : &found->second;
}

// The asker gets the packet without being tested by concerns and is then left out of the loop, or
// he would get it twice. When no connection is being answered but users are logged on, just those
// whom concerns accepts receive it.
void OrderTestServer::Push(const Bytes& packet, const std::function<bool(const SeedUser&)>& concerns)
{
    const int asker = m_peer->Replying();
    // Without any logon (a test's bare connection) the peer's own choice.
    if (asker || m_users.empty())
        m_peer->Send(packet);
    for (const auto& [connection, user] : m_users)
        if (connection != asker && concerns(user))
            m_peer->SendTo(connection, packet);
}

// kAsker in place of an account marks a packet for the asking connection alone; it also covers a
// record change that named no account.
void OrderTestServer::PushForAccount(const Bytes& packet, uint32_t account)
{
    if (account == OrderFlow::kAsker)
        m_peer->Send(packet);
    else
        Push(packet, [this, account](const SeedUser& user) { return SeesAccount(user, account); });
}

// A trader id of 0 means the asker alone, in the way kAsker does for accounts.
void OrderTestServer::PushForTrader(const Bytes& packet, uint32_t traderId)
{
    if (traderId == 0) {
        m_peer->Send(packet);
        return;
    }
    Push(packet, [traderId, this](const SeedUser& user) { return SeesTrader(user, traderId); });
}

// A user sees himself in any role. A plain trader sees no other trader, while the other roles see
// the traders of the branches open to them.
bool OrderTestServer::SeesTrader(const SeedUser& user, uint32_t traderId) const
{
    return user.traderId == traderId || (user.role != "trader" && SeesBranch(user, m_traderDesk.BranchOf(traderId)));
}

bool OrderTestServer::AskerSeesTrader(uint32_t traderId) const
{
    const SeedUser* user = Asker();
    return user ? SeesTrader(*user, traderId) : ServerOwn();
}

void OrderTestServer::PushToFirm(const Bytes& packet)
{
    Push(packet, [](const SeedUser&) { return true; });
}

// The rule goes by role: an administrator sees all accounts, a plain trader those the link desk
// ties him to, and another role those of its own branch, or all of them when that branch is 0.
bool OrderTestServer::SeesAccount(const SeedUser& user, uint32_t account) const
{
    if (user.role == "admin")
        return true;
    if (user.role == "trader")
        return m_linkDesk.Find(user.traderId, account) != nullptr;
    const uint32_t branch = BranchOfUser(user);
    return branch == 0 || branch == BranchOf(account);
}

// For a plain trader seeing is not enough: his link must also carry bit 0x8. With link flags 0xC
// he may trade the account, with 0x4 he just sees it. For the other roles the two rights are the
// same.
bool OrderTestServer::TradesAccount(const SeedUser& user, uint32_t account) const
{
    if (user.role != "trader")
        return SeesAccount(user, account);
    constexpr uint32_t kTradeLink = 0x8;
    const SeedLink* link = m_linkDesk.Find(user.traderId, account);
    return link && (link->flags & kTradeLink);
}

// True while no connection is being answered, and as long as nobody is logged on. That lets a test
// drive the server without a logon; once a user is logged on, a connection without a logon has no
// rights.
bool OrderTestServer::ServerOwn() const
{
    return m_peer->Replying() == 0 || m_users.empty();
}

bool OrderTestServer::AskerSees(uint32_t account) const
{
    const SeedUser* user = Asker();
    return user ? SeesAccount(*user, account) : ServerOwn();
}

bool OrderTestServer::AskerSeesBranch(uint32_t branch) const
{
    const SeedUser* user = Asker();
    return user ? SeesBranch(*user, branch) : ServerOwn();
}

bool OrderTestServer::AskerTrades(uint32_t account) const
{
    const SeedUser* user = Asker();
    return user ? TradesAccount(*user, account) : ServerOwn();
}

// The rights build on one another: an administrator also passes as a manager. A firm administrator
// needs branch 0 and the super control right on top, so an administrator tied to a branch fails
// that test.
bool OrderTestServer::AskerMay(Role role) const
{
    const SeedUser* user = Asker();
    if (!user)
        return ServerOwn();
    if (role == Role::FirmAdministrator)
        return user->role == "admin" && BranchOfUser(*user) == 0 && (user->Flags() & SeedUser::kRightSuperControl);
    return user->role == "admin" || (role == Role::Manager && user->role == "manager");
}

// An administrator of branch 7 may change the deals of branches 7 and 0 but not of branch 8; one
// whose own branch is 0 may change them all.
bool OrderTestServer::AskerMayChangeBranchDeal(uint32_t branch) const
{
    if (!AskerMay(Role::Administrator))
        return false;
    const SeedUser* user = Asker();
    const uint32_t own = user ? BranchOfUser(*user) : 0;
    return own == 0 || branch == 0 || branch == own;
}

// A plain trader passes here for the whole of his own branch, while SeesAccount holds him to his
// linked accounts. A user whose branch is 0 passes for all branches.
bool OrderTestServer::SeesBranch(const SeedUser& user, uint32_t branch) const
{
    const uint32_t userBranch = BranchOfUser(user);
    return user.role == "admin" || userBranch == 0 || userBranch == branch;
}

// Gives the flow the set of known accounts and, out of it, those without a margin bit. Flags of
// 0x20 make a margin account, 0x01 a cash one. It has to run again after an account update, which
// may add an account or change its flags.
void OrderTestServer::ShareAccounts()
{
    std::set<uint32_t> accounts, cashAccounts;
    for (uint32_t account : AccountsOf(2, 0)) {
        accounts.insert(account);
        const SeedAccount* seeded = m_seed.FindAccount(account);
        if (!(AccountField(account, AccountDesk::kAccountFlags, seeded ? seeded->flags : 0) & kMarginFlags))
            cashAccounts.insert(account);
    }
    m_flow.SetKnownAccounts(std::move(accounts));
    m_flow.SetCashAccounts(std::move(cashAccounts));
}

uint32_t OrderTestServer::BranchOf(uint32_t account) const
{
    const SeedAccount* seeded = m_seed.FindAccount(account);
    return AccountField(account, AccountDesk::kAccountBranch, seeded ? seeded->branchId : 0);
}

// A kept change counts just when its mask holds the field asked for. An account seeded in branch 3
// and moved to 5 gives 5; if just its flags were changed, the branch is still 3.
uint32_t OrderTestServer::AccountField(uint32_t account, uint32_t bit, uint32_t seeded) const
{
    const auto kept = m_accountDesk.Accounts().find(account);
    const bool changed = kept != m_accountDesk.Accounts().end() && (kept->second.Mask() & bit);
    return changed ? kept->second.U32(bit) : seeded;
}

// Stores the packet as it is sent, so that a later download can replay the changes in the order
// they came, and pushes it now. The code is that of the request, such as 1101, because KeptChanges
// looks it up by that. A change that names no account is not stored.
void OrderTestServer::KeepChange(uint16_t code, uint32_t account, const Bytes& packet)
{
    if (account != OrderFlow::kAsker)
        m_keptChanges[{code, account}].push_back(packet);
    PushForAccount(packet, account);
}

// The order is the rule here: the seeded record, then what the account desk keeps, then the
// changes as they arrived. An account added later has no seeded record and starts with the desk's.
std::vector<Bytes> OrderTestServer::AccountRecords(uint32_t account) const
{
    std::vector<Bytes> records;
    if (const SeedAccount* seeded = m_seed.FindAccount(account))
        records.push_back(packets::Account(Current(*seeded), m_flow.TicketCount(account)));
    for (Bytes kept : {m_accountDesk.KeptAccount(account), m_accountDesk.KeptEquity(account)})
        if (!kept.empty())
            records.push_back(std::move(kept));
    // KeptChanges returns a copy, so moving the packets out of it leaves the store whole for the
    // next download.
    for (Bytes& change : KeptChanges(1101, account))
        records.push_back(std::move(change));
    return records;
}

// Changes are kept under the request codes 1105 and 1106 and follow the seeded record of the same
// code. An account without a seeded record can still have changes to send.
std::vector<Bytes> OrderTestServer::RiskRecords(uint16_t request, uint32_t account) const
{
    std::vector<Bytes> records;
    const SeedAccount* seeded = m_seed.FindAccount(account);
    if (request == 1105 && seeded && seeded->hasRisk)
        records.push_back(packets::RiskCtrl(*seeded));
    if (request == 1106 && seeded && seeded->hasLoss)
        records.push_back(packets::LossCtrl(*seeded));
    for (Bytes& change : KeptChanges(request, account))
        records.push_back(std::move(change));
    return records;
}

std::vector<Bytes> OrderTestServer::KeptChanges(uint16_t code, uint32_t account) const
{
    const auto kept = m_keptChanges.find({code, account});
    return kept == m_keptChanges.end() ? std::vector<Bytes>{} : kept->second;
}

void OrderTestServer::SendRiskText(const std::string& text)
{
    m_peer->Send(PacketWriter::Order(1006).U8(2).Str(text).Done());
}

// Tries the packet as a record change and tells OnQuery whether it was one. A refused change
// returns true as well, so it ends here without an answer and is not searched for among the
// download's queries.
bool OrderTestServer::OnRecordUpdate(const PeerPacket& packet, uint8_t subCode)
{
    const int code = packet.Code();
    // The request's body after the sub-code is the record as the answer carries it.
    const Bytes record(packet.bytes.begin() + std::min<size_t>(5, packet.bytes.size()), packet.bytes.end());
    // The account a record change is of: the first field (bit 0x1) after its mask (a
    // 16-bit one behind the parts byte of an account, else 32 bits); 0 when absent.
    const auto accountOf = [&packet](bool parts) {
        PacketReader body = packet.Body();
        body.U8();
        if (parts)
            body.U8();
        // Without bit 0x1 the word read after the mask belongs to another field, so kAsker is
        // returned in its place.
        const uint32_t mask = parts ? body.U16() : body.U32();
        const uint32_t id = body.U32();
        return body.Ok() && (mask & 0x1) ? id : OrderFlow::kAsker;
    };
    // Accounts and branches are the administrators' to change; the risk records also
    // those of the managers who see the account; a flat out is for whoever trades the
    // account. Any other user's change is not done.
    const bool administration = (code == 1101 && subCode == 2) || (code == 1104 && subCode == 2);
    const bool risk = (code == 1101 && subCode == 3) || ((code == 1105 || code == 1106) && subCode == 2) ||
                      (code == 1106 && subCode == 3);
    if (administration && !AskerMay(Role::Administrator))
        return true;
    if (risk) {
        // A loss control reset carries the account right after the sub-code, with no mask before
        // it; accountOf would take the account for a mask.
        PacketReader reset = packet.Body();
        reset.U8();
        const uint32_t account = code == 1106 && subCode == 3 ? reset.U32() : accountOf(code == 1101);
        if (!AskerMay(Role::Manager) || !AskerSees(account))
            return true;
    }
    if (code == 1101 && subCode == 5) {
        // Flat out: the account's orders canceled and its positions closed at the market.
        PacketReader body = packet.Body();
        // The account must exist and be one the asker trades. A nonzero flag marks the fills as
        // kPanicFill and 0 as kFlatOutFill; the trader id passed on is 0 without a logon.
        body.U8();
        const uint32_t account = body.U32();
        const uint8_t flag = body.U8();
        if (body.Ok() && !AccountsOf(1, account).empty() && AskerTrades(account))
            m_flow.FlatOutAccount(account, Asker() ? Asker()->traderId : 0, flag ? orderflow::kPanicFill : orderflow::kFlatOutFill);
        return true;
    }
    if (code == 1101 && subCode == 2) {
        m_accountDesk.OnAccountUpdate(packet);
        ShareAccounts();
        return true;
    }
    if (code == 1101 && subCode == 3) {
        // Parts byte, main part, u16 0: the account message reads the same.
        KeepChange(1101, accountOf(true), PacketWriter::Order(1001).Raw(record).Done());
        return true;
    }
    if (code == 1104 && subCode == 2) {
        m_accountDesk.OnBranchUpdate(packet);
        return true;
    }
    if (code == 1105 && subCode == 2) {
        // The flow's risk rules get the change before it is kept and pushed, so nobody is told of
        // limits that the server has not been given yet.
        PacketReader body = packet.Body();
        body.U8();
        m_flow.Risk().Update(body);
        KeepChange(1105, accountOf(false), PacketWriter::Order(1005).U8(0).Raw(record).Done());
        return true;
    }
    if (code == 1106 && subCode == 2) {
        KeepChange(1106, accountOf(false), PacketWriter::Order(1006).U8(1).Raw(record).Done());
        return true;
    }
    if (code == 1106 && subCode == 3) {
        PacketReader body = packet.Body();
        body.U8();
        // A reset leaves nothing in the kept changes; the asker just gets a text that confirms it.
        const uint32_t account = body.U32();
        SendRiskText("Loss control of account " + std::to_string(account) + " reset");
        return true;
    }
    return false;
}

void OrderTestServer::OnFirmSwitch(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const uint8_t kind = body.U8();
    // Kinds 2 and 4 set a value without an answer, 1 and 5 read one back. The basis set with 4 is
    // asked for with 5, and the reply goes out under kind 4.
    switch (kind) {
    case 1:
        m_peer->Send(PacketWriter::Order(21).U8(1).F64(m_firmMax).F64(m_firmUsed).Done());
        break;
    case 2:
        m_firmMax = body.F64();
        break;
    case 4:
        m_basis = body.U32();
        break;
    case 5:
        m_peer->Send(PacketWriter::Order(21).U8(4).U32(m_basis).Done());
        break;
    default:
        break;
    }
}

} // namespace testserver
