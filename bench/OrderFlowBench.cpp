// The order flow on the client's side, from packets in memory through the order
// connection's dispatch into the records:
//
//   order life - one new order encoded as the new-order request does (message 1020
//                sub-code 3 with every field and the pending copy), then its
//                acknowledgement, "Accept" event, order record, fill event, order
//                record, trade and position decoded and applied. 100,000 orders, each
//                with its own id, over 1,000 symbols; the aim is under 3 microseconds
//                an order. Beside it the decode floor: the same packets read into
//                records on the stack, nothing stored.
//   order life in a firm - the same life, the new order carrying its account's short
//                requirement as the new-order request computes it, in a firm of
//                10,000 accounts of 10 positions each; beside it the same with one
//                account of 10 positions. The account's figures walk only its own
//                positions, so the firm's size should not show.
//   download   - the initial download of 100,000 orders, 100,000 trades and 10,000
//                positions, the positions of one account or spread over 1,000; the aim
//                is at least a million records a second, and at most 0.8 x the fair
//                standard baseline: std::unordered_map kept from pass to pass with the
//                capacity it grew to (as the record containers keep theirs) and a
//                vector per symbol and per account. Beside it the same readers storing
//                straight into the record containers, and into standard hash maps made
//                afresh each pass. Every baseline keeps what the records keep: trades
//                by symbol and by account (with the account's open shares), positions
//                by their whole key (account, type, symbol) and by account.
//
// The packets are written by the test order server's encoders, not by the client's.
#include "bench/Comparison.h"
#include "net/codec/CPkgBuff.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/RecordMap.h"
#include "records/StatusText.h"
#include "records/IssueInfo.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "tools/testserver/PeerPacket.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

constexpr uint32_t kLifeOrders = 100000;
constexpr uint32_t kSymbols = 1000;
constexpr uint32_t kDownloadOrders = 100000;
constexpr uint32_t kDownloadTrades = 100000;
constexpr uint32_t kDownloadPositions = 10000;
constexpr uint32_t kAccount = 1001;
constexpr uint32_t kTrader = 101;
constexpr uint32_t kFirmAccounts = 10000;
constexpr uint32_t kPositionsPerAccount = 10;
constexpr uint32_t kFirmLives = 20000;

// The server's answers to one order, in the order a server sends them.
struct Life
{
    itemOrder order; // as the trading window hands it to the new-order request
    std::vector<Bytes> answers;
};

std::string Symbol(uint32_t n)
{
    std::string symbol = "L";
    symbol.append(std::to_string(n % kSymbols));
    return symbol;
}

// The order connection reads packets in place, so they are kept writable.
std::vector<Life>& Lives()
{
    static std::vector<Life> lives = [] {
        std::vector<Life> all(kLifeOrders);
        for (uint32_t n = 0; n < kLifeOrders; ++n) {
            Life& life = all[n];
            itemOrder& o = life.order;
            o.trid = o.entrid = kTrader;
            o.accid = kAccount;
            o.brid = 1;
            std::strcpy(o.route, "ARCA");
            CopyText(o.secsym, Symbol(n));
            o.status = itemOrder::kBuy;
            o.qty = 100;
            o.price = 10.25;
            o.origtkn = n + 2;

            orderflow::Order server;
            server.id = 5000000 + n;
            server.trader = server.enteredBy = kTrader;
            server.account = kAccount;
            server.token = o.origtkn;
            server.branch = 1;
            server.route = "ARCA";
            server.symbol = Symbol(n);
            server.qty = server.leaves = 100;
            server.price = 10.25;
            server.status = orderflow::kOpen | orderflow::kAccepted | orderflow::kBuy;
            life.answers.push_back(orderflow::Ack(true, server.token, server.id));
            life.answers.push_back(orderflow::Event(server, orderflow::kAccept, 100, 10.25, 1772719623, ""));
            life.answers.push_back(orderflow::OrderRecord(server));
            server.leaves = 0;
            server.status = (server.status & ~orderflow::kOpen) | orderflow::kExecuted;
            life.answers.push_back(orderflow::Event(server, orderflow::kExecute, 100, 10.24, 1772719623, ""));
            life.answers.push_back(orderflow::OrderRecord(server));
            orderflow::Trade trade;
            trade.id = 7000000 + n;
            trade.trader = trade.enteredBy = kTrader;
            trade.account = kAccount;
            trade.order = server.id;
            trade.branch = 1;
            trade.route = "ARCA";
            trade.status = orderflow::kOpen | orderflow::kBuy;
            trade.qty = 100;
            trade.price = 10.24;
            trade.symbol = server.symbol;
            life.answers.push_back(orderflow::TradeRecord(trade));
            orderflow::Position position;
            position.account = kAccount;
            position.symbol = server.symbol;
            position.type = 2;
            position.branch = 1;
            position.shares = static_cast<int32_t>(100 * (n / kSymbols + 1));
            position.avgCost = 10.24;
            life.answers.push_back(orderflow::PositionRecord(position));
        }
        return all;
    }();
    return lives;
}

struct Download
{
    std::vector<Bytes> packets;
    size_t records = 0;
};

// The download with the positions spread over `accounts` accounts (1: all of one).
Download& DownloadPackets(uint32_t accounts)
{
    static std::unordered_map<uint32_t, Download> downloads;
    auto [it, added] = downloads.try_emplace(accounts);
    Download& d = it->second;
    if (added) {
        for (uint32_t n = 0; n < kDownloadOrders; ++n)
            d.packets.push_back(orderflow::OrderRecord(orderflow::SampleOrder(n, kAccount, kTrader, 1)));
        for (uint32_t n = 0; n < kDownloadTrades; ++n)
            d.packets.push_back(orderflow::TradeRecord(orderflow::SampleTrade(n, kAccount, kTrader, 1)));
        for (uint32_t n = 0; n < kDownloadPositions; ++n)
            d.packets.push_back(orderflow::PositionRecord(orderflow::SamplePosition(n, kAccount + n % accounts, 1)));
        d.records = d.packets.size();
    }
    return d;
}

void Prepare()
{
    static const bool ready = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        return true;
    }();
    (void)ready;
    DeleteAllOrders();
    DeleteAllTrades();
    DeleteAllPositions();
}

// A firm of `accounts` accounts from kAccount on, each with 10 positions of which two
// are short against a last price.
void PrepareFirm(uint32_t accounts)
{
    Prepare();
    DeleteAllAccounts();
    for (uint32_t s = 0; s < kPositionsPerAccount; ++s)
        GetIssueInfo(Symbol(s), 1)->last = 10.25;
    for (uint32_t a = 0; a < accounts; ++a) {
        const uint32_t id = kAccount + a;
        Bytes account = PacketWriter::Order(1001).U8(0x01).U16(0x0001).U32(id).Done();
        g_OrderServer.ProcessPackage(account.data());
        for (uint32_t s = 0; s < kPositionsPerAccount; ++s) {
            itemPosition p;
            p.accid = id;
            CopyText(p.secsym, Symbol(s));
            p.type = s < 2 ? itemPosition::kShortType : itemPosition::kMargin;
            p.shares = 100;
            p.avgCost = 10;
            UpdatePosition(p, 0xFFFF);
        }
    }
}

// What the new-order request writes, with the account's short requirement, and the
// pending copy it keeps.
void EncodeNewOrder(itemOrder& order, uint8_t* buffer)
{
    order.lvsqty = order.qty;
    order.status |= itemOrder::kOpen;
    const itemAccount* account = FindAccount(order.accid);
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1020);
    writer.PutByte(3);
    order.Write(writer, 0xFFFFFFFF);
    writer.PutDouble(account ? account->GetShortRequirement() : 0);
    benchmark::DoNotOptimize(writer.Finish());
    AddPendingOrder(order);
}

// One order's life from the new-order request to its position.
void LiveOrder(Life& life, uint8_t* buffer)
{
    itemOrder order = life.order;
    EncodeNewOrder(order, buffer);
    for (Bytes& packet : life.answers)
        g_OrderServer.ProcessPackage(packet.data());
}

void RunLives(benchmark::State& state, const std::function<void()>& prepare)
{
    std::vector<Life>& lives = Lives();
    uint8_t buffer[CPkgBuff::kMaxPacket];
    // A day's orders once before the clock runs: the record pools grow to them, and
    // the timed pass reuses their slots as a running session does.
    prepare();
    for (Life& life : lives)
        LiveOrder(life, buffer);
    prepare();
    size_t n = 0;
    for (auto _ : state) {
        if (n == lives.size()) {
            state.PauseTiming();
            prepare();
            n = 0;
            state.ResumeTiming();
        }
        LiveOrder(lives[n++], buffer);
    }
    const itemOrder* last = FindOrder(5000000 + static_cast<uint32_t>(n - 1));
    if (!last || last->lvsqty != 0 || GetPendingOrderCount() != 0 || GetTradeCount() != static_cast<int>(n))
        state.SkipWithError("the order's life did not end executed, traded and without its pending copy");
    bench::SetUnits(state, 1);
}

void OrderLifeOurs(benchmark::State& state)
{
    RunLives(state, Prepare);
}

template <uint32_t Accounts>
void OrderLifeInFirm(benchmark::State& state)
{
    RunLives(state, [] { PrepareFirm(Accounts); });
    const itemAccount* account = FindAccount(kAccount);
    if (!account || account->GetShortRequirement() != 1.5 * 2 * 100 * 10.25)
        state.SkipWithError("the account's short requirement is not its own two shorts");
    DeleteAllAccounts();
}

// The same packets read into records on the stack: nothing stored, nobody told.
void OrderLifeDecodeOnly(benchmark::State& state)
{
    const std::vector<Life>& lives = Lives();
    uint8_t buffer[CPkgBuff::kMaxPacket];
    size_t n = 0;
    for (auto _ : state) {
        const Life& life = lives[n++ % lives.size()];
        itemOrder order = life.order;
        CPkgBuff writer;
        writer.Init(buffer, 0);
        writer.PutShort(1020);
        writer.PutByte(3);
        order.Write(writer, 0xFFFFFFFF);
        writer.PutDouble(0);
        benchmark::DoNotOptimize(writer.Finish());
        for (const Bytes& packet : life.answers) {
            CPkgBuff reader;
            reader.Attach(packet.data(), 4);
            const uint16_t code = static_cast<uint16_t>(packet[2] | packet[3] << 8);
            if (code == 1002) {
                itemPosition p;
                benchmark::DoNotOptimize(p.Read(reader));
                continue;
            }
            reader.GetByte();
            if (code == 1020) {
                itemOrder o;
                benchmark::DoNotOptimize(o.Read(reader));
            } else if (code == 1021) {
                itemTrade t;
                benchmark::DoNotOptimize(t.Read(reader));
            } else if (code == 1023) {
                itemOrderEvent e;
                benchmark::DoNotOptimize(e.Read(reader));
            } else {
                benchmark::DoNotOptimize(reader.GetInt());
            }
        }
    }
    bench::SetUnits(state, 1);
}

void DownloadOurs(benchmark::State& state, uint32_t accounts)
{
    Download& download = DownloadPackets(accounts);
    // One download before the clock runs, as every contender gets: the first touch of
    // fresh memory (a page fault per page, dear on a virtual machine) is the same for
    // all and would otherwise decide the figure.
    Prepare();
    for (Bytes& packet : download.packets)
        g_OrderServer.ProcessPackage(packet.data());
    for (auto _ : state) {
        state.PauseTiming();
        Prepare();
        state.ResumeTiming();
        for (Bytes& packet : download.packets)
            g_OrderServer.ProcessPackage(packet.data());
    }
    if (GetOrderCount() != static_cast<int>(kDownloadOrders) || GetTradeCount() != static_cast<int>(kDownloadTrades) ||
        GetPositionCount() != static_cast<int>(kDownloadPositions))
        state.SkipWithError("the download did not store every record");
    bench::SetUnits(state, static_cast<double>(download.records));
}

template <class Stores>
void ReadAll(const std::vector<Bytes>& packets, Stores& stores)
{
    for (const Bytes& packet : packets) {
        CPkgBuff reader;
        reader.Attach(packet.data(), 4);
        const uint16_t code = static_cast<uint16_t>(packet[2] | packet[3] << 8);
        if (code == 1002) {
            itemPosition p;
            const uint32_t mask = p.Read(reader);
            stores.Position(p, mask);
            continue;
        }
        reader.GetByte();
        if (code == 1020) {
            itemOrder o;
            const uint32_t mask = o.Read(reader);
            stores.Order(o, mask);
        } else {
            itemTrade t;
            const uint32_t mask = t.Read(reader);
            stores.Trade(t, mask);
        }
    }
}

// A position's whole key: account, type, symbol.
struct PositionKey
{
    uint32_t account;
    uint8_t type;
    std::string symbol;

    explicit PositionKey(const itemPosition& p) : account(p.accid), type(p.type), symbol(p.secsym) {}
    bool operator==(const PositionKey&) const = default;
};

struct PositionKeyHash
{
    size_t operator()(const PositionKey& key) const
    {
        return std::hash<std::string_view>()(key.symbol) ^ (size_t(key.account) * 0x9E3779B97F4A7C15ull + key.type);
    }
};

// The same key as one string of bytes.
std::string PositionKeyText(const itemPosition& p)
{
    std::string key(reinterpret_cast<const char*>(&p.accid), sizeof p.accid);
    key += static_cast<char>(p.type);
    key += p.secsym;
    return key;
}

// What the records keep beside each trade: the account's list of its trades with the
// totals of their open shares (the account's figures read these instead of walking).
struct AccountTradeList
{
    std::vector<itemTrade*> trades;
    int64_t openShares = 0;

    void Add(itemTrade* trade)
    {
        trades.push_back(trade);
        if (trade->IsOpen())
            openShares += trade->qty;
    }
};

// The record containers as the records build them (32768 buckets for orders, trades
// and positions, growing with their count), with the same indexes, the readers storing
// straight into them: no dispatch, no pending copies.
struct RecordBucketStores
{
    RecordMap<itemOrder> orders{32768};
    RecordMap<itemTrade> trades{32768};
    std::unordered_map<std::string, std::vector<itemTrade*>> tradesBySymbol;
    std::unordered_map<uint32_t, AccountTradeList> tradesByAccount;
    RecordMap<itemPosition> positions{32768};
    std::unordered_map<std::string, itemPosition*> positionsByKey;

    void Order(const itemOrder& o, uint32_t mask) { orders.Store(static_cast<int32_t>(o.orderid), o, mask, itemOrder::Layout()); }
    void Trade(const itemTrade& t, uint32_t mask)
    {
        if (itemTrade* stored = trades.Find(static_cast<int32_t>(t.tradeid))) {
            stored->Copy(t, mask);
        } else if (itemTrade* added = trades.Insert(static_cast<int32_t>(t.tradeid), t)) {
            tradesBySymbol[added->secsym].push_back(added);
            tradesByAccount[added->accid].Add(added);
        }
    }
    void Position(const itemPosition& p, uint32_t mask)
    {
        std::string key = PositionKeyText(p);
        if (auto found = positionsByKey.find(key); found != positionsByKey.end()) {
            found->second->Copy(p, mask);
            return;
        }
        if (itemPosition* added = positions.Insert(static_cast<int32_t>(p.accid), p))
            positionsByKey.emplace(std::move(key), added);
    }
    size_t PositionCount() const { return positionsByKey.size(); }
};

// The same records and indexes in the standard hash maps: orders and trades by id,
// trades by symbol and by account, positions by their whole key and by account (the
// records walk one account's positions without the others'). Without `ByAccount` the
// two account indexes are left out, as this baseline first stood.
template <bool ByAccount>
struct StandardStores
{
    std::unordered_map<uint32_t, itemOrder> orders;
    std::unordered_map<uint32_t, itemTrade> trades;
    std::unordered_multimap<std::string, itemTrade*> tradesBySymbol;
    std::unordered_map<uint32_t, AccountTradeList> tradesByAccount;
    std::unordered_map<PositionKey, itemPosition, PositionKeyHash> positions;
    std::unordered_multimap<uint32_t, itemPosition*> positionsByAccount;

    void Order(const itemOrder& o, uint32_t mask)
    {
        auto [it, added] = orders.try_emplace(o.orderid, o);
        if (!added)
            it->second.Copy(o, mask);
    }
    void Trade(const itemTrade& t, uint32_t mask)
    {
        auto [it, added] = trades.try_emplace(t.tradeid, t);
        if (added) {
            tradesBySymbol.emplace(t.secsym, &it->second);
            if constexpr (ByAccount)
                tradesByAccount[t.accid].Add(&it->second);
        } else {
            it->second.Copy(t, mask);
        }
    }
    void Position(const itemPosition& p, uint32_t mask)
    {
        auto [it, added] = positions.try_emplace(PositionKey(p), p);
        if (!added)
            it->second.Copy(p, mask);
        else if constexpr (ByAccount)
            positionsByAccount.emplace(p.accid, &it->second);
    }
    size_t PositionCount() const { return positions.size(); }
};

// The fair standard baseline: the same records and indexes in std::unordered_map, kept
// from pass to pass with the capacity they grew to, as the record containers keep
// theirs, and a vector per symbol and per account (no node per trade in the by-symbol
// index). Between passes every map and list is emptied in place: the buckets and the
// vectors' room stay.
struct KeptStandardStores
{
    std::unordered_map<uint32_t, itemOrder> orders;
    std::unordered_map<uint32_t, itemTrade> trades;
    std::unordered_map<std::string, std::vector<itemTrade*>> tradesBySymbol;
    std::unordered_map<uint32_t, AccountTradeList> tradesByAccount;
    std::unordered_map<PositionKey, itemPosition, PositionKeyHash> positions;
    std::unordered_map<uint32_t, std::vector<itemPosition*>> positionsByAccount;

    KeptStandardStores()
    {
        orders.reserve(kDownloadOrders);
        trades.reserve(kDownloadTrades);
        positions.reserve(kDownloadPositions);
    }
    void Order(const itemOrder& o, uint32_t mask)
    {
        auto [it, added] = orders.try_emplace(o.orderid, o);
        if (!added)
            it->second.Copy(o, mask);
    }
    void Trade(const itemTrade& t, uint32_t mask)
    {
        auto [it, added] = trades.try_emplace(t.tradeid, t);
        if (!added) {
            it->second.Copy(t, mask);
            return;
        }
        tradesBySymbol[t.secsym].push_back(&it->second);
        tradesByAccount[t.accid].Add(&it->second);
    }
    void Position(const itemPosition& p, uint32_t mask)
    {
        auto [it, added] = positions.try_emplace(PositionKey(p), p);
        if (!added)
            it->second.Copy(p, mask);
        else
            positionsByAccount[p.accid].push_back(&it->second);
    }
    size_t PositionCount() const { return positions.size(); }
    // Empties every record and index, keeping the buckets and the lists' room.
    void Empty()
    {
        orders.clear();
        trades.clear();
        positions.clear();
        for (auto& [symbol, list] : tradesBySymbol)
            list.clear();
        for (auto& [account, list] : tradesByAccount) {
            list.trades.clear();
            list.openShares = 0;
        }
        for (auto& [account, list] : positionsByAccount)
            list.clear();
    }
};

void DownloadKept(benchmark::State& state, uint32_t accounts)
{
    const Download& download = DownloadPackets(accounts);
    KeptStandardStores stores;
    ReadAll(download.packets, stores); // untimed, as for ours
    for (auto _ : state) {
        state.PauseTiming();
        stores.Empty();
        state.ResumeTiming();
        ReadAll(download.packets, stores);
    }
    if (stores.PositionCount() != kDownloadPositions || stores.orders.size() != kDownloadOrders ||
        stores.trades.size() != kDownloadTrades)
        state.SkipWithError("the baseline did not store every record");
    bench::SetUnits(state, static_cast<double>(download.records));
}

// The readers of the download storing into fresh containers; making and freeing them
// is left out of the time, as the record containers' reset is.
template <class Stores>
void DownloadInto(benchmark::State& state, uint32_t accounts)
{
    const Download& download = DownloadPackets(accounts);
    ReadAll(download.packets, *std::make_unique<Stores>()); // untimed, as for ours
    for (auto _ : state) {
        state.PauseTiming();
        auto stores = std::make_unique<Stores>();
        state.ResumeTiming();
        ReadAll(download.packets, *stores);
        state.PauseTiming();
        if (stores->PositionCount() != kDownloadPositions)
            state.SkipWithError("the baseline did not store every position");
        stores.reset();
        state.ResumeTiming();
    }
    bench::SetUnits(state, static_cast<double>(download.records));
}

} // namespace

int main(int argc, char** argv)
{
    const auto fixed = [](benchmark::internal::Benchmark* b) { b->Iterations(kLifeOrders); };
    bench::Compare({"orders/life:100000_orders", "order", "", {}},
                   {"encode 1020/3 + pending copy, then 1024, 1023, 1020/1, 1023, 1020/1, 1021/1, 1002 "
                    "through the order connection's dispatch into the records",
                    OrderLifeOurs},
                   {{"the same packets encoded and read into records on the stack (decode floor)",
                     OrderLifeDecodeOnly}},
                   fixed);
    const auto firm = [](benchmark::internal::Benchmark* b) { b->Iterations(kFirmLives); };
    bench::Compare({"orders/life_in_firm:10000_accounts_x_10_positions", "order", "", {}},
                   {"the order's life with its short requirement, 10,000 accounts of 10 positions",
                    OrderLifeInFirm<kFirmAccounts>},
                   {{"the same with one account of 10 positions", OrderLifeInFirm<1>}}, firm);
    const auto few = [](benchmark::internal::Benchmark* b) { b->Iterations(20)->Unit(benchmark::kMillisecond); };
    for (const uint32_t accounts : {1u, 1000u}) {
        const std::string name = "orders/download:210000_records/position_accounts:" + std::to_string(accounts);
        const auto bind = [accounts](void (*body)(benchmark::State&, uint32_t)) {
            return [accounts, body](benchmark::State& state) { body(state, accounts); };
        };
        bench::Compare({name, "download", "record", {}},
                       {"order connection dispatch + readers + record containers", bind(DownloadOurs)},
                       {{"fair: std::unordered_map kept with its grown capacity, a vector per symbol and per account",
                         bind(DownloadKept)},
                        {"readers storing straight into the record containers and their indexes (no dispatch)",
                         bind(DownloadInto<RecordBucketStores>)},
                        {"readers storing into std::unordered_map / unordered_multimap with the same indexes",
                         bind(DownloadInto<StandardStores<true>>)},
                        {"the same standard maps without the account indexes (trades, positions by account)",
                         bind(DownloadInto<StandardStores<false>>)}},
                       few);
    }
    return bench::RunAll(argc, argv);
}
