#pragma once

#include "tools/testserver/AccountDesk.h"
#include "tools/testserver/ActionLogDesk.h"
#include "tools/testserver/BankDesk.h"
#include "tools/testserver/ConfirmDesk.h"
#include "tools/testserver/HistoryDesk.h"
#include "tools/testserver/OrderDesk.h"
#include "tools/testserver/PositionDesk.h"
#include "tools/testserver/SecurityDesk.h"
#include "tools/testserver/RouteDesk.h"
#include "tools/testserver/DealDesk.h"
#include "tools/testserver/LinkDesk.h"
#include "tools/testserver/SwitchDesk.h"
#include "tools/testserver/TicketDesk.h"
#include "tools/testserver/TraderDesk.h"
#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/SeedFile.h"
#include "tools/testserver/TestPeer.h"

#include <ctime>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace testserver {

// The test order server: accepts its users as the run keeps them, the seed's and those
// the administration added, while open (firm, login and the password scrambled with the
// scrambler's rule in force, as the installation's server does),
// answers the logon with the reply and every tail, echoes heartbeats, names its quote
// server (message 9), takes password changes (1100 sub-code 2) and answers trader
// extension changes (2033) and two-factor codes (2035), and serves the initial download from the seed: each query is
// answered with the records of its scope (one trader's accounts and links, one
// branch's, or the whole firm's for a firm-level user) between progress reports 1 and
// 2, the route files in blocks, the route-id lines, the screen list and screens, the
// server text, the user's mails and the firm-wide switches. It closes on logout.
// Mails sent (2011) are stored, with the sender set to the user logged on, and
// delivered (2010) once to each recipient: at once when logged on, else right after
// the recipient's next logon.
// New orders, cancels, cancel/replaces and range changes (message 1020 sub-codes 3,
// 4, 14, 16 and 17) go to
// its OrderFlow, which answers them; manual closes (1020 sub-code 9) and trades booked
// by hand (1021 sub-code 1) go to its OrderDesk. New orders that the seed's confirm
// rules hold, and their confirms and route changes (1020 sub-codes 10 and 1), go to
// its ConfirmDesk. The download's orders, trades and
// positions are those the flow keeps (from the start, the seed's orders and
// positions), plus as many made-up ones as a test asks for. Ticket queries (1022) go to
// its TicketDesk, which serves the seed's tickets and keeps the symbol list; security
// records (2030, 2004) and the symbol list's requests (2005) go to its SecurityDesk.
// Position changes (1102 sub-code 2) go to its PositionDesk, the action log (2013) to
// its ActionLogDesk. The history reports' queries (1020 sub-code 15, 1021, 1022 and 1102
// sub-code 3) go to its HistoryDesk, which answers them from the seed's dated history.
// The firm-wide switches of message 21 (kinds 6 to 9) go to its SwitchDesk, bank
// accounts (2014) to its BankDesk, and uploaded route files (2018 operation 1) to its
// RouteDesk, which makes them the files served at the next logon. Commission deals
// (1031) go to its DealDesk, which keeps them (a change reaches every user but the
// plain traders); link changes and deletions (1003 sub-codes 2 and 3) to its LinkDesk,
// which keeps the firm's links the download serves. Trader changes (1100
// sub-code 2) other than the user's own new password, and every trader-extension change
// (2033), go to its TraderDesk.
// It serves a firm of several people at once: each connection logs on as its own user,
// and its requests are answered (and its mails sent) as that user's. A change of an
// order, trade, position or account goes to the connection that asked and is pushed to
// every other connection whose user may see the account: its linked traders, the
// managers of its branch (a manager of no branch: the whole firm's) and the
// administrators; a branch's change to the users of that branch, the firm-level ones
// and the administrators. Changes of accounts, branches, their risk records, traders
// and trader extensions are kept for the server's run: the next logon's download
// carries them, and the accounts and traders the administration added; those accounts
// trade as the seed's do. A trader linked to an account gets its records after the link.
// Everything it receives is captured in Peer(), where tests also script extra replies.
class OrderTestServer
{
public:
    explicit OrderTestServer(Seed seed);
    ~OrderTestServer();

    bool Listen(uint16_t port = 0);
    uint16_t Port() const;
    testpeer::TestPeer& Peer() { return *m_peer; }
    const Seed& GetSeed() const { return m_seed; }

    // The quote server the logon reply and message 10 name (127.0.0.1).
    void SetQuoteServerPort(uint16_t port) { m_quotePort = port; }
    // Off: heartbeats go unanswered (a silent server).
    void SetEchoHeartbeats(bool on) { m_echo = on; }
    // The server clock the logon reply carries; 0 (the default) is this computer's now.
    void SetServerTime(std::time_t time) { m_serverTime = time; }
    // The next request with this code is not answered: the server closes instead.
    void CloseOnRequest(int code) { m_closeOn = code; }
    // The verification code a two-factor logon must send (none: every code is refused).
    void SetAuthorizationCode(std::string code) { m_authorizationCode = std::move(code); }
    // The order book keeping, for scripting fills, refusals and odd sequences.
    OrderFlow& Flow() { return m_flow; }
    // The seed's tickets and the untradable symbol list.
    TicketDesk& Tickets() { return m_tickets; }
    // The seed's dated history records, the held answers and the made-up ones.
    HistoryDesk& History() { return m_history; }
    // The action-log records the client reported (2013), oldest first.
    const std::vector<ActionLogDesk::Entry>& ActionLog() const { return m_actionLog.Entries(); }
    // The flat-out and stop-out switches as the client last set them.
    const SwitchDesk& Switches() const { return m_switches; }
    // The firm's bank accounts as the client left them.
    const BankDesk& Banks() const { return m_banks; }
    // The traders and extensions the administration changed.
    const TraderDesk& TraderAdmin() const { return m_traderDesk; }
    // The prices orders fill at (the quote test server's); null: none.
    void SetMarketPrices(IMarketPrices* prices) { m_flow.SetMarketPrices(prices); }
    // Made-up orders, trades and positions of the first account in the scope of the
    // first download that asks for any: the flow keeps them from then on (AddSamples),
    // and every download whose scope holds the account carries them.
    void SetSampleDownload(uint32_t orders, uint32_t trades, uint32_t positions)
    {
        m_sampleOrders = orders, m_sampleTrades = trades, m_samplePositions = positions;
    }
    // Pushes a change of a trader-account link (message 1003) to the client, as the
    // administration does; the seed's link takes the new flags too.
    void SendLinkUpdate(uint32_t traderId, uint32_t accountId, uint32_t flags);
    // Removes a link as the administrator's link screen does, pushed to whom it concerns.
    void RemoveLink(uint32_t traderId, uint32_t accountId) { m_linkDesk.Remove(traderId, accountId); }
    // Sends a loss-control text (message 1006 kind 2), as the server's risk checks do.
    void SendRiskText(const std::string& text);
    // The firm figures message 21 reports (kind 1: maximum and used buying power; kind
    // 4: the unrealized basis); kinds 2 and 4 from the client change them.
    void SetFirmBuyingPower(double maximum, double used) { m_firmMax = maximum, m_firmUsed = used; }
    double FirmMaximum() const { return m_firmMax; }
    uint32_t UnrealizedBasis() const { return m_basis; }
    // The option data of option orders (message 1026 sub-code 1) taken so far: the
    // option symbols as sent ("+" and the option), oldest first.
    const std::vector<std::string>& OptionOrderData() const { return m_optionData; }
    // The user of the last accepted logon; null before.
    const SeedUser* LoggedOnUser() const { return m_lastUser ? &*m_lastUser : nullptr; }
    // The user who logs on with the login as the run keeps him (added, moved, renamed,
    // closed or deleted by the administration); none when he may not log on.
    std::optional<SeedUser> OpenUser(const std::string& login) const { return m_traderDesk.OpenUser(login); }
    // Whether the user may see the account's records (a change of them reaches that
    // user's connections).
    bool SeesAccount(const SeedUser& user, uint32_t account) const;
    // The Ess symbol list (message 2016): sub-code 1 sends it, 2 adds, 3 removes, 4
    // empties it.
    std::vector<std::string>& EssList() { return m_essList; }

private:
    // A seed order as the flow keeps it; its account is the seed's.
    orderflow::Order OrderOf(const SeedOrder& seeded) const;
    // A seed account with the equity and realized P&L its fills have moved so far.
    SeedAccount Current(const SeedAccount& seeded) const;
    // A seed fill as the flow keeps it, executed now.
    orderflow::Trade TradeOf(const SeedFill& fill) const;
    void OnLogon(const testpeer::PeerPacket& packet);
    void OnQuery(const testpeer::PeerPacket& packet);
    void OnRouteConfig(const testpeer::PeerPacket& packet);
    void OnScreenRequest(const testpeer::PeerPacket& packet);
    void OnMailRequest(const testpeer::PeerPacket& packet);
    void OnMailSend(const testpeer::PeerPacket& packet);
    // A mail just stored, to every connection of each recipient logged on.
    void DeliverMail(size_t index);
    // The stored mails the user logged on at the asking connection has not received,
    // looked for among those stored since his last look.
    void CatchUpMails();
    // A link's record: to its trader and everyone who may see its account.
    void PushForLink(const testpeer::Bytes& record, const SeedLink& link);
    // An administrator's link change: pushed, and a changed (or new) link's trader gets
    // what a logon brings of the account after it.
    void OnLinkChange(const testpeer::Bytes& record, const SeedLink& link);
    bool IsRecipient(const SeedUser& user, const std::string& to) const;
    // Whether the mail is delivered to the user: a recipient, but not the writer of a group's mail.
    bool Receives(const SeedUser& user, const SeedMail& mail) const;
    void OnTraderChange(testpeer::PacketReader& body);
    void OnAuthorizationCode(const testpeer::PeerPacket& packet);
    void OnOrderRequest(const testpeer::PeerPacket& packet);
    // Account and branch changes (1101 and 1104 sub-code 2) go to the AccountDesk; the
    // other record updates of the risk screens (1101 sub-code 3, 1105 and 1106 sub-code
    // 2) come back as the changed record; 1106 sub-code 3 with a text. The risk settings
    // (1105) are kept: new orders are checked with them.
    bool OnRecordUpdate(const testpeer::PeerPacket& packet, uint8_t subCode);
    // The user logged on at the connection a handler answers; null outside a handler or
    // before that connection's logon.
    const SeedUser* Asker() const;
    // Sends to the connection that asked (inside a handler) and to every other logged-on
    // connection whose user `concerns` takes; with no connection logged on, to the one
    // the peer chooses.
    void Push(const testpeer::Bytes& packet, const std::function<bool(const SeedUser&)>& concerns);
    // A message of the account (OrderFlow::kAsker: only for the connection that asked).
    void PushForAccount(const testpeer::Bytes& packet, uint32_t account);
    // A trader's record: to that trader, the managers of the trader's branch and the
    // administrators (0: only the connection that asked).
    void PushForTrader(const testpeer::Bytes& packet, uint32_t traderId);
    // A firm-wide change: to every connection logged on.
    void PushToFirm(const testpeer::Bytes& packet);
    bool SeesBranch(const SeedUser& user, uint32_t branch) const;
    // The user's branch as the run keeps it (an administrator may have moved him).
    uint32_t BranchOfUser(const SeedUser& user) const { return m_traderDesk.BranchOf(user.traderId); }
    // An administrator trades every account, a manager those he sees, a trader those
    // linked to him for trading.
    bool TradesAccount(const SeedUser& user, uint32_t account) const;
    // Whether the user logged on at the asking connection has the role (an administrator
    // every one). Without a user: see ServerOwn.
    // A firm administrator: an administrator of no branch with super control.
    enum class Role { Manager, Administrator, FirmAdministrator };
    bool AskerMay(Role role) const;
    // Deals are an administrator's; one of a branch changes the firm's deals and his
    // branch's, no other branch's.
    bool AskerMayChangeBranchDeal(uint32_t branch) const;
    // Rights without a user: the server's own doing (outside any request, a test's
    // script) has every one, and so has a connection without a logon while no one is
    // logged on (a test's bare connection); any other has none.
    bool ServerOwn() const;
    // The asker's right to see or trade the account, by the same rule.
    bool AskerSees(uint32_t account) const;
    bool AskerTrades(uint32_t account) const;
    bool AskerSeesBranch(uint32_t branch) const;
    // A trader's record is seen by that trader and by the managers and administrators who
    // see his branch.
    bool SeesTrader(const SeedUser& user, uint32_t traderId) const;
    bool AskerSeesTrader(uint32_t traderId) const;
    // A link is seen by its trader and by whoever sees its account.
    bool SeesLink(const SeedUser& user, const SeedLink& link) const;
    bool AskerSeesLink(const SeedLink& link) const;
    // The account's branch as kept now (an administrator may have moved it).
    uint32_t BranchOf(uint32_t account) const;
    // A number field of the account's main part as kept now, else `seeded`.
    uint32_t AccountField(uint32_t account, uint32_t bit, uint32_t seeded) const;
    // The risk-record changes (1005, 1006 and the account message of 1101 sub-code 3)
    // kept for the download, pushed first.
    void KeepChange(uint16_t code, uint32_t account, const testpeer::Bytes& packet);
    std::vector<testpeer::Bytes> KeptChanges(uint16_t code, uint32_t account) const;
    // The account's order limits (1105) or loss control (1106) as the download sends
    // them: the seed's record, then the changes kept.
    std::vector<testpeer::Bytes> RiskRecords(uint16_t request, uint32_t account) const;
    // The account as the download sends it: the seed's record (none for an account
    // added since), its main part and equity as kept, and its other changes.
    std::vector<testpeer::Bytes> AccountRecords(uint32_t account) const;
    // The seed's and the administration's accounts the flow may trade, the cash ones
    // apart; again after each account change.
    void ShareAccounts();
    void OnFirmSwitch(const testpeer::PeerPacket& packet);
    void OnEssList(const testpeer::PeerPacket& packet);
    void SendProgress(uint16_t kind, uint16_t value);
    // The records that answer one query.
    void Answer(uint16_t request, uint8_t scope, uint32_t id);
    // The persons (or addresses) of the account, branch and trader changes kept so far,
    // of the download's scope (1: the one of that id; else those of branch `id`, 0 all),
    // after the seed's.
    void SendKeptContacts(bool persons, uint8_t scope, uint32_t id);
    // The accounts of a scope: 1 one account, 2 one branch (0 all), 3 one trader's links;
    // the seed's, then those the administration added.
    std::vector<uint32_t> AccountsOf(uint8_t scope, uint32_t id) const;
    // Those of them the asker sees: a download answers no other.
    std::vector<uint32_t> AccountsAskerSees(uint8_t scope, uint32_t id) const;
    uint32_t Now() const;

    Seed m_seed;
    std::unique_ptr<testpeer::TestPeer> m_peer;
    uint16_t m_quotePort = 0;
    bool m_echo = true;
    std::time_t m_serverTime = 0;
    std::map<int, SeedUser> m_users; // by connection, as each logged on
    std::optional<SeedUser> m_lastUser;
    int m_closeOn = -1;
    std::vector<std::string> m_essList{"AAPL", "MSFT", "SPY"};
    std::map<uint32_t, std::string> m_changedPasswords; // trader id to scrambled password
    std::string m_authorizationCode;
    OrderFlow m_flow;
    OrderDesk m_desk{m_flow};
    ConfirmDesk m_confirmDesk{m_flow, [this](const testpeer::Bytes& packet, uint32_t account) { PushForAccount(packet, account); },
                              [this] { return Now(); }};
    TicketDesk m_tickets{m_seed, [this] { return Now(); }};
    SecurityDesk m_securityDesk{m_seed.securities, m_tickets,
                                [this](const testpeer::Bytes& packet) { m_peer->Send(packet); },
                                [this](const testpeer::Bytes& packet) { PushToFirm(packet); }};
    HistoryDesk m_history{m_seed, [this] { return Now(); }};
    PositionDesk m_positionDesk{m_flow, [this](const testpeer::Bytes& packet, uint32_t account) { PushForAccount(packet, account); },
                                [this] { return Now(); }};
    ActionLogDesk m_actionLog;
    AccountDesk m_accountDesk{[this](const testpeer::Bytes& packet, AccountDesk::Owner owner, uint32_t id) {
        if (owner == AccountDesk::Owner::Account)
            PushForAccount(packet, id);
        else if (owner == AccountDesk::Owner::AccountLimits)
            KeepChange(1105, id, packet);
        else
            Push(packet, [this, id](const SeedUser& user) { return SeesBranch(user, id); });
    }};
    SwitchDesk m_switches{m_seed.flatOut, m_seed.stopOut, [this](const testpeer::Bytes& packet) { PushToFirm(packet); }};
    BankDesk m_banks{m_seed.bankAccounts, [this] { return Now(); },
                     [this](const testpeer::Bytes& packet) {
                         Push(packet, [](const SeedUser& user) { return user.role == "admin"; });
                     }};
    RouteDesk m_routeDesk;
    // Deals are kept by the back office: every user but a plain trader.
    DealDesk m_dealDesk{*m_peer, m_seed.deals,
                        [this](const testpeer::Bytes& packet) {
                            Push(packet, [](const SeedUser& user) { return user.role != "trader"; });
                        },
                        [this](uint32_t branch) { return AskerMayChangeBranchDeal(branch); }};
    LinkDesk m_linkDesk{m_seed.links, [this](const testpeer::Bytes& record, const SeedLink& link) { OnLinkChange(record, link); },
                        [this] { return Now(); }};
    TraderDesk m_traderDesk{m_seed.users, m_changedPasswords,
                            [this](const testpeer::Bytes& packet, uint32_t traderId) { PushForTrader(packet, traderId); },
                            [this] { return Now(); }};
    struct StoredMail
    {
        SeedMail mail;
        uint32_t id;
        uint32_t date;
        std::set<std::string> deliveredTo; // logins
    };
    std::vector<StoredMail> m_sentMails;
    std::map<std::string, size_t> m_mailsLooked; // by login: how many stored mails he has looked through
    std::map<std::pair<uint16_t, uint32_t>, std::vector<testpeer::Bytes>> m_keptChanges; // by code and account
    uint32_t m_sampleOrders = 0;
    uint32_t m_sampleTrades = 0;
    uint32_t m_samplePositions = 0;
    double m_firmMax = 5000000;
    double m_firmUsed = 0;
    uint32_t m_basis = 0;
    std::vector<std::string> m_optionData;
};

} // namespace testserver
