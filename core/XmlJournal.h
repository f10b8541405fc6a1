#pragma once

#include "core/JournalFile.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class WorkerThread;

// A daily XML journal: one file per local calendar day under the program's Log folder,
// in the layout of JournalFile.h. A record is appended to the file as it now is (other
// programs of the folder append to it too), under the file's lock: a save costs what it
// adds, never what the day holds. Saves are deferred so that a burst of records costs
// one write: a record is written at once when the last save is at least a second old or
// ten records wait, otherwise by the main frame's one-second timer.
//
// The day's records are read on a worker (ReadRecords), and the rare changes to records
// already written (ChangeRecords) rewrite the file whole on a worker under its lock;
// meanwhile records wait in memory and go to the file once the worker is done. A
// program that ends meanwhile waits for the worker, then writes what waits.
// User-interface thread only (the functions handed to the worker run there).
class XmlJournal
{
public:
    // A file not in the journal's layout is read whole to give it that layout; larger
    // or deeper than this it is not a journal this program wrote, and is moved aside.
    static constexpr size_t kMaxFileBytes = 128u << 20;
    static constexpr int kMaxDepth = 32;
    // A rewrite holds the whole new file in memory: a day past this keeps its records as
    // they are.
    static constexpr size_t kMaxRewriteBytes = 1024u << 20;

    XmlJournal(const XmlJournal&) = delete;
    XmlJournal& operator=(const XmlJournal&) = delete;

    // Opens the file of the current local date in `directory` (ending with a
    // separator), first writing what is pending for the file open so far. A missing
    // file is started empty; a file cut short by a write that did not finish is cut back
    // after its last whole record (the action log names what was dropped); a file that
    // cannot be read as a journal is moved aside (and the user told) and a new one
    // started. Without a writable file the journal keeps its records in memory and
    // writes them once it can. Returns 1, or 0 with Problem() saying why when the user
    // must be told: a Log that is not a plain folder (a link, a file) or a day's file
    // that is a folder (the records are kept in memory only), or a day's file that is
    // a link another user may have put there, a pipe or a device (moved aside, never
    // read or written through, and a new journal started).
    int Open(const std::string& directory);
    const std::string& Problem() const { return m_problem; }

    // `newRecord` is 1 after a record was added, changed or removed, 0 from the timer.
    // Writes the file when the deferral rule allows it.
    void SaveDeferred(int newRecord);

    // Waits for the worker, then writes what is pending now, whatever the deferral rule
    // says (a program about to end); false when the write failed.
    bool WritePending();

    // Waits for the worker's reads and rewrites and hands their outcomes over now.
    void Settle();

    // Reads the day's records on a worker: those in the file, then those still waiting
    // to be written, each record element handed to `visit` there in that order; then
    // `done` runs on this thread, unless `context` was given and is gone. A record that
    // does not parse is named in the action log and not handed over. Records that come
    // after the call are not read.
    using RecordVisitor = std::function<void(const pugi::xml_node& record)>;
    void ReadRecords(const QObject* context, RecordVisitor visit, std::function<void()> done);

    // Has `change` applied to each of the day's records: at once to those waiting, and
    // to those in the file by the time the worker gets to it, the file then rewritten
    // whole when a record changed or went, under its lock; asked for through the
    // deferred save. A rewrite that fails is tried again with the next save; a day past
    // kMaxRewriteBytes keeps its records unchanged (the action log says so).
    void ChangeRecords(RecordChange change);

    // Path of the file chosen by the last Open.
    const std::string& Path() const { return m_path; }

protected:
    // `fileFormat` forms the file name under the program directory from the year,
    // month and day ("Log/...%04d%02d%02d.xml").
    XmlJournal(const char* fileFormat, const JournalNames& names);
    // Writes what is still pending.
    ~XmlJournal();

    // Adds a record element filled by `fill` after every record written or waiting and
    // asks for the deferred save. Does nothing before the first Open.
    void AppendRecord(const std::function<void(pugi::xml_node record)>& fill);

private:
    struct Job;

    int CheckFile();
    bool StartFile();
    bool GiveLayout(const std::string& why);
    void MoveAside(const std::string& reason, bool tell);
    void KeepInMemory(const std::string& reason);
    void Save();
    bool AppendWaiting();
    void StartRewrite();
    void StartNext();
    void Finished();
    void CollectFinished();
    bool Failed(const std::string& error);

    const char* m_fileFormat;
    const JournalNames m_names;
    const JournalFile m_file;
    bool m_opened = false;
    std::string m_path;
    std::string m_directory;
    std::string m_problem;
    std::string m_waiting;               // the lines of records not yet in the file
    std::vector<RecordChange> m_changes; // changes not yet made in the file
    int32_t m_pending = 0;                // records added, changed or removed since the last save
    std::time_t m_lastSave = 0;           // this computer's clock, whole seconds
    bool m_saveFailing = false;
    // Since when another program has held the file at every save (0: not held).
    std::time_t m_busySince = 0;
    // While above 0 the file is not written from this thread: a rewrite runs, or a read
    // has not yet taken the file as the records it copied found it.
    std::shared_ptr<std::atomic<int>> m_holds;
    std::deque<std::unique_ptr<Job>> m_reads; // reads waiting for the worker
    std::unique_ptr<Job> m_job;               // what the worker does
    std::unique_ptr<WorkerThread> m_worker;
};
