#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

// A user the test order server accepts, and its trader record.
struct SeedUser
{
    std::string login;
    std::string password;
    std::string role; // "trader", "manager" or "admin"
    uint32_t traderId = 0;
    uint32_t branchId = 0; // 0 = firm level
    std::string name;
    uint32_t personId = 0;
    int32_t agreement = 0;  // trader extension: agreement state
    int32_t quoteFeed = 0;  // trader extension: quote feed bits
    bool hasExtension = false;
    // Trader rights beyond the role's: bit 10 sends to market-maker routes, bit 6 (super
    // control) adds traders and gives any right.
    static constexpr uint32_t kRightMMRoute = 1u << 10;
    static constexpr uint32_t kRightSuperControl = 1u << 6;
    uint32_t rights = 0;
    // The flag word as the administration last set it; none: made from the role and
    // the rights.
    std::optional<uint32_t> flagWord;

    // The trader flag word: the one set, else open, the role, the quote rights, a
    // changed password and the rights given.
    uint32_t Flags() const;
};

struct SeedBranch
{
    uint32_t id = 0;
    std::string shortName;
    uint32_t status = 1; // 0 close, 1 open, 3 deleted
    double limit = 0;
    uint32_t personId = 0;
    uint32_t addressId = 0;
    std::string name;
};

struct SeedPerson
{
    uint32_t id = 0;
    uint32_t ownerId = 0; // branch
    char kind = 0;
    std::string first, last, email;
};

struct SeedAddress
{
    uint32_t id = 0;
    uint32_t ownerId = 0; // branch
    std::string city, state, zip, street;
};

struct SeedAccount
{
    // The flag of a house account, whose sub-accounts name it as their bank account.
    static constexpr uint32_t kBankAccountFlag = 1u << 21;

    uint32_t id = 0;
    std::string name;
    uint32_t branchId = 0;
    uint32_t flags = 0; // status and kind bits
    uint32_t personId = 0;
    uint32_t addressId = 0;
    std::string note;
    // A sub-account's house account name (sent with the alert block); empty: none.
    std::string bankAccount;
    bool hasEquity = false;
    double openBuyingPower = 0, currentBuyingPower = 0, initialMargin = 0, openEquity = 0;
    // The live figures an equity line may add: open leverage, equity, realized P&L.
    // Without them the equity (which the live equity builds on) is the open equity and
    // nothing is realized; only the leverage is then left unsent.
    bool hasLiveFigures = false;
    double leverage = 0, equity = 0, realized = 0;
    // The code part sent with the equity block: account code, member code (0: none).
    char accountCode = 'I', memberCode = 0;
    bool hasRisk = false;
    uint32_t riskFlags = 0, sharesPerOrder = 0, dollarsPerOrder = 0, sharesPerDay = 0;
    bool hasLoss = false;
    uint32_t lossFlags = 0;
    double totalMaxLoss = 0, positionMaxLoss = 0;
};

struct SeedLink
{
    uint32_t traderId = 0;
    uint32_t accountId = 0;
    uint32_t flags = 0;
    uint32_t dealId = 0;
};

// A commission deal the order server holds at start (message 1031 kind 1); -1 leaves a
// value to the default deal.
struct SeedDealRoute
{
    std::string route;
    double perTicket = -1;
    double perExecution = -1;
    double perShareTaking = -1;
    double perShareAdding = -1;
};

struct SeedDeal
{
    uint32_t id = 0;
    std::string name;
    uint32_t defaultDeal = 0;
    double ratePerShare = -1;
    double baseComm = -1;
    double maxComm = -1;
    std::vector<SeedDealRoute> routes;
};

// A position the order server holds at start; its opening shares and price are its
// shares and average cost unless the seed gives them.
struct SeedPosition
{
    uint32_t accountId = 0;
    std::string symbol;
    uint8_t type = 0; // 1 cash, 2 margin, 3 short
    int32_t shares = 0;
    double avgCost = 0;
    double realized = 0;
    bool hasOpening = false; // else the opening shares and price are the shares and cost
    int32_t initShares = 0;
    double initPrice = 0;
};

// An order the order server holds at start, as its order record carries it.
struct SeedOrder
{
    uint32_t id = 0;
    uint32_t traderId = 0;
    uint32_t accountId = 0;
    std::string route;
    std::string symbol;
    uint32_t status = 0; // status word bits
    int32_t qty = 0;
    int32_t leaves = 0;
    int32_t canceled = 0;
    double price = 0;
    double stopPrice = 0;  // a trailing percentage as a fraction
    double trailPrice = 0; // a trailing amount
    int16_t timeInForce = -1; // DAY
    uint32_t rangeKind = 0;
    uint32_t rangeStatus = 0;
    double high = 0;
    double low = 0;
    // Entered this many days before the server's start (a working GTC order of an
    // earlier day); 0: at the start.
    int enteredDaysBack = 0;
};

// One execution of a seeded order, in the download of trades from the start: its
// trader, account, route, symbol and side are the order's.
struct SeedFill
{
    uint32_t tradeId = 0;
    uint32_t orderId = 0;
    int32_t shares = 0;
    double price = 0;
    int liquidity = -1; // 1 added, 0 removed, -1 not reported
};

// A clearing ticket the order server holds, sent when the back office asks for the
// tickets of an account or a branch (1022 sub-code 2).
struct SeedTicket
{
    uint32_t id = 0;
    uint32_t traderId = 0;
    uint32_t accountId = 0;
    std::string route;
    std::string symbol;
    uint32_t status = 0; // status word bits
    int32_t qty = 0;
    double price = 0;
    double commission = 0;
    double ecnFee = 0;
    int32_t liquidity = 0; // sent with its status bit only
    uint32_t orderId = 0;
    uint32_t tradeId = 0;
};

// A security record the order server answers a symbol's query (2030) with.
struct SeedSecurity
{
    std::string symbol;
    char marketCode = 0;
    uint32_t flags = 0; // the record's attribute bits
    int32_t shortableSize = 0;
    int32_t tierSize = 0;
};

// New orders of the trader for at least this many shares wait for an administrator's
// confirmation.
struct SeedConfirmRule
{
    uint32_t traderId = 0;
    int32_t minimumShares = 0;
};

struct SeedRouteRule
{
    std::string name, letters;
    uint8_t liquidity = 0, listedSwap = 0;
};

struct SeedScreen
{
    uint16_t number = 0;
    std::string name;
    std::string data;
};

struct SeedBankAccount
{
    uint32_t id = 0;
    std::string number, description;
};

struct SeedMail
{
    std::string from, to, title, text;
};

// A dated record of the order server's history, answered to the history reports'
// queries: `daysBack` days before the server's today at `minute` of the day.
struct SeedHistory
{
    enum class Kind
    {
        Order,
        Trade,
        Ticket,
        Position,
    };
    Kind kind = Kind::Order;
    int daysBack = 0;
    int minute = 0;
    std::string token; // orders and trades
    SeedOrder order;
    SeedTicket ticket;
    // A trade: id, order, trader, account, route, symbol, side bits, shares, price.
    SeedTicket trade;
    // A position: account, symbol, type, opening shares and price, shares, average cost.
    SeedPosition position;
    int32_t initShares = 0;
    double initPrice = 0;
};

// The firm the test servers serve, read from a plain text file that people edit:
//
//   # comment
//   firm     DEMO
//   #        login  password  role     id   branch  name
//   user     alice  alice1    trader   101  1       Alice Archer
//   routeid  1:ARCA
//
// Fields are separated by blanks; the last field named "..." is the rest of the line.
// The keywords and their fields are listed in res/demo-seed.txt.
struct Seed
{
    std::string firm;
    std::vector<SeedUser> users;
    std::vector<std::string> routeIdLines; // "id:name", sent with the route files
    std::vector<SeedBranch> branches;
    std::vector<SeedPerson> persons;
    std::vector<SeedAddress> addresses;
    std::vector<SeedAccount> accounts;
    std::vector<SeedDeal> deals;
    std::vector<SeedLink> links;
    std::vector<SeedPosition> positions;
    std::vector<SeedOrder> orders;
    std::vector<SeedFill> fills;
    std::vector<SeedTicket> tickets;
    std::vector<SeedHistory> history;
    std::vector<SeedSecurity> securities;
    std::vector<SeedConfirmRule> confirmRules;
    std::vector<SeedRouteRule> routeRules;
    std::string routeFile;    // the regular route table's text
    std::string cfdRouteFile; // the CFD route table's text
    std::vector<SeedScreen> screens;
    std::vector<SeedBankAccount> bankAccounts;
    std::vector<SeedMail> mails;
    std::string serverText;
    uint8_t flatOut = 0;
    uint8_t stopOut = 0;

    const SeedUser* FindUser(const std::string& login) const;
    const SeedUser* FindUserById(uint32_t id) const;
    SeedAccount* FindAccount(uint32_t id);
    const SeedAccount* FindAccount(uint32_t id) const;
    const SeedSecurity* FindSecurity(const std::string& symbol) const;
    const SeedDeal* FindDeal(uint32_t id) const;
    // The price the books hold each stock at: the average cost of its positions,
    // weighted by their shares.
    std::map<std::string, double> BookPrices() const;
    // The price each stock starts the day at, near what the seed says it traded at: its
    // book price, or for a stock no one holds the mean price of its fills, moved just far
    // enough that no limit or stop order the seed leaves open is marketable at the start
    // (the last a cent either side of it as its quote); a stock only orders name starts
    // between them.
    std::map<std::string, double> StartPrices() const;
};

// Reads a seed; false with `error` naming the file's line when it cannot be used.
bool ParseSeed(const std::string& text, Seed& seed, std::string& error);
bool LoadSeedFile(const std::string& path, Seed& seed, std::string& error);

} // namespace testserver
