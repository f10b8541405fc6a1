/*
 * Opens an existing SQLite file and runs single statements on it through DAORecordSet, which is
 * given this connection. Opening again closes the earlier connection first.
 */
#include "core/LocalDatabase.h"

#include "core/DAORecordSet.h"

#include <sqlite3.h>

LocalDatabase::~LocalDatabase()
{
    Close();
}

bool LocalDatabase::Open(const std::string& path)
{
    Close();
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        return true;
    // SQLite usually hands back a handle even when opening fails, and that one must be closed too.
    sqlite3_close(m_db);
    m_db = nullptr;
    return false;
}

void LocalDatabase::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool LocalDatabase::Execute(const std::string& sql, const std::vector<std::string>& params)
{
    DAORecordSet statement;
    if (!statement.Open(this, sql, params))
        return false;
    return statement.Finish();
}
