/*
 * Keeps the settings file as an XML document in memory and gives access to its values, sections
 * and records, beside a few lists stored in a local database table. Open comes first: without a
 * root element lookups find nothing and the file is not written. Changes go into the document, and
 * a save then writes the whole of it under a lock shared with other programs. While another
 * program holds that lock the change stays in memory and a timer tries again. Merging with what
 * others saved is left to m_file, which reports back the records that had to take a new key.
 */
#include "core/DBHelper.h"

#include "core/ActionLog.h"
#include "core/DAORecordSet.h"
#include "core/DeferredMessage.h"
#include "core/DeveloperTrace.h"
#include "core/FileSaveLock.h"
#include "core/IUserNotify.h"
#include "core/LocalTables.h"
#include "core/SettingNumber.h"
#include "core/XmlFile.h"
#include "core/text/TypedNumber.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdarg>
#include <optional>

namespace {

constexpr const char* kFileName = "QelConfig.xml";
constexpr const char* kCopyFileName = "QelConfig_CopyTo.xml";
constexpr const char* kEcnListId = "ECNLST";
// The declaration of the shipped file, written by every save.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
constexpr XmlLimits kLimits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth};

// Debug traces: for the developer's console only, never shown to the user.
__attribute__((format(printf, 1, 2))) void Trace(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would have, or a negative number on failure, so
    // it is brought into 0 to 511 below: a text of 600 bytes is cut to 511.
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The console adds its own line end.
    size_t end = std::min(static_cast<size_t>(std::max(length, 0)), sizeof text - 1);
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == ' '))
        --end;
    qCDebug(lcDeveloperTrace, "%.*s", static_cast<int>(end), text);
}

// The numbers among `taken` (keys that do not read as one are left out).
std::vector<long long> Numbers(const std::set<std::string>& taken)
{
    std::vector<long long> numbers;
    for (const std::string& key : taken)
        if (const std::optional<int32_t> number = StoredWhole(key))
            numbers.push_back(*number);
    return numbers;
}

// An alert's new ID: one above the largest the file and this program hold.
std::string OneAboveTheLargest(const std::string&, const std::set<std::string>& taken)
{
    // With 1, 2 and 7 taken the new ID is 8; with no number taken it is 1. long long keeps the
    // addition from overflowing when the largest is 2147483647.
    const std::vector<long long> numbers = Numbers(taken);
    return std::to_string(numbers.empty() ? 1 : *std::max_element(numbers.begin(), numbers.end()) + 1);
}

// A market-watch row's new place: the next row after it that no row holds.
std::string NextFreePlace(const std::string& key, const std::set<std::string>& taken)
{
    // For key 3 with 3, 4 and 6 taken, the search passes 4 and stops at 5. A key that is no number
    // starts at 1.
    const std::vector<long long> numbers = Numbers(taken);
    long long place = StoredWhole(key).value_or(0) + 1;
    while (std::find(numbers.begin(), numbers.end(), place) != numbers.end())
        ++place;
    return std::to_string(place);
}

bool IsServerSection(const std::string& section)
{
    return section == "SERVERS" || section == "SERVERS1" || section == "SERVERS2";
}

// Replaces an element of the same name where it stands, and only otherwise looks at afterName:
// empty appends at the end, a name that is not there changes nothing and gives 0. The copy goes in
// before the old element is removed, so a failed insert leaves the old one in place.
int MergeInto(pugi::xml_node parent, const pugi::xml_node& element, const std::string& afterName)
{
    if (pugi::xml_node existing = parent.child(element.name())) {
        if (!parent.insert_copy_before(element, existing))
            return 0;
        parent.remove_child(existing);
        return 1;
    }
    if (afterName.empty())
        return parent.append_copy(element) ? 1 : 0;
    const pugi::xml_node after = parent.child(afterName.c_str());
    if (!after)
        return 0;
    return parent.insert_copy_after(element, after) ? 1 : 0;
}

// `head`, the settings table's name, `tail` and `where`, appended into one string (GCC 12
// at -O2 takes a chain of string + for an overflow and warns).
std::string GenConfigStatement(const char* head, const char* tail, const char* where = "")
{
    std::string statement(head);
    statement.append(RecordSetGenConfig.defaultSql).append(tail).append(where);
    return statement;
}

std::string GenConfigSelect(const char* where)
{
    return GenConfigStatement("select * from ", " where ", where);
}

std::string GenConfigDelete(const char* where)
{
    return GenConfigStatement("delete from ", " where ", where);
}

std::string GenConfigInsert()
{
    return GenConfigStatement("insert into ", " (id, subid, content) values (?, ?, ?)");
}

} // namespace

DBHelper::DBHelper()
    : m_file(kLimits, [this] {
          XmlMergeRules rules(XmlBothAdded::OursStands);
          rules.keyedLists = RecordLists();
          rules.moved = [this](const pugi::xml_node& record, const std::string& oldKey) { TellRecordMoved(record, oldKey); };
          return rules;
      }())
{
}

DBHelper::~DBHelper() = default;

DBHelper& DBHelper::GetInstance()
{
    static DBHelper instance;
    return instance;
}

int DBHelper::Open(const std::string& directory)
{
    m_directory = directory;
    m_path = directory + kFileName;
    // The state of the file opened before is dropped first: if loading fails, the empty m_root
    // makes later writes do nothing, and a retry still pending cannot write for the earlier file.
    m_root = pugi::xml_node();
    m_lostWrites.clear();
    m_saveFailing = false;
    m_savePending = false;
    if (m_retryTimer)
        m_retryTimer->stop();
    m_problem.clear();

    // A save of another program in progress is waited for: the file is read whole.
    std::optional<FileSaveLock> lock;
    // The first try does not wait, so that a wait can be logged before it begins. The lock then
    // lasts until return and covers both the clearing up and the load.
    lock.emplace(m_path);
    if (lock->Busy()) {
        GetActionLog().Write(1, "%s is being saved by another program: waiting for that save to end", kFileName);
        lock.reset();
        lock.emplace(m_path, FileSaveLock::Wait::UntilFree);
    }
    // Left by a save that was killed midway (the file-size limit, a crash).
    if (const int stale = FinishInterruptedSaves(m_path, kLimits))
        GetActionLog().Write(1, "%d unfinished copies of %s finished or removed", stale, kFileName);
    const XmlLoadResult loaded = m_file.Load(m_document, m_path);
    if (!loaded.Ok()) {
        Trace("Could not load QelConfig File'. Error='%s' ErrorRow='%d ErrorCol='%d' .Exiting.\n",
              loaded.description.c_str(), loaded.row, loaded.column);
        std::string reason = loaded.description;
        if (loaded.row > 0)
            reason += " at line " + std::to_string(loaded.row) + ", column " + std::to_string(loaded.column);
        m_problem = m_path + " cannot be read (" + reason + ")";
        return 0;
    }
    m_root = m_document.document_element();
    if (!m_root) {
        Trace("Could not load QelConfig File root element.Exiting.\n");
        m_problem = m_path + " cannot be read (it has no root element"
                    + (loaded.description.empty() ? std::string() : ": " + loaded.description) + ")";
        return 0;
    }
    return 1;
}

pugi::xml_node DBHelper::FindKey(const std::string& section, const std::string& key) const
{
    const pugi::xml_node s = m_root.child(section.c_str());
    if (!s) {
        Trace("!!!!!!!!!!!!!!!Could not find %s id!!!!!!!!!!!!!!! \n", section.c_str());
        return {};
    }
    // A server section holds its value in content, whatever key is asked for. On an empty m_root
    // pugixml's lookups give empty nodes, so this finds nothing rather than failing before Open.
    const pugi::xml_node k = s.child(IsServerSection(section) ? "content" : key.c_str());
    if (!k)
        Trace("!!!!!!!!!!!!!!!Could not find %s id %s subid!!!!!!!!!!!!!!! \n", section.c_str(), key.c_str());
    return k;
}

std::string DBHelper::GetValue(const std::string& section, const std::string& key) const
{
    const pugi::xml_node k = FindKey(section, key);
    return k ? XmlElementText(k) : std::string();
}

std::optional<std::string> DBHelper::GetValueBuf(const std::string& section, const std::string& key, size_t length) const
{
    const pugi::xml_node s = m_root.child(section.c_str());
    if (!s) {
        Trace("!!!!!!!!!!!!Could not find %s id!!!!!!!!!!! \n", section.c_str());
        return std::nullopt;
    }
    const pugi::xml_node k = s.child(key.c_str());
    if (!k) {
        Trace("!!!!!!!!!!!!!!!Could not find %s id %s subid!!!!!!!!!!!!!!! \n", section.c_str(), key.c_str());
        return std::nullopt;
    }
    std::string value = XmlElementText(k);
    // length counts a closing zero as a C buffer would: 10 keeps up to 9 bytes, 1 and 0 keep none.
    value.resize(std::min(value.size(), length ? length - 1 : 0));
    return value;
}

int DBHelper::GetInt(const std::string& section, const std::string& key) const
{
    return GetIntDef(section, key, 0);
}

int DBHelper::GetIntDef(const std::string& section, const std::string& key, int def) const
{
    return SettingWhole(GetValue(section, key), section + '/' + key, def);
}

double DBHelper::GetDouble(const std::string& section, const std::string& key) const
{
    return SettingDecimal(GetValue(section, key), section + '/' + key, 0.0);
}

int DBHelper::SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    pugi::xml_node k = FindKey(section, key);
    if (!k) {
        // The store adds no keys: say once which value is lost, so the shipped file can
        // be mended.
        if (m_root && m_lostWrites.insert(section + '/' + key).second)
            GetActionLog().Write(1, "QelConfig.xml has no %s/%s; the value is not saved", section.c_str(), key.c_str());
        return 0;
    }
    // From here the document holds the new value even if 0 is returned: when the write is held up
    // or fails, the next successful save carries it along.
    k.remove_children();
    k.append_child(pugi::node_pcdata).set_value(value.c_str());
    return WriteFile() ? 1 : 0;
}

int DBHelper::SetInt(const std::string& section, const std::string& key, int value)
{
    return SetValue(section, key, std::to_string(value));
}

int DBHelper::SetDouble(const std::string& section, const std::string& key, double value)
{
    // Plain digits that read back as the same value, whatever the user's language.
    return SetValue(section, key, DecimalText(value));
}

pugi::xml_node DBHelper::FindSection(const std::string& name) const
{
    const pugi::xml_node section = m_root.child(name.c_str());
    if (!section)
        Trace("Could not find %s id \n", name.c_str());
    return section;
}

bool DBHelper::Save()
{
    GetActionLog().Write(1, "Save changes in QelConfig.xml ..");
    return WriteFile();
}

bool DBHelper::WriteFile()
{
    if (!m_root)
        return false;
    const FileSaveLock lock(m_path);
    if (lock.Busy()) {
        WaitForLock();
        return false;
    }
    return WriteFile(lock);
}

bool DBHelper::WriteFile(const FileSaveLock& lock)
{
    // A write carries the whole document, so it settles the pending change too. m_lockTries is 0
    // after the first refused try, hence the + 1: three refusals leave it at 2 and log 3.
    if (m_savePending) {
        m_savePending = false;
        if (m_retryTimer)
            m_retryTimer->stop();
        GetActionLog().Write(1, "%s saved after %d tries: the other program's save ended", kFileName, m_lockTries + 1);
    }
    std::string error;
    if (m_file.Save(m_document, m_path, kDeclaration, kLimits, &error, lock)) {
        m_saveFailing = false;
        return true;
    }
    const std::string text = "QelConfig.xml could not be saved (" + error + "); the change is kept until the next save";
    GetActionLog().Write(1, "%s", text.c_str());
    // Each failure is logged, but the user is told just of the first in a row; a save that
    // succeeds sets this back.
    if (!m_saveFailing)
        ShowMessageLater(text + ".");
    m_saveFailing = true;
    return false;
}

void DBHelper::WaitForLock()
{
    // The first refusal starts the count; later ones, from the timer or a new change, raise it.
    // Testing for equality shows the message once per wait rather than at each try after the
    // limit.
    if (!m_savePending) {
        m_savePending = true;
        m_lockTries = 0;
        GetActionLog().Write(1, "%s is being saved by another program: the change is kept and saved when that save ends",
                             kFileName);
    } else if (++m_lockTries == kRetriesBeforeTelling) {
        ShowMessageLater(std::string(kFileName)
                         + " is being saved by another program that has not finished its save. Your change is kept "
                           "and saved as soon as that save ends.");
    }
    // The timer needs the application object, which also becomes its owner. Without one the change
    // stays pending until the next write or EndPendingSave.
    if (!m_retryTimer && QCoreApplication::instance()) {
        m_retryTimer = new QTimer(QCoreApplication::instance());
        m_retryTimer->setInterval(kRetryMs);
        QObject::connect(m_retryTimer, &QTimer::timeout, m_retryTimer, [this] { RetrySave(); });
    }
    if (m_retryTimer && !m_retryTimer->isActive())
        m_retryTimer->start();
}

void DBHelper::RetrySave()
{
    // When the lock is free WriteFile clears m_savePending and stops the timer; otherwise
    // WaitForLock leaves it running.
    if (m_savePending)
        WriteFile();
}

void DBHelper::EndPendingSave()
{
    RetrySave();
    // A last try that got the lock but failed to write is no longer pending and has been reported
    // by WriteFile, so only a lock still held goes on to the message.
    if (!m_savePending)
        return;
    m_savePending = false;
    if (m_retryTimer)
        m_retryTimer->stop();
    const std::string text = std::string(kFileName)
                             + " was still being saved by another program when this program ended: the last changes "
                               "of the settings were not saved.";
    GetActionLog().Write(1, "%s", text.c_str());
    ShowMessage(text);
}

// True when change returns false, meaning there was nothing to save, or when the write succeeds.
// Without a loaded file change still runs, but a change it makes counts as not saved.
bool DBHelper::SaveChange(const std::function<bool()>& change)
{
    if (!m_root)
        return !change();
    // One lock spans taking in the other programs' saves, the change and the write, so that no
    // other save falls in between; that is why the write uses the overload that is handed the
    // lock. If the lock is busy, the change is made on the document as it is and left to the
    // timer.
    const FileSaveLock lock(m_path);
    if (!lock.Busy())
        m_file.TakeIn(m_document, m_path, lock, nullptr);
    if (!change())
        return true;
    GetActionLog().Write(1, "Save changes in QelConfig.xml ..");
    if (lock.Busy()) {
        WaitForLock();
        return false;
    }
    return WriteFile(lock);
}

std::vector<XmlKeyedList> DBHelper::RecordLists()
{
    return {
        {"Alert", nullptr, "ID", OneAboveTheLargest},
        {"MarketWatch", "windowid"},
        {"Symbol", "rowindex", nullptr, NextFreePlace},
        {"Group", "name"},
    };
}

int DBHelper::AddRecordMoved(RecordMoved listener)
{
    // Ids count up and are not given out twice, so a late RemoveRecordMoved cannot hit another
    // listener.
    m_recordMoved.emplace(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void DBHelper::RemoveRecordMoved(int id)
{
    m_recordMoved.erase(id);
}

void DBHelper::TellRecordMoved(const pugi::xml_node& record, const std::string& oldKey)
{
    GetActionLog().Write(1, "%s: another program saved a new %s under %s first; this program's new one takes the next "
                            "one free", kFileName, record.name(), oldKey.c_str());
    // A listener may remove itself.
    const std::map<int, RecordMoved> listeners = m_recordMoved;
    // The loop walks the copy, and the count check leaves out a listener that an earlier one
    // removed during this round.
    for (const auto& [id, listener] : listeners)
        if (m_recordMoved.count(id) != 0)
            listener(record, oldKey);
}

int DBHelper::ClearSection(const std::string& name)
{
    pugi::xml_node section = FindSection(name);
    if (!section)
        return 0;
    section.remove_children();
    return Save() ? 1 : 0;
}

int DBHelper::RemoveKeys(const std::string& section, const std::string& key)
{
    pugi::xml_node s = FindSection(section);
    if (!s)
        return 0;
    while (s.remove_child(key.c_str())) {
    }
    return Save() ? 1 : 0;
}

bool DBHelper::ClearJournalSections()
{
    ClearSection("Mails");
    ClearSection("OrderActives");
    // The results of the two calls above can be ignored: a missing section has nothing to clear,
    // and this save writes the whole document again.
    return Save();
}

int DBHelper::MergeSection(const pugi::xml_node& element, const std::string& afterName)
{
    // Changes the document only, so the caller has to save afterwards. Nodes that are not
    // elements, such as text or an empty handle, are refused.
    if (element.type() != pugi::node_element || !m_root)
        return 0;
    return MergeInto(m_root, element, afterName);
}

int DBHelper::MergeKey(const pugi::xml_node& element, const std::string& section, const std::string& afterName)
{
    if (element.type() != pugi::node_element || !m_root)
        return 0;
    const pugi::xml_node s = m_root.child(section.c_str());
    if (!s)
        return 0;
    return MergeInto(s, element, afterName);
}

bool DBHelper::CopyMarketWatchs()
{
    const std::string copyPath = m_directory + kCopyFileName;
    // Read and written again under its lock, as the settings file is.
    const FileSaveLock lock(copyPath);
    if (lock.Busy()) {
        GetActionLog().Write(1, "%s is being saved by another program: not copied", kCopyFileName);
        return false;
    }
    pugi::xml_document copy;
    if (!LoadXmlFile(copy, copyPath, kLimits).Ok())
        return false;
    pugi::xml_node copyRoot = copy.document_element();
    if (!copyRoot)
        return false;
    // Until SaveXmlFile only the copy in memory changes, so the early return below leaves the file
    // as it was. The watches come from the open settings document, including changes not yet
    // saved.
    copyRoot.remove_child("MarketWatchs");
    const pugi::xml_node watches = FindSection("MarketWatchs");
    if (!watches)
        return false;
    if (const pugi::xml_node margin = copyRoot.child("MargOTCBB"))
        copyRoot.insert_copy_after(watches, margin);
    std::string error;
    if (SaveXmlFile(copy, copyPath, kDeclaration, kLimits, &error))
        return true;
    GetActionLog().Write(1, "%s could not be saved (%s)", kCopyFileName, error.c_str());
    return false;
}

int DBHelper::LoadEcnList(std::map<std::string, int>& names)
{
    // Cleared before the query, so a failure leaves an empty map. Each row has the name in subid
    // and the number in content; when a name occurs twice the later row counts.
    names.clear();
    DAORecordSet rs;
    if (!rs.Open(&m_database, GenConfigSelect("id=?"), {kEcnListId}))
        return 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string name = rs.GetFieldText("subid");
        names[name] = SettingWhole(rs.GetFieldText("content"), std::string(kEcnListId) + '/' + name, 0);
    }
    return 1;
}

int DBHelper::SaveEcnList(const std::map<std::string, int>& names)
{
    if (!m_database.IsOpen())
        return 0;
    // The old rows go first and the new ones follow in the same transaction; returning false at
    // the first failed statement reports the whole list as not saved.
    const bool ok = m_database.InTransaction([&] {
        if (!m_database.Execute(GenConfigDelete("id=?"), {kEcnListId}))
            return false;
        for (const auto& [name, number] : names) {
            if (!m_database.Execute(GenConfigInsert(), {kEcnListId, name, std::to_string(number)}))
                return false;
        }
        return true;
    });
    return ok ? 1 : 0;
}

int DBHelper::ReadGenConfigList(const std::string& id, const std::string& subid, std::vector<std::string>& list, bool sorted)
{
    list.clear();
    DAORecordSet rs;
    // Without sorted the rows come in whatever order the database yields. A list with no rows is
    // no error: it gives 1 and an empty list.
    if (!rs.Open(&m_database, GenConfigSelect(sorted ? "id=? and subid=? order by content" : "id=? and subid=?"), {id, subid}))
        return 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        list.push_back(rs.GetFieldText("content"));
    return 1;
}

int DBHelper::WriteGenConfigList(const std::string& id, const std::string& subid, const std::vector<std::string>& list)
{
    if (!m_database.IsOpen())
        return 0;
    // An empty list runs just the delete, which removes the stored one.
    const bool ok = m_database.InTransaction([&] {
        if (!m_database.Execute(GenConfigDelete("id=? and subid=?"), {id, subid}))
            return false;
        for (const std::string& content : list) {
            if (!m_database.Execute(GenConfigInsert(), {id, subid, content}))
                return false;
        }
        return true;
    });
    return ok ? 1 : 0;
}
