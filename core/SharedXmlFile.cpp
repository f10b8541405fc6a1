#include "core/SharedXmlFile.h"

#include "core/FileReplace.h"
#include "core/FileSaveLock.h"

XmlLoadResult SharedXmlFile::Load(pugi::xml_document& document, const std::string& path)
{
    // Taken before the read: a save by another program in between makes the next save
    // read the file again, which then finds nothing to take.
    m_state = FileStamp::Of(path);
    const XmlLoadResult loaded = LoadXmlFile(document, path, m_limits);
    m_base = loaded.Ok() ? XmlText(document) : std::string();
    return loaded;
}

void SharedXmlFile::Started(const pugi::xml_document& document)
{
    m_base = XmlText(document);
}

bool SharedXmlFile::TakeIn(pugi::xml_document& document, const std::string& path, const FileSaveLock&,
                           std::string* error)
{
    // A save of another program killed midway is finished first: its change is what the
    // file holds, and what this program takes in.
    FinishInterruptedSaves(path, m_limits);
    const FileStamp now = FileStamp::Of(path);
    if (now == m_state || !now.exists)
        return true;
    pugi::xml_document file;
    const XmlLoadResult loaded = LoadXmlFile(file, path, m_limits);
    if (!loaded.Ok() || !file.document_element()) {
        if (error)
            *error = path + " cannot be read ("
                     + (loaded.description.empty() ? std::string("it has no root element") : loaded.description) + ")";
        return false;
    }
    pugi::xml_document base;
    if (LoadXmlBuffer(base, m_base.data(), m_base.size(), m_limits).Ok())
        MergeXmlChanges(document, base, file, m_rules);
    // What was taken from the file is in the document now: the next save takes only
    // what changes after this.
    m_base = XmlText(file);
    m_state = now;
    return true;
}

bool SharedXmlFile::Save(pugi::xml_document& document, const std::string& path, const char* declaration,
                         const XmlLimits& limits, std::string* error, const FileSaveLock& lock)
{
    std::string text;
    if (!TakeIn(document, path, lock, error) || !XmlFileText(document, declaration, limits, text, error)
        || !ReplaceFileContent(path, text, error))
        return false;
    m_base = std::move(text);
    m_state = FileStamp::Of(path);
    return true;
}

bool SharedXmlFile::Save(pugi::xml_document& document, const std::string& path, const char* declaration,
                         const XmlLimits& limits, std::string* error)
{
    const FileSaveLock lock(path);
    if (lock.Busy()) {
        if (error)
            *error = path + " is being saved by another program";
        return false;
    }
    return Save(document, path, declaration, limits, error, lock);
}
