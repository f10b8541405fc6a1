/*
 * Builds one fixed day of tickets, trades and master data in the global record stores for the
 * upload writer tests. Compact rows are turned into records by MakeTicket and StoreTrade, and
 * StoreDay puts the whole day in, master data first. The market timer must be set beforehand,
 * because the times in the rows are market clock times that At converts. ClearDay empties the same
 * stores again. The rows are tied to golden files and to expected values in the tests, so changing
 * a row means changing those too.
 */
#pragma once

#include "core/time/TimeHelper.h"
#include "records/IssueLists.h"
#include "records/itemAccount.h"
#include "records/itemDeal.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "tests/records/OrderServerPacket.h"
#include "tests/support/FixedText.h"

#include <ctime>
#include <string>
#include <vector>

// The day the clearing upload golden files were written from: tickets and trades of
// accounts 501 ("ACC501") and 502 ("ACC502") and of the unknown account 999, traded by
// "alice" (7) on 2026-03-05 of the market clock, with a deal charge of 1.00.
namespace uploaddata {

// Ticket status bits.
inline constexpr uint32_t B = 1u << 6, SH = 1u << 7, C = 1u << 8, M = 1u << 9, K = 1u << 10, SO = 1u << 15,
                          FX = 1u << 21, CL = 1u << 22, TR = 1u << 24;
// Trade status bits.
inline constexpr uint32_t OPEN = 1u << 0, TTR = 1u << 24;

// Converts a market clock time of March 2026 to a time stamp through the market timer. The day can
// be given to reach a neighbouring date: At(16, 0, 0, 4) is the afternoon before.
inline std::time_t At(int hour, int minute, int second = 0, int day = 5)
{
    return GetMarketTimer().MakeTime(2026, 3, day, hour, minute, second);
}

// One ticket as a row of plain values. Rows are filled by position, so moving a field here shifts
// the values in the rows of the tests as well.
struct TicketSpec
{
    // Tickets with the same order number belong together, as 110, 111 and 112 do under order 1010.
    // A trade number of 0 names no trade.
    uint32_t id, order, trade, account;
    const char* symbol;
    char exchange;
    const char* route;
    const char* broker;
    uint32_t status;
    int32_t qty;
    // The fee may be negative: ticket 114 carries -0.20.
    double price, commission, fee;
    int hour, minute, second;
    const char* rrno = "";
};

// One trade as a row, also filled by position. The order differs from a ticket row: there is no
// exchange, the rrno stands before the time, and there are no seconds.
struct TradeSpec
{
    uint32_t id, order, account;
    const char* symbol;
    const char* route;
    const char* broker;
    uint32_t status;
    int32_t qty;
    double price, commission;
    const char* rrno;
    int hour, minute;
    const char* confirmation = "";
};

inline itemTicket MakeTicket(const TicketSpec& s)
{
    itemTicket t;
    t.ticketid = s.id;
    t.orderid = s.order;
    t.tradeid = s.trade;
    t.accid = s.account;
    // The trader that StoreMasterData creates as "alice".
    t.trid = 7;
    PutFixedText(t.secsym, s.symbol);
    t.exchange = static_cast<uint8_t>(s.exchange);
    PutFixedText(t.route, s.route);
    PutFixedText(t.bkrsym, s.broker);
    t.status = s.status;
    t.qty = s.qty;
    t.price = s.price;
    t.commission = s.commission;
    t.ecnFee = s.fee;
    t.e_date = static_cast<uint32_t>(At(s.hour, s.minute, s.second));
    // A second time of the ticket, equal to the execution time unless the caller changes it before
    // storing.
    t.serverWord3 = t.e_date;
    PutFixedText(t.serverText, s.rrno);
    return t;
}

// Stores the tickets so that the store yields them in the order given (a new ticket
// goes to the head of the store's list).
inline void StoreTickets(const std::vector<itemTicket>& tickets)
{
    for (auto it = tickets.rbegin(); it != tickets.rend(); ++it)
        UpdateTicket(*it, 0xFFFFFFFF);
}

// Builds the trade and stores it at once. Repeated calls therefore put trades in forwards, unlike
// StoreTickets, which walks its list backwards.
inline void StoreTrade(const TradeSpec& s)
{
    itemTrade t;
    t.tradeid = s.id;
    t.orderid = s.order;
    t.accid = s.account;
    PutFixedText(t.secsym, s.symbol);
    PutFixedText(t.route, s.route);
    PutFixedText(t.bkrsym, s.broker);
    t.status = s.status;
    t.qty = s.qty;
    t.price = s.price;
    t.commision = s.commission;
    PutFixedText(t.rrno, s.rrno);
    PutFixedText(t.conftxt, s.confirmation);
    t.e_date = static_cast<uint32_t>(At(s.hour, s.minute));
    // With the full mask each field counts as given, zeros and empty texts included.
    UpdateTrade(t, 0xFFFFFFFF);
}

// Goes in as a server packet rather than through a store call; mask 0x0003 stands for the id and
// the name.
inline void StoreAccount(uint32_t id, const char* name)
{
    Process(testpeer::PacketWriter::Order(1001).U8(0x01).U16(0x0003).U32(id).Str(name).Done());
}

// The accounts, the trader, the deal and the untradable symbol of the day.
inline void StoreMasterData()
{
    // Account 999 is left out on purpose of the day: ticket 116 and trade 5016 name it and so meet
    // the unknown account case.
    StoreAccount(501, "ACC501");
    StoreAccount(502, "ACC502");
    itemTrader* trader = CreateTrader(7);
    PutFixedText(trader->login, "alice");
    itemDeal* deal = FindOrCreateDeal(0);
    deal->limitAdjust = 1.0;
    deal->marketAdjust = 1.0;
    // Ticket 115 and trade 9115 are in this symbol.
    GetIssueLists().AddUntradable("XYZ");
}

// The rows stand in the order the store is to yield them, which is not the order of time: 103
// comes before the earlier 101 and 102.
inline std::vector<TicketSpec> DayTickets()
{
    // Tickets 101 to 103 lie just below, at and just above a price of 5.00. Tickets 110 to 112
    // share one order with three prices and commissions. Tickets 130 and 131 share an order and a
    // second, one selling short 200 and one closing 100.
    return {
        {103, 1003, 0, 501, "CSCO", 'Q', "INET", "", B | C | SO, 100, 5.01, 1.00, 0, 9, 33, 0},
        {101, 1001, 0, 501, "AAPL", 'Q', "INET", "", B | C, 100, 4.99, 1.00, 0, 9, 31, 0, "ab"},
        {102, 1002, 0, 501, "BAC", 'Q', "INET", "", B | C | M, 100, 5.00, 1.00, 0, 9, 32, 0, "1234"},
        {104, 1004, 0, 501, "DELL", 'Q', "INET", "", SH | K, 200, 20.5, 2.00, 3.00, 9, 34, 0},
        {105, 1005, 0, 501, "+ABCD", 'Q', "INET", "", SH | M | K, 10, 1.25, 1.50, 0, 9, 35, 0},
        {106, 1006, 0, 501, "F", 'N', "DOT", "", B, 100, 10, 1.00, 0, 9, 36, 0},
        {107, 1007, 0, 501, "GE", 'N', "INET", "", CL | FX, 100, 12.25, 2.00, 0.25, 9, 37, 0},
        {108, 1008, 0, 501, "MSFT", 'Q', "ISLD", "NSDQ ", B, 100, 400.5, 1.00, 0, 9, 38, 0},
        {109, 1009, 0, 501, "AMD", 'Q', "INET", "", B | TR, 100, 150, 1.00, 0, 9, 39, 0},
        {110, 1010, 0, 501, "INTC", 'Q', "INET", "", B, 100, 30.1, 1.00, 0, 9, 40, 0},
        {111, 1010, 0, 501, "INTC", 'Q', "INET", "", B, 200, 30.2, 3.50, 0, 9, 40, 5},
        {112, 1010, 0, 501, "INTC", 'Q', "INET", "", B, 50, 30.3, 2.00, 0, 9, 40, 10},
        {113, 1013, 0, 501, "ORCL", 'Q', "INET", "", B, 100, 60, 0.80, 0, 9, 41, 0},
        {114, 1014, 0, 501, "PFE", 'Q', "INET", "", B, 100, 25, 1.00, -0.20, 9, 42, 0},
        {115, 1015, 9115, 501, "XYZ", 'Q', "MMKR", "", B, 100, 8, 1.00, 0, 9, 43, 0},
        {116, 1016, 0, 999, "T", 'N', "INET", "", B, 100, 18, 1.00, 0, 9, 44, 0},
        {117, 1017, 0, 502, "KO", 'N', "INET", "", CL | C, 100, 60, 1.00, 0, 9, 45, 0},
        {118, 1018, 0, 501, "ZERO", 'Q', "INET", "", B, 0, 1, 1.00, 0, 9, 46, 0},
        {119, 1019, 0, 501, "ABZZT", 'Q', "INET", "", B, 100, 10, 1.00, 0, 9, 47, 0},
        {121, 1021, 0, 501, "+IBMAB", 'Q', "INET", "", B | CL, 5, 2.5, 1.25, 0, 9, 48, 0},
        {130, 1030, 0, 501, "WMT", 'Q', "INET", "", SH, 200, 100, 2.50, 0, 9, 50, 0},
        {131, 1030, 0, 501, "WMT", 'Q', "INET", "", CL, 100, 100, 1.00, 0, 9, 50, 0},
    };
}

inline std::vector<TradeSpec> DayTrades()
{
    // Trades meet their tickets through the order number: 5030 with 300 shares answers to tickets
    // 130 and 131, 200 plus 100. Trades 6050 and 7001 have orders without a ticket, and 5060 lacks
    // the open bit. Trade 9115 is also named directly by ticket 115, and its confirmation text
    // feeds the inside route field.
    return {
        {5001, 1004, 501, "DELL", "INET", "", OPEN, 200, 20.5, 9.99, "R1", 9, 34},
        {5008, 1008, 501, "MSFT", "ISLD", "NSDQ ", OPEN | B, 100, 400.5, 0, "", 9, 38},
        {5009, 1009, 501, "AMD", "INET", "", OPEN | B | TTR, 100, 150, 0, "", 9, 39},
        {5016, 1016, 999, "T", "INET", "", OPEN | B, 100, 18, 0, "", 9, 44},
        {5017, 1017, 502, "KO", "INET", "", OPEN | C, 100, 60, 0, "", 9, 45},
        {5021, 1021, 501, "+IBMAB", "INET", "", OPEN | B, 5, 2.5, 0, "", 9, 48},
        {5030, 1030, 501, "WMT", "INET", "", OPEN, 300, 100, 0, "ab12345", 9, 50},
        {5060, 1060, 501, "CNCL", "INET", "", B, 100, 10, 0, "", 9, 51},
        {5061, 1061, 501, "ABZZT", "INET", "", OPEN | B, 100, 10, 0, "", 9, 52},
        {6050, 1050, 501, "SBUX", "SOES", "KNGT", OPEN | B, 100, 90, 1.0, "", 9, 56},
        {7001, 1040, 501, "HD", "INET", "", OPEN | B | C, 100, 300, 12.5, "", 9, 55},
        {9115, 1015, 501, "XYZ", "MMKR", "", OPEN | B, 100, 8, 0, "", 9, 43, "AB1234XY"},
    };
}

inline void StoreDay()
{
    StoreMasterData();
    // Gathered first so that one ticket can be altered before it is stored. Index 1 is ticket 101,
    // which holds as long as the rows of DayTickets keep their order.
    std::vector<itemTicket> tickets;
    for (const TicketSpec& spec : DayTickets())
        tickets.push_back(MakeTicket(spec));
    // The comma layout's second time of one ticket falls on the day before.
    tickets[1].serverWord3 = static_cast<uint32_t>(At(16, 0, 0, 4));
    StoreTickets(tickets);
    for (const TradeSpec& spec : DayTrades())
        StoreTrade(spec);
}

// Empties the stores StoreDay fills, the untradable list included. It must run while the record
// layer is still installed.
inline void ClearDay()
{
    DeleteAllTickets();
    DeleteAllTrades();
    DeleteAllAccounts();
    DeleteAllTraders();
    DeleteAllDeals();
    GetIssueLists().ClearUntradable();
}

} // namespace uploaddata
