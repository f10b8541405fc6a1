#pragma once

#include "core/FileStamp.h"
#include "core/XmlFile.h"
#include "core/XmlMerge.h"

#include <pugixml.hpp>

#include <string>

class FileSaveLock;

// An XML file the program holds whole in memory and saves whole while other programs of
// the same folder (the users of a desk's shared program folder) may save it too: the
// settings and the journals. A save holds the file's lock (FileSaveLock.h) from its read
// to its write and writes nothing without it; when the file changed since this program
// last read or wrote it, it is read again and what the other program changed is taken
// into the document (XmlMerge.h) before it is written, so that no save drops what another
// program saved. A file that cannot be read then is never written over with this
// program's copy.
class SharedXmlFile
{
public:
    // `limits`: what the file may be when it is read.
    SharedXmlFile(const XmlLimits& limits, XmlMergeRules rules) : m_limits(limits), m_rules(std::move(rules)) {}

    // LoadXmlFile, remembering what the file held.
    XmlLoadResult Load(pugi::xml_document& document, const std::string& path);
    // The file is to hold `document` from now on (a journal started anew): what a later
    // save takes other programs' changes against.
    void Started(const pugi::xml_document& document);
    // Under the file's `lock`: finishes what a save of the file that was cut short left
    // (FinishInterruptedSaves), then takes into `document` what other programs saved
    // since. False, with `error` saying why, when the file cannot be read: `document`
    // keeps this program's changes and nothing of the file is taken.
    bool TakeIn(pugi::xml_document& document, const std::string& path, const FileSaveLock& lock, std::string* error);
    // Under the file's `lock`: TakeIn, then SaveXmlFile under `limits`. False, with
    // `error` saying why, when nothing was written.
    bool Save(pugi::xml_document& document, const std::string& path, const char* declaration,
              const XmlLimits& limits, std::string* error, const FileSaveLock& lock);
    // The same, taking the lock for a short while (FileSaveLock::Wait::Short): false
    // with nothing written when another program holds it longer.
    bool Save(pugi::xml_document& document, const std::string& path, const char* declaration,
              const XmlLimits& limits, std::string* error);

private:
    const XmlLimits m_limits;
    const XmlMergeRules m_rules;
    std::string m_base; // the document as this program last read or wrote it
    FileStamp m_state;  // the file as it was then
};
