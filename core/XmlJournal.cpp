#include "core/XmlJournal.h"

#include "core/ActionLog.h"
#include "core/DeferredMessage.h"
#include "core/DeveloperTrace.h"
#include "core/FolderLinks.h"
#include "core/LogFolder.h"
#include "core/SystemClock.h"
#include "core/XmlFile.h"

#include <filesystem>

#include <sys/stat.h>

namespace {

constexpr int32_t kBurstRecords = 10;
// A save writes the whole day, so its cost grows through the day: after a save that took
// T, the next waits until nine times T has passed, so that saving never takes more than
// a tenth of the thread, however busy the day (a burst of order events comes in at
// network speed). The records wait in memory meanwhile; the timer writes them.
constexpr int64_t kIdleTimesTheSave = 9;
// The declaration of the files the journal creates, written by every save.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>";
constexpr XmlLimits kLimits{XmlJournal::kMaxFileBytes, XmlJournal::kMaxDepth};
// A day's records are better on the disk, even in a file too large to be read back
// (the next start moves it aside, whole), than lost with the program's memory.
constexpr XmlLimits kSaveLimits{SIZE_MAX, XmlJournal::kMaxDepth};

std::tm LocalTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

} // namespace

XmlJournal::XmlJournal(const char* fileFormat, const char* rootName, const char* listName)
    : m_fileFormat(fileFormat)
    , m_rootName(rootName)
    , m_listName(listName)
    , m_lastSave(SystemNow())
{
    // The action log is made first so that it outlives the journal, whose
    // destructor may still report a failed save at exit.
    GetActionLog();
}

XmlJournal::~XmlJournal()
{
    SavePending();
}

void XmlJournal::StartDocument()
{
    m_document.reset();
    m_root = m_document.append_child(m_rootName);
    m_root.append_child(m_listName);
    m_file.Started(m_document);
}

int XmlJournal::Open(const std::string& directory)
{
    if (!SavePending())
        GetActionLog().Write(1, "Journal %s: %d changes could not be written before the switch to a new file",
                             m_path.c_str(), m_pending);
    m_pending = 0;

    const std::tm today = LocalTime(SystemNow());
    char name[128];
    std::snprintf(name, sizeof name, m_fileFormat, today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    m_path = directory + name;
    m_directory = directory;
    m_problem.clear();
    if (const std::string folder = LogFolderProblem(directory); !folder.empty()) {
        KeepInMemory(folder);
        StartDocument();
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
        MoveAside(odd);
        StartDocument();
        Write();
        return 0;
    }

    const XmlLoadResult loaded = m_file.Load(m_document, m_path);
    switch (loaded.status) {
    case XmlLoadStatus::Ok:
        m_root = m_document.document_element();
        if (m_root) {
            EnsureList();
            return 1;
        }
        if (m_document.first_child()) {
            // Only comments: give it the root and the list.
            m_root = m_document.append_child(m_rootName);
            m_root.append_child(m_listName);
            Write();
            return 1;
        }
        MoveAside(loaded.description.empty() ? "the file is empty" : loaded.description);
        break;
    case XmlLoadStatus::Missing:
        break;
    case XmlLoadStatus::NotAFile:
        KeepInMemory(loaded.description);
        StartDocument();
        return 0;
    case XmlLoadStatus::Unreadable:
    case XmlLoadStatus::TooLarge:
    case XmlLoadStatus::Malformed:
    case XmlLoadStatus::TooDeep:
    case XmlLoadStatus::OutOfMemory:
        MoveAside(loaded.description);
        break;
    }
    StartDocument();
    Write();
    return 1;
}

void XmlJournal::EnsureList()
{
    if (m_root.child(m_listName))
        return;
    // Without the list every record of the day would be dropped.
    GetActionLog().Write(1, "Journal %s has no %s element; an empty one was added", m_path.c_str(), m_listName);
    m_root.append_child(m_listName);
    Write();
}

void XmlJournal::KeepInMemory(const std::string& reason)
{
    // Never overwrite what could not be read: this run keeps its records in memory.
    m_problem = "Journal " + m_path + " cannot be used (" + reason + "); records are kept in memory only";
    GetActionLog().Write(1, "%s", m_problem.c_str());
    m_path.clear();
}

void XmlJournal::MoveAside(const std::string& reason)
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
        return;
    }
    GetActionLog().Write(1, "Journal %s cannot be read (%s); moved to %s and a new journal started", m_path.c_str(),
                         reason.c_str(), aside.c_str());
}

pugi::xml_node XmlJournal::FindSection(const char* name)
{
    const pugi::xml_node section = m_root.child(name);
    if (!section)
        qCDebug(lcDeveloperTrace, "Could not find %s id ", name);
    return section;
}

void XmlJournal::SaveDeferred(int newRecord)
{
    if (newRecord != 0)
        ++m_pending;
    if (m_pending == 0)
        return;
    const std::time_t now = SystemNow();
    // A clock set back does not hold the records back.
    const bool sameSecond = now - m_lastSave < 1 && now >= m_lastSave;
    if (sameSecond && m_pending < kBurstRecords)
        return;
    const int64_t started = SystemTickMs();
    if (started < m_nextSaveTick)
        return;
    m_lastSave = now;
    if (Write())
        m_pending = 0;
    const int64_t ended = SystemTickMs();
    m_nextSaveTick = ended + kIdleTimesTheSave * (ended - started);
}

bool XmlJournal::SavePending()
{
    if (m_pending == 0)
        return true;
    m_lastSave = SystemNow();
    if (!Write())
        return false;
    m_pending = 0;
    return true;
}

bool XmlJournal::Write()
{
    std::string error = "no file to write to";
    // The Log folder checked at the open may have been put aside for a link since.
    if (!m_path.empty() && (error = LogFolderProblem(m_directory)).empty()
        && m_file.Save(m_document, m_path, kDeclaration, kSaveLimits, &error)) {
        m_saveFailing = false;
        return true;
    }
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
