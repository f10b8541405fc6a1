#pragma once

#include <string>
#include <vector>

struct sqlite3;

// The local database connection that the settings store owns. The program never
// opens it, so every query through it fails at once and its callers go on with empty
// results; the tables it would hold are declared in LocalTables.h.
class LocalDatabase
{
public:
    LocalDatabase() = default;
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase&) = delete;
    LocalDatabase& operator=(const LocalDatabase&) = delete;

    // Opens an existing database file; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }

    // Runs one statement whose '?' placeholders take `params` in order, as texts.
    bool Execute(const std::string& sql, const std::vector<std::string>& params);
    // Runs the statements of `work` in one transaction; rolled back when it fails.
    template <typename Work>
    bool InTransaction(Work work)
    {
        if (!Execute("BEGIN", {}))
            return false;
        if (!work()) {
            Execute("ROLLBACK", {});
            return false;
        }
        return Execute("COMMIT", {});
    }

private:
    sqlite3* m_db = nullptr;
};
