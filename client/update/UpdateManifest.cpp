/*
 * Reads the update manifest from XML and judges whether the file names in it may be used under the
 * program directory. Load and LoadBuffer both end in Finish, which sets m_root; the accessors walk
 * down from that node and build their results anew on each call. The free functions work on the
 * entries Files returns: IsSafeEntryName checks the text of a name, FindUnsafeEntry also resolves
 * links on disk, and StagedPath applies both to the suffixed name.
 */
#include "client/update/UpdateManifest.h"

#include "client/update/UpdateFileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// Leading blanks, then decimal digits; anything else (no digits, a sign, a number
// too large) reads as 0.
int64_t ParseSize(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    int64_t value = 0;
    bool digits = false;
    // Reading stops at the first character that is not a digit, so "12 KB" gives 12.
    for (; *text >= '0' && *text <= '9'; ++text) {
        digits = true;
        // Tests before multiplying, so the value never overflows: after 922337203685477580 a digit
        // 7 still fits and gives INT64_MAX, while an 8 returns 0.
        if (value > (INT64_MAX - (*text - '0')) / 10)
            return 0;
        value = value * 10 + (*text - '0');
    }
    return digits ? value : 0;
}

// A digest of 64 hex digits, in lower case; empty when it is not one.
std::string ParseSha256(std::string text)
{
    if (text.size() != 64)
        return {};
    for (char& c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// `path` lies in `base` (both absolute, lexically normal).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& base)
{
    // Compares whole path components, not characters, so "/opt/application" does not count as
    // inside "/opt/app".
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        if (b->empty()) // the trailing separator of a directory
            break;
        if (p == path.end() || *p != *b)
            return false;
    }
    return true;
}

} // namespace

bool UpdateManifest::Finish(const XmlLoadResult& result, std::string* error)
{
    // Cleared first, so that a failed load leaves no handle into the document of an earlier one.
    m_root = pugi::xml_node();
    if (!result.Ok()) {
        if (error)
            *error = result.description + (result.row > 0 ? " at row " + std::to_string(result.row) + " column "
                                                                 + std::to_string(result.column)
                                                           : std::string());
        m_document.reset();
        return false;
    }
    m_root = m_document.document_element();
    if (!m_root) {
        if (error)
            *error = "no root element";
        return false;
    }
    return true;
}

bool UpdateManifest::Load(const std::string& path, std::string* error)
{
    FinishInterruptedSaves(path, kLimits);
    return Finish(LoadXmlFile(m_document, path, kLimits), error);
}

bool UpdateManifest::LoadBuffer(const void* data, size_t size, std::string* error)
{
    return Finish(LoadXmlBuffer(m_document, data, size, kLimits), error);
}

void UpdateManifest::Clear()
{
    // m_root is only a handle into the document, so the two are reset together. Nodes handed out
    // by ConfigNodes end here as well.
    m_document.reset();
    m_root = pugi::xml_node();
}

std::string UpdateManifest::ApplicationName() const
{
    return XmlElementText(m_root.child("General").child("ApplicationName"));
}

std::string UpdateManifest::ApplicationVersion() const
{
    return XmlElementText(m_root.child("General").child("ApplicationVersion"));
}

std::string UpdateManifest::Note() const
{
    return XmlElementText(m_root.child("UpdatePackage").child("Note"));
}

std::vector<UpdateFileEntry> UpdateManifest::Files() const
{
    std::vector<UpdateFileEntry> files;
    for (const pugi::xml_node file : m_root.child("UpdatePackage").children("File")) {
        UpdateFileEntry entry;
        entry.name = file.attribute("name").value();
        entry.operation = file.attribute("operation").value();
        entry.size = ParseSize(file.attribute("size").value());
        // A digest that is present but malformed gives hasSha256 true with an empty sha256, which
        // a caller can tell apart from a missing attribute.
        if (const pugi::xml_attribute digest = file.attribute("sha256")) {
            entry.hasSha256 = true;
            entry.sha256 = ParseSha256(digest.value());
        }
        files.push_back(std::move(entry));
    }
    return files;
}

std::vector<pugi::xml_node> UpdateManifest::ConfigNodes() const
{
    // These are handles, not copies: they hold only until the next load or Clear, or the end of
    // this object.
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xml_node node : m_root.child("ConfigFile").children("Node"))
        nodes.push_back(node);
    return nodes;
}

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    // The cast keeps UTF-8 bytes of 0x80 and above from reading as negative and being taken for
    // control characters.
    if (std::any_of(name.begin(), name.end(), [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; }))
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        // min turns "not found" into the end of the name, so the last part is checked too.
        // "a/../b" is refused at its second part, "a//b" at the empty one.
        const size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part(name.data() + start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> FindUnsafeEntry(const std::vector<UpdateFileEntry>& files,
                                           const std::string& programDirectory)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // If the directory itself cannot be resolved, ec stays set and the first entry with a name is
    // returned as unsafe.
    const fs::path base = fs::weakly_canonical(fs::path(programDirectory), ec);
    for (const UpdateFileEntry& entry : files) {
        if (entry.name.empty())
            continue;
        if (!IsSafeEntryName(entry.name) || ec)
            return entry.name;
        // Links or folders on the way may still point out of the directory.
        std::error_code resolveError;
        // Resolves links in the part of the path that exists, so "data/x" is refused when "data"
        // links to a folder elsewhere.
        const fs::path target = fs::weakly_canonical(base / entry.name, resolveError);
        // IsWithin also holds for equal paths, hence the separate test against the directory
        // itself.
        if (resolveError || !IsWithin(target, base) || target == base)
            return entry.name;
    }
    return std::nullopt;
}

std::optional<std::string> StagedPath(const UpdateFileEntry& entry, const std::string& programDirectory)
{
    // The suffixed name is what gets checked, because that file is the one written: "data/map.bin"
    // is staged as "data/map.bintmp".
    UpdateFileEntry staged = entry;
    staged.name += update_files::kStagedSuffix;
    // The empty test looks at the original name, since the suffix alone would pass as a file name.
    if (entry.name.empty() || FindUnsafeEntry({staged}, programDirectory))
        return std::nullopt;
    // Plain concatenation: programDirectory must end with '/'.
    const std::string path = programDirectory + staged.name;
    std::error_code ignored;
    // Refuses a link at the staged name even when it points inside the directory, which
    // FindUnsafeEntry accepts. A file that does not exist yet passes.
    if (std::filesystem::is_symlink(path, ignored))
        return std::nullopt;
    return path;
}

std::string ReleaseNoteText(const std::string& note)
{
    std::string text;
    text.reserve(note.size());
    for (size_t i = 0; i < note.size();) {
        // Matches the four typed characters backslash, r, backslash, n, and puts a real line break
        // in their place; a lone "\n" in typed form stays as it is. Near the end compare simply
        // sees fewer characters and does not match.
        if (note.compare(i, 4, "\\r\\n") == 0) {
            text += "\r\n";
            i += 4;
        } else {
            text += note[i++];
        }
    }
    return text;
}
