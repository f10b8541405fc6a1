// The configuration patches of an update manifest, staged by the update client and
// applied by the first start of the version installed to a settings fixture, then
// rolled back: whatever they say, staging leaves the settings file as it is, every
// section of the fixture is still there after the patches, the sections no patch names
// are unchanged, applying the patches twice gives what applying them once gave, and the
// roll back gives every section and key of the fixture its content again (keys of one
// section compared by name, since a key put back may stand in another place).
#include "client/update/CUpdateHelper.h"
#include "client/update/PendingSettings.h"
#include "client/update/UpdateBackup.h"
#include "core/DBHelper.h"
#include "core/XmlFile.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<QelConfig>
    <UPDATE>
        <COMPANY>DEMO</COMPANY>
        <LOGIN>demo</LOGIN>
        <DOMAIN>127.0.0.1:1/</DOMAIN>
    </UPDATE>
    <KEYS>
        <a>1</a>
        <b>2</b>
        <b>3</b>
    </KEYS>
    <EMPTY></EMPTY>
    <IDConfig Date="" BasketOrderID="0" />
</QelConfig>
)";

constexpr const char* kSections[] = {"UPDATE", "KEYS", "EMPTY", "IDConfig"};

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Text(const pugi::xml_node node)
{
    std::ostringstream text;
    node.print(text, "", pugi::format_raw);
    return text.str();
}

// The sections a patch names: the element an "add" of level 1 brings, the name of a
// "remove" of level 1, the parent of a level 2 patch.
std::set<std::string> NamedSections(const std::vector<pugi::xml_node>& nodes)
{
    std::set<std::string> named;
    for (const pugi::xml_node node : nodes) {
        named.insert(node.attribute("name").value());
        named.insert(node.attribute("parent").value());
        for (const pugi::xml_node child : node.children())
            named.insert(child.name());
    }
    return named;
}

// The settings file's sections in order, each with its attributes and its keys sorted
// by name (keys of one name in their order).
std::string SettingsByKey(const std::string& dir)
{
    pugi::xml_document settings;
    Check(LoadXmlFile(settings, dir + "QelConfig.xml", XmlLimits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth}).Ok());
    std::string text;
    for (const pugi::xml_node section : settings.document_element().children()) {
        if (section.type() != pugi::node_element)
            continue;
        text += std::string("[") + section.name();
        for (const pugi::xml_attribute attribute : section.attributes())
            text += std::string(" ") + attribute.name() + "=" + attribute.value();
        std::vector<std::pair<std::string, std::string>> keys;
        for (const pugi::xml_node key : section.children())
            if (key.type() == pugi::node_element)
                keys.emplace_back(key.name(), Text(key));
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& key : keys)
            text += " " + key.second;
        text += "]";
    }
    return text;
}

// Puts `text` in place as the updater's swap does and runs the start's settings step.
void SwapInAndStart(const std::string& dir, const std::string& text)
{
    Write(dir + "SettingsPatches.xml", text);
    pending_settings::Apply(dir);
    Check(!std::filesystem::exists(dir + "SettingsPatches.xml"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = FuzzProgramDir();
    static SilentNotify silent;
    SetUserNotify(&silent);
    std::error_code ignored;
    std::filesystem::remove_all(dir + "QuillanBackup", ignored);
    std::filesystem::remove(dir + "SettingsPatches.xmltmp", ignored);
    Write(dir + "QelConfig.xml", kFixture);
    Write(dir + "UpdateInfo.xml", std::string(reinterpret_cast<const char*>(data), size));
    DBHelper& db = DBHelper::GetInstance();
    Check(db.Open(dir) == 1);
    const std::string fixture = SettingsByKey(dir);

    static CUpdateHelper helper;
    helper.ReadSettings();
    if (!helper.LoadManifest("UpdateInfo.xml"))
        return 0;
    const std::vector<pugi::xml_node> nodes = helper.Manifest().ConfigNodes();
    const std::set<std::string> named = NamedSections(nodes);
    bool ownSettings = false;
    for (const UpdateFileEntry& entry : helper.Manifest().Files())
        ownSettings = ownSettings || entry.name == "QelConfig.xml";
    std::vector<std::pair<std::string, std::string>> untouched;
    for (const char* section : kSections) {
        if (!named.count(section))
            untouched.emplace_back(section, Text(db.FindSection(section)));
    }
    Check(helper.ApplyConfigPatches());
    Check(Read(dir + "QelConfig.xml") == kFixture);
    const bool staged = std::filesystem::exists(dir + "SettingsPatches.xmltmp");
    Check(staged == !(nodes.empty() || ownSettings));
    if (!staged)
        return 0;

    // The install: the present version kept, the patches swapped in, the first start.
    const std::string patches = Read(dir + "SettingsPatches.xmltmp");
    std::filesystem::remove(dir + "SettingsPatches.xmltmp");
    Write(dir + "Client", "the program");
    Check(UpdateBackup(dir).Keep("Client", {}));
    SwapInAndStart(dir, patches);
    Check(db.Open(dir) == 1);
    const std::string patched = Text(db.Document().document_element());
    for (const char* section : kSections)
        Check(static_cast<bool>(db.FindSection(section)));
    for (const auto& [section, text] : untouched)
        Check(Text(db.FindSection(section.c_str())) == text);
    // Once more over the patched settings: nothing changes, nor does what a roll back undoes.
    SwapInAndStart(dir, patches);
    Check(db.Open(dir) == 1);
    Check(Text(db.Document().document_element()) == patched);

    // The roll back: what the patches changed is reversed.
    pugi::xml_document undo;
    UpdateBackup(dir).ReadSettingsUndo(undo);
    SwapInAndStart(dir, pending_settings::RollBackText("1.0.0.0", undo.document_element()));
    Check(SettingsByKey(dir) == fixture);
    Check(!std::filesystem::exists(dir + "QuillanBackup/SettingsUndo.xml"));
    return 0;
}
