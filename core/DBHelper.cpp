#include "core/DBHelper.h"

#include "core/ActionLog.h"
#include "core/DAORecordSet.h"
#include "core/LeadingNumber.h"
#include "core/LocalTables.h"
#include "core/XmlFileSave.h"

#include <QtGlobal>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdarg>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kFileName = "QelConfig.xml";
constexpr const char* kCopyFileName = "QelConfig_CopyTo.xml";
constexpr const char* kEcnListId = "ECNLST";

// Deeper nesting than this is no settings file; refusing it keeps the XML parser,
// which recurses per level, far from the end of the stack.
constexpr int kMaxDepth = 256;

// Debug traces: for the developer's console only, never shown to the user.
__attribute__((format(printf, 1, 2))) void Trace(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The console adds its own line end.
    size_t end = std::min(static_cast<size_t>(std::max(length, 0)), sizeof text - 1);
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == ' '))
        --end;
    qDebug("%.*s", static_cast<int>(end), text);
}

bool IsServerSection(const std::string& section)
{
    return section == "SERVERS" || section == "SERVERS1" || section == "SERVERS2";
}

std::string ElementText(const TiXmlElement* element)
{
    const TiXmlNode* first = element->FirstChild();
    const TiXmlText* text = first ? first->ToText() : nullptr;
    return text ? text->ValueStr() : std::string();
}

// Nesting depth of the tags of an XML text, counted from '<name', '</' and '/>'.
// Markup inside comments may make it a little larger than the real depth, never smaller.
int TagDepth(const std::string& text)
{
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        const char next = text[i + 1];
        if (c == '<' && next == '/') {
            --depth;
        } else if (c == '/' && next == '>') {
            --depth;
        } else if (c == '<' && (std::isalpha(static_cast<unsigned char>(next)) || next == '_' || next == ':')) {
            deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

int MergeInto(TiXmlElement* parent, const TiXmlElement* element, const std::string& afterName)
{
    if (TiXmlElement* existing = parent->FirstChildElement(element->ValueStr()))
        return parent->ReplaceChild(existing, *element) ? 1 : 0;
    if (afterName.empty())
        return parent->InsertEndChild(*element) ? 1 : 0;
    TiXmlElement* after = parent->FirstChildElement(afterName);
    if (!after)
        return 0;
    return parent->InsertAfterChild(after, *element) ? 1 : 0;
}

std::string GenConfigSelect(const char* where)
{
    return std::string("select * from ") + RecordSetGenConfig.defaultSql + " where " + where;
}

std::string GenConfigDelete(const char* where)
{
    return std::string("delete from ") + RecordSetGenConfig.defaultSql + " where " + where;
}

std::string GenConfigInsert()
{
    return std::string("insert into ") + RecordSetGenConfig.defaultSql + " (id, subid, content) values (?, ?, ?)";
}

} // namespace

DBHelper::DBHelper()
    : m_document(std::make_unique<TiXmlDocument>())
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
    m_document = std::make_unique<TiXmlDocument>();
    m_root = nullptr;

    std::ifstream in(m_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (TagDepth(bytes) > kMaxDepth) {
        Trace("Could not load QelConfig File'. Error='%s' ErrorRow='%d ErrorCol='%d' .Exiting.\n",
              "Elements nested too deep", 0, 0);
        return 0;
    }
    if (!m_document->LoadFile(m_path)) {
        Trace("Could not load QelConfig File'. Error='%s' ErrorRow='%d ErrorCol='%d' .Exiting.\n",
              m_document->ErrorDesc(), m_document->ErrorRow(), m_document->ErrorCol());
        return 0;
    }
    m_root = m_document->RootElement();
    if (!m_root) {
        Trace("Could not load QelConfig File root element.Exiting.\n");
        return 0;
    }
    return 1;
}

TiXmlElement* DBHelper::FindKey(const std::string& section, const std::string& key) const
{
    TiXmlElement* s = m_root ? m_root->FirstChildElement(section) : nullptr;
    if (!s) {
        Trace("!!!!!!!!!!!!!!!Could not find %s id!!!!!!!!!!!!!!! \n", section.c_str());
        return nullptr;
    }
    TiXmlElement* k = s->FirstChildElement(IsServerSection(section) ? std::string("content") : key);
    if (!k)
        Trace("!!!!!!!!!!!!!!!Could not find %s id %s subid!!!!!!!!!!!!!!! \n", section.c_str(), key.c_str());
    return k;
}

std::string DBHelper::GetValue(const std::string& section, const std::string& key) const
{
    const TiXmlElement* k = FindKey(section, key);
    return k ? ElementText(k) : std::string();
}

std::optional<std::string> DBHelper::GetValueBuf(const std::string& section, const std::string& key, size_t length) const
{
    const TiXmlElement* s = m_root ? m_root->FirstChildElement(section) : nullptr;
    if (!s) {
        Trace("!!!!!!!!!!!!Could not find %s id!!!!!!!!!!! \n", section.c_str());
        return std::nullopt;
    }
    const TiXmlElement* k = s->FirstChildElement(key);
    if (!k) {
        Trace("!!!!!!!!!!!!!!!Could not find %s id %s subid!!!!!!!!!!!!!!! \n", section.c_str(), key.c_str());
        return std::nullopt;
    }
    std::string value = ElementText(k);
    value.resize(std::min(value.size(), length ? length - 1 : 0));
    return value;
}

int DBHelper::GetInt(const std::string& section, const std::string& key) const
{
    return LeadingInt(GetValue(section, key)).value_or(0);
}

int DBHelper::GetIntDef(const std::string& section, const std::string& key, int def) const
{
    const std::string value = GetValue(section, key);
    return value.empty() ? def : LeadingInt(value).value_or(0);
}

double DBHelper::GetDouble(const std::string& section, const std::string& key) const
{
    return LeadingDouble(GetValue(section, key)).value_or(0.0);
}

int DBHelper::SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    TiXmlElement* k = FindKey(section, key);
    if (!k)
        return 0;
    k->Clear();
    k->LinkEndChild(new TiXmlText(value));
    return WriteFile() ? 1 : 0;
}

int DBHelper::SetInt(const std::string& section, const std::string& key, int value)
{
    return SetValue(section, key, std::to_string(value));
}

int DBHelper::SetDouble(const std::string& section, const std::string& key, double value)
{
    // "%g" in the C locale whatever the user's language.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return SetValue(section, key, std::string(text, result.ptr));
}

TiXmlElement* DBHelper::FindSection(const std::string& name) const
{
    TiXmlElement* section = m_root ? m_root->FirstChildElement(name) : nullptr;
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
    return m_root && SaveXmlAtomically(*m_document, m_path);
}

int DBHelper::ClearSection(const std::string& name)
{
    TiXmlElement* section = FindSection(name);
    if (!section)
        return 0;
    section->Clear();
    return Save() ? 1 : 0;
}

int DBHelper::RemoveKeys(const std::string& section, const std::string& key)
{
    TiXmlElement* s = FindSection(section);
    if (!s)
        return 0;
    for (TiXmlElement* k = s->FirstChildElement(key); k;) {
        TiXmlElement* next = k->NextSiblingElement(key);
        s->RemoveChild(k);
        k = next;
    }
    return Save() ? 1 : 0;
}

bool DBHelper::ClearJournalSections()
{
    ClearSection("Mails");
    ClearSection("OrderActives");
    return Save();
}

int DBHelper::MergeSection(const TiXmlElement* element, const std::string& afterName)
{
    if (!element || !m_root)
        return 0;
    return MergeInto(m_root, element, afterName);
}

int DBHelper::MergeKey(const TiXmlElement* element, const std::string& section, const std::string& afterName)
{
    if (!element || !m_root)
        return 0;
    TiXmlElement* s = m_root->FirstChildElement(section);
    if (!s)
        return 0;
    return MergeInto(s, element, afterName);
}

bool DBHelper::CopyMarketWatchs()
{
    const std::string copyPath = m_directory + kCopyFileName;
    TiXmlDocument copy;
    if (!copy.LoadFile(copyPath))
        return false;
    TiXmlElement* copyRoot = copy.RootElement();
    if (!copyRoot)
        return false;
    if (TiXmlElement* old = copyRoot->FirstChildElement("MarketWatchs"))
        copyRoot->RemoveChild(old);
    const TiXmlElement* watches = FindSection("MarketWatchs");
    if (!watches)
        return false;
    if (TiXmlElement* margin = copyRoot->FirstChildElement("MargOTCBB"))
        copyRoot->InsertAfterChild(margin, *watches);
    return SaveXmlAtomically(copy, copyPath);
}

int DBHelper::LoadEcnList(std::map<std::string, int>& names)
{
    names.clear();
    DAORecordSet rs;
    if (!rs.Open(&m_database, GenConfigSelect("id=?"), {kEcnListId}))
        return 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        names[rs.GetFieldText("subid")] = LeadingInt(rs.GetFieldText("content")).value_or(0);
    return 1;
}

int DBHelper::SaveEcnList(const std::map<std::string, int>& names)
{
    if (!m_database.IsOpen())
        return 0;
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
