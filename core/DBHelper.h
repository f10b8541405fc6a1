#pragma once

#include "core/LocalDatabase.h"
#include "core/SharedXmlFile.h"

#include <pugixml.hpp>

#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FileSaveLock;
class QTimer;

// The settings store: the whole of "QelConfig.xml" in memory. Sections are the root's
// child elements, keys their child elements, values the keys' texts. The sections
// SERVERS, SERVERS1 and SERVERS2 hold their value in the child "content" and take no
// key. Reads come from memory; every write rewrites the whole file at once through a
// temporary file, so nothing needs saving at exit, and takes in first, under the file's
// lock, what other programs of the folder saved since (SharedXmlFile.h). The store never
// adds a key.
// The file's lists of records (alerts, market-watch lists and their rows, symbol groups)
// are merged record by record, by their keys: an alert's ID, a list's windowid, a row's
// rowindex, a group's name. An alert or a row this program added whose ID or place
// another program's save gave its own new record meanwhile takes, under the lock, the
// next one the file as it now is leaves free (an ID one above the largest, the next free
// row); the listeners of AddRecordMoved are told.
// A save whose lock another program holds (a save stopped midway, a slow disk) writes
// nothing: the change stays in memory and is written when the lock comes, tried again
// every kRetryMs; the user is told once the wait passes kRetriesBeforeTelling tries.
// A file larger than kMaxFileBytes or nested deeper than kMaxDepth is refused like a
// malformed one: the real file is a few kilobytes and five levels deep.
// User-interface thread only.
class DBHelper
{
public:
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxDepth = 32;
    static constexpr int kRetryMs = 500;
    static constexpr int kRetriesBeforeTelling = 6;

    static DBHelper& GetInstance();
    virtual ~DBHelper();
    DBHelper(const DBHelper&) = delete;
    DBHelper& operator=(const DBHelper&) = delete;

    // Loads directory + "QelConfig.xml" (directory ends with '/'), waiting first for the
    // save another program may be making of it. 1, or 0 when the file is missing,
    // unreadable, not a plain file, too large, too deep, not well-formed or without a
    // root element; Problem() then names the file and why.
    int Open(const std::string& directory);
    const std::string& Problem() const { return m_problem; }

    // The value, or empty when the section or key is missing.
    std::string GetValue(const std::string& section, const std::string& key = {}) const;
    // The value cut to `length` - 1 characters, or nothing when the section or the key
    // is missing; unlike GetValue it takes the key as given in the SERVERS sections.
    std::optional<std::string> GetValueBuf(const std::string& section, const std::string& key, size_t length) const;
    int GetInt(const std::string& section, const std::string& key) const;
    int GetIntDef(const std::string& section, const std::string& key, int def) const;
    double GetDouble(const std::string& section, const std::string& key) const;

    // Replace an existing key's value and save the file: 1 when saved. 0 for a missing
    // section or key (nothing changes; the action log names the first such write of each
    // key after the file was opened) or a failed save (the new value stays in memory
    // and reaches the file with the next save).
    int SetValue(const std::string& section, const std::string& key, const std::string& value);
    int SetInt(const std::string& section, const std::string& key, int value);
    // "%g": six significant digits.
    int SetDouble(const std::string& section, const std::string& key, double value);

    // The section element; an empty node (false in a test) when there is none.
    pugi::xml_node FindSection(const std::string& name) const;

    // Logs the save and writes the whole document; false when the file was not written
    // (read-only, not writable, disk full, unreadable since another program wrote it),
    // which the action log says and a message tells the user, once for a run of failed
    // saves. The change stays in memory and reaches the file with the next save that
    // succeeds. False also while another program holds the file's lock: the change is
    // written when the lock comes (class comment).
    bool Save();
    // A change whose values come from the file as it now is (a counter that gives new
    // ids, a new record's name checked against the others): under one hold of the file's lock, memory takes in what other programs saved
    // since, `change` runs on it, and the file is saved as Save saves it, unless `change`
    // returns false (nothing to write). While another program holds the lock, or the file
    // cannot be read, `change` runs on memory as it is and the save goes as Save's would.
    // Save's result; true when nothing was to be written.
    bool SaveChange(const std::function<bool()>& change);
    // A save waits for the lock another program holds.
    bool SavePending() const { return m_savePending; }
    // Tries the waiting save again (its timer's work).
    void RetrySave();
    // At the program's end: the waiting save is tried a last time; a change it still
    // cannot write is told, not lost without a word.
    void EndPendingSave();

    // Told of each record of the file's lists that took a free key at a save (the
    // record, with its new key, and the key it had). Returns the listener's id.
    using RecordMoved = std::function<void(const pugi::xml_node& record, const std::string& oldKey)>;
    int AddRecordMoved(RecordMoved listener);
    void RemoveRecordMoved(int id);
    // The file's lists of records and their keys (class comment).
    static std::vector<XmlKeyedList> RecordLists();

    // Removes every child of the section and saves: 1 when saved, 0 for a missing
    // section or a failed save.
    int ClearSection(const std::string& name);
    // Removes the section's children named key and saves; results as ClearSection.
    int RemoveKeys(const std::string& section, const std::string& key);
    // Empties the old journal sections "Mails" and "OrderActives" and saves.
    bool ClearJournalSections();

    // Configuration patches of the update client. Neither saves: the caller saves once
    // after the last patch. A section (or key) of the same name is replaced in place;
    // a new one goes after `afterName`, or last when afterName is empty.
    int MergeSection(const pugi::xml_node& element, const std::string& afterName);
    int MergeKey(const pugi::xml_node& element, const std::string& section, const std::string& afterName);

    // Puts a copy of the section "MarketWatchs" into the existing "QelConfig_CopyTo.xml"
    // of the program directory, right after its "MargOTCBB"; false when nothing was saved.
    bool CopyMarketWatchs();

    // The whole document as it stands in memory (checks and the fuzz targets).
    const pugi::xml_document& Document() const { return m_document; }

    // The local database connection; it is never opened.
    LocalDatabase* GetDatabase() { return &m_database; }

    // The generic configuration rows of the local database (table GenConfig). Each
    // returns 0 while the database is closed and leaves its outputs empty.
    // Rows of id ECNLST: subid is the route name, content its number. `names` is
    // emptied first, also when the query fails.
    int LoadEcnList(std::map<std::string, int>& names);
    int SaveEcnList(const std::map<std::string, int>& names);
    // Contents of the rows (id, subid), ordered by content when sorted.
    int ReadGenConfigList(const std::string& id, const std::string& subid, std::vector<std::string>& list, bool sorted);
    // Replaces the rows (id, subid) by one row per text.
    int WriteGenConfigList(const std::string& id, const std::string& subid, const std::vector<std::string>& list);

private:
    DBHelper();

    // The key element of a value, or null after the debug trace.
    pugi::xml_node FindKey(const std::string& section, const std::string& key) const;
    bool WriteFile();
    bool WriteFile(const FileSaveLock& lock);
    void WaitForLock();
    void TellRecordMoved(const pugi::xml_node& record, const std::string& oldKey);

    LocalDatabase m_database;
    pugi::xml_document m_document;
    SharedXmlFile m_file;
    pugi::xml_node m_root;
    std::string m_path;
    std::string m_directory;
    std::string m_problem; // why the last Open failed
    std::set<std::string> m_lostWrites; // "section/key" of writes that found no key
    bool m_saveFailing = false;         // the user was told of the last failed save
    bool m_savePending = false;         // a save waits for the lock another program holds
    int m_lockTries = 0;                // tries of the waiting save so far
    QPointer<QTimer> m_retryTimer;      // of the waiting save; the application's child
    std::map<int, RecordMoved> m_recordMoved;
    int m_nextListener = 1;
};
