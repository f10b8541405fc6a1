#pragma once

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

// The element names of a journal: its root, its list (the root's last child) and the
// records in the list.
struct JournalNames
{
    const char* root;
    const char* list;
    const char* record;
};

// What a change of a journal's records does to one record.
enum class RecordEdit
{
    Keep,
    Changed,
    Remove,
};
using RecordChange = std::function<RecordEdit(pugi::xml_node record)>;

// One day's journal file on the disk, in the layout the program writes:
//
//   <?xml version="1.0" encoding="ASCII" standalone="yes" ?>
//   <LogOrderActive>
//       <OrderActives>
//           <OrderActive>
//               <accid>101</accid>
//               ...
//           </OrderActive>
//       </OrderActives>
//   </LogOrderActive>
//
// Records reach the file in one write at the offset of the list's closing tag: their
// lines, then the closing tags again. A write cut short (a kill, a power cut) leaves the
// file's earlier bytes as they were and a part of the new ones after them, with at most a
// few bytes of the old closing tags behind that; the file is whole again once it is cut
// back after its last whole record and the closing tags are written there. A file in any
// other form (the list not the root's last child, an empty-element list, no list, what
// follows the last record not a cut append) is foreign: the journal reads and writes it
// whole once to give it this layout.
//
// The functions work on an open descriptor; a caller that writes holds the file's lock
// (FileSaveLock.h). Reading and writing take what the file holds now, so several
// programs may append to one file in turn.
class JournalFile
{
public:
    explicit JournalFile(const JournalNames& names);

    enum class Shape
    {
        Whole,   // ends with the closing tags
        Cut,     // a write was cut short after the last whole record
        Foreign, // not in the layout
    };

    struct Layout
    {
        Shape shape = Shape::Foreign;
        std::string why;        // Foreign: what does not fit the layout
        off_t size = 0;         // the file's length
        off_t recordsBegin = 0; // just after the list's opening tag
        off_t recordsEnd = 0;   // where the closing tags go: after the last whole record
        bool lineStart = true;  // recordsEnd starts a line
        std::string rootClose;  // the root's closing tag as the file writes it
        std::string cutTail;    // Cut: the start of what is dropped, for the action log
    };

    // The layout of the file `fd`, read from its first and last bytes; a failed read is
    // Foreign with `why` saying so.
    Layout Find(int fd) const;

    // Writes `records` (whole records' lines, each ending with a line end; empty to close a
    // cut file) at layout.recordsEnd, the closing tags after them, cuts the file after
    // those and commits it to the disk. False with `error` when a write failed; the file
    // is then put back as it was before the records, its closing tags at recordsEnd (or,
    // when that fails too, left a cut file).
    bool WriteRecords(int fd, const Layout& layout, std::string_view records, std::string* error) const;

    // A new file's bytes: the declaration, the root and the list holding `records`.
    std::string NewFile(std::string_view records) const;

    // The lines of a record element as the file holds them, indented under the list.
    static std::string RecordText(const pugi::xml_node& record);
    // A whole document as the file holds it (the list written as an opening and a
    // closing tag, also when it is empty), after the declaration.
    static std::string DocumentText(const pugi::xml_document& document);
    // The declaration the journals' files start with.
    static const char* Declaration();

    // How a stretch of the file's records is handed over: `part` gets a list element
    // holding the nodes of whole records parsed in one go (in file order, comments
    // included); `raw` the bytes of a record that does not parse, which a rewrite keeps
    // as they stand.
    struct Reader
    {
        std::function<void(pugi::xml_node list)> part;
        std::function<void(std::string_view bytes)> raw;
    };

    // Reads the records between layout.recordsBegin and layout.recordsEnd in parts of
    // about a megabyte, then those of `more` (records not yet in the file). False with
    // `error` when the file could not be read; the parts before were handed over.
    bool Read(int fd, const Layout& layout, std::string_view more, const Reader& reader, std::string* error) const;
    // Reads `records` (whole records' lines) in the same way.
    void ReadText(std::string_view records, const Reader& reader) const;

    // The file's text with `change` applied to each of its records: its bytes before the
    // records, the records kept (one that does not parse as it stands), the closing
    // tags. `changed` tells whether a record changed or went. False with `error` when the
    // file could not be read.
    bool Rewrite(int fd, const Layout& layout, const RecordChange& change, std::string& text, bool& changed,
                 std::string* error) const;
    // `records` (whole records' lines) with `change` applied to each.
    std::string Edit(std::string_view records, const RecordChange& change) const;

    // The closing tags for a file whose root closes with `rootClose`.
    std::string Closing(const std::string& rootClose) const;

private:
    void ReadStretch(std::string_view stretch, const Reader& reader) const;
    Reader Editing(const RecordChange& change, std::string& text, bool& changed) const;

    JournalNames m_names;
    std::string m_listOpen;    // "<OrderActives"
    std::string m_listClose;   // "</OrderActives>"
    std::string m_recordClose; // "</OrderActive>"
};
