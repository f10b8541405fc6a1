#pragma once

#include "core/XmlJournal.h"

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

// A journal's records as the program reads them back (those in the file, then those
// waiting), each as its children's texts by name, once the journal's worker is done.
inline std::vector<std::map<std::string, std::string>> JournalRecords(XmlJournal& journal)
{
    std::vector<std::map<std::string, std::string>> records;
    journal.ReadRecords(
        nullptr,
        [&records](const pugi::xml_node& record) {
            auto& children = records.emplace_back();
            for (const pugi::xml_node child : record.children())
                children[child.name()] = child.text().get();
        },
        [] {});
    journal.Settle();
    return records;
}

// One child's text of each record.
inline std::vector<std::string> JournalField(XmlJournal& journal, const std::string& name)
{
    std::vector<std::string> values;
    for (const auto& record : JournalRecords(journal))
        values.push_back(record.count(name) ? record.at(name) : std::string());
    return values;
}
