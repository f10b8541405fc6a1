#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

// Loading and saving the program's XML files (settings, copy file, journals, column
// layouts). The files are small and a few levels deep; anything far beyond that is
// refused before it can exhaust memory, so a hostile file costs a message, never the
// program.

// How the program's XML files are parsed: comments are kept (an administrator's notes
// survive a save); the declaration is dropped, as every save writes its own; line ends
// inside values and a value of blanks only are kept as they are, so that a value
// reads back exactly as it was written.
inline constexpr unsigned kXmlParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute
                                           | pugi::parse_comments | pugi::parse_ws_pcdata_single;

// Limits of what the program's XML files may be.
struct XmlLimits
{
    size_t maxBytes;
    int maxDepth; // element levels, the root being level 1
};

enum class XmlLoadStatus
{
    Ok,
    Missing,     // no such file
    NotAFile,    // a directory or something else that is not a plain file
    Unreadable,  // it exists but cannot be read
    TooLarge,    // more than maxBytes
    Malformed,   // not well-formed
    TooDeep,     // elements nested deeper than maxDepth
    OutOfMemory,
};

struct XmlLoadResult
{
    XmlLoadStatus status = XmlLoadStatus::Ok;
    std::string description; // what went wrong, for the log; for a file loaded without a
                             // root element that held more than blanks, the parser's reason
    int row = 0;             // where, for a malformed file (1-based; 0 when not known)
    int column = 0;

    bool Ok() const { return status == XmlLoadStatus::Ok; }
};

// Replaces `document` with the file's content. On failure the document is left empty. A
// link another user may have put in place of the file (FolderLinks.h) is NotAFile, as
// are a pipe and a device, which are never waited for.
XmlLoadResult LoadXmlFile(pugi::xml_document& document, const std::string& path, const XmlLimits& limits);
// The same from bytes in memory (the fuzz targets and the save check).
XmlLoadResult LoadXmlBuffer(pugi::xml_document& document, const void* data, size_t size, const XmlLimits& limits);

// Element levels of the deepest element below `node` (0 for a node without elements).
int XmlElementDepth(const pugi::xml_node& node);

// Writes `declaration` (a whole "<?xml ... ?>" line) and the document, indented by four
// blanks, to the file `path` names as ReplaceFileContent (FileReplace.h) writes a file: a
// crash or a full disk never leaves a broken file, a link is followed only where no
// other user can have put it, the file keeps its owner, group and rights, and every
// user who may write the file can save it. Before anything is written the text is
// parsed back under `limits`: a document that would not load again (malformed, deeper
// than maxDepth, or written larger than maxBytes, the indentation included) is not
// written. A caller whose records are better on the disk even in a file too large to be
// read back passes SIZE_MAX as maxBytes. A file that exists but may not be written
// (read-only) is left as it is. On failure the function returns false and `error`
// (when given) says why.
bool SaveXmlFile(const pugi::xml_document& document, const std::string& path, const char* declaration,
                 const XmlLimits& limits, std::string* error = nullptr);

// The text SaveXmlFile writes, checked as it checks it; false (with `error` when given)
// when the document would not load again under `limits`.
bool XmlFileText(const pugi::xml_document& document, const char* declaration, const XmlLimits& limits,
                 std::string& text, std::string* error = nullptr);

// Makes a write beyond the file-size limit (ulimit -f) fail with EFBIG, as a full disk
// does, instead of ending the process: a save then takes its failed road and the old
// file stays. Called once at start-up.
void IgnoreFileSizeSignal();

// Finishes what a save of `path` cut short in the middle of writing the file in place
// left beside it, when its copy loads under `limits`, and removes every other leftover of
// a save that was killed midway (FinishInterruptedSaves of FileReplace.h). Returns how
// many were finished or removed.
int FinishInterruptedSaves(const std::string& path, const XmlLimits& limits);

// The text of an element as a value: its first child when that is a text or CDATA
// node, else empty.
std::string XmlElementText(const pugi::xml_node& element);

// A node and all below it as one line of text without indentation (comparing nodes).
std::string XmlText(const pugi::xml_node& node);

// What the XML library writes, appended to a text.
class XmlStringWriter final : public pugi::xml_writer
{
public:
    explicit XmlStringWriter(std::string& text) : m_text(text) {}
    void write(const void* data, size_t size) override { m_text.append(static_cast<const char*>(data), size); }

private:
    std::string& m_text;
};
