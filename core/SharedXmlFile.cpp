#include "core/SharedXmlFile.h"

#include "core/FileReplace.h"
#include "core/FileSaveLock.h"
#include "core/XmlMerge.h"

bool SharedXmlFile::FileState::operator==(const FileState& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
           && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

SharedXmlFile::FileState SharedXmlFile::StateOf(const std::string& path)
{
    FileState state;
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return state;
    state.exists = true;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.modified = info.st_mtim;
    return state;
}

XmlLoadResult SharedXmlFile::Load(pugi::xml_document& document, const std::string& path)
{
    // Taken before the read: a save by another program in between makes the next save
    // read the file again, which then finds nothing to take.
    m_state = StateOf(path);
    const XmlLoadResult loaded = LoadXmlFile(document, path, m_limits);
    m_base = loaded.Ok() ? XmlText(document) : std::string();
    return loaded;
}

void SharedXmlFile::Started(const pugi::xml_document& document)
{
    m_base = XmlText(document);
}

bool SharedXmlFile::Save(pugi::xml_document& document, const std::string& path, const char* declaration,
                         const XmlLimits& limits, std::string* error)
{
    const FileSaveLock lock(path);
    FileState now = StateOf(path);
    std::string theirs;
    if (!(now == m_state) && now.exists) {
        pugi::xml_document file;
        pugi::xml_document base;
        if (LoadXmlFile(file, path, m_limits).Ok() && file.document_element()) {
            if (LoadXmlBuffer(base, m_base.data(), m_base.size(), m_limits).Ok())
                MergeXmlChanges(document, base, file, m_bothAdded);
            theirs = XmlText(file);
        }
    }
    std::string text;
    if (!XmlFileText(document, declaration, limits, text, error) || !ReplaceFileContent(path, text, error)) {
        // What was taken from the file is in the document now: the next save takes
        // only what changes after this.
        if (!theirs.empty()) {
            m_base = std::move(theirs);
            m_state = now;
        }
        return false;
    }
    m_base = std::move(text);
    m_state = StateOf(path);
    return true;
}
