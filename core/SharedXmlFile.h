#pragma once

#include "core/XmlFile.h"
#include "core/XmlMerge.h"

#include <pugixml.hpp>

#include <string>

#include <sys/stat.h>

// An XML file the program holds whole in memory and saves whole while other programs of
// the same folder (the users of a desk's shared program folder) may save it too: the
// settings and the journals. A save takes the file's lock (FileSaveLock.h); when the
// file changed since this program last read or wrote it, it is read again and what the
// other program changed is taken into the document (XmlMerge.h) before it is written, so
// that no save drops what another program saved.
class SharedXmlFile
{
public:
    // `limits`: what the file may be when it is read.
    SharedXmlFile(const XmlLimits& limits, XmlBothAdded bothAdded) : m_limits(limits), m_bothAdded(bothAdded) {}

    // LoadXmlFile, remembering what the file held.
    XmlLoadResult Load(pugi::xml_document& document, const std::string& path);
    // The file is to hold `document` from now on (a journal started anew): what a later
    // save takes other programs' changes against.
    void Started(const pugi::xml_document& document);
    // SaveXmlFile under `limits`, after taking into `document` what other programs saved meanwhile.
    bool Save(pugi::xml_document& document, const std::string& path, const char* declaration,
              const XmlLimits& limits, std::string* error);

private:
    // What tells one state of the file from another (rewritten in place or replaced).
    struct FileState
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};

        bool operator==(const FileState& other) const;
    };
    static FileState StateOf(const std::string& path);

    const XmlLimits m_limits;
    const XmlBothAdded m_bothAdded;
    std::string m_base; // the document as this program last read or wrote it
    FileState m_state;  // the file as it was then
};
