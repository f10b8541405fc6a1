#pragma once

#include "core/DBHelper.h"
#include "core/SharedXmlFile.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

// Another program of the same folder: its own copy of the settings file, read, merged and
// saved the way the settings store does it. The store is one per process, so the tests'
// second program is this copy.
class OtherProgramSettings
{
public:
    explicit OtherProgramSettings(const std::string& path) : m_path(path) { EXPECT_TRUE(m_file.Load(m_document, path).Ok()); }
    pugi::xml_node Root() { return m_document.document_element(); }
    pugi::xml_node Section(const char* name) { return Root().child(name); }
    bool Save()
    {
        return m_file.Save(m_document, m_path, kDeclaration, XmlLimits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth},
                           nullptr);
    }
    // Its save while it holds the file's lock (a save stopped midway holds it longer).
    bool Save(const FileSaveLock& lock)
    {
        return m_file.Save(m_document, m_path, kDeclaration, XmlLimits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth},
                           nullptr, lock);
    }
    // The text a save of its copy writes.
    std::string Text() const
    {
        std::string text;
        EXPECT_TRUE(XmlFileText(m_document, kDeclaration, XmlLimits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth}, text));
        return text;
    }

private:
    static constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

    static XmlMergeRules Rules()
    {
        XmlMergeRules rules(XmlBothAdded::OursStands);
        rules.keyedLists = DBHelper::RecordLists();
        return rules;
    }

    std::string m_path;
    pugi::xml_document m_document;
    SharedXmlFile m_file{XmlLimits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth}, Rules()};
};
