#include "core/XmlJournal.h"

#include "core/ActionLog.h"
#include "core/DeferredMessage.h"
#include "core/FileReplace.h"
#include "core/FileSaveLock.h"
#include "core/FolderLinks.h"
#include "core/LogFolder.h"
#include "core/SystemClock.h"
#include "core/WorkerThread.h"
#include "core/XmlFile.h"

#include <QPointer>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kBurstRecords = 10;
// How long another program may hold the file at every save before the user is told, in
// seconds; and how many short waits for it the end of the program makes.
constexpr std::time_t kBusyUntold = 30;
constexpr int kEndTries = 50;
constexpr XmlLimits kLimits{XmlJournal::kMaxFileBytes, XmlJournal::kMaxDepth};

std::tm LocalTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// The day's file opened for reading (O_RDONLY) or writing (O_RDWR): never through a link
// another user may have put there, never waiting on a pipe.
struct DayFile
{
    DayFile(const std::string& path, int access);
    ~DayFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    DayFile(const DayFile&) = delete;
    DayFile& operator=(const DayFile&) = delete;

    int fd = -1;
    bool missing = false;
    bool notPlain = false;
    std::string error;
};

DayFile::DayFile(const std::string& path, int access)
{
    if (std::string refused = LinkRefusal(path); !refused.empty()) {
        notPlain = true;
        error = std::move(refused);
        return;
    }
    const int follow = MayFollowLinksIn(FolderOf(path)) ? 0 : O_NOFOLLOW;
    fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | follow);
    if (fd < 0) {
        const int failure = errno;
        missing = failure == ENOENT;
        notPlain = failure == EISDIR || failure == ELOOP || failure == ENXIO;
        error = failure == EACCES || failure == EROFS ? path + " is read-only"
                : notPlain                            ? std::string("not a plain file")
                                                      : std::string(std::strerror(failure));
        return;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        notPlain = true;
        error = "not a plain file";
    } else if (access != O_RDONLY && (info.st_mode & 0222) == 0) {
        error = path + " is read-only";
    }
    if (!error.empty()) {
        ::close(fd);
        fd = -1;
    }
}

// Why the lock of `path` could not be taken.
std::string LockProblem(const std::string& path)
{
    const DayFile probe(path, O_RDONLY);
    if (probe.fd < 0 && !probe.error.empty() && !probe.missing)
        return probe.error;
    struct stat folder{};
    if (probe.missing && ::stat(FolderOf(path).c_str(), &folder) != 0)
        return FolderOf(path) + " is missing";
    return "another program holds its lock";
}

// Bytes for a line of the action log: control characters shown as '?'.
std::string Printable(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
            c = '?';
    return text;
}

void NameCut(const std::string& path, const JournalFile::Layout& layout)
{
    GetActionLog().Write(1,
                         "Journal %s was cut short by a write that did not finish: its records up to the last whole one "
                         "are kept and the %lld bytes after it dropped: %s",
                         path.c_str(), static_cast<long long>(layout.size - layout.recordsEnd),
                         Printable(layout.cutTail).c_str());
}

} // namespace

// A read or a rewrite of the day's file, done on the worker.
struct XmlJournal::Job
{
    bool rewrite = false;
    std::string path; // empty: the records are kept in memory only
    std::shared_ptr<std::atomic<int>> holds;
    // A read: the records waiting when it was asked for, and what it hands them to.
    std::string waiting;
    RecordVisitor visit;
    std::function<void()> done;
    QPointer<QObject> context;
    bool hasContext = false;
    // The changes not yet made in the file: a read sees the file's records with them,
    // a rewrite makes them (and gives them back when it fails).
    std::vector<RecordChange> changes;
    bool ok = true;
    std::string error;

    void Run(const JournalFile& file, const char* recordName)
    {
        if (rewrite)
            Rewrite(file);
        else
            Read(file, recordName);
    }

private:
    RecordEdit Edit(pugi::xml_node record) const
    {
        RecordEdit edit = RecordEdit::Keep;
        for (const RecordChange& change : changes) {
            const RecordEdit made = change(record);
            if (made == RecordEdit::Remove)
                return RecordEdit::Remove;
            if (made == RecordEdit::Changed)
                edit = RecordEdit::Changed;
        }
        return edit;
    }

    void Read(const JournalFile& file, const char* recordName)
    {
        // The records waiting had the changes made at once.
        JournalFile::Reader waitingReader;
        waitingReader.part = [this, recordName](pugi::xml_node list) {
            for (const pugi::xml_node record : list.children(recordName))
                visit(record);
        };
        waitingReader.raw = [this](std::string_view bytes) {
            GetActionLog().Write(1, "Journal %s: a record that does not parse is not read: %.400s", path.c_str(),
                                 Printable(std::string(bytes)).c_str());
        };
        JournalFile::Reader reader = waitingReader;
        reader.part = [this, recordName](pugi::xml_node list) {
            for (const pugi::xml_node record : list.children(recordName))
                if (Edit(record) != RecordEdit::Remove)
                    visit(record);
        };
        std::unique_ptr<DayFile> day;
        JournalFile::Layout layout;
        if (!path.empty()) {
            // A read that cannot have the lock reads what is there.
            const FileSaveLock lock(path);
            day = std::make_unique<DayFile>(path, O_RDONLY);
            if (day->fd >= 0)
                layout = file.Find(day->fd);
        }
        // The records this thread writes from now on come after those read here.
        holds->fetch_sub(1);
        std::string problem;
        if (day && day->fd >= 0) {
            if (layout.shape == JournalFile::Shape::Foreign)
                problem = "it is not in the journal's layout: " + layout.why;
            else
                file.Read(day->fd, layout, {}, reader, &problem);
        } else if (day && !day->missing) {
            problem = day->error;
        }
        if (!problem.empty())
            GetActionLog().Write(1, "Journal %s could not be read (%s)", path.c_str(), problem.c_str());
        file.ReadText(waiting, waitingReader);
    }

    void Rewrite(const JournalFile& file)
    {
        const FileSaveLock lock(path);
        if (!lock.Held())
            return Fail(LockProblem(path));
        const DayFile day(path, O_RDWR);
        if (day.fd < 0) {
            if (!day.missing) // nothing written yet: nothing to change
                Fail(day.error);
            return;
        }
        const JournalFile::Layout layout = file.Find(day.fd);
        if (layout.shape == JournalFile::Shape::Foreign)
            return Fail("it is not in the journal's layout: " + layout.why);
        if (size_t(layout.size) > kMaxRewriteBytes) {
            // Tried again it would fail again: the records stay as they are.
            GetActionLog().Write(1, "Journal %s holds %lld bytes, more than the %zu a rewrite may hold: its records are "
                                 "kept as they are, unchanged",
                                 path.c_str(), static_cast<long long>(layout.size), kMaxRewriteBytes);
            return;
        }
        const RecordChange all = [this](pugi::xml_node record) { return Edit(record); };
        std::string text;
        bool changed = false;
        if (!file.Rewrite(day.fd, layout, all, text, changed, &error))
            return Fail(error);
        if (!changed)
            return;
        if (layout.shape == JournalFile::Shape::Cut)
            NameCut(path, layout);
        if (!ReplaceFileContent(path, text, &error))
            Fail(error);
    }

    void Fail(std::string why)
    {
        ok = false;
        error = std::move(why);
    }
};

XmlJournal::XmlJournal(const char* fileFormat, const JournalNames& names)
    : m_fileFormat(fileFormat)
    , m_names(names)
    , m_file(names)
    , m_lastSave(SystemNow())
    , m_holds(std::make_shared<std::atomic<int>>(0))
{
    // The action log is made first so that it outlives the journal, whose
    // destructor may still report a failed save at exit.
    GetActionLog();
}

XmlJournal::~XmlJournal()
{
    // At the end a file another program holds a moment is waited for, a few seconds at most.
    for (int tries = 0; !WritePending() && m_busySince != 0 && tries < kEndTries; ++tries) {
    }
}

int XmlJournal::Open(const std::string& directory)
{
    const std::tm today = LocalTime(SystemNow());
    char name[128];
    std::snprintf(name, sizeof name, m_fileFormat, today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    const std::string path = directory + name;
    // What waits goes to the file open so far. A logon on the same day keeps to its
    // file and does not wait for the worker: what the worker holds back is written later.
    if (m_opened && path == m_path) {
        if (m_holds->load() == 0)
            AppendWaiting();
    } else if (m_opened) {
        // What the file open so far could not take is not put in another day's file.
        if (!WritePending())
            GetActionLog().Write(1, "Journal %s: %d changes could not be written before the switch to a new file",
                                 m_path.c_str(), m_pending);
        m_waiting.clear();
        m_changes.clear();
        m_pending = 0;
    }
    m_opened = true;
    m_path = path;
    m_directory = directory;
    m_problem.clear();
    if (const std::string folder = LogFolderProblem(directory); !folder.empty()) {
        KeepInMemory(folder);
        return 0;
    }
    FinishInterruptedSaves(m_path, kLimits);
    // A link another user may have put in place of the day's file, a pipe or a device is
    // never read or written through: it is moved aside and a new journal started.
    std::string odd = LinkRefusal(m_path);
    struct stat info{};
    if (odd.empty() && ::lstat(m_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)
        && !S_ISLNK(info.st_mode))
        odd = m_path + " is not a plain file";
    if (!odd.empty()) {
        m_problem = odd + "; it is moved aside and a new journal started";
        MoveAside(odd, false);
        if (!m_path.empty())
            StartFile();
        return 0;
    }
    return CheckFile();
}

int XmlJournal::CheckFile()
{
    const FileSaveLock lock(m_path);
    const DayFile day(m_path, O_RDWR);
    if (day.fd < 0) {
        if (day.missing)
            StartFile();
        else if (day.notPlain)
            KeepInMemory(day.error);
        // A file that may not be written now keeps its records waiting until it can.
        return m_problem.empty() ? 1 : 0;
    }
    if (!lock.Held())
        return 1; // the next save looks at it again
    const JournalFile::Layout layout = m_file.Find(day.fd);
    switch (layout.shape) {
    case JournalFile::Shape::Whole:
        break;
    case JournalFile::Shape::Cut: {
        NameCut(m_path, layout);
        std::string error;
        if (!m_file.WriteRecords(day.fd, layout, {}, &error))
            Failed(error);
        break;
    }
    case JournalFile::Shape::Foreign:
        GiveLayout(layout.why);
        break;
    }
    return m_problem.empty() ? 1 : 0;
}

bool XmlJournal::StartFile()
{
    std::string error;
    return ReplaceFileContent(m_path, m_file.NewFile({}), &error) || Failed(error);
}

bool XmlJournal::GiveLayout(const std::string& why)
{
    pugi::xml_document document;
    const XmlLoadResult loaded = LoadXmlFile(document, m_path, kLimits);
    switch (loaded.status) {
    case XmlLoadStatus::Ok: {
        pugi::xml_node root = document.document_element();
        if (!root) {
            if (!document.first_child()) {
                MoveAside(loaded.description.empty() ? "the file is empty" : loaded.description, true);
                return !m_path.empty() && StartFile();
            }
            root = document.append_child(m_names.root); // only comments
        }
        pugi::xml_node list = root.child(m_names.list);
        if (!list) {
            // Without the list every record of the day would be dropped.
            GetActionLog().Write(1, "Journal %s has no %s element; an empty one was added", m_path.c_str(),
                                 m_names.list);
            list = root.append_child(m_names.list);
        } else if (list != root.last_child()) {
            root.append_move(list);
        }
        while (root.next_sibling())
            document.insert_move_before(root.next_sibling(), root);
        std::string error;
        if (!ReplaceFileContent(m_path, JournalFile::DocumentText(document), &error))
            return Failed(error);
        GetActionLog().Write(1, "Journal %s was written anew in the journal's layout (%s)", m_path.c_str(),
                             why.c_str());
        return true;
    }
    case XmlLoadStatus::Missing:
        return StartFile();
    case XmlLoadStatus::NotAFile:
        KeepInMemory(loaded.description);
        return false;
    case XmlLoadStatus::Unreadable:
    case XmlLoadStatus::TooLarge:
    case XmlLoadStatus::Malformed:
    case XmlLoadStatus::TooDeep:
    case XmlLoadStatus::OutOfMemory:
        break;
    }
    MoveAside(loaded.description, true);
    return !m_path.empty() && StartFile();
}

void XmlJournal::KeepInMemory(const std::string& reason)
{
    // Never overwrite what could not be read: this run keeps its records in memory.
    m_problem = "Journal " + m_path + " cannot be used (" + reason + "); records are kept in memory only";
    GetActionLog().Write(1, "%s", m_problem.c_str());
    m_path.clear();
    m_changes.clear();
}

void XmlJournal::MoveAside(const std::string& reason, bool tell)
{
    const std::tm now = LocalTime(SystemNow());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &now);
    const std::string base = m_path + "." + stamp + ".bad";
    std::string aside = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = base + "." + std::to_string(n);

    std::filesystem::rename(m_path, aside, ec);
    if (ec) {
        KeepInMemory(reason + ", and it cannot be moved aside: " + ec.message());
        if (tell)
            ShowMessageLater(m_problem + ".");
        return;
    }
    const std::string text =
        "Journal " + m_path + " cannot be read (" + reason + "); moved to " + aside + " and a new journal started";
    GetActionLog().Write(1, "%s", text.c_str());
    if (tell)
        ShowMessageLater(text + ".");
}

void XmlJournal::AppendRecord(const std::function<void(pugi::xml_node record)>& fill)
{
    if (!m_opened)
        return;
    pugi::xml_document document;
    const pugi::xml_node record = document.append_child(m_names.record);
    fill(record);
    m_waiting += JournalFile::RecordText(record);
    SaveDeferred(1);
}

void XmlJournal::SaveDeferred(int newRecord)
{
    if (newRecord != 0)
        ++m_pending;
    CollectFinished();
    if (m_pending == 0)
        return;
    const std::time_t now = SystemNow();
    // A clock set back does not hold the records back.
    const bool sameSecond = now - m_lastSave < 1 && now >= m_lastSave;
    if (sameSecond && m_pending < kBurstRecords)
        return;
    // The worker has the file: the records wait, and the timer writes them once it is done.
    if (m_holds->load() > 0)
        return;
    m_lastSave = now;
    Save();
}

void XmlJournal::Save()
{
    // The records waiting go first: the rewrite then finds them in the file.
    if (AppendWaiting() && !m_changes.empty() && !m_worker)
        StartRewrite();
}

bool XmlJournal::WritePending()
{
    Settle();
    if (m_pending == 0 && m_waiting.empty() && m_changes.empty())
        return true;
    m_lastSave = SystemNow();
    if (!AppendWaiting())
        return false;
    if (!m_changes.empty()) {
        StartRewrite();
        Settle();
    }
    return m_changes.empty();
}

bool XmlJournal::AppendWaiting()
{
    if (m_waiting.empty()) {
        m_pending = m_changes.empty() ? 0 : 1;
        return true;
    }
    if (m_path.empty())
        return Failed("no file to write to");
    // The Log folder checked at the open may have been put aside for a link since.
    if (const std::string folder = LogFolderProblem(m_directory); !folder.empty())
        return Failed(folder);
    const FileSaveLock lock(m_path);
    if (!lock.Held()) {
        // Another program appending or rewriting holds the file a moment: the records
        // wait for the next save, and the user hears of it only when the file stays held.
        const std::time_t now = SystemNow();
        if (lock.Busy() && m_busySince == 0)
            m_busySince = now;
        if (lock.Busy() && now - m_busySince < kBusyUntold && now >= m_busySince)
            return false;
        return Failed(LockProblem(m_path));
    }
    m_busySince = 0;
    std::string error;
    {
        auto day = std::make_unique<DayFile>(m_path, O_RDWR);
        if (day->fd < 0 && !day->missing)
            return Failed(day->error);
        if (day->fd < 0) {
            if (!ReplaceFileContent(m_path, m_file.NewFile(m_waiting), &error))
                return Failed(error);
        } else {
            JournalFile::Layout layout = m_file.Find(day->fd);
            if (layout.shape == JournalFile::Shape::Foreign) {
                // Written whole once in the layout (or moved aside), then appended to.
                if (!GiveLayout(layout.why) || m_path.empty())
                    return Failed(m_path.empty() ? "no file to write to" : "it is not in the journal's layout");
                day = std::make_unique<DayFile>(m_path, O_RDWR);
                if (day->fd < 0)
                    return Failed(day->error);
                layout = m_file.Find(day->fd);
                if (layout.shape == JournalFile::Shape::Foreign)
                    return Failed("it is not in the journal's layout: " + layout.why);
            }
            if (layout.shape == JournalFile::Shape::Cut)
                NameCut(m_path, layout);
            if (!m_file.WriteRecords(day->fd, layout, m_waiting, &error))
                return Failed(error);
        }
    }
    m_waiting.clear();
    m_pending = m_changes.empty() ? 0 : 1;
    m_saveFailing = false;
    return true;
}

bool XmlJournal::Failed(const std::string& error)
{
    // One line and one message per run of failures; the records stay pending and go
    // with a later save. A journal kept in memory told the user at its open, and one
    // without its Log folder works in memory without a word until the folder is made.
    if (!m_saveFailing) {
        char text[1024];
        std::snprintf(text, sizeof text, "Journal %s could not be written (%s); its records are kept for the next save",
                      m_path.empty() ? m_fileFormat : m_path.c_str(), error.c_str());
        GetActionLog().Write(1, "%s", text);
        if (!m_path.empty() && LogFolderExists(m_directory))
            ShowMessageLater(std::string(text) + ".");
    }
    m_saveFailing = true;
    return false;
}

void XmlJournal::ReadRecords(const QObject* context, RecordVisitor visit, std::function<void()> done)
{
    auto job = std::make_unique<Job>();
    job->path = m_path;
    job->waiting = m_waiting;
    job->visit = std::move(visit);
    job->done = std::move(done);
    job->changes = m_changes;
    job->hasContext = context != nullptr;
    job->context = const_cast<QObject*>(context);
    // Nothing is written from this thread until the worker took the file as these
    // records found it.
    m_holds->fetch_add(1);
    job->holds = m_holds;
    m_reads.push_back(std::move(job));
    CollectFinished();
    StartNext();
}

void XmlJournal::ChangeRecords(RecordChange change)
{
    if (!m_waiting.empty())
        m_waiting = m_file.Edit(m_waiting, change);
    if (!m_path.empty())
        m_changes.push_back(std::move(change));
    SaveDeferred(1);
}

void XmlJournal::StartRewrite()
{
    if (m_path.empty()) {
        m_changes.clear();
        return;
    }
    m_job = std::make_unique<Job>();
    m_job->rewrite = true;
    m_job->path = m_path;
    m_job->changes = std::move(m_changes);
    m_changes.clear();
    m_holds->fetch_add(1);
    m_job->holds = m_holds;
    StartNext();
}

void XmlJournal::StartNext()
{
    if (m_worker)
        return;
    if (!m_job) {
        if (m_reads.empty())
            return;
        m_job = std::move(m_reads.front());
        m_reads.pop_front();
    }
    Job* job = m_job.get();
    m_worker = std::make_unique<WorkerThread>([this, job] { job->Run(m_file, m_names.record); }, [this] { Finished(); });
}

void XmlJournal::Finished()
{
    const std::unique_ptr<Job> job = std::move(m_job);
    m_worker.reset();
    if (job->rewrite) {
        m_holds->fetch_sub(1);
        if (!job->ok) {
            m_changes.insert(m_changes.begin(), std::make_move_iterator(job->changes.begin()),
                             std::make_move_iterator(job->changes.end()));
            m_pending = std::max(m_pending, 1);
            Failed(job->error);
        }
    } else if (!job->hasContext || job->context) {
        job->done();
    }
    StartNext();
}

void XmlJournal::CollectFinished()
{
    if (m_worker && m_worker->Done())
        m_worker->Finish();
}

void XmlJournal::Settle()
{
    while (m_worker)
        m_worker->Finish();
}
