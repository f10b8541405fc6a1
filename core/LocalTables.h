/*
 * Describes eleven tables as compile-time data: each LocalTable ties the SQL text that opens a
 * table to an open type and a view of one column array. The arrays must stand before the constants
 * that refer to them, and "using enum" lets their rows say Text for LocalColumnType::Text. A
 * column's place in its array is its binding position, so adding, removing or moving a row shifts
 * the ones behind it.
 */
#pragma once

#include <span>

// The tables of the local database as its recordset classes declare them: the
// default SQL of each class and its columns in binding order. Column names are the
// database's own, "Commision" included. Text columns hold up to 255 characters.

enum class LocalColumnType { Text, Long, Double, Byte, DateTime };
// The two kinds follow DAO: a table-type recordset opens one base table directly, while a dynaset
// can also come from a query.
enum class LocalOpenType { Table, Dynaset };

struct LocalColumn
{
    const char* name;
    LocalColumnType type;
};

struct LocalTable
{
    // Either a bracketed table name or a whole SELECT statement, so code that builds SQL from it
    // has to tell the two apart.
    const char* defaultSql;
    LocalOpenType openType;
    // Views the array without copying it. The length comes from the array itself: kIDConfig gives
    // 2, and a new row needs no count changed here.
    std::span<const LocalColumn> columns;
};

namespace LocalTables {

using enum LocalColumnType;

inline constexpr LocalColumn kGenConfig[] = {{"id", Text}, {"subid", Text}, {"content", Text}};

// Here qty stands before price, while kLOA has price before qty, so the order of one cannot be
// reused for the other.
inline constexpr LocalColumn kBasketOrders[] = {
    {"origoid", Long}, {"editstatus", Text}, {"trid", Long},        {"accid", Long},      {"orderid", Long},
    {"flag", Long},    {"secsym", Text},     {"route", Text},       {"qty", Long},        {"price", Double},
    {"stopprice", Double}, {"trailprice", Double}, {"timeinforce", Long}, {"broker", Text}, {"logtime", Long}};

// c_date is Long here and in kTrader but DateTime in the three kRpt arrays, so take a column's
// type from its own table, not from its name.
inline constexpr LocalColumn kBranch[] = {{"Add1_id", Long}, {"brid", Long}, {"c_date", Long}, {"flag", Long},
                                          {"m_date", Long},  {"mPer_ID", Long}, {"name", Text}, {"note", Text},
                                          {"short", Text},   {"status", Long}};

inline constexpr LocalColumn kMsg[] = {{"flag", Long},   {"mFr", Text},   {"mid", Long},  {"mTitle", Text},
                                       {"mTo", Text},    {"prior", Byte}, {"s_date", Long}, {"txt1", Text},
                                       {"txt2", Text},   {"txt3", Text},  {"txt4", Text}};

inline constexpr LocalColumn kLOA[] = {{"trid", Long},   {"accid", Long},  {"orderid", Long}, {"flag", Long},
                                       {"secsym", Text}, {"route", Text},  {"price", Double}, {"qty", Long},
                                       {"logtime", Long}, {"note", Text},  {"entrid", Long},  {"origoid", Long},
                                       {"origtkn", Long}};

inline constexpr LocalColumn kSpecialMaintain[] = {
    {"secsym", Text}, {"LongReq", Double}, {"ShortReq", Double}, {"flag", Long}};

// Date is declared as Text in spite of its name, not as DateTime.
inline constexpr LocalColumn kIDConfig[] = {{"Date", Text}, {"BasketOrderID", Long}};

inline constexpr LocalColumn kTrader[] = {{"trid", Long},    {"tracno", Text}, {"name", Text},   {"PWD", Text},
                                          {"brid", Long},    {"type", Long},   {"status", Long}, {"per_id", Long},
                                          {"add1_id", Long}, {"add2_id", Long}, {"c_date", Long}, {"m_date", Long},
                                          {"note", Text}};

// Buy, Short and Limit are Text in this array and the two below, although Price is Double.
inline constexpr LocalColumn kRptTickets[] = {
    {"brshort", Text}, {"Buy", Text},       {"c_date", DateTime}, {"Commision", Double}, {"e_date", DateTime},
    {"exchange", Text}, {"execnum", Byte},  {"Limit", Text},      {"mtype", Byte},       {"Orderid", Long},
    {"Price", Double}, {"qty", Long},       {"route", Text},      {"rrno", Text},        {"secsym", Text},
    {"Short", Text},   {"solicit", Text},   {"staccid", Text},    {"stentrid", Text},    {"sttrid", Text},
    {"ticketid", Long}, {"bkrsym", Text},   {"StatusBit", Long}};

inline constexpr LocalColumn kRptTrades[] = {
    {"tradeid", Long},  {"sttrid", Text},      {"staccid", Text},   {"stentrid", Text},   {"storigacc", Text},
    {"storigtrid", Text}, {"origoid", Long},   {"orderid", Long},   {"brshort", Text},    {"route", Text},
    {"bkrsym", Text},   {"rrno", Text},        {"Buy", Text},       {"Short", Text},      {"mtype", Byte},
    {"Limit", Text},    {"solicit", Text},     {"execnum", Byte},   {"qty", Long},        {"Price", Double},
    {"secsym", Text},   {"exchange", Text},    {"Commision", Double}, {"bidprice", Double}, {"askprice", Double},
    {"c_date", DateTime}, {"e_date", DateTime}, {"ststatus", Text}, {"StatusBit", Long}};

// Has 29 columns like kRptTrades, but in another order and not the same set: cxlqty and lvsqty are
// only here, tradeid and ststatus only there.
inline constexpr LocalColumn kRptOrders[] = {
    {"askprice", Double}, {"bidprice", Double}, {"bkrsym", Text},   {"brshort", Text},   {"Buy", Text},
    {"c_date", DateTime}, {"cxlqty", Long},     {"exchange", Text}, {"execnum", Byte},   {"Limit", Text},
    {"lvsqty", Long},     {"m_date", DateTime}, {"mtype", Byte},    {"orderid", Long},   {"origoid", Long},
    {"Price", Double},    {"qty", Long},        {"route", Text},    {"rrno", Text},      {"secsym", Text},
    {"Short", Text},      {"solicit", Text},    {"staccid", Text},  {"Status", Text},    {"stentrid", Text},
    {"stopprice", Double}, {"sttrid", Text},    {"trailer", Double}, {"StatusBit", Long}};

} // namespace LocalTables

// One declaration per recordset class, named as the class.
inline constexpr LocalTable RecordSetGenConfig{"[GenConfig]", LocalOpenType::Table, LocalTables::kGenConfig};
inline constexpr LocalTable rstBasketOrder{"[mBasketOrders]", LocalOpenType::Dynaset, LocalTables::kBasketOrders};
inline constexpr LocalTable rstbranch{"[mbranch]", LocalOpenType::Dynaset, LocalTables::kBranch};
// The one entry whose text is a full statement. A DAO table-type recordset takes a table name, so
// this one has to be a Dynaset.
inline constexpr LocalTable rstmsg{"select * from mMsg", LocalOpenType::Dynaset, LocalTables::kMsg};
inline constexpr LocalTable rstmLOA{"[mLOA]", LocalOpenType::Table, LocalTables::kLOA};
inline constexpr LocalTable rstSpecialMaintain{"[RSKMaintain]", LocalOpenType::Table, LocalTables::kSpecialMaintain};
inline constexpr LocalTable rstIDConfig{"[IDConfig]", LocalOpenType::Dynaset, LocalTables::kIDConfig};
inline constexpr LocalTable rstmTrader{"[mtrader]", LocalOpenType::Table, LocalTables::kTrader};
inline constexpr LocalTable rstRptTicket{"[rpttickets]", LocalOpenType::Table, LocalTables::kRptTickets};
inline constexpr LocalTable rstRptTrade{"[rpttrades]", LocalOpenType::Table, LocalTables::kRptTrades};
inline constexpr LocalTable rstRptOrder{"[rptOrders]", LocalOpenType::Table, LocalTables::kRptOrders};
