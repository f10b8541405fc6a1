#pragma once

#include <string>
#include <vector>

class LocalDatabase;
struct sqlite3_stmt;

// One query on the local database: opened, walked and closed within one function.
// Values enter the SQL only as bound '?' parameters. Rows are read forward:
//   if (rs.Open(db, sql, {id})) for (; !rs.IsEOF(); rs.MoveNext()) rs.GetFieldText("content");
class DAORecordSet
{
public:
    DAORecordSet() = default;
    virtual ~DAORecordSet();
    DAORecordSet(const DAORecordSet&) = delete;
    DAORecordSet& operator=(const DAORecordSet&) = delete;

    // 0 at once when the database is missing or not open, or the statement fails;
    // 1 with the first row (if any) current.
    int Open(LocalDatabase* database, const std::string& sql, const std::vector<std::string>& params = {});
    // 1; also when nothing was open.
    int Close();

    // Both true for an empty result; false while nothing is open.
    bool IsEOF() const { return m_statement && m_eof; }
    bool IsBOF() const { return m_statement && m_bof; }
    void MoveNext();

    // The current row's value of a column as text; empty for a missing column or no row.
    std::string GetFieldText(const std::string& column) const;

    // Runs a statement that returns no rows to its end; true when it completed.
    bool Finish();

private:
    void Step();

    sqlite3_stmt* m_statement = nullptr;
    bool m_eof = true;
    bool m_bof = true;
    bool m_failed = false;
};
