// The configuration patches of an update manifest, applied by the update client to a
// settings fixture: whatever they say, the settings file is left as it is, the staged
// settings the client writes for the updater open again and hold exactly the patched
// settings, every section of the fixture is still there, the sections no patch names
// are unchanged, and applying the patches twice gives what applying them once gave.
#include "client/update/CUpdateHelper.h"
#include "core/DBHelper.h"
#include "core/XmlFile.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"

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

void Write(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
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

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Applies the manifest's patches to the settings in memory and gives the text of the
// staged settings read back; empty when nothing was staged.
std::string ApplyAndReadBack(CUpdateHelper& helper, const std::string& dir)
{
    Check(helper.ApplyConfigPatches());
    Check(Read(dir + "QelConfig.xml") == kFixture);
    if (!std::filesystem::exists(dir + "QelConfig.xmltmp"))
        return {};
    pugi::xml_document staged;
    Check(LoadXmlFile(staged, dir + "QelConfig.xmltmp", XmlLimits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth}).Ok());
    std::filesystem::remove(dir + "QelConfig.xmltmp");
    return Text(staged.document_element());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = FuzzProgramDir();
    static SilentNotify silent;
    SetUserNotify(&silent);
    Write(dir + "QelConfig.xml", kFixture, std::char_traits<char>::length(kFixture));
    std::filesystem::remove(dir + "QelConfig.xmltmp");
    Write(dir + "UpdateInfo.xml", data, size);
    DBHelper& db = DBHelper::GetInstance();
    Check(db.Open(dir) == 1);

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
    const std::string patched = ApplyAndReadBack(helper, dir);
    Check(patched.empty() == (nodes.empty() || ownSettings));
    if (patched.empty())
        return 0;
    Check(patched == Text(db.Document().document_element()));
    for (const char* section : kSections)
        Check(static_cast<bool>(db.FindSection(section)));
    for (const auto& [section, text] : untouched)
        Check(Text(db.FindSection(section.c_str())) == text);
    // Once more over the patched settings, from the manifest as it came.
    Write(dir + "UpdateInfo.xml", data, size);
    Check(helper.LoadManifest("UpdateInfo.xml"));
    Check(ApplyAndReadBack(helper, dir) == patched);
    return 0;
}
