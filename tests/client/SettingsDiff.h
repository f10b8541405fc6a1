#pragma once

#include "core/XmlFile.h"

#include <pugixml.hpp>

#include <set>
#include <string>

// "Section/Key" of every key whose text differs between two versions of one settings
// file (the store adds and removes nothing, so sections and keys pair up in order).
inline std::set<std::string> ChangedSettings(const std::string& before, const std::string& after)
{
    pugi::xml_document a, b;
    // Parsed as the program parses them, so a line end inside a value compares as written.
    a.load_string(before.c_str(), kXmlParseFlags);
    b.load_string(after.c_str(), kXmlParseFlags);
    std::set<std::string> changed;
    pugi::xml_node sb = b.document_element().first_child();
    for (pugi::xml_node sa = a.document_element().first_child(); sa || sb; sa = sa.next_sibling()) {
        if (!sa || !sb || std::string(sa.name()) != sb.name()) {
            changed.insert("structure");
            break;
        }
        pugi::xml_node kb = sb.first_child();
        for (pugi::xml_node ka = sa.first_child(); ka || kb; ka = ka.next_sibling(), kb = kb.next_sibling()) {
            if (!ka || !kb) {
                changed.insert("structure");
                break;
            }
            if (std::string(ka.name()) != kb.name() || std::string(ka.text().get()) != kb.text().get())
                changed.insert(std::string(sa.name()) + "/" + ka.name());
        }
        sb = sb.next_sibling();
    }
    return changed;
}
