/*
 * Checks the record set and the list calls of DBHelper that run on the same local database, first
 * closed and then open. Closed, queries report 0 and leave no old data behind; open, lists are
 * written, read back and replaced. The DBHelper instance is shared by the tests, so its database
 * has to be closed again after use.
 */
#include "core/DAORecordSet.h"

#include "core/DBHelper.h"
#include "core/LocalDatabase.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TEST(DAORecordSet, AClosedDatabaseAnswersNothing)
{
    LocalDatabase closed;
    DAORecordSet rs;
    EXPECT_EQ(rs.Open(nullptr, "select * from [GenConfig]"), 0);
    EXPECT_EQ(rs.Open(&closed, "select * from [GenConfig]"), 0);
    // With nothing open, neither end is reported, so a loop that waits for IsEOF would not stop;
    // the result of Open has to be checked first.
    EXPECT_FALSE(rs.IsEOF());
    EXPECT_FALSE(rs.IsBOF());
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldText("id"), "");
    EXPECT_EQ(rs.Close(), 1);
    EXPECT_FALSE(closed.Execute("delete from [GenConfig]", {}));
}

TEST(DAORecordSet, TheStoresQueriesFailWhileTheDatabaseIsClosed)
{
    DBHelper& db = DBHelper::GetInstance();
    ASSERT_FALSE(db.GetDatabase()->IsOpen());

    std::map<std::string, int> names{{"NITE", 0}};
    EXPECT_EQ(db.LoadEcnList(names), 0);
    EXPECT_TRUE(names.empty()); // emptied even though the query failed
    EXPECT_EQ(db.SaveEcnList({{"NITE", 0}}), 0);

    std::vector<std::string> list{"old"};
    EXPECT_EQ(db.ReadGenConfigList("HLTICKSYM", "tech", list, true), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(db.WriteGenConfigList("HLTICKSYM", "tech", {"IBM"}), 0);
}

// With a database that does hold the table, values travel only as bound parameters.
TEST(DAORecordSet, ValuesNeverBecomeSql)
{
    TempProgramDir dir;
    const std::string path = dir.File("local.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The table is made through SQLite directly, before the store opens the file.
    ASSERT_EQ(sqlite3_exec(raw, "create table GenConfig (id text, subid text, content text)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    DBHelper& db = DBHelper::GetInstance();
    ASSERT_TRUE(db.GetDatabase()->Open(path));
    // Pasted into the SQL text, this value would close the quote and make the condition true for
    // all rows.
    const std::string hostile = "x' or '1'='1";
    EXPECT_EQ(db.WriteGenConfigList("HLTICKSYM", "tech", {"MSFT", "AAPL", "IBM"}), 1);
    EXPECT_EQ(db.WriteGenConfigList("HLTICKSYM", hostile, {"ZZZ"}), 1);

    std::vector<std::string> list;
    EXPECT_EQ(db.ReadGenConfigList("HLTICKSYM", "tech", list, true), 1);
    // Only the "tech" rows come back, in alphabetical order and without ZZZ.
    EXPECT_EQ(list, (std::vector<std::string>{"AAPL", "IBM", "MSFT"}));
    EXPECT_EQ(db.ReadGenConfigList("HLTICKSYM", hostile, list, false), 1);
    EXPECT_EQ(list, std::vector<std::string>{"ZZZ"});
    // A second write replaces the list: one entry remains of three.
    EXPECT_EQ(db.WriteGenConfigList("HLTICKSYM", "tech", {"IBM"}), 1);
    EXPECT_EQ(db.ReadGenConfigList("HLTICKSYM", "tech", list, true), 1);
    EXPECT_EQ(list, std::vector<std::string>{"IBM"});

    EXPECT_EQ(db.SaveEcnList({{"NITE", 3}, {"BRUT", 0}}), 1);
    std::map<std::string, int> names;
    EXPECT_EQ(db.LoadEcnList(names), 1);
    EXPECT_EQ(names, (std::map<std::string, int>{{"BRUT", 0}, {"NITE", 3}}));

    DAORecordSet rs;
    ASSERT_EQ(rs.Open(db.GetDatabase(), "select * from GenConfig where id=?", {"none"}), 1);
    // An empty result still opens with 1, and then both ends are reported at once.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(rs.IsBOF());
    ASSERT_EQ(rs.Open(db.GetDatabase(), "select * from GenConfig where id=?", {"ECNLST"}), 1);
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_EQ(rs.GetFieldText("ID"), "ECNLST"); // column names match without case
    EXPECT_EQ(rs.Open(db.GetDatabase(), "select * from Missing"), 0);
    rs.Close();
    // The closed-database test asserts that this shared database is not open.
    db.GetDatabase()->Close();
}

} // namespace
