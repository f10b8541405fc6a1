/*
 * Reads named symbol groups from a settings section given by the caller, without changing them.
 * Names supplies the spellings to offer, and Symbols looks one of them up in exact case. A section
 * that isn't there has no children to walk, so it gives no names and no group.
 */
#include "client/market/tickers/SymbolGroups.h"

#include "core/DBHelper.h"

#include <pugixml.hpp>

#include <QString>

namespace symbolgroups {

namespace {

pugi::xml_node FindGroup(const std::string& section, const std::string& name)
{
    for (pugi::xml_node group : DBHelper::GetInstance().FindSection(section).children("Group"))
        if (name == group.attribute("name").value())
            return group;
    return {};
}

} // namespace

std::vector<std::string> Names(const std::string& section)
{
    std::vector<std::string> names;
    for (pugi::xml_node group : DBHelper::GetInstance().FindSection(section).children("Group")) {
        const QString name = QString::fromUtf8(group.attribute("name").value());
        if (name.isEmpty())
            continue;
        bool listed = false;
        // The first spelling wins: "Tech" followed by "TECH" yields only "Tech".
        for (const std::string& known : names)
            listed = listed || QString::fromStdString(known).compare(name, Qt::CaseInsensitive) == 0;
        if (!listed)
            names.push_back(name.toStdString());
    }
    return names;
}

std::optional<std::vector<std::string>> Symbols(const std::string& section, const std::string& name)
{
    const pugi::xml_node group = FindGroup(section, name);
    // Keeps a group that doesn't exist apart from one that holds no symbols, which gives an empty
    // vector.
    if (!group)
        return std::nullopt;
    std::vector<std::string> symbols;
    for (pugi::xml_node symbol : group.children("Symbol")) {
        std::string text = symbol.text().get();
        if (!text.empty())
            symbols.push_back(std::move(text));
    }
    return symbols;
}

} // namespace symbolgroups
