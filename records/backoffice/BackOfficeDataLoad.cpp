#include "records/backoffice/BackOfficeDataLoad.h"

#include "core/RegularFile.h"
#include "core/text/FileLineProblems.h"
#include "core/text/TypedNumber.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kLoadEveryField = 0xFFFFFFFFu;
// The largest database file opened.
constexpr size_t kMaxDatabaseBytes = size_t{2} << 30;

// A long column goes into an unsigned 32-bit field; a count of shares into a signed
// 32-bit one, never below 0; a byte column into 8 bits; a time in force is one an order
// may hold; a price is a price a record holds (0 to the largest price); an amount (a
// commission, a rebate below 0) any finite number.
enum class LoadKind { Long, Count, Byte, TimeInForce, Text, Amount, Price, DateTime };

// One cell of a row, as its column's kind reads it.
struct LoadCell
{
    int64_t number = 0;
    double real = 0;
    std::string text;
};

template <class Record>
struct LoadColumn
{
    const char* name;
    LoadKind kind;
    void (*set)(Record&, const LoadCell&);
};

// The number of one to `most` digits at the front of `text`, taken off it; nothing when
// the text does not start with a digit or holds more digits there.
std::optional<int> LoadDatePart(std::string_view& text, size_t least, size_t most)
{
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits < least || digits > most)
        return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < digits; ++i)
        value = value * 10 + (text[i] - '0');
    text.remove_prefix(digits);
    return value;
}

// True when `text` starts with `c`, which is taken off it.
bool LoadDateMark(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// "YYYY-MM-DD[ HH:MM[:SS]]" (or "T" between date and time) in local time, read whole:
// a month, day, hour, minute or second of one or two digits, nothing after the last
// ("10:12:00junk", "1O:12:00" are no date-times).
std::optional<int64_t> LoadLocalSeconds(std::string_view text)
{
    std::optional<int> year = LoadDatePart(text, 4, 4), month, day, hour = 0, minute = 0, second = 0;
    if (!year || !LoadDateMark(text, '-') || !(month = LoadDatePart(text, 1, 2)) || !LoadDateMark(text, '-') ||
        !(day = LoadDatePart(text, 1, 2)))
        return std::nullopt;
    if (!text.empty()) {
        if (!LoadDateMark(text, ' ') && !LoadDateMark(text, 'T'))
            return std::nullopt;
        if (!(hour = LoadDatePart(text, 1, 2)) || !LoadDateMark(text, ':') || !(minute = LoadDatePart(text, 1, 2)))
            return std::nullopt;
        if (!text.empty() && (!LoadDateMark(text, ':') || !(second = LoadDatePart(text, 1, 2))))
            return std::nullopt;
        if (!text.empty())
            return std::nullopt;
    }
    // A day the month has: mktime would move "02-31" into March.
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    if (*month < 1 || *month > 12 || *day < 1 || *day > kDays[*month - 1] || (*month == 2 && *day == 29 && !leap) ||
        *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::tm when{};
    when.tm_year = *year - 1900;
    when.tm_mon = *month - 1;
    when.tm_mday = *day;
    when.tm_hour = *hour;
    when.tm_min = *minute;
    when.tm_sec = *second;
    when.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&when);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    // A clock time the day skips (the hour the clocks are put forward) is no time of the
    // day: mktime would move "02:30" to "03:30". Its minute is looked at, which a leap
    // second's ":60" does not move.
    const std::time_t minuteStart = seconds - *second;
    std::tm back{};
    if (!localtime_r(&minuteStart, &back) || back.tm_mday != *day || back.tm_hour != *hour || back.tm_min != *minute)
        return std::nullopt;
    return static_cast<int64_t>(seconds);
}

// A text cell's bytes.
std::string_view LoadCellText(sqlite3_stmt* statement, int index)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    if (!text)
        return {};
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement, index)));
}

// A whole number stored as an integer, as a real without a fraction, or as the text of
// one read whole (PlainWhole: blanks around it at most).
std::optional<int64_t> LoadWholeNumber(sqlite3_stmt* statement, int index, int type)
{
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(statement, index);
    if (type == SQLITE_FLOAT) {
        const double real = sqlite3_column_double(statement, index);
        // Both bounds are exact doubles; the ranges checked later are far inside them.
        if (!(real >= -9.2e18 && real <= 9.2e18) || real != static_cast<double>(static_cast<int64_t>(real)))
            return std::nullopt;
        return static_cast<int64_t>(real);
    }
    if (type != SQLITE_TEXT)
        return std::nullopt;
    return PlainWhole(LoadCellText(statement, index));
}

// A price or an amount stored as a number, or as the text of one read whole: never the
// leading part of a text ("140.2O"), never infinity.
std::string ReadLoadDecimal(sqlite3_stmt* statement, int index, int type, LoadCell& cell)
{
    if (type == SQLITE_TEXT) {
        const std::string_view text = LoadCellText(statement, index);
        return DecimalFieldProblem(text, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
                                   cell.real);
    }
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return "not a number";
    cell.real = sqlite3_column_double(statement, index);
    return std::isfinite(cell.real) ? std::string() : "not a number";
}

// Reads a whole-number cell and checks it against the field it goes into.
std::string ReadLoadWhole(sqlite3_stmt* statement, int index, int type, int64_t low, int64_t high, LoadCell& cell)
{
    const std::optional<int64_t> value = LoadWholeNumber(statement, index, type);
    if (!value)
        return "not a whole number";
    if (*value < low || *value > high)
        return std::to_string(*value) + " out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
    cell.number = *value;
    return {};
}

// Reads one cell; an error text when the value does not fit its kind.
std::string ReadLoadCell(sqlite3_stmt* statement, int index, LoadKind kind, LoadCell& cell)
{
    const int type = sqlite3_column_type(statement, index);
    if (type == SQLITE_NULL)
        return {};
    switch (kind) {
    case LoadKind::Long:
        return ReadLoadWhole(statement, index, type, 0, UINT32_MAX, cell);
    case LoadKind::Count:
        return ReadLoadWhole(statement, index, type, 0, INT32_MAX, cell);
    case LoadKind::Byte:
        return ReadLoadWhole(statement, index, type, 0, UINT8_MAX, cell);
    case LoadKind::TimeInForce: {
        if (std::string error = ReadLoadWhole(statement, index, type, INT16_MIN, INT16_MAX, cell); !error.empty())
            return error;
        return itemOrder::IsTimeInForce(cell.number) ? std::string()
                                                     : std::to_string(cell.number) + " is no time in force";
    }
    case LoadKind::Amount:
        return ReadLoadDecimal(statement, index, type, cell);
    case LoadKind::Price: {
        if (std::string error = ReadLoadDecimal(statement, index, type, cell); !error.empty())
            return error;
        if (const std::string refusal = RangeRefusal(OrderField::HeldPrice, cell.real); !refusal.empty())
            return DecimalText(cell.real) + ": " + refusal;
        return {};
    }
    case LoadKind::Text: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        const int bytes = sqlite3_column_bytes(statement, index);
        cell.text.assign(text ? text : "", text ? static_cast<size_t>(std::min(bytes, 255)) : 0);
        return {};
    }
    case LoadKind::DateTime: {
        if (type == SQLITE_INTEGER)
            cell.number = sqlite3_column_int64(statement, index);
        else if (type == SQLITE_TEXT) {
            const std::optional<int64_t> seconds = LoadLocalSeconds(LoadCellText(statement, index));
            if (!seconds)
                return "not a date-time";
            cell.number = *seconds;
        } else {
            return "not a date-time";
        }
        if (cell.number < 0 || cell.number > UINT32_MAX)
            return "a date-time out of range";
        return {};
    }
    }
    return {};
}

uint32_t LoadU32(const LoadCell& cell) { return static_cast<uint32_t>(cell.number); }
int32_t LoadI32(const LoadCell& cell) { return static_cast<int32_t>(cell.number); }
uint8_t LoadU8(const LoadCell& cell) { return static_cast<uint8_t>(cell.number); }

using LoadOrderColumn = LoadColumn<itemOrder>;
const LoadOrderColumn kOrderColumns[] = {
    {"orderid", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.orderid = LoadU32(c); }},
    {"trid", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.trid = LoadU32(c); }},
    {"accid", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.accid = LoadU32(c); }},
    {"entrid", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.entrid = LoadU32(c); }},
    {"origoid", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.origoid = LoadU32(c); }},
    {"origtkn", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.origtkn = LoadU32(c); }},
    {"brid", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.brid = LoadU32(c); }},
    {"route", LoadKind::Text, [](itemOrder& r, const LoadCell& c) { CopyText(r.route, c.text); }},
    {"bkrsym", LoadKind::Text, [](itemOrder& r, const LoadCell& c) { CopyText(r.bkrsym, c.text); }},
    {"status", LoadKind::Long, [](itemOrder& r, const LoadCell& c) { r.status = LoadU32(c); }},
    {"execnum", LoadKind::Byte, [](itemOrder& r, const LoadCell& c) { r.execnum = LoadU8(c); }},
    {"conftxt", LoadKind::Text, [](itemOrder& r, const LoadCell& c) { CopyText(r.conftxt, c.text); }},
    {"token", LoadKind::Text, [](itemOrder& r, const LoadCell& c) { CopyText(r.token, c.text); }},
    {"qty", LoadKind::Count, [](itemOrder& r, const LoadCell& c) { r.qty = LoadI32(c); }},
    {"lvsqty", LoadKind::Count, [](itemOrder& r, const LoadCell& c) { r.lvsqty = LoadI32(c); }},
    {"cxlqty", LoadKind::Count, [](itemOrder& r, const LoadCell& c) { r.cxlqty = LoadI32(c); }},
    {"secsym", LoadKind::Text, [](itemOrder& r, const LoadCell& c) { CopyText(r.secsym, c.text); }},
    {"exchange", LoadKind::Byte, [](itemOrder& r, const LoadCell& c) { r.exchange = LoadU8(c); }},
    {"price", LoadKind::Price, [](itemOrder& r, const LoadCell& c) { r.price = c.real; }},
    {"stopprice", LoadKind::Price, [](itemOrder& r, const LoadCell& c) { r.stopprice = c.real; }},
    {"trailprice", LoadKind::Price, [](itemOrder& r, const LoadCell& c) { r.trailprice = c.real; }},
    {"askprice", LoadKind::Price, [](itemOrder& r, const LoadCell& c) { r.askprice = c.real; }},
    {"bidprice", LoadKind::Price, [](itemOrder& r, const LoadCell& c) { r.bidprice = c.real; }},
    {"rrno", LoadKind::Text, [](itemOrder& r, const LoadCell& c) { CopyText(r.rrno, c.text); }},
    {"tmforce", LoadKind::TimeInForce, [](itemOrder& r, const LoadCell& c) { r.tmforce = static_cast<int16_t>(c.number); }},
    {"c_date", LoadKind::DateTime, [](itemOrder& r, const LoadCell& c) { r.c_date = LoadU32(c); }},
    {"m_date", LoadKind::DateTime, [](itemOrder& r, const LoadCell& c) { r.m_date = LoadU32(c); }},
};

using LoadTradeColumn = LoadColumn<itemTrade>;
const LoadTradeColumn kTradeColumns[] = {
    {"tradeid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.tradeid = LoadU32(c); }},
    {"trid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.trid = LoadU32(c); }},
    {"accid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.accid = LoadU32(c); }},
    {"entrid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.entrid = LoadU32(c); }},
    {"origacc", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.origacc = LoadU32(c); }},
    {"origtrid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.origtrid = LoadU32(c); }},
    {"origoid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.origoid = LoadU32(c); }},
    {"orderid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.orderid = LoadU32(c); }},
    {"brid", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.brid = LoadU32(c); }},
    {"route", LoadKind::Text, [](itemTrade& r, const LoadCell& c) { CopyText(r.route, c.text); }},
    {"bkrsym", LoadKind::Text, [](itemTrade& r, const LoadCell& c) { CopyText(r.bkrsym, c.text); }},
    {"trtype", LoadKind::Byte, [](itemTrade& r, const LoadCell& c) { r.trtype = LoadU8(c); }},
    {"status", LoadKind::Long, [](itemTrade& r, const LoadCell& c) { r.status = LoadU32(c); }},
    {"execnum", LoadKind::Byte, [](itemTrade& r, const LoadCell& c) { r.execnum = LoadU8(c); }},
    {"conftxt", LoadKind::Text, [](itemTrade& r, const LoadCell& c) { CopyText(r.conftxt, c.text); }},
    {"token", LoadKind::Text, [](itemTrade& r, const LoadCell& c) { CopyText(r.token, c.text); }},
    {"qty", LoadKind::Count, [](itemTrade& r, const LoadCell& c) { r.qty = LoadI32(c); }},
    {"price", LoadKind::Price, [](itemTrade& r, const LoadCell& c) { r.price = c.real; }},
    {"secsym", LoadKind::Text, [](itemTrade& r, const LoadCell& c) { CopyText(r.secsym, c.text); }},
    {"exchange", LoadKind::Byte, [](itemTrade& r, const LoadCell& c) { r.exchange = LoadU8(c); }},
    {"askprice", LoadKind::Price, [](itemTrade& r, const LoadCell& c) { r.askprice = c.real; }},
    {"bidprice", LoadKind::Price, [](itemTrade& r, const LoadCell& c) { r.bidprice = c.real; }},
    {"rrno", LoadKind::Text, [](itemTrade& r, const LoadCell& c) { CopyText(r.rrno, c.text); }},
    {"commision", LoadKind::Amount, [](itemTrade& r, const LoadCell& c) { r.commision = c.real; }},
    {"e_date", LoadKind::DateTime, [](itemTrade& r, const LoadCell& c) { r.e_date = LoadU32(c); }},
    {"c_date", LoadKind::DateTime, [](itemTrade& r, const LoadCell& c) { r.c_date = LoadU32(c); }},
    {"m_date", LoadKind::DateTime, [](itemTrade& r, const LoadCell& c) { r.m_date = LoadU32(c); }},
};

struct CloseLoadDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeLoadStatement
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// What the schema calls `name` ("table", "view", ...); empty when nothing or unreadable.
std::string LoadSchemaKind(sqlite3* db, const char* name)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", -1, &prepared,
                           nullptr) != SQLITE_OK)
        return {};
    std::unique_ptr<sqlite3_stmt, FinalizeLoadStatement> statement(prepared);
    if (sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_step(statement.get()) != SQLITE_ROW)
        return {};
    const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return kind ? kind : "";
}

template <class Record, size_t N>
std::string LoadSelectOf(const LoadColumn<Record> (&columns)[N], const char* table)
{
    std::string sql = "SELECT ";
    for (size_t i = 0; i < N; ++i) {
        if (i)
            sql += ',';
        sql += '[';
        sql += columns[i].name;
        sql += ']';
    }
    return sql + " FROM [" + table + "]";
}

// Reads every row of the table into `staged`; an error text when any step fails.
template <class Record, size_t N>
std::string ReadLoadTable(const std::string& path, const char* table, const LoadColumn<Record> (&columns)[N],
                      std::vector<Record>& staged)
{
    // A pipe or a device in the file's place would hold the open for ever.
    std::string notPlain;
    std::FILE* plain = OpenRegularFile(path, kMaxDatabaseBytes, &notPlain);
    if (!plain)
        return "Cannot open the database " + path + ": " + (notPlain.empty() ? "no such file" : notPlain);
    std::fclose(plain);
    sqlite3* opened = nullptr;
    const int openResult = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, CloseLoadDatabase> db(opened);
    if (openResult != SQLITE_OK)
        return "Cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db.get()) : "out of memory");
    // The file comes from outside: its schema may not run functions or write anything.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    const std::string kind = LoadSchemaKind(db.get(), table);
    if (kind != "table")
        return std::string("Cannot read table ") + table + " of " + path + ": " +
               (kind.empty() ? "no such table" : "it is a " + kind + ", not a table");
    sqlite3_stmt* prepared = nullptr;
    const std::string sql = LoadSelectOf(columns, table);
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK)
        return std::string("Cannot read table ") + table + " of " + path + ": " + sqlite3_errmsg(db.get());
    std::unique_ptr<sqlite3_stmt, FinalizeLoadStatement> statement(prepared);
    int row = 0;
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            return {};
        if (step != SQLITE_ROW)
            return std::string("Cannot read table ") + table + " of " + path + ": " + sqlite3_errmsg(db.get());
        ++row;
        Record record;
        for (size_t i = 0; i < N; ++i) {
            LoadCell cell;
            const std::string error = ReadLoadCell(statement.get(), static_cast<int>(i), columns[i].kind, cell);
            if (!error.empty())
                return std::string("Table ") + table + ", row " + std::to_string(row) + ", column " +
                       columns[i].name + ": " + error;
            columns[i].set(record, cell);
        }
        staged.push_back(record);
    }
}

} // namespace

DataLoadResult LoadBackOfficeOrders(const std::string& path)
{
    DataLoadResult result;
    std::vector<itemOrder> staged;
    result.error = ReadLoadTable(path, "itemOrder", kOrderColumns, staged);
    if (!result.error.empty())
        return result;
    DeleteAllOrders();
    for (const itemOrder& order : staged)
        UpdateOrder(order, kLoadEveryField);
    result.ok = true;
    result.rows = static_cast<int>(staged.size());
    return result;
}

DataLoadResult LoadBackOfficeTrades(const std::string& path)
{
    DataLoadResult result;
    std::vector<itemTrade> staged;
    result.error = ReadLoadTable(path, "itemTrade", kTradeColumns, staged);
    if (!result.error.empty())
        return result;
    DeleteAllTrades();
    for (const itemTrade& trade : staged)
        UpdateTrade(trade, kLoadEveryField);
    result.ok = true;
    result.rows = static_cast<int>(staged.size());
    return result;
}
