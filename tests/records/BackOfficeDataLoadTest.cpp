// The back-office data load over SQLite files made here.
#include "records/backoffice/BackOfficeDataLoad.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/support/FakeClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

#include <sys/stat.h>

namespace backofficedataload_test {

// Builds small SQLite files, loads them into the global order and trade stores, and checks both
// the stored values and the exact error texts. A successful load replaces the contents of its own
// store; a failed one must leave them alone, which the tests prove with records seeded beforehand,
// order 77 and trade 88. Database creates or extends one file in a temporary directory, so tests
// that need a fresh table remove the file first. Expected times depend on the time zone in force
// during the load.
constexpr const char* kOrderTable =
    "CREATE TABLE itemOrder (orderid INTEGER, trid INTEGER, accid INTEGER, entrid INTEGER, origoid INTEGER, "
    "origtkn INTEGER, brid INTEGER, route TEXT, bkrsym TEXT, status INTEGER, execnum INTEGER, conftxt TEXT, "
    "token TEXT, qty INTEGER, lvsqty INTEGER, cxlqty INTEGER, secsym TEXT, exchange INTEGER, price REAL, "
    "stopprice REAL, trailprice REAL, askprice REAL, bidprice REAL, rrno TEXT, tmforce INTEGER, c_date, m_date)";
// The three date columns have no declared type, so SQLite keeps text as text and integers as
// integers there. A typed column converts what it can: the text '99999999999' in a REAL column is
// stored as a number, while '12abc' in an INTEGER column stays text and reaches the loader as
// such.
constexpr const char* kTradeTable =
    "CREATE TABLE itemTrade (tradeid INTEGER, trid INTEGER, accid INTEGER, entrid INTEGER, origacc INTEGER, "
    "origtrid INTEGER, origoid INTEGER, orderid INTEGER, brid INTEGER, route TEXT, bkrsym TEXT, trtype INTEGER, "
    "status INTEGER, execnum INTEGER, conftxt TEXT, token TEXT, qty INTEGER, price REAL, secsym TEXT, "
    "exchange INTEGER, askprice REAL, bidprice REAL, rrno TEXT, commision REAL, e_date, c_date, m_date)";

// Starts each test with empty stores apart from order 77. That order is the witness: it has to
// vanish after a load that succeeds and survive one that fails.
class BackOfficeDataLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Date-time text is read as local time, so the expected seconds hold only in a fixed zone.
        // The call to tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        DeleteAllOrders();
        DeleteAllTrades();
        itemOrder kept;
        kept.orderid = 77;
        kept.trid = 101;
        UpdateOrder(kept, 0xFFFFFFFFu);
    }
    void TearDown() override
    {
        DeleteAllOrders();
        DeleteAllTrades();
    }

    // Runs the statements on backoffice.db and returns its path. An existing file is opened again
    // with its tables and rows, so a second call adds to the first, and a repeated CREATE TABLE
    // would fail. The connection is closed before returning, so the loader opens a finished file.
    // A failing statement is reported with its text, but the rest still run.
    std::string Database(const std::vector<std::string>& statements)
    {
        const std::string path = dir.filePath("backoffice.db").toStdString();
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        for (const std::string& sql : statements)
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
        return path;
    }

    // Counts by visiting the store, which gives a figure independent of the row count that the
    // load reports.
    static int OrderCount()
    {
        int count = 0;
        ForEachOrder([&](itemOrder&) { ++count; });
        return count;
    }

    QTemporaryDir dir;
};

} // namespace backofficedataload_test

using namespace backofficedataload_test;

TEST_F(BackOfficeDataLoad, TwoOrdersReplaceTheStore)
{
    // The three rows differ in how they give the time: text with a blank, text with a T, and text
    // with a one-digit hour and no seconds. The first row's m_date is already a number of seconds
    // and is taken unchanged.
    const std::string path = Database(
        {kOrderTable,
         "INSERT INTO itemOrder VALUES (1, 101, 1001, 101, 0, 5, 1, 'ARCA', 'B', 3, 0, 'ok', 'T1', 100, 100, 0, "
         "'ABCDEFGHIJKLMNOPQRSTUVWXYZABCD', 78, 12.5, 0, 0, 12.6, 12.4, 'RR1', 1, '2026-03-05 09:30:00', 1772703060)",
         "INSERT INTO itemOrder (orderid, trid, secsym, c_date) VALUES (2, 101, 'IBM', '2026-03-05T10:00:00')",
         "INSERT INTO itemOrder (orderid, trid, secsym, c_date, tmforce) VALUES (3, 101, 'IBM', '2026-03-05 9:30', -8)"});
    const DataLoadResult result = LoadBackOfficeOrders(path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.rows, 3);
    EXPECT_EQ(OrderCount(), 3);
    // The seeded order is gone: the load replaces the store instead of merging into it.
    EXPECT_EQ(FindOrder(77), nullptr);
    const itemOrder* first = FindOrder(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextOf(first->secsym), "ABCDEFGHIJKLMNOPQRSTUVWXY"); // cut to the field
    EXPECT_EQ(TextOf(first->route), "ARCA");
    EXPECT_EQ(first->tmforce, 1);
    // 09:30 UTC on that day. Row 3 gives the same value from '9:30', and row 2 is 1800 seconds
    // later at 10:00.
    EXPECT_EQ(first->c_date, 1772703000u);
    EXPECT_EQ(first->m_date, 1772703060u);
    EXPECT_EQ(FindOrder(2)->c_date, 1772704800u);
    EXPECT_EQ(FindOrder(3)->c_date, 1772703000u);
    EXPECT_EQ(FindOrder(3)->tmforce, -8);
}

// Every cell is read as its kind: a day the month has, a price from 0 to the largest
// price, a share count from 0, a time in force an order may hold. What is none of these
// is refused naming the table, the row and the column, and the store stays as it was;
// the bounds themselves are taken.
TEST_F(BackOfficeDataLoad, EachCellIsReadAsItsKindOrRefused)
{
    // The common end of the price refusals. Both bounds belong to the range, as the case with an
    // ask price of 0 and a bid price of 9999999999 shows.
    const std::string price = "Price must be from 0 to 9999999999.";
    const struct
    {
        // Chooses the table, the loader and the store that is checked for this case.
        bool trades;
        const char* values; // "(column, ...) VALUES (...)" after the table's id
        std::string error;  // the end of the message; empty: taken
    } cases[] = {
        {false, "(orderid, c_date) VALUES (1, '2026-02-31 10:12:00')", "row 1, column c_date: not a date-time"},
        {false, "(orderid, m_date) VALUES (1, '2026-02-29')", "row 1, column m_date: not a date-time"},
        {false, "(orderid, c_date) VALUES (1, '2026-04-31 10:12')", "row 1, column c_date: not a date-time"},
        {false, "(orderid, c_date) VALUES (1, '2024-02-29 10:12:00')", ""},
        {false, "(orderid, price) VALUES (1, 99999999999)", "row 1, column price: 99999999999: " + price},
        {false, "(orderid, price) VALUES (1, '99999999999')", "row 1, column price: 99999999999: " + price},
        {false, "(orderid, stopprice) VALUES (1, -5)", "row 1, column stopprice: -5: " + price},
        {false, "(orderid, trailprice) VALUES (1, -0.01)", "row 1, column trailprice: -0.01: " + price},
        {false, "(orderid, askprice, bidprice) VALUES (1, 0, 9999999999)", ""},
        {false, "(orderid, tmforce) VALUES (1, -9)", "row 1, column tmforce: -9 is no time in force"},
        {false, "(orderid, tmforce) VALUES (1, -32768)", "row 1, column tmforce: -32768 is no time in force"},
        {false, "(orderid, tmforce) VALUES (1, -5)", ""}, // MOC
        {false, "(orderid, tmforce) VALUES (1, 390)", ""},
        {false, "(orderid, qty) VALUES (1, -5)", "row 1, column qty: -5 out of range (0 to 2147483647)"},
        {false, "(orderid, cxlqty) VALUES (1, -1)", "row 1, column cxlqty: -1 out of range (0 to 2147483647)"},
        {true, "(tradeid, price) VALUES (1, 99999999999)", "row 1, column price: 99999999999: " + price},
        {true, "(tradeid, bidprice) VALUES (1, -5)", "row 1, column bidprice: -5: " + price},
        {true, "(tradeid, e_date) VALUES (1, '2026-02-31 10:12:00')", "row 1, column e_date: not a date-time"},
        {true, "(tradeid, qty) VALUES (1, -5)", "row 1, column qty: -5 out of range (0 to 2147483647)"},
        {true, "(tradeid, commision, price) VALUES (1, -2.5, 0)", ""}, // a rebate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        // Without this the second pass would find the table already there and its CREATE TABLE
        // would fail.
        QFile::remove(dir.filePath("backoffice.db"));
        // What the stores held before: a load that fails leaves it.
        itemOrder keptOrder;
        // Seeded anew in each pass, because a case that is taken replaces the store and so removes
        // the record left by the pass before.
        keptOrder.orderid = 77;
        UpdateOrder(keptOrder, 0xFFFFFFFFu);
        itemTrade keptTrade;
        keptTrade.tradeid = 88;
        UpdateTrade(keptTrade, 0xFFFFFFFFu);
        const std::string table = c.trades ? "itemTrade" : "itemOrder";
        // The first case becomes "INSERT INTO itemOrder (orderid, c_date) VALUES (1, '2026-02-31
        // 10:12:00')".
        const std::string path =
            Database({c.trades ? kTradeTable : kOrderTable, "INSERT INTO " + table + " " + c.values});
        const DataLoadResult result = c.trades ? LoadBackOfficeTrades(path) : LoadBackOfficeOrders(path);
        if (c.error.empty()) {
            EXPECT_TRUE(result.ok) << result.error;
            continue;
        }
        EXPECT_FALSE(result.ok);
        // The whole message is compared here, so the table, row and column must all be right.
        EXPECT_EQ(result.error, "Table " + table + ", " + c.error);
        // The two finders return unrelated pointer types, so both are cast to give the conditional
        // a single type.
        EXPECT_NE(c.trades ? static_cast<const void*>(FindTrade(88)) : static_cast<const void*>(FindOrder(77)), nullptr);
    }
}

// A date-time is a clock time the workstation's day has: the half hour the clocks skip
// when they are put forward is refused, never moved an hour on; the minutes around it,
// and a leap second, are taken.
TEST_F(BackOfficeDataLoad, AClockTimeTheDaySkipsIsRefused)
{
    // Replaces the UTC zone of SetUp. On 8 March 2026 New York goes from 02:00 straight to 03:00,
    // so 01:59 and 03:00 are only 60 seconds apart in the expected values, and 02:30 exists again
    // a day later.
    ScopedTimeZone zone{"America/New_York"};
    const struct
    {
        const char* when;
        uint32_t seconds; // 0: refused
    } cases[] = {
        {"2026-03-08 02:30:00", 0},
        {"2026-03-08 02:00", 0},
        {"2026-03-08 01:59:00", 1772953140u},
        {"2026-03-08 03:00:00", 1772953200u},
        {"2026-03-09 02:30:00", 1773037800u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        QFile::remove(dir.filePath("backoffice.db"));
        const std::string path = Database(
            {kOrderTable, std::string("INSERT INTO itemOrder (orderid, c_date) VALUES (1, '") + c.when + "')"});
        const DataLoadResult result = LoadBackOfficeOrders(path);
        // For a skipped time the message is the same as for text that is no date at all.
        if (!c.seconds) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, "Table itemOrder, row 1, column c_date: not a date-time");
            continue;
        }
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_NE(FindOrder(1), nullptr);
        EXPECT_EQ(FindOrder(1)->c_date, c.seconds);
    }
    // Declared inside the life of the New York zone, so the two are undone in reverse order.
    ScopedTimeZone utc{"UTC"};
    QFile::remove(dir.filePath("backoffice.db"));
    const std::string path =
        Database({kOrderTable, "INSERT INTO itemOrder (orderid, c_date) VALUES (1, '2026-03-05 10:12:60')"});
    const DataLoadResult result = LoadBackOfficeOrders(path);
    ASSERT_TRUE(result.ok) << result.error;
    // Second 60 of 10:12 is stored as 10:13:00.
    EXPECT_EQ(FindOrder(1)->c_date, 1772705580u);
}

// Goes through faulty files and cells and expects a refusal with the store untouched. Since no
// case may succeed, the order seeded once in SetUp serves them all.
TEST_F(BackOfficeDataLoad, FailuresLeaveTheStoreAsItWas)
{
    // Several numbers are chosen so that plain narrowing would hide the fault: 4294967297 and
    // -4294967295 both become 1 in 32 unsigned bits, and 256 becomes 0 in a byte. The text 1e999
    // overflows to infinity. For the view, replace(13, 9, "source") swaps the table name that
    // follows the 13 characters of "CREATE TABLE ", and a view then takes the expected name over a
    // table with a valid row.
    const struct
    {
        const char* name;
        std::vector<std::string> statements;
        const char* error; // the end of the message
    } cases[] = {
        {"missing table", {"CREATE TABLE other (x)"}, ": no such table"},
        {"missing column", {"CREATE TABLE itemOrder (orderid INTEGER)"}, ": no such column: trid"},
        {"bad date-time", {kOrderTable, "INSERT INTO itemOrder (orderid, c_date) VALUES (1, 'yesterday')"},
         "Table itemOrder, row 1, column c_date: not a date-time"},
        // A date-time is read whole: a letter in its hour, or anything after its seconds.
        {"a letter in the hour", {kOrderTable, "INSERT INTO itemOrder (orderid, c_date) VALUES (1, '2026-03-04 1O:12:00')"},
         "Table itemOrder, row 1, column c_date: not a date-time"},
        {"more after the seconds", {kOrderTable, "INSERT INTO itemOrder (orderid, m_date) VALUES (1, '2026-03-04 10:12:00junk')"},
         "Table itemOrder, row 1, column m_date: not a date-time"},
        {"a date and a blank", {kOrderTable, "INSERT INTO itemOrder (orderid, c_date) VALUES (1, '2026-03-04 ')"},
         "Table itemOrder, row 1, column c_date: not a date-time"},
        {"a year of five digits", {kOrderTable, "INSERT INTO itemOrder (orderid, c_date) VALUES (1, '20260-03-04')"},
         "Table itemOrder, row 1, column c_date: not a date-time"},
        {"a signed month", {kOrderTable, "INSERT INTO itemOrder (orderid, c_date) VALUES (1, '2026-+3-04')"},
         "Table itemOrder, row 1, column c_date: not a date-time"},
        {"a time in force past 16 bits", {kOrderTable, "INSERT INTO itemOrder (orderid, tmforce) VALUES (1, 99999)"},
         "Table itemOrder, row 1, column tmforce: 99999 out of range (-32768 to 32767)"},
        {"a time in force below 16 bits", {kOrderTable, "INSERT INTO itemOrder (orderid, tmforce) VALUES (1, -32769)"},
         "Table itemOrder, row 1, column tmforce: -32769 out of range (-32768 to 32767)"},
        {"an id past 32 bits", {kOrderTable, "INSERT INTO itemOrder (orderid) VALUES (1), (4294967297)"},
         "Table itemOrder, row 2, column orderid: 4294967297 out of range (0 to 4294967295)"},
        {"a negative id", {kOrderTable, "INSERT INTO itemOrder (orderid) VALUES (-4294967295)"},
         "Table itemOrder, row 1, column orderid: -4294967295 out of range (0 to 4294967295)"},
        {"a quantity past 31 bits", {kOrderTable, "INSERT INTO itemOrder (orderid, qty) VALUES (1, 3000000000)"},
         "Table itemOrder, row 1, column qty: 3000000000 out of range (0 to 2147483647)"},
        {"digits and letters", {kOrderTable, "INSERT INTO itemOrder (orderid, qty) VALUES (1, '12abc')"},
         "Table itemOrder, row 1, column qty: not a whole number"},
        {"a letter for a byte", {kOrderTable, "INSERT INTO itemOrder (orderid, exchange) VALUES (1, 'x')"},
         "Table itemOrder, row 1, column exchange: not a whole number"},
        {"a fraction", {kOrderTable, "INSERT INTO itemOrder (orderid, lvsqty) VALUES (1, 1.9)"},
         "Table itemOrder, row 1, column lvsqty: not a whole number"},
        {"a byte past 255", {kOrderTable, "INSERT INTO itemOrder (orderid, execnum) VALUES (1, 256)"},
         "Table itemOrder, row 1, column execnum: 256 out of range (0 to 255)"},
        // A price is read whole, never by its leading part.
        {"a price with a letter", {kOrderTable, "INSERT INTO itemOrder (orderid, price) VALUES (1, '140.2O')"},
         "Table itemOrder, row 1, column price: \"140.2O\" is not a number"},
        {"a decimal comma", {kOrderTable, "INSERT INTO itemOrder (orderid, stopprice) VALUES (1, '0,500')"},
         "Table itemOrder, row 1, column stopprice: \"0,500\" is not a number"},
        {"a grouped price", {kOrderTable, "INSERT INTO itemOrder (orderid, price) VALUES (1, '1,000')"},
         "Table itemOrder, row 1, column price: \"1,000\" is not a number"},
        {"a no-break space", {kOrderTable, "INSERT INTO itemOrder (orderid, price) VALUES (1, char(160) || '12')"},
         "Table itemOrder, row 1, column price: \"<no-break space>12\" is not a number"},
        {"nan", {kOrderTable, "INSERT INTO itemOrder (orderid, bidprice) VALUES (1, 'nan')"},
         "Table itemOrder, row 1, column bidprice: \"nan\" is not a number"},
        {"infinity", {kOrderTable, "INSERT INTO itemOrder (orderid, askprice) VALUES (1, 1e999)"},
         "Table itemOrder, row 1, column askprice: not a number"},
        {"an empty price", {kOrderTable, "INSERT INTO itemOrder (orderid, trailprice) VALUES (1, '')"},
         "Table itemOrder, row 1, column trailprice: empty"},
        {"a blob", {kOrderTable, "INSERT INTO itemOrder (orderid, price) VALUES (1, x'3132')"},
         "Table itemOrder, row 1, column price: not a number"},
        {"a view of the name",
         {std::string(kOrderTable).replace(13, 9, "source"), "INSERT INTO source (orderid) VALUES (1)",
          "CREATE VIEW itemOrder AS SELECT * FROM source"},
         ": it is a view, not a table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case brings its own table definition, so the file of the case before has to go.
        QFile::remove(dir.filePath("backoffice.db"));
        const DataLoadResult result = LoadBackOfficeOrders(Database(c.statements));
        EXPECT_FALSE(result.ok);
        // Only the end is compared, since some of the expected texts leave out how the message
        // begins.
        EXPECT_TRUE(result.error.ends_with(c.error)) << result.error;
        EXPECT_NE(FindOrder(77), nullptr);
    }
    const std::string broken = dir.filePath("broken.db").toStdString();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load opens the file.
    std::ofstream(broken) << "not a database at all, just text that is long enough to be read";
    EXPECT_FALSE(LoadBackOfficeOrders(broken).ok);
    // No file of this name was made, so this covers a missing database, as opposed to an
    // unreadable one.
    EXPECT_FALSE(LoadBackOfficeOrders(dir.filePath("none.db").toStdString()).ok);
    EXPECT_NE(FindOrder(77), nullptr);
}

TEST_F(BackOfficeDataLoad, WholeNumbersStoredAsRealsOrTextAreRead)
{
    // The columns are untyped on purpose: SQLite then stores the id as text, the quantity as a
    // real and '-0' as text, and the loader has to do the conversion. With declared INTEGER
    // columns SQLite would have converted them on insert.
    const std::string path = Database({"CREATE TABLE itemTrade (tradeid, trid, accid, entrid, origacc, origtrid, "
                                       "origoid, orderid, brid, route, bkrsym, trtype, status, execnum, conftxt, "
                                       "token, qty, price, secsym, exchange, askprice, bidprice, rrno, commision, "
                                       "e_date, c_date, m_date)",
                                       "INSERT INTO itemTrade (tradeid, qty, trtype, status) VALUES "
                                       "('4294967295', 2.0, 255, '-0')"});
    const DataLoadResult result = LoadBackOfficeTrades(path);
    ASSERT_TRUE(result.ok) << result.error;
    // The largest 32-bit id, read from text without loss.
    const itemTrade* trade = FindTrade(4294967295u);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->qty, 2);
    EXPECT_EQ(trade->trtype, 255);

    // Prices stored as the text of a number, with blanks around it, read too.
    const std::string prices = Database({"INSERT INTO itemTrade (tradeid, price, commision) VALUES (5, ' 140.20 ', '-1')"});
    // The file now holds two rows, the one inserted above and trade 5, and both are loaded.
    ASSERT_TRUE(LoadBackOfficeTrades(prices).ok);
    ASSERT_NE(FindTrade(5), nullptr);
    EXPECT_EQ(FindTrade(5)->price, 140.2);
    EXPECT_EQ(FindTrade(5)->commision, -1);
    // Changes the second row of the same file, which is why the error names row 2. The first row
    // is read before the fault is met, yet the store must keep the earlier value of -1.
    const std::string letter = Database({"UPDATE itemTrade SET commision = '12abc' WHERE tradeid = 5"});
    EXPECT_EQ(LoadBackOfficeTrades(letter).error, "Table itemTrade, row 2, column commision: \"12abc\" is not a number");
    EXPECT_EQ(FindTrade(5)->commision, -1) << "the store as it was";
}

// Opening a named pipe for reading normally blocks until something opens it for writing, and
// nothing does here. A loader that simply opened the path would hang this test, so the kind of
// file has to be checked without waiting.
TEST_F(BackOfficeDataLoad, APipeInTheDatabasesPlaceIsRefusedWithoutWaiting)
{
    const std::string path = dir.filePath("pipe.db").toStdString();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const DataLoadResult result = LoadBackOfficeOrders(path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Cannot open the database " + path + ": not a plain file");
    EXPECT_NE(FindOrder(77), nullptr);
}

TEST_F(BackOfficeDataLoad, AnEmptyTableEmptiesTheStoreAndTradesKeepTheOrders)
{
    // One file holds both tables: itemOrder without rows and itemTrade with a single one.
    const std::string path = Database({kOrderTable, kTradeTable,
                                       "INSERT INTO itemTrade (tradeid, trid, orderid, qty, secsym, e_date) "
                                       "VALUES (9, 101, 77, 50, 'IBM', 0)"});
    // Loading trades must touch only the trade store, so order 77 is still there.
    ASSERT_TRUE(LoadBackOfficeTrades(path).ok);
    EXPECT_NE(FindTrade(9), nullptr);
    EXPECT_NE(FindOrder(77), nullptr);
    // A table without rows is a valid load, not a failure: it succeeds and leaves no orders, while
    // the trade loaded before stays.
    ASSERT_TRUE(LoadBackOfficeOrders(path).ok);
    EXPECT_EQ(OrderCount(), 0);
    EXPECT_NE(FindTrade(9), nullptr);
}
