#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// A daily XML journal: one file per local calendar day under the program's Log
// folder, whose whole document is held in memory and rewritten whole on each save.
// Saves are deferred so that a burst of records costs one write: a record is written
// at once when the last save is at least a second old or ten records wait, otherwise
// by the main frame's one-second timer. User-interface thread only.
class XmlJournal
{
public:
    XmlJournal(const XmlJournal&) = delete;
    XmlJournal& operator=(const XmlJournal&) = delete;

    // Opens the file of the current local date in `directory` (ending with a
    // separator), first writing what is pending for the file open so far. A missing
    // file is started empty; a file that cannot be read is moved aside and a new one
    // started. Never fails: without a writable file the journal keeps its records in
    // memory and writes them once it can. Returns 1.
    int Open(const std::string& directory);

    // The first child element `name` of the root, or null (with a debug trace).
    TiXmlElement* FindSection(const char* name);

    // `newRecord` is 1 after a record was added, changed or removed, 0 from the timer.
    // Writes the file when the deferral rule allows it.
    void SaveDeferred(int newRecord);

    // Path of the file chosen by the last Open.
    const std::string& Path() const { return m_path; }

protected:
    // `fileFormat` forms the file name under the program directory from the year,
    // month and day ("Log/...%04d%02d%02d.xml").
    XmlJournal(const char* fileFormat, const char* rootName, const char* listName);
    // Writes what is still pending.
    ~XmlJournal();

    TiXmlDocument& Document() { return *m_document; }

private:
    std::unique_ptr<TiXmlDocument> NewDocument() const;
    void MoveAside(const char* reason);
    void EnsureList();
    bool SavePending();
    bool Write();

    const char* m_fileFormat;
    const char* m_rootName;
    const char* m_listName;
    std::unique_ptr<TiXmlDocument> m_document;
    TiXmlElement* m_root = nullptr;
    std::string m_path;
    int32_t m_pending = 0;      // records added, changed or removed since the last save
    std::time_t m_lastSave = 0; // this computer's clock, whole seconds
    bool m_saveFailing = false;
};
