#pragma once

#include "core/XmlFile.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One file of an update, as a manifest lists it under UpdatePackage.
struct UpdateFileEntry
{
    std::string name;      // relative to the program directory and to the update folder
    std::string operation; // "add", "remove", "patch"; anything else does nothing
    int64_t size = 0;      // byte size as published; missing or not a number reads 0
    std::string sha256;    // lower-case hex digest; empty when the manifest gives none
    bool hasSha256 = false; // the attribute is there (a malformed one is never right)

    // Downloaded (and its staged copy cleaned up): a name, not "remove", a size.
    bool TakenByDownload() const { return !name.empty() && operation != "remove" && size != 0; }
    // Checked for its size before an install: as above, except the updater itself.
    bool TakenBySizeCheck(const std::string& updaterName) const
    {
        return TakenByDownload() && name != updaterName;
    }
};

// The update manifest "UpdateInfo.xml":
//
//   <any-root>
//     <General><ApplicationName/><ApplicationVersion/></General>
//     <UpdatePackage><Note/><File name="" operation="" size="" sha256=""/>...</UpdatePackage>
//     <ConfigFile><Node action="" level="" parent="" name="">...</Node>...</ConfigFile>
//   </any-root>
//
// Element and attribute names match exactly; whatever is missing reads as empty (no
// version, no notes, no entries). The file comes from the update server, so it is
// loaded within the limits below, and file names are checked (IsSafeEntryName)
// before anything is written for them.
class UpdateManifest
{
public:
    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxDepth = 32;
    static constexpr XmlLimits kLimits{kMaxBytes, kMaxDepth};

    // Replaces the content with the file's; false (and an empty manifest) when it
    // cannot be read, is not well-formed, is over the limits or has no root element.
    // `error` says why, for the log.
    bool Load(const std::string& path, std::string* error = nullptr);
    bool LoadBuffer(const void* data, size_t size, std::string* error = nullptr);
    void Clear();
    bool IsLoaded() const { return static_cast<bool>(m_root); }

    std::string ApplicationName() const;
    std::string ApplicationVersion() const;
    // The release notes as written (line breaks still the four characters \r\n).
    std::string Note() const;
    // Every File entry of UpdatePackage, in document order.
    std::vector<UpdateFileEntry> Files() const;
    // The configuration patches (ConfigFile / Node), in document order.
    std::vector<pugi::xml_node> ConfigNodes() const;

    pugi::xml_node Root() const { return m_root; }
    pugi::xml_document& Document() { return m_document; }

private:
    bool Finish(const XmlLoadResult& result, std::string* error);

    pugi::xml_document m_document;
    pugi::xml_node m_root;
};

// A File name that may be written below the program directory: relative, made of
// plain components separated by '/', none of them empty, "." or "..", and free of
// backslashes, NUL and other control characters.
bool IsSafeEntryName(const std::string& name);
// The first entry (with a name) whose name is unsafe or whose path, once the
// existing folders and links on the way are resolved, leaves `programDirectory`;
// nothing when every name is fine.
std::optional<std::string> FindUnsafeEntry(const std::vector<UpdateFileEntry>& files,
                                           const std::string& programDirectory);

// Where the download of `entry` writes: the program directory + name + "tmp"; nothing
// when that name is not one the rules let through, leads out of the directory, or
// is a link already.
std::optional<std::string> StagedPath(const UpdateFileEntry& entry, const std::string& programDirectory);

// Release notes for display: every four-character sequence \r\n becomes a real
// carriage return and line feed.
std::string ReleaseNoteText(const std::string& note);
