#include "core/JournalFile.h"

#include "core/PositionalIo.h"
#include "core/XmlFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The list's opening tag is looked for in the file's first bytes, the closing tags in
// its last ones.
constexpr size_t kHeadBytes = 64 * 1024;
constexpr size_t kTailBytes = 4096;
// A write cut short leaves at most a part of the records it wrote after the last whole
// one; the last whole record is looked for this far back from the end.
constexpr size_t kCutSearchBytes = 1 << 20;
// The file's records are read in parts of about this size.
constexpr size_t kPartBytes = 1 << 20;
// What the action log shows of the bytes a repair drops.
constexpr size_t kCutTailShown = 400;
// Records are four levels deep in their file; a stretch nested deeper is not read
// whole, so that nothing walks a hostile depth.
constexpr int kMaxDepth = 32;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool AllBlank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), IsBlank);
}

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool ReadAt(int fd, off_t offset, size_t length, std::string& bytes, std::string* error)
{
    if (ReadAllAt(fd, offset, length, bytes))
        return true;
    if (error)
        *error = errno == 0 ? std::string("the file was cut while it was read") : std::strerror(errno);
    return false;
}

bool WriteAt(int fd, off_t offset, std::string_view bytes, std::string* error)
{
    if (WriteAllAt(fd, offset, bytes))
        return true;
    if (error)
        *error = std::strerror(errno);
    return false;
}

// The name of the first element that starts in `head` before `before`; empty when none.
std::string FirstElementName(std::string_view head, size_t before)
{
    for (size_t at = head.find('<'); at != std::string_view::npos && at < before; at = head.find('<', at + 1)) {
        const char next = at + 1 < head.size() ? head[at + 1] : '\0';
        if (next == '?' || next == '!' || next == '/' || IsBlank(next) || next == '\0')
            continue;
        size_t end = at + 1;
        while (end < head.size() && !IsBlank(head[end]) && head[end] != '>' && head[end] != '/')
            ++end;
        return std::string(head.substr(at + 1, end - at - 1));
    }
    return {};
}

// Whether `rest`, what follows the list's closing tag in the bytes a repair would drop,
// is what a write of the closing tags cut short leaves: blanks and a part of a closing tag.
bool IsCutClosing(std::string_view rest)
{
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    rest = WithoutTrailingBlanks(rest);
    if (rest.empty())
        return true;
    if (rest.substr(0, 2) != "</" && rest != "<")
        return false;
    const size_t close = rest.find('>');
    return rest.find('<', 1) == std::string_view::npos && (close == std::string_view::npos || close + 1 == rest.size());
}

} // namespace

JournalFile::JournalFile(const JournalNames& names)
    : m_names(names)
    , m_listOpen(std::string("<") + names.list)
    , m_listClose(std::string("</") + names.list + ">")
    , m_recordClose(std::string("</") + names.record + ">")
{
}

const char* JournalFile::Declaration()
{
    return "<?xml version=\"1.0\" encoding=\"ASCII\" standalone=\"yes\" ?>";
}

std::string JournalFile::Closing(const std::string& rootClose) const
{
    return "    " + m_listClose + "\n" + rootClose + "\n";
}

std::string JournalFile::NewFile(std::string_view records) const
{
    std::string text = Declaration();
    text += "\n<";
    text += m_names.root;
    text += ">\n    " + m_listOpen + ">\n";
    text += records;
    text += Closing(std::string("</") + m_names.root + ">");
    return text;
}

std::string JournalFile::RecordText(const pugi::xml_node& record)
{
    std::string text;
    XmlStringWriter writer(text);
    record.print(writer, "    ", pugi::format_indent, pugi::encoding_utf8, 2);
    return text;
}

std::string JournalFile::DocumentText(const pugi::xml_document& document)
{
    std::string text = Declaration();
    text += '\n';
    XmlStringWriter writer(text);
    document.save(writer, "    ", pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
                  pugi::encoding_utf8);
    return text;
}

JournalFile::Layout JournalFile::Find(int fd) const
{
    Layout layout;
    const auto foreign = [&layout](std::string why) {
        layout.shape = Shape::Foreign;
        layout.why = std::move(why);
        return layout;
    };
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return foreign(std::strerror(errno));
    layout.size = info.st_size;
    if (layout.size == 0)
        return foreign("the file is empty");

    std::string head;
    std::string error;
    // The list opens in the first few lines of the files the program writes.
    if (!ReadAt(fd, 0, std::min<size_t>(size_t(layout.size), kTailBytes), head, &error))
        return foreign(error);
    size_t listAt = 0;
    for (;; ++listAt) {
        listAt = head.find(m_listOpen, listAt);
        if (listAt == std::string::npos && head.size() < std::min<size_t>(size_t(layout.size), kHeadBytes)) {
            if (!ReadAt(fd, 0, std::min<size_t>(size_t(layout.size), kHeadBytes), head, &error))
                return foreign(error);
            listAt = head.find(m_listOpen);
        }
        if (listAt == std::string::npos)
            return foreign("no " + m_listOpen + "> element near its start");
        const size_t after = listAt + m_listOpen.size();
        const char next = after < head.size() ? head[after] : '\0';
        if (next != '>' && !IsBlank(next) && next != '/')
            continue; // another element's name that starts the same
        const size_t close = head.find('>', after);
        if (close == std::string::npos)
            return foreign("no " + m_listOpen + "> element near its start");
        if (WithoutTrailingBlanks(std::string_view(head).substr(after, close - after)).ends_with('/'))
            return foreign("its list is an empty element");
        layout.recordsBegin = off_t(close + 1);
        break;
    }
    const std::string root = FirstElementName(head, listAt);
    if (root.empty() || root == m_names.list)
        return foreign("no root element around its list");
    const std::string rootClose = "</" + root + ">";

    // Whole: the list's and the root's closing tags end the file.
    const off_t tailFrom = std::max<off_t>(layout.recordsBegin, layout.size - off_t(kTailBytes));
    std::string tail;
    if (!ReadAt(fd, tailFrom, size_t(layout.size - tailFrom), tail, &error))
        return foreign(error);
    std::string_view rest = WithoutTrailingBlanks(tail);
    if (rest.ends_with(rootClose)) {
        rest = WithoutTrailingBlanks(rest.substr(0, rest.size() - rootClose.size()));
        if (rest.ends_with(m_listClose)) {
            size_t end = rest.size() - m_listClose.size();
            size_t lineStart = end;
            while (lineStart > 0 && (rest[lineStart - 1] == ' ' || rest[lineStart - 1] == '\t'))
                --lineStart;
            layout.lineStart = lineStart > 0 && rest[lineStart - 1] == '\n';
            if (layout.lineStart)
                end = lineStart;
            layout.shape = Shape::Whole;
            layout.recordsEnd = tailFrom + off_t(end);
            layout.rootClose = rootClose;
            return layout;
        }
    }

    // Cut: back to the end of the last whole record.
    const off_t searchFrom = std::max<off_t>(layout.recordsBegin, layout.size - off_t(kCutSearchBytes));
    std::string window;
    if (!ReadAt(fd, searchFrom, size_t(layout.size - searchFrom), window, &error))
        return foreign(error);
    size_t end = window.rfind(m_recordClose);
    if (end == std::string::npos) {
        if (searchFrom > layout.recordsBegin)
            return foreign("no whole record in its last bytes");
        end = 0;
    } else {
        end += m_recordClose.size();
    }
    layout.lineStart = end < window.size() && window[end] == '\n';
    if (layout.lineStart)
        ++end;
    const std::string_view dropped = std::string_view(window).substr(end);
    // What follows the list's closing tag there is no write of this layout cut short:
    // other elements after the list or the root.
    if (const size_t listClose = dropped.find(m_listClose);
        listClose != std::string_view::npos && !IsCutClosing(dropped.substr(listClose + m_listClose.size())))
        return foreign("elements follow its list");
    layout.shape = Shape::Cut;
    layout.recordsEnd = searchFrom + off_t(end);
    layout.rootClose = rootClose;
    layout.cutTail = std::string(dropped.substr(0, kCutTailShown));
    return layout;
}

bool JournalFile::WriteRecords(int fd, const Layout& layout, std::string_view records, std::string* error) const
{
    std::string bytes;
    bytes.reserve(records.size() + 64);
    if (!layout.lineStart)
        bytes += '\n';
    bytes += records;
    bytes += Closing(layout.rootClose);
    const off_t end = layout.recordsEnd + off_t(bytes.size());
    if (WriteAt(fd, layout.recordsEnd, bytes, error)) {
        if ((layout.size <= end || ::ftruncate(fd, end) == 0) && ::fdatasync(fd) == 0)
            return true;
        if (error)
            *error = std::strerror(errno);
    }
    // The records go again with the next save: the part of them written (a full disk, a
    // size limit) is taken out, so that the file holds each of them once.
    const std::string closing = (layout.lineStart ? "" : "\n") + Closing(layout.rootClose);
    if (::ftruncate(fd, layout.recordsEnd) == 0)
        WriteAt(fd, layout.recordsEnd, closing, nullptr);
    return false;
}

void JournalFile::ReadStretch(std::string_view stretch, const Reader& reader) const
{
    if (AllBlank(stretch))
        return;
    const auto parse = [this, &reader](std::string_view bytes) {
        std::string buffer = m_listOpen + ">";
        buffer += bytes;
        buffer += m_listClose;
        pugi::xml_document document;
        const pugi::xml_parse_result parsed =
            document.load_buffer_inplace(buffer.data(), buffer.size(), kXmlParseFlags, pugi::encoding_utf8);
        if (!parsed || XmlElementDepth(document) > kMaxDepth)
            return false;
        reader.part(document.document_element());
        return true;
    };
    if (parse(stretch))
        return;
    // Record by record, so that one that does not parse keeps the others readable.
    size_t from = 0;
    while (from < stretch.size()) {
        size_t end = stretch.find(m_recordClose, from);
        end = end == std::string_view::npos ? stretch.size() : end + m_recordClose.size();
        if (end < stretch.size() && stretch[end] == '\n')
            ++end;
        const std::string_view piece = stretch.substr(from, end - from);
        if (!AllBlank(piece) && !parse(piece))
            reader.raw(piece);
        from = end;
    }
}

bool JournalFile::Read(int fd, const Layout& layout, std::string_view more, const Reader& reader,
                       std::string* error) const
{
    // Hands over the whole records at the start of `carry` (all of it at the end).
    std::string carry;
    const auto handOver = [&](bool last) {
        size_t end = carry.size();
        if (!last) {
            end = carry.rfind(m_recordClose);
            if (end == std::string::npos)
                return; // a record longer than a part: read on
            end += m_recordClose.size();
            if (end < carry.size() && carry[end] == '\n')
                ++end;
        }
        ReadStretch(std::string_view(carry).substr(0, end), reader);
        carry.erase(0, end);
    };
    std::string part;
    for (off_t at = layout.recordsBegin; at < layout.recordsEnd;) {
        const size_t length = std::min<size_t>(kPartBytes, size_t(layout.recordsEnd - at));
        if (!ReadAt(fd, at, length, part, error))
            return false;
        at += off_t(length);
        carry += part;
        handOver(at >= layout.recordsEnd);
    }
    ReadText(more, reader);
    return true;
}

void JournalFile::ReadText(std::string_view records, const Reader& reader) const
{
    size_t from = 0;
    while (from < records.size()) {
        size_t end = records.find(m_recordClose, from + kPartBytes);
        end = end == std::string_view::npos ? records.size() : end + m_recordClose.size();
        if (end < records.size() && records[end] == '\n')
            ++end;
        ReadStretch(records.substr(from, end - from), reader);
        from = end;
    }
}

JournalFile::Reader JournalFile::Editing(const RecordChange& change, std::string& text, bool& changed) const
{
    Reader reader;
    reader.part = [this, &change, &text, &changed](pugi::xml_node list) {
        for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
            if (node.type() == pugi::node_element && std::strcmp(node.name(), m_names.record) == 0) {
                const RecordEdit edit = change(node);
                changed = changed || edit != RecordEdit::Keep;
                if (edit == RecordEdit::Remove)
                    continue;
            }
            text += RecordText(node);
        }
    };
    reader.raw = [&text](std::string_view bytes) {
        text += bytes;
        if (!bytes.ends_with('\n'))
            text += '\n';
    };
    return reader;
}

bool JournalFile::Rewrite(int fd, const Layout& layout, const RecordChange& change, std::string& text, bool& changed,
                          std::string* error) const
{
    changed = false;
    if (!ReadAt(fd, 0, size_t(layout.recordsBegin), text, error))
        return false;
    text += '\n';
    if (!Read(fd, layout, {}, Editing(change, text, changed), error))
        return false;
    text += Closing(layout.rootClose);
    return true;
}

std::string JournalFile::Edit(std::string_view records, const RecordChange& change) const
{
    std::string text;
    bool changed = false;
    ReadText(records, Editing(change, text, changed));
    return text;
}
