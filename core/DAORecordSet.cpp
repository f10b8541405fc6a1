/*
 * Wraps one SQLite statement from preparing to finalizing. Opening already runs it up to its first
 * row, so afterwards either a row is current or the end is reached, and each later step moves one
 * row on. The end and failure flags are both set from the result of that step.
 */
#include "core/DAORecordSet.h"

#include "core/LocalDatabase.h"
#include "core/text/strfuncs.h"

#include <sqlite3.h>

DAORecordSet::~DAORecordSet()
{
    Close();
}

int DAORecordSet::Open(LocalDatabase* database, const std::string& sql, const std::vector<std::string>& params)
{
    Close();
    if (!database || !database->IsOpen())
        return 0;
    if (sqlite3_prepare_v2(database->Handle(), sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK) {
        Close();
        return 0;
    }
    // SQLite numbers parameters from 1 and, with SQLITE_TRANSIENT, copies each text, so params
    // need not outlive the call.
    for (size_t i = 0; i < params.size(); ++i) {
        if (sqlite3_bind_text(m_statement, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                              SQLITE_TRANSIENT)
            != SQLITE_OK) {
            Close();
            return 0;
        }
    }
    Step();
    if (m_failed) {
        Close();
        return 0;
    }
    m_bof = m_eof;
    return 1;
}

int DAORecordSet::Close()
{
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    m_eof = true;
    m_bof = true;
    m_failed = false;
    return 1;
}

void DAORecordSet::Step()
{
    const int rc = sqlite3_step(m_statement);
    // A failed step also sets m_eof, which ends the loops that walk the rows; m_failed tells the
    // two apart.
    m_eof = rc != SQLITE_ROW;
    m_failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
}

void DAORecordSet::MoveNext()
{
    // Stepping a finished statement again would make SQLite restart it from the first row.
    if (!m_statement || m_eof)
        return;
    m_bof = false;
    Step();
}

bool DAORecordSet::Finish()
{
    while (m_statement && !m_eof)
        Step();
    return m_statement && !m_failed;
}

std::string DAORecordSet::GetFieldText(const std::string& column) const
{
    if (!m_statement || m_eof)
        return {};
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        // Column names match without regard to case, as the database engine treats them.
        if (!EqualNoCase(column, sqlite3_column_name(m_statement, i)))
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, i))) : std::string();
    }
    return {};
}
