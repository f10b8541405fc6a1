#include "core/XmlJournal.h"

#include "core/ActionLog.h"
#include "core/SystemClock.h"
#include "core/XmlFileSave.h"

#include <QDebug>
#include <tinyxml.h>

#include <filesystem>

namespace {

constexpr int32_t kBurstRecords = 10;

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
    , m_document(std::make_unique<TiXmlDocument>())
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

std::unique_ptr<TiXmlDocument> XmlJournal::NewDocument() const
{
    auto document = std::make_unique<TiXmlDocument>(m_path);
    document->LinkEndChild(new TiXmlDeclaration("1.0", "ASCII", "yes"));
    auto* root = new TiXmlElement(m_rootName);
    root->LinkEndChild(new TiXmlElement(m_listName));
    document->LinkEndChild(root);
    return document;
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

    auto document = std::make_unique<TiXmlDocument>(m_path);
    if (document->LoadFile(m_path)) {
        m_document = std::move(document);
        m_root = m_document->FirstChildElement();
        if (m_root) {
            EnsureList();
            return 1;
        }
        // Only a declaration or comments: give it the root and the list.
        m_document->LinkEndChild(new TiXmlElement(m_rootName))->LinkEndChild(new TiXmlElement(m_listName));
        m_root = m_document->FirstChildElement();
        Write();
        return 1;
    }

    std::error_code ec;
    if (std::filesystem::exists(m_path, ec))
        MoveAside(document->ErrorDesc());
    m_document = NewDocument();
    m_root = m_document->FirstChildElement();
    Write();
    return 1;
}

void XmlJournal::EnsureList()
{
    if (m_root->FirstChildElement(m_listName))
        return;
    // Without the list every record of the day would be dropped.
    GetActionLog().Write(1, "Journal %s has no %s element; an empty one was added", m_path.c_str(), m_listName);
    m_root->LinkEndChild(new TiXmlElement(m_listName));
    Write();
}

void XmlJournal::MoveAside(const char* reason)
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
        // Never overwrite what could not be read: this run keeps its records in memory.
        GetActionLog().Write(1, "Journal %s cannot be read (%s) nor moved aside (%s); records are kept in memory only",
                             m_path.c_str(), reason, ec.message().c_str());
        m_path.clear();
        return;
    }
    GetActionLog().Write(1, "Journal %s cannot be read (%s); moved to %s and a new journal started", m_path.c_str(),
                         reason, aside.c_str());
}

TiXmlElement* XmlJournal::FindSection(const char* name)
{
    TiXmlElement* section = m_root ? m_root->FirstChildElement(name) : nullptr;
    if (!section)
        qDebug("Could not find %s id ", name);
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
    m_lastSave = now;
    if (Write())
        m_pending = 0;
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
    if (!m_path.empty() && SaveXmlAtomically(*m_document, m_path)) {
        m_saveFailing = false;
        return true;
    }
    // One line per run of failures; the records stay pending and go with a later save.
    if (!m_saveFailing)
        GetActionLog().Write(1, "Journal %s could not be written; its records are kept for the next save",
                             m_path.empty() ? m_fileFormat : m_path.c_str());
    m_saveFailing = true;
    return false;
}
