/*
 * Loads XML under limits on size and depth, and saves it only after proving that it loads again.
 * LoadXmlFile checks the file, reads it into memory and leaves the parsing to LoadXmlBuffer, which
 * is also what XmlFileText runs on the text it has just written and what FinishInterruptedSaves
 * uses to judge a leftover copy. All three therefore accept and refuse by the same rules. Failures
 * of loading come back as a status with a description, and the document is emptied before they are
 * returned.
 */
#include "core/XmlFile.h"

#include "core/FileReplace.h"
#include "core/FolderLinks.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

XmlLoadResult Failure(XmlLoadStatus status, std::string description)
{
    XmlLoadResult result;
    result.status = status;
    result.description = std::move(description);
    return result;
}

std::string SystemError(int error)
{
    return std::strerror(error);
}

// The form the writer gives a comment: a '-' before another '-' or at the end is
// followed by a blank, as XML allows no "--" inside a comment. Loading gives comments
// this form at once, so that saving never changes them again.
void NormalizeComments(pugi::xml_node node)
{
    struct Walker final : pugi::xml_tree_walker
    {
        bool for_each(pugi::xml_node& n) override
        {
            // The walk goes on only while this returns true, so nodes of other kinds must not
            // return false.
            if (n.type() != pugi::node_comment)
                return true;
            const std::string value = n.value();
            std::string written;
            for (size_t i = 0; i < value.size(); ++i) {
                written += value[i];
                // "a--b" becomes "a- -b" and "x-" becomes "x- ". A second pass finds nothing left
                // to change, so repeated loads and saves keep the text stable.
                if (value[i] == '-' && (i + 1 == value.size() || value[i + 1] == '-'))
                    written += ' ';
            }
            if (written != value)
                n.set_value(written.c_str());
            return true;
        }
    } walker;
    node.traverse(walker);
}

} // namespace

// Walks with parent and sibling links instead of recursion, so a deeply nested document cannot use
// up the stack before its depth is known.
int XmlElementDepth(const pugi::xml_node& node)
{
    // Counts the levels from `node` down to the parent of `current`, so an element found at depth
    // 0 is on level 1. For a document holding <a><b/></a> the result is 2.
    int depth = 0;
    int deepest = 0;
    pugi::xml_node current = node.first_child();
    while (current) {
        if (current.type() == pugi::node_element)
            deepest = std::max(deepest, depth + 1);
        if (current.first_child()) {
            current = current.first_child();
            ++depth;
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling, but never past `node`, whose own
        // siblings are not part of the count.
        while (current && !current.next_sibling() && current != node) {
            current = current.parent();
            --depth;
        }
        if (!current || current == node)
            break;
        current = current.next_sibling();
    }
    return deepest;
}

XmlLoadResult LoadXmlBuffer(pugi::xml_document& document, const void* data, size_t size, const XmlLimits& limits)
{
    document.reset();
    // The size is checked before parsing, so that an oversized buffer costs no memory for nodes.
    if (size > limits.maxBytes)
        return Failure(XmlLoadStatus::TooLarge, "file of " + std::to_string(size) + " bytes, more than the "
                                                    + std::to_string(limits.maxBytes) + " allowed");
    pugi::xml_parse_result parsed;
    try {
        // Running out of memory can show up as an exception or as a parser status; both are turned
        // into the same result.
        parsed = document.load_buffer(data, size, kXmlParseFlags, pugi::encoding_auto);
    } catch (const std::bad_alloc&) {
        document.reset();
        return Failure(XmlLoadStatus::OutOfMemory, "out of memory");
    }
    if (parsed.status == pugi::status_out_of_memory) {
        document.reset();
        return Failure(XmlLoadStatus::OutOfMemory, "out of memory");
    }
    // A file of only comments (or nothing) loads; the caller decides what a missing root means.
    if (!parsed && parsed.status != pugi::status_no_document_element) {
        document.reset();
        XmlLoadResult result = Failure(XmlLoadStatus::Malformed, parsed.description());
        const auto* bytes = static_cast<const char*>(data);
        // The offset is clamped to the buffer, as the loop below reads every byte before it.
        // Offset 6 in "<a>\n<b>" gives row 2, column 3. Columns count bytes, so a two-byte UTF-8
        // character moves the column by two.
        const size_t end = std::min(static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0)), size);
        result.row = 1;
        result.column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (bytes[i] == '\n') {
                ++result.row;
                result.column = 1;
            } else {
                ++result.column;
            }
        }
        return result;
    }
    // Depth can only be measured on the parsed tree, so a document that is too deep has to be
    // emptied again here.
    if (XmlElementDepth(document) > limits.maxDepth) {
        document.reset();
        return Failure(XmlLoadStatus::TooDeep,
                       "elements nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    }
    NormalizeComments(document);
    XmlLoadResult result;
    // Loaded without a root: say why when there was more than blanks to read.
    const auto* bytes = static_cast<const char*>(data);
    // The status stays Ok here, so a caller that needs a root element has to ask for it.
    if (parsed.status == pugi::status_no_document_element
        && std::any_of(bytes, bytes + size, [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }))
        result.description = parsed.description();
    return result;
}

XmlLoadResult LoadXmlFile(pugi::xml_document& document, const std::string& path, const XmlLimits& limits)
{
    document.reset();
    if (std::string refused = LinkRefusal(path); !refused.empty())
        return Failure(XmlLoadStatus::NotAFile, std::move(refused));
    // Non-blocking, so that a pipe put where the file should be cannot hold the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // Only a file that does not exist is Missing; one that is there but may not be opened is
        // Unreadable, so a caller can tell the two apart.
        return Failure(error == ENOENT ? XmlLoadStatus::Missing : XmlLoadStatus::Unreadable, SystemError(error));
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure(XmlLoadStatus::NotAFile, "not a plain file");
    }
    // Refuses by the reported size first, before a buffer of that size is allocated.
    if (static_cast<unsigned long long>(st.st_size) > limits.maxBytes) {
        ::close(fd);
        return Failure(XmlLoadStatus::TooLarge, "file of " + std::to_string(st.st_size) + " bytes, more than the "
                                                    + std::to_string(limits.maxBytes) + " allowed");
    }
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return Failure(XmlLoadStatus::OutOfMemory, "out of memory");
    }
    // The file may have changed size since fstat: read what is there, up to one byte
    // more than the limit allows.
    size_t used = 0;
    // Only a read that returns 0 proves the end, so a full buffer grows even when the whole file
    // is in it. With 5,000 bytes under a limit of 100,000, the first read fills the buffer, it
    // grows to 10,000 and the next read returns 0.
    for (;;) {
        if (used == bytes.size()) {
            // The file has grown past the limit. What was read is enough for LoadXmlBuffer to see
            // the excess and answer TooLarge.
            if (used > limits.maxBytes)
                break;
            try {
                bytes.resize(std::min(limits.maxBytes + 1, std::max<size_t>(used * 2, 4096)));
            } catch (const std::bad_alloc&) {
                ::close(fd);
                return Failure(XmlLoadStatus::OutOfMemory, "out of memory");
            }
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        // A signal interrupted the read before any byte came; that is no error of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return Failure(XmlLoadStatus::Unreadable, SystemError(error));
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    // The size passed is `used`, as the buffer is usually longer than what was read.
    return LoadXmlBuffer(document, bytes.data(), used, limits);
}

bool XmlFileText(const pugi::xml_document& document, const char* declaration, const XmlLimits& limits,
                 std::string& text, std::string* error)
{
    try {
        text = declaration;
        text += '\n';
        XmlStringWriter writer(text);
        // The caller's declaration already stands at the top, so the library must not write a
        // second one.
        document.save(writer, "    ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
        // What is written must load again; a document that would not is not written.
        pugi::xml_document check;
        // The text is filled before this check, so after a false return it may hold a refused
        // document and must not be used.
        const XmlLoadResult reread = LoadXmlBuffer(check, text.data(), text.size(), limits);
        if (!reread.Ok()) {
            if (error)
                *error = "the document would not load again: " + reread.description;
            return false;
        }
    } catch (const std::bad_alloc&) {
        if (error)
            *error = "out of memory";
        return false;
    }
    return true;
}

bool SaveXmlFile(const pugi::xml_document& document, const std::string& path, const char* declaration,
                 const XmlLimits& limits, std::string* error)
{
    std::string text;
    // The file is replaced only when the text passed its check; otherwise the path is not touched.
    return XmlFileText(document, declaration, limits, text, error) && ReplaceFileContent(path, text, error);
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

int FinishInterruptedSaves(const std::string& path, const XmlLimits& limits)
{
    // The different second argument selects the function of FileReplace.h, not this one again.
    return FinishInterruptedSaves(path, [&limits](const std::string& bytes) {
        pugi::xml_document document;
        const XmlLoadResult loaded = LoadXmlBuffer(document, bytes.data(), bytes.size(), limits);
        // An empty copy also loads as Ok, so a root element is required as well; otherwise a copy
        // cut down to nothing would pass as whole.
        return loaded.Ok() && document.document_element();
    });
}

std::string XmlText(const pugi::xml_node& node)
{
    std::string text;
    XmlStringWriter writer(text);
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return text;
}

std::string XmlElementText(const pugi::xml_node& element)
{
    // An empty node has no first child, so a missing element gives empty text without a check of
    // its own. <a>x<b/></a> gives "x", but <a><b/>x</a> gives nothing.
    const pugi::xml_node first = element.first_child();
    if (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)
        return first.value();
    return {};
}
