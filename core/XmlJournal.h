#pragma once

#include "core/SharedXmlFile.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// A daily XML journal: one file per local calendar day under the program's Log
// folder, whose whole document is held in memory and rewritten whole on each save, with
// the records other programs of the folder saved meanwhile taken in first (SharedXmlFile.h).
// Saves are deferred so that a burst of records costs one write: a record is written
// at once when the last save is at least a second old or ten records wait, otherwise
// by the main frame's one-second timer; and after a save that took long, the next waits
// nine times as long, so that saves of a large day keep to a tenth of the thread.
// User-interface thread only.
class XmlJournal
{
public:
    // A day's file larger or deeper than this is not a journal this program wrote (a
    // busy day is a few megabytes, four levels deep): it is moved aside like a broken one.
    static constexpr size_t kMaxFileBytes = 128u << 20;
    static constexpr int kMaxDepth = 32;

    XmlJournal(const XmlJournal&) = delete;
    XmlJournal& operator=(const XmlJournal&) = delete;

    // Opens the file of the current local date in `directory` (ending with a
    // separator), first writing what is pending for the file open so far. A missing
    // file is started empty; a file that cannot be read is moved aside and a new one
    // started. Without a writable file the journal keeps its records in memory and
    // writes them once it can. Returns 1, or 0 with Problem() saying why when the user
    // must be told: a Log that is not a plain folder (a link, a file) or a day's file
    // that is a folder (the records are kept in memory only), or a day's file that is
    // a link another user may have put there, a pipe or a device (moved aside, never
    // read or written through, and a new journal started).
    int Open(const std::string& directory);
    const std::string& Problem() const { return m_problem; }

    // The first child element `name` of the root, or an empty node (with a debug trace).
    pugi::xml_node FindSection(const char* name);

    // `newRecord` is 1 after a record was added, changed or removed, 0 from the timer.
    // Writes the file when the deferral rule allows it.
    void SaveDeferred(int newRecord);

    // Writes what is pending now, whatever the deferral rule says (a process about to
    // end without its destructors); false when the write failed.
    bool WritePending() { return SavePending(); }

    // The whole document as it stands in memory (checks and the fuzz targets).
    const pugi::xml_document& Document() const { return m_document; }

    // Path of the file chosen by the last Open.
    const std::string& Path() const { return m_path; }

protected:
    // `fileFormat` forms the file name under the program directory from the year,
    // month and day ("Log/...%04d%02d%02d.xml").
    XmlJournal(const char* fileFormat, const char* rootName, const char* listName);
    // Writes what is still pending.
    ~XmlJournal();

private:
    void StartDocument();
    void MoveAside(const std::string& reason);
    void KeepInMemory(const std::string& reason);
    void EnsureList();
    bool SavePending();
    bool Write();

    const char* m_fileFormat;
    const char* m_rootName;
    const char* m_listName;
    pugi::xml_document m_document;
    SharedXmlFile m_file{XmlLimits{kMaxFileBytes, kMaxDepth}, XmlBothAdded::KeepBoth};
    pugi::xml_node m_root;
    std::string m_path;
    std::string m_directory;
    std::string m_problem;
    int32_t m_pending = 0;      // records added, changed or removed since the last save
    std::time_t m_lastSave = 0; // this computer's clock, whole seconds
    int64_t m_nextSaveTick = 0; // the millisecond tick before which no deferred save runs
    bool m_saveFailing = false;
};
